/*
 * Turns a WAVE file into a platform voice and forwards playback requests to it. Load reads the
 * bytes, has them parsed and checked for a playable PCM format, and only then asks for the shared
 * device and creates the voice. Playback and query calls test voice_ for null first, so a failed
 * load leaves a silent effect.
 */
#include "game/audio/sound_effect.h"

#include <vector>

#include "engine/core/bad_data.h"
#include "game/audio/audio_file.h"
#include "game/audio/wave.h"

namespace {

// A voice for the sound in a WAVE file's bytes; null when it cannot be played. What is
// wrong with the file is noted on the report.
std::unique_ptr<platform::AudioEffect> VoiceFor(std::span<const std::uint8_t> file, t4kBadData& report) {
  // The parsed samples are a view into file, not a copy, so file has to outlive their use here.
  const std::optional<WaveSound> sound = ParseWave(file);
  if (!sound) {
    report.Note("not a RIFF WAVE file with a format and samples");
    return nullptr;
  }
  const std::optional<platform::PcmFormat> format = PcmFormatOf(sound->format);
  if (!format || !platform::AudioEffect::IsPlayable(*format)) {
    report.Note("format %u with %u channels of %u bits cannot be played", sound->format.formatTag,
                sound->format.channels, sound->format.bitsPerSample);
    return nullptr;
  }
  // A truncated file is still played: with 1000 bytes declared and 600 present, the report gets a
  // note and Create receives the 600.
  if (sound->samples.size() < sound->declaredSampleBytes)
    report.Note("the samples are cut short: %zu of %u bytes", sound->samples.size(), sound->declaredSampleBytes);
  std::shared_ptr<platform::AudioDevice> device = platform::AudioDevice::Shared();
  if (device == nullptr) return nullptr;
  return platform::AudioEffect::Create(std::move(device), *format, sound->samples);
}

}  // namespace

void SoundEffect::Load(const char* path) {
  playing_ = 0;
  t4kBadData report(path != nullptr ? path : "");
  const std::vector<std::uint8_t> file = ReadAudioFile(path, &report);
  // The new voice is made before the old one goes, so the shared device stays open.
  std::unique_ptr<platform::AudioEffect> loaded = file.empty() ? nullptr : VoiceFor(file, report);
  // This runs after a failed load too, when loaded is null, so the previous sound is dropped
  // rather than kept.
  voice_ = std::move(loaded);
}

void SoundEffect::Play(std::uint32_t startOffset, int loop) {
  // A refused Play leaves playing_ as it was.
  if (voice_ == nullptr || enabled_ == 0) return;
  voice_->Play(startOffset, loop != 0);
  playing_ = 1;
}

void SoundEffect::Stop() {
  if (voice_ != nullptr) voice_->Stop();
  playing_ = 0;
}

std::uint32_t SoundEffect::GetFrequency() const { return voice_ != nullptr ? voice_->Frequency() : 0; }

void SoundEffect::SetFrequency(std::uint32_t hz) {
  if (voice_ != nullptr) voice_->SetFrequency(hz);
}

void SoundEffect::SetVolume(std::int32_t hundredthsOfDecibel) {
  if (voice_ != nullptr) voice_->SetVolume(hundredthsOfDecibel);
}

void SoundEffect::Unload() {
  voice_.reset();
  playing_ = 0;
}

int SoundEffect::IsSounding() const { return voice_ != nullptr && voice_->IsSounding() ? 1 : 0; }

std::uint32_t SoundEffect::SampleBytes() const { return voice_ != nullptr ? voice_->SampleBytes() : 0; }
