/*
 * Uploads a whole sound into one OpenAL buffer, ties it to one source and controls that source.
 * Create checks the format, trims the data and gives back what it allocated when a later step is
 * refused, so an AudioEffect starts out with both names generated. Each method that talks to
 * OpenAL first makes the device's context current, since the source exists only there. The held
 * shared_ptr keeps the device open as long as the effect lives.
 */
#include "engine/platform/audio_effect.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// The OpenAL buffer format of a playable PCM layout.
ALenum BufferFormat(const PcmFormat& format) {
  // Relies on IsPlayable having passed: anything but 1 channel counts as stereo, and anything but
  // 8 bits as 16.
  if (format.channels == 1) return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// The gain of a volume in hundredths of a decibel.
float GainOf(std::int32_t hundredthsOfDecibel) {
  // 0 gives 1.0, -2000 gives 0.1 and -10000 gives 0.00001.
  return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

}  // namespace

AudioEffect::AudioEffect(std::shared_ptr<AudioDevice> device, const PcmFormat& format,
                         std::uint32_t sampleBytes, unsigned buffer, unsigned source)
    : device_(std::move(device)),
      format_(format),
      sampleBytes_(sampleBytes),
      buffer_(buffer),
      source_(source),
      frequency_(static_cast<std::uint32_t>(format.sampleRate)) {}

AudioEffect::~AudioEffect() {
  device_->MakeCurrent();
  // The source goes before the buffer: OpenAL refuses to delete a buffer that is still attached to
  // a source.
  alSourceStop(source_);
  alDeleteSources(1, &source_);
  alDeleteBuffers(1, &buffer_);
}

bool AudioEffect::IsPlayable(const PcmFormat& format) {
  return (format.channels == 1 || format.channels == 2) &&
         (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.sampleRate > 0;
}

std::unique_ptr<AudioEffect> AudioEffect::Create(std::shared_ptr<AudioDevice> device, const PcmFormat& format,
                                                 std::span<const std::uint8_t> samples) {
  if (device == nullptr || !IsPlayable(format)) return nullptr;
  const std::size_t frameBytes = static_cast<std::size_t>(format.FrameBytes());
  // The cap keeps the size within ALsizei, then the division drops a partial frame: 10 bytes of
  // 16-bit stereo, at 4 a frame, leave 8.
  const std::size_t wholeBytes = std::min<std::size_t>(samples.size(), 0x7FFFFFFF) / frameBytes * frameBytes;
  if (wholeBytes == 0) return nullptr;

  device->MakeCurrent();
  // Clears an error left by earlier calls, which would otherwise be taken for a failure of
  // alGenBuffers.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  alBufferData(buffer, BufferFormat(format), samples.data(), static_cast<ALsizei>(wholeBytes), format.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  // Heard as it was recorded, at the listener, whatever the listener does.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  return std::unique_ptr<AudioEffect>(
      new AudioEffect(std::move(device), format, static_cast<std::uint32_t>(wholeBytes), buffer, source));
}

void AudioEffect::Play(std::uint32_t byteOffset, bool loop) {
  device_->MakeCurrent();
  alSourceStop(source_);
  const std::uint32_t frameBytes = static_cast<std::uint32_t>(format_.FrameBytes());
  // With 4-byte frames, offset 10 starts at 8. The previous playback is already stopped, so an
  // offset past the end leaves the voice silent.
  std::uint32_t start = byteOffset / frameBytes * frameBytes;
  if (start >= sampleBytes_) {
    if (!loop) return;  // at the end already: nothing left to hear
    start = 0;
  }
  alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(start));
  alSourcePlay(source_);
}

void AudioEffect::Stop() {
  device_->MakeCurrent();
  alSourceStop(source_);
}

bool AudioEffect::IsSounding() const {
  device_->MakeCurrent();
  // This value stands if the query fails, so a failure reads as not sounding.
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AudioEffect::SetFrequency(std::uint32_t hz) {
  // 0 is handled before the clamp, which would turn it into 100. A 22050 Hz sound asked for 44100
  // gets pitch 2.0.
  frequency_ = hz == 0 ? static_cast<std::uint32_t>(format_.sampleRate)
                       : std::clamp(hz, kMinEffectFrequency, kMaxEffectFrequency);
  device_->MakeCurrent();
  alSourcef(source_, AL_PITCH, static_cast<float>(frequency_) / static_cast<float>(format_.sampleRate));
}

void AudioEffect::SetVolume(std::int32_t hundredthsOfDecibel) {
  volume_ = std::clamp(hundredthsOfDecibel, kMinEffectVolume, kMaxEffectVolume);
  device_->MakeCurrent();
  alSourcef(source_, AL_GAIN, GainOf(volume_));
}

float AudioEffect::SourcePitch() const {
  device_->MakeCurrent();
  ALfloat pitch = 0.0f;
  alGetSourcef(source_, AL_PITCH, &pitch);
  return pitch;
}

float AudioEffect::SourceGain() const {
  device_->MakeCurrent();
  ALfloat gain = 0.0f;
  alGetSourcef(source_, AL_GAIN, &gain);
  return gain;
}

}  // namespace platform
