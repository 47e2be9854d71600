#pragma once
// The music decoder: an Ogg Vorbis file held whole in memory, decoded with libvorbisfile
// into 16-bit signed interleaved frames. A file whose later links change the channel
// count or the rate ends where the change begins: one track keeps one layout.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class MusicDecoder {
public:
  ~MusicDecoder();
  MusicDecoder(const MusicDecoder&) = delete;
  MusicDecoder& operator=(const MusicDecoder&) = delete;

  // Takes the bytes of an Ogg Vorbis file; null when they are not one, or when its
  // first link has other than one or two channels.
  static std::unique_ptr<MusicDecoder> Open(std::vector<std::uint8_t> oggBytes);

  // Channels per frame (1 or 2) and frames per second of the track.
  int Channels() const { return channels_; }
  int Rate() const { return rate_; }

  // Decodes up to out.size() / Channels() frames into out; returns the frames written,
  // 0 once the track has ended (or the rest of the file cannot be decoded).
  std::size_t Read(std::span<std::int16_t> out);

  // Goes back to the track's first frame, as if just opened. False (and the track stays
  // ended) when the bytes no longer open with the same channels and rate.
  bool Rewind();

private:
  // Opens the library's decoder on the bytes from their start; false when it refuses.
  bool OpenFromStart();

  MusicDecoder();

  // Fills from the current link; the bytes written, 0 at the end.
  long DecodeSome(char* into, int byteCapacity);

  struct File;
  std::unique_ptr<File> file_;  // the file's bytes and the library's decoder state
  int channels_ = 0;
  int rate_ = 0;
  bool ended_ = false;
};

}  // namespace platform
