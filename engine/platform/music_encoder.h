#pragma once
// The music encoder: turns interleaved 16-bit PCM into an Ogg Vorbis file (libvorbisenc,
// variable bit rate). The content generator makes the game's music with it. The same
// samples and settings give the same bytes: the stream's serial number is the caller's,
// not a random one.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// How a track is encoded.
struct MusicEncoding {
  int channels = 2;       // 1 or 2
  int rate = 44100;       // frames per second
  float quality = 0.2f;   // libvorbisenc's VBR quality, -0.1 (smallest) to 1.0 (best)
  int serial = 1;         // the Ogg stream's serial number
};

// Encodes interleaved frames (encoding.channels samples each; a trailing partial frame is
// dropped) into the bytes of an Ogg Vorbis file. Empty when the layout is not 1 or 2
// channels at a positive rate, or the library refuses the settings.
std::vector<std::uint8_t> EncodeMusic(std::span<const std::int16_t> interleaved, const MusicEncoding& encoding);

}  // namespace platform
