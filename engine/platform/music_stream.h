#pragma once
// One music track streaming into OpenAL: a decoder feeding a source through a short
// queue of buffers. Each Pump refills the buffers the source has finished with; the queue
// holds about a second of sound, so pumping every few tens of milliseconds keeps it full
// with a wide margin. The track plays once, to its end, or over and over without a gap
// until the stream goes. Not thread-safe: one thread at a time owns a stream (the music
// player hands it to its worker).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/audio_device.h"
#include "engine/platform/music_decoder.h"

namespace platform {

// Whether a track ends after playing once or starts again from its beginning.
enum class Playback { Once, Repeat };

class MusicStream {
public:
  // Buffers in the queue, and how much of a second each holds.
  static constexpr int kBufferCount = 4;
  static constexpr int kBuffersPerSecond = 4;
  // The most frames one buffer holds, whatever rate a file claims.
  static constexpr int kMaxFramesPerBuffer = 65536;

  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // Fills the queue from the decoder and starts playing; null when OpenAL refuses or the
  // track holds no sound at all.
  static std::unique_ptr<MusicStream> Start(std::shared_ptr<AudioDevice> device,
                                            std::unique_ptr<MusicDecoder> decoder,
                                            Playback playback = Playback::Once);

  // Refills the finished buffers, and restarts the source if it ran dry while sound was
  // left. False once the whole track has played.
  bool Pump();

  // True until the whole track has played.
  bool IsPlaying() const { return !finished_; }

  // Frames per second of the track (fixed when it opened, so any thread may ask).
  int Rate() const { return decoder_->Rate(); }

  // Frames of the track handed to OpenAL so far.
  std::uint64_t QueuedFrames() const { return queuedFrames_; }

private:
  MusicStream(std::shared_ptr<AudioDevice> device, std::unique_ptr<MusicDecoder> decoder, Playback playback);

  // Decodes the next piece of the track into buffer and queues it; false at the end.
  bool QueueNext(unsigned buffer);
  // The next frames of the track into pcm_, from its start again at its end when it
  // repeats; the frames decoded, 0 at the end.
  std::size_t DecodeNext();
  // Takes the buffers the source has finished with off its queue and refills them.
  void RefillFinished();

  std::shared_ptr<AudioDevice> device_;
  std::unique_ptr<MusicDecoder> decoder_;
  Playback playback_ = Playback::Once;
  std::array<unsigned, kBufferCount> buffers_{};
  unsigned source_ = 0;
  int queued_ = 0;  // buffers on the source's queue
  std::vector<std::int16_t> pcm_;
  std::uint64_t queuedFrames_ = 0;
  bool decoderEnded_ = false;
  bool finished_ = false;
};

}  // namespace platform
