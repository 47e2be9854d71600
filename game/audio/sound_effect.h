#pragma once
// A sound effect: one short WAVE file, loaded whole and played once or looped, with its
// frequency and volume changed while it plays (the race pitches the engine sound with
// the truck's speed). All effects share one audio device, opened by the first load that
// needs it and closed once every effect has been unloaded (and the music has let go).
// An effect whose file is missing or malformed, or that finds no sound device, stays
// silent: every call on it then does nothing, and nothing is logged.

#include <cstdint>
#include <memory>

#include "engine/platform/audio_effect.h"

class SoundEffect {
public:
  SoundEffect() = default;
  ~SoundEffect() = default;
  SoundEffect(const SoundEffect&) = delete;
  SoundEffect& operator=(const SoundEffect&) = delete;

  // Loads the WAVE file at path (through the file layer, so from disk or the archive)
  // in place of whatever the effect held before; on any failure the effect is silent.
  void Load(const char* path);

  // Plays from byte startOffset of the samples (past the end: at the end, so a single
  // play is silent), looping while loop is non-zero. Nothing while silent or disabled.
  void Play(std::uint32_t startOffset, int loop);

  // Stops playing; the playing flag clears in every case.
  void Stop();

  // The playback frequency in Hz: the file's sample rate until changed; 0 while silent.
  std::uint32_t GetFrequency() const;

  // Sets the playback frequency in Hz (0: the file's own rate; held to 100..200000).
  void SetFrequency(std::uint32_t hz);

  // Sets the volume in hundredths of a decibel: 0 is full, -1500 is -15 dB (held to
  // -10000..0).
  void SetVolume(std::int32_t hundredthsOfDecibel);

  // Lets the sound go; the device closes when no effect and no music holds it.
  void Unload();

  // 1 after Play, 0 after Stop, Load or Unload (a single play that ended keeps it 1).
  int IsPlaying() const { return playing_; }

  // 1 while the sound is really being heard: played and not yet at its end.
  int IsSounding() const;

  // 1 while the effect holds a loaded sound.
  int IsLoaded() const { return voice_ != nullptr ? 1 : 0; }

  // Bytes of samples the loaded sound holds (whole frames); 0 while silent.
  std::uint32_t SampleBytes() const;

  // A disabled effect ignores Play; effects start enabled.
  void SetEnabled(int enabled) { enabled_ = enabled; }
  int IsEnabled() const { return enabled_; }

  // The voice the sound plays through; null while silent.
  const platform::AudioEffect* Voice() const { return voice_.get(); }

private:
  std::unique_ptr<platform::AudioEffect> voice_;  // the sound's buffer and source
  int playing_ = 0;
  int enabled_ = 1;
};
