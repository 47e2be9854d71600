/*
 * Turns a WAVE file into a voice on the shared audio device and passes playback calls on to it.
 * Load reads the bytes and VoiceFor parses them, checks the format and creates the voice. A null
 * voice_ is the silent state, so calls test it before use.
 */
#include "game/audio/sound_effect.h"

#include <vector>

#include "game/audio/audio_file.h"
#include "game/audio/wave.h"

namespace {

// A voice for the sound in a WAVE file's bytes; null when it cannot be played.
std::unique_ptr<platform::AudioEffect> VoiceFor(std::span<const std::uint8_t> file) {
  const std::optional<WaveSound> sound = ParseWave(file);
  if (!sound) return nullptr;
  const std::optional<platform::PcmFormat> format = PcmFormatOf(sound->format);
  if (!format || !platform::AudioEffect::IsPlayable(*format)) return nullptr;
  std::shared_ptr<platform::AudioDevice> device = platform::AudioDevice::Shared();
  if (device == nullptr) return nullptr;
  // The samples are a view into the file's bytes, which Load keeps alive until this call has
  // returned.
  return platform::AudioEffect::Create(std::move(device), *format, sound->samples);
}

}  // namespace

void SoundEffect::Load(const char* path) {
  playing_ = 0;
  const std::vector<std::uint8_t> file = ReadAudioFile(path);
  // The new voice is made before the old one goes, so the shared device stays open.
  std::unique_ptr<platform::AudioEffect> loaded = file.empty() ? nullptr : VoiceFor(file);
  // After a failure this moves in null, so the previous sound goes too.
  voice_ = std::move(loaded);
}

void SoundEffect::Play(std::uint32_t startOffset, int loop) {
  // Disabling blocks only new plays; a voice already sounding runs on until stopped.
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
