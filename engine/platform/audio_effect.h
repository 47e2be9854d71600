#pragma once
// A sound effect's voice: one OpenAL buffer holding the whole sound and one source that
// plays it once or looped. It stands in for a static secondary buffer of the game's
// original sound interface: frequency in Hz becomes the source's pitch (requested rate /
// the sound's own rate) and volume in hundredths of a decibel becomes its gain
// (10^(volume / 2000)). The sound is not placed in space: it plays at the listener.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/platform/audio_device.h"

namespace platform {

// Linear PCM as the effect's samples hold it: interleaved frames, 8-bit unsigned or
// 16-bit signed little-endian, one or two channels.
struct PcmFormat {
  int channels = 0;
  int bitsPerSample = 0;
  int sampleRate = 0;  // frames per second

  // Bytes per frame (every channel's sample once).
  int FrameBytes() const { return channels * bitsPerSample / 8; }
};

// The frequency range a voice accepts, in Hz; a request of 0 means the sound's own rate.
inline constexpr std::uint32_t kMinEffectFrequency = 100;
inline constexpr std::uint32_t kMaxEffectFrequency = 200000;
// The volume range in hundredths of a decibel: -10000 is -100 dB (silence), 0 is full.
inline constexpr std::int32_t kMinEffectVolume = -10000;
inline constexpr std::int32_t kMaxEffectVolume = 0;

class AudioEffect {
public:
  ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  // True for the formats a voice can play (1 or 2 channels, 8 or 16 bits, a rate > 0).
  static bool IsPlayable(const PcmFormat& format);

  // Copies samples into a new voice on device. A trailing partial frame is dropped. Null
  // when the format is not playable, no whole frame is left, or OpenAL refuses.
  static std::unique_ptr<AudioEffect> Create(std::shared_ptr<AudioDevice> device, const PcmFormat& format,
                                             std::span<const std::uint8_t> samples);

  // Starts from byteOffset (rounded down to a whole frame), once or looped. An offset at
  // or past the end plays nothing when played once; looped, it wraps to the start.
  void Play(std::uint32_t byteOffset, bool loop);
  // Stops playing; the next Play starts afresh.
  void Stop();
  // True while the source is actually sounding (a sound played once ends by itself).
  bool IsSounding() const;

  // The playback rate in Hz: the sound's own rate until changed.
  std::uint32_t Frequency() const { return frequency_; }
  // Sets the playback rate: 0 restores the sound's own rate, other values are held to
  // kMinEffectFrequency..kMaxEffectFrequency.
  void SetFrequency(std::uint32_t hz);
  // The volume in hundredths of a decibel, 0 until changed.
  std::int32_t Volume() const { return volume_; }
  // Sets the volume, held to kMinEffectVolume..kMaxEffectVolume.
  void SetVolume(std::int32_t hundredthsOfDecibel);

  // What OpenAL holds for the source: pitch and gain as set by the two calls above.
  float SourcePitch() const;
  float SourceGain() const;
  // Bytes of sample data in the voice's buffer (whole frames).
  std::uint32_t SampleBytes() const { return sampleBytes_; }

private:
  AudioEffect(std::shared_ptr<AudioDevice> device, const PcmFormat& format, std::uint32_t sampleBytes,
              unsigned buffer, unsigned source);

  std::shared_ptr<AudioDevice> device_;
  PcmFormat format_;
  std::uint32_t sampleBytes_ = 0;
  unsigned buffer_ = 0;  // OpenAL buffer name
  unsigned source_ = 0;  // OpenAL source name
  std::uint32_t frequency_ = 0;
  std::int32_t volume_ = 0;
};

}  // namespace platform
