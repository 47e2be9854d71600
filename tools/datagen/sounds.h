#pragma once
// The race's sound effects, synthesised: the truck engine at idle (looped and pitched up
// with speed by the race), the hard brake's hiss and squeal (looped while braking) and a
// metallic crash. Each is a mono 16-bit PCM WAVE file at 22050 Hz with "fmt " and "data"
// chunks, the same bytes for the same seed.

#include <cstdint>
#include <span>
#include <vector>

#include "tools/datagen/data_set.h"
#include "tools/datagen/options.h"

namespace datagen {

// Frames per second of every sound effect.
inline constexpr int kSoundRate = 22050;
// Frames in one loop of the engine and of the hard brake: one second each.
inline constexpr int kEngineLoopFrames = kSoundRate;
inline constexpr int kBrakeLoopFrames = kSoundRate;
// Frames of the crash, which plays once.
inline constexpr int kCrashFrames = kSoundRate * 3 / 2;
// Engine firings per second at idle (a six-cylinder diesel at 720 rpm): a whole number,
// so the loop holds whole engine cycles and its end runs on into its start.
inline constexpr int kEngineFiringsPerSecond = 36;

// The samples of each sound, -1..1.
std::vector<float> EngineIdleSamples(uint64_t seed);
std::vector<float> HardBrakeSamples(uint64_t seed);
std::vector<float> CrashSamples(uint64_t seed);

// A mono 16-bit PCM WAVE file of the samples (each held to -1..1).
std::vector<uint8_t> MonoWaveFile(std::span<const float> samples, int rate);

// Adds Data/Sounds/CarEngine.wav, hardbrake.wav and crash.wav.
void BuildSounds(DataSet& data, const GeneratorOptions& options);

}  // namespace datagen
