/*
 * Drives the race's engine and brake sounds from the state of the two trucks. LoadRaceSounds must
 * run first, because it records each engine's base frequency and resets the remembered values;
 * StartRaceSounds then starts the engines, and UpdateRaceSounds adjusts pitch, volume and braking
 * every frame. Pitch and volume reach a sound only when they differ from the value last set.
 */
#include "game/race/race_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/audio_effect.h"
#include "game/objects/frame_clock.h"
#include "game/race/truck.h"

SoundEffect HardBrakeSound;
SoundEffect CrashSound;
SoundEffect PlayerEngineSound;
SoundEffect OpponentEngineSound;
float PlayerEngineBase = 0.0f;
float OpponentEngineBase = 0.0f;
int32_t PlayerEngineLast = 0;
int32_t OpponentEngineLast = 0;
int32_t OpponentEngineVolumeLast = 0;

namespace {

constexpr const char* kHardBrakeFile = "Data\\Sounds\\hardbrake.wav";
constexpr const char* kCrashFile = "Data\\Sounds\\crash.wav";
constexpr const char* kEngineFile = "Data\\Sounds\\CarEngine.wav";
constexpr float kHardBrakeSpeedShare = 1.0f / 3.0f;  // of maxSpeed, to start the brake sound
constexpr float kFullVolumeMetres = 10.0f;           // the opponent's engine is at full volume within this
constexpr float kVolumeStep = 50.0f;                 // hundredths of a decibel between volumes set

// Loads one engine sound and returns its own frequency, at the engines' volume.
float LoadEngine(SoundEffect& sound) {
  sound.Load(kEngineFile);
  sound.SetVolume(kEngineVolume);
  return static_cast<float>(sound.GetFrequency());
}

// The opponent's engine volume for where the two trucks are, set when it changed.
void UpdateOpponentVolume(const obj_BasicCarObject& player, const obj_BasicCarObject& opponent) {
  const float distance = Difference(opponent.position, player.position).Length();
  const int32_t volume = OpponentEngineVolume(distance, WorldScale);
  if (volume == OpponentEngineVolumeLast) return;
  OpponentEngineVolumeLast = volume;
  OpponentEngineSound.SetVolume(volume);
}

}  // namespace

// Pitch rises in a straight line from base at rest to kEngineTopPitch times base at maxSpeed, and
// reversing sounds like driving forward at the same speed. Without a positive maxSpeed the base is
// returned, which avoids a division by zero.
int32_t EnginePitch(float base, float speed, float maxSpeed) {
  if (!(maxSpeed > 0.0f)) return static_cast<int32_t>(base);
  const float pitch = base + (std::abs(speed) / maxSpeed) * (kEngineTopPitch * base - base);
  // A speed far beyond anything the driving model reaches must not overflow the integer.
  return static_cast<int32_t>(std::min(pitch, static_cast<float>(platform::kMaxEffectFrequency)));
}

void UpdateEnginePitch(SoundEffect& sound, float base, int32_t& last, const obj_BasicCarObject& truck) {
  const int32_t pitch = EnginePitch(base, truck.speed, truck.maxSpeed);
  if (pitch == last) return;
  last = pitch;
  // A negative pitch would wrap to a huge unsigned frequency.
  sound.SetFrequency(static_cast<uint32_t>(std::max(pitch, 0)));
}

// The speed threshold applies only to starting: with a maxSpeed of 90 the sound needs more than 30
// to begin, but then plays on below that until the hard brake is released. The IsPlaying test
// keeps it from restarting every frame.
void UpdateHardBrake(SoundEffect& sound, const obj_BasicCarObject& truck) {
  const bool brakingHard = truck.throttle == kThrottleHardBrake;
  if (brakingHard && truck.speed > truck.maxSpeed * kHardBrakeSpeedShare && sound.IsPlaying() == 0)
    sound.Play(0, 1);
  if (!brakingHard && sound.IsPlaying() != 0) sound.Stop();
}

int32_t OpponentEngineVolume(float distance, float worldScale) {
  const float fullVolumeReach = kFullVolumeMetres * std::max(worldScale, 0.001f);
  // Inside the reach the logarithm would be negative and raise the volume above kEngineVolume.
  if (!(distance > fullVolumeReach)) return kEngineVolume;
  // Hundredths of a decibel: 20 log10 of the distance ratio, times 100.
  const float fall = 2000.0f * std::log10(distance / fullVolumeReach);
  // At twice the reach the fall is about 602, which rounds to 600; small changes in distance
  // therefore leave the volume alone.
  const float stepped = std::round(fall / kVolumeStep) * kVolumeStep;
  const float volume = static_cast<float>(kEngineVolume) - stepped;
  return static_cast<int32_t>(std::max(volume, static_cast<float>(platform::kMinEffectVolume)));
}

void LoadRaceSounds() {
  HardBrakeSound.Load(kHardBrakeFile);
  CrashSound.Load(kCrashFile);
  PlayerEngineBase = LoadEngine(PlayerEngineSound);
  OpponentEngineBase = LoadEngine(OpponentEngineSound);
  PlayerEngineLast = 0;
  OpponentEngineLast = 0;
  // Matches the volume LoadEngine has just set, so the first real change is noticed.
  OpponentEngineVolumeLast = kEngineVolume;
}

void StartRaceSounds(const obj_BasicCarObject* player, const obj_BasicCarObject* opponent) {
  // The volume is set before Play so that a distant opponent does not start at full volume.
  if (player != nullptr && opponent != nullptr) UpdateOpponentVolume(*player, *opponent);
  PlayerEngineSound.Play(0, 1);
  if (opponent != nullptr) OpponentEngineSound.Play(0, 1);
}

void UpdateRaceSounds(const obj_BasicCarObject* player, const obj_BasicCarObject* opponent) {
  if (player != nullptr) {
    UpdateEnginePitch(PlayerEngineSound, PlayerEngineBase, PlayerEngineLast, *player);
    UpdateHardBrake(HardBrakeSound, *player);
  }
  if (opponent != nullptr) {
    UpdateEnginePitch(OpponentEngineSound, OpponentEngineBase, OpponentEngineLast, *opponent);
    if (player != nullptr) UpdateOpponentVolume(*player, *opponent);
  }
}

void UnloadRaceSounds() {
  for (SoundEffect* sound : {&HardBrakeSound, &CrashSound, &PlayerEngineSound, &OpponentEngineSound}) sound->Stop();
  for (SoundEffect* sound : {&HardBrakeSound, &CrashSound, &PlayerEngineSound, &OpponentEngineSound}) sound->Unload();
}
