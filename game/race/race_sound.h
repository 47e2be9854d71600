#pragma once
// The race's sounds: the hard brake, the crash and the two engines, loaded when a race is
// set up and let go when it ends. Each frame the engines are pitched from their trucks'
// speeds and the hard brake follows the player's Space key. The opponent's engine plays
// too, quieter the farther the opponent is from the player. The crash is loaded and let go
// with the others but nothing in the race plays it.

#include <cstdint>

#include "game/audio/sound_effect.h"

class obj_BasicCarObject;

extern SoundEffect HardBrakeSound;       // "Data\Sounds\hardbrake.wav", looped while braking hard
extern SoundEffect CrashSound;           // "Data\Sounds\crash.wav"
extern SoundEffect PlayerEngineSound;    // "Data\Sounds\CarEngine.wav", pitched by the player's speed
extern SoundEffect OpponentEngineSound;  // the same file, pitched by the opponent's speed
// The engine sounds' own playback frequencies in Hz, read after loading.
extern float PlayerEngineBase;
extern float OpponentEngineBase;
// The frequencies last given to the engine sounds; 0 before the first.
extern int32_t PlayerEngineLast;
extern int32_t OpponentEngineLast;
// The volume last given to the opponent's engine, in hundredths of a decibel.
extern int32_t OpponentEngineVolumeLast;

// Both engines' volume: -15 dB.
inline constexpr int32_t kEngineVolume = -1500;
// How much the engine's pitch rises at the truck's top speed: to 2.5 times its own.
inline constexpr float kEngineTopPitch = 2.5f;

// The engine frequency for a speed: base at a standstill, 2.5 x base at maxSpeed, higher
// beyond, truncated to whole Hz (base alone while maxSpeed is not positive).
int32_t EnginePitch(float base, float speed, float maxSpeed);

// Gives sound the pitch for truck's speed when its whole-Hz value differs from last, and
// stores it there; the sound device is not called at a steady speed.
void UpdateEnginePitch(SoundEffect& sound, float base, int32_t& last, const obj_BasicCarObject& truck);

// Starts the brake sound, looped, when the truck brakes hard (throttle -2) above a third
// of its top speed and the sound is not already playing; stops it once the truck no
// longer brakes hard. Held, it keeps playing whatever the speed.
void UpdateHardBrake(SoundEffect& sound, const obj_BasicCarObject& truck);

// The opponent engine's volume at a distance (world units) from the player: the engine
// volume within ten metres, falling 6 dB with every doubling of the distance beyond,
// in steps of half a decibel, never below the quietest volume.
int32_t OpponentEngineVolume(float distance, float worldScale);

// Set-up: loads the four sounds, reads the engines' own frequencies and sets their volume.
void LoadRaceSounds();
// The start: the player's engine and the opponent's, from their starts, looped.
void StartRaceSounds(const obj_BasicCarObject* player, const obj_BasicCarObject* opponent);
// Every frame after the driving step: the engines' pitch, the opponent's volume, the brake.
void UpdateRaceSounds(const obj_BasicCarObject* player, const obj_BasicCarObject* opponent);
// Teardown: stops all four sounds, then unloads them.
void UnloadRaceSounds();
