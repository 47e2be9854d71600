#include "tools/datagen/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/datagen/rng.h"

namespace datagen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPeakLevel = 0.85;  // the loudest sample of each sound, of full scale
constexpr int kCylinders = 6;
constexpr uint64_t kEngineSalt = 0x656E67696E65ull;
constexpr uint64_t kBrakeSalt = 0x6272616B65ull;
constexpr uint64_t kCrashSalt = 0x6372617368ull;

// Little-endian values into a byte stream.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutId(std::vector<uint8_t>& out, const char (&id)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

// White noise in -1..1.
std::vector<float> WhiteNoise(Rng& rng, int frames) {
  std::vector<float> noise(static_cast<size_t>(frames));
  for (float& sample : noise) sample = static_cast<float>(rng.Range(-1.0, 1.0));
  return noise;
}

// A one-pole low-pass run round a loop twice, so the filter's state at the start is the
// one it has at the end and the filtered loop still runs on seamlessly.
void LowPassLooped(std::vector<float>& samples, double cutoffHz) {
  const float blend = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kSoundRate));
  float state = 0.0f;
  for (int pass = 0; pass < 2; ++pass)
    for (float& sample : samples) {
      state += blend * (sample - state);
      if (pass == 1) sample = state;
    }
}

// The same filter over a sound that plays once, starting from silence.
void LowPass(std::vector<float>& samples, double cutoffHz) {
  const float blend = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kSoundRate));
  float state = 0.0f;
  for (float& sample : samples) {
    state += blend * (sample - state);
    sample = state;
  }
}

// What a looped low-pass takes away: the noise above the cutoff.
void HighPassLooped(std::vector<float>& samples, double cutoffHz) {
  std::vector<float> low = samples;
  LowPassLooped(low, cutoffHz);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] -= low[i];
}

// Takes out the mean (no offset) and scales the loudest sample to kPeakLevel.
void CentreAndNormalise(std::vector<float>& samples) {
  if (samples.empty()) return;
  double sum = 0.0;
  for (const float sample : samples) sum += sample;
  const auto mean = static_cast<float>(sum / static_cast<double>(samples.size()));
  float peak = 0.0f;
  for (float& sample : samples) {
    sample -= mean;
    peak = std::max(peak, std::abs(sample));
  }
  if (peak <= 0.0f) return;
  const auto gain = static_cast<float>(kPeakLevel / peak);
  for (float& sample : samples) sample *= gain;
}

// One combustion: a knock that rings at the block's resonance and dies away, added round
// the loop from frame start on.
void AddFiring(std::vector<float>& loop, double start, double strength, double ringHz, double decaySeconds) {
  const int frames = static_cast<int>(loop.size());
  const int length = std::min(frames, static_cast<int>(decaySeconds * 6.0 * kSoundRate));
  // Firings due before the loop's start sound at its end, and so on round.
  start = std::fmod(std::fmod(start, frames) + frames, frames);
  const int first = static_cast<int>(std::floor(start));
  for (int i = 0; i < length; ++i) {
    const double t = (first + i - start) / kSoundRate;
    if (t < 0.0) continue;
    // A soft onset over a millisecond keeps the knock from clicking.
    const double onset = std::min(1.0, t / 0.001);
    const double ring = std::sin(kTwoPi * ringHz * t) + 0.45 * std::sin(kTwoPi * ringHz * 2.03 * t);
    const double value = strength * onset * std::exp(-t / decaySeconds) * ring;
    loop[static_cast<size_t>((first + i) % frames)] += static_cast<float>(value);
  }
}

}  // namespace

std::vector<float> EngineIdleSamples(uint64_t seed) {
  Rng rng = Rng(seed).Fork(kEngineSalt);
  std::vector<float> loop(static_cast<size_t>(kEngineLoopFrames), 0.0f);
  // Each cylinder fires a little early or late, a little harder or softer, and rings at
  // its own pitch: the uneven beat of a real engine, repeated every engine cycle.
  std::array<double, kCylinders> timing{};
  std::array<double, kCylinders> strength{};
  std::array<double, kCylinders> ringHz{};
  for (int cylinder = 0; cylinder < kCylinders; ++cylinder) {
    timing[static_cast<size_t>(cylinder)] = rng.Range(-0.05, 0.05);
    strength[static_cast<size_t>(cylinder)] = rng.Range(0.8, 1.0);
    ringHz[static_cast<size_t>(cylinder)] = rng.Range(150.0, 230.0);
  }
  const double firingFrames = static_cast<double>(kEngineLoopFrames) / kEngineFiringsPerSecond;
  for (int firing = 0; firing < kEngineFiringsPerSecond; ++firing) {
    const auto cylinder = static_cast<size_t>(firing % kCylinders);
    const double start = (firing + timing[cylinder]) * firingFrames;
    AddFiring(loop, start, strength[cylinder], ringHz[cylinder], 0.009);
  }
  // The crankshaft's rumble: the firing rate and its harmonics, whole cycles per loop.
  constexpr std::array<double, 4> kHarmonicLevels = {0.55, 0.3, 0.18, 0.08};
  std::array<double, kHarmonicLevels.size()> phases{};
  for (double& phase : phases) phase = rng.Range(0.0, kTwoPi);
  // The combustion noise of each firing: filtered noise pulsing with the firing rate.
  std::vector<float> hiss = WhiteNoise(rng, kEngineLoopFrames);
  LowPassLooped(hiss, 1400.0);
  for (int frame = 0; frame < kEngineLoopFrames; ++frame) {
    const double t = static_cast<double>(frame) / kSoundRate;
    double rumble = 0.0;
    for (size_t h = 0; h < kHarmonicLevels.size(); ++h)
      rumble += kHarmonicLevels[h] * std::sin(kTwoPi * kEngineFiringsPerSecond * static_cast<double>(h + 1) * t + phases[h]);
    const double pulse = 0.5 + 0.5 * std::cos(kTwoPi * kEngineFiringsPerSecond * t);
    const auto at = static_cast<size_t>(frame);
    loop[at] += static_cast<float>(0.6 * rumble + 0.9 * pulse * pulse * hiss[at]);
  }
  // A gentle low-pass takes the edge off, as the engine cover and exhaust do.
  LowPassLooped(loop, 2500.0);
  CentreAndNormalise(loop);
  return loop;
}

std::vector<float> HardBrakeSamples(uint64_t seed) {
  Rng rng = Rng(seed).Fork(kBrakeSalt);
  // The air brake's hiss: bright noise, swelling twice a second.
  std::vector<float> hiss = WhiteNoise(rng, kBrakeLoopFrames);
  HighPassLooped(hiss, 2500.0);
  LowPassLooped(hiss, 9000.0);
  // The tyres' squeal: a whistle near 1 kHz wavering at a few hertz; every rate is a
  // whole number of cycles per second, so the loop closes on itself.
  const double squealHz = 900.0 + rng.Int(5) * 50.0;
  const double wobbleHz = 5.0 + rng.Int(3);
  const double wobbleDepth = rng.Range(6.0, 10.0);
  std::vector<float> loop(static_cast<size_t>(kBrakeLoopFrames));
  for (int frame = 0; frame < kBrakeLoopFrames; ++frame) {
    const double t = static_cast<double>(frame) / kSoundRate;
    const double wobble = wobbleDepth * std::sin(kTwoPi * wobbleHz * t);
    const double phase = kTwoPi * squealHz * t + wobble;
    const double squeal = std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
    const double swell = 0.75 + 0.25 * std::sin(kTwoPi * 2.0 * t);
    const double squealSwell = 0.7 + 0.3 * std::sin(kTwoPi * 3.0 * t + 1.0);
    const auto at = static_cast<size_t>(frame);
    loop[at] = static_cast<float>(1.6 * swell * hiss[at] + 0.45 * squealSwell * squeal);
  }
  CentreAndNormalise(loop);
  return loop;
}

std::vector<float> CrashSamples(uint64_t seed) {
  Rng rng = Rng(seed).Fork(kCrashSalt);
  std::vector<float> sound(static_cast<size_t>(kCrashFrames), 0.0f);
  // The thud of the blow: low noise dying in a tenth of a second.
  std::vector<float> thud = WhiteNoise(rng, kCrashFrames);
  LowPass(thud, 300.0);
  LowPass(thud, 300.0);
  // The panel's ring: inharmonic partials, the high ones dying first.
  constexpr std::array<double, 8> kModeRatios = {1.0, 2.32, 4.25, 6.63, 9.38, 12.5, 16.1, 19.8};
  const double baseHz = rng.Range(140.0, 190.0);
  std::array<double, kModeRatios.size()> modeHz{};
  std::array<double, kModeRatios.size()> modeDecay{};
  std::array<double, kModeRatios.size()> modeLevel{};
  for (size_t m = 0; m < kModeRatios.size(); ++m) {
    modeHz[m] = baseHz * kModeRatios[m] * rng.Range(0.97, 1.03);
    modeDecay[m] = 0.9 / (1.0 + 0.6 * static_cast<double>(m)) * rng.Range(0.8, 1.2);
    modeLevel[m] = rng.Range(0.5, 1.0) / (1.0 + 0.25 * static_cast<double>(m));
  }
  // Loose parts rattling after the blow: short clicks, ever fewer.
  std::vector<float> rattle = WhiteNoise(rng, kCrashFrames);
  HighPassLooped(rattle, 3000.0);
  double clickLeft = 0.0;
  for (int frame = 0; frame < kCrashFrames; ++frame) {
    const double t = static_cast<double>(frame) / kSoundRate;
    double ring = 0.0;
    for (size_t m = 0; m < kModeRatios.size(); ++m)
      ring += modeLevel[m] * std::exp(-t / modeDecay[m]) * std::sin(kTwoPi * modeHz[m] * t);
    if (clickLeft <= 0.0 && rng.Chance(0.004 * std::exp(-t / 0.35))) clickLeft = 1.0;
    const double click = clickLeft * rattle[static_cast<size_t>(frame)];
    clickLeft = std::max(0.0, clickLeft - 1.0 / (0.006 * kSoundRate));
    const double bang = 2.5 * std::exp(-t / 0.06) * thud[static_cast<size_t>(frame)];
    const double crunch = std::exp(-t / 0.03) * rattle[static_cast<size_t>(frame)];
    sound[static_cast<size_t>(frame)] = static_cast<float>(0.5 * ring + bang + 0.8 * crunch + 0.5 * click);
  }
  CentreAndNormalise(sound);
  // The last twentieth of a second fades out, so the sound ends on silence.
  const int fadeFrames = kSoundRate / 20;
  for (int i = 0; i < fadeFrames; ++i)
    sound[static_cast<size_t>(kCrashFrames - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fadeFrames);
  return sound;
}

std::vector<uint8_t> MonoWaveFile(std::span<const float> samples, int rate) {
  constexpr uint32_t kBitsPerSample = 16;
  constexpr uint32_t kChannels = 1;
  constexpr uint32_t kFormatBytes = 16;
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const auto sampleRate = static_cast<uint32_t>(rate);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutId(out, "RIFF");
  Put32(out, 4 + 8 + kFormatBytes + 8 + dataBytes);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put32(out, kFormatBytes);
  Put16(out, 1);  // linear PCM
  Put16(out, kChannels);
  Put32(out, sampleRate);
  Put32(out, sampleRate * kChannels * kBitsPerSample / 8);
  Put16(out, kChannels * kBitsPerSample / 8);
  Put16(out, kBitsPerSample);
  PutId(out, "data");
  Put32(out, dataBytes);
  for (const float sample : samples) {
    const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    Put16(out, static_cast<uint16_t>(value));
  }
  return out;
}

void BuildSounds(DataSet& data, const GeneratorOptions& options) {
  data.Add("Data/Sounds/CarEngine.wav", MonoWaveFile(EngineIdleSamples(options.seed), kSoundRate));
  data.Add("Data/Sounds/hardbrake.wav", MonoWaveFile(HardBrakeSamples(options.seed), kSoundRate));
  data.Add("Data/Sounds/crash.wav", MonoWaveFile(CrashSamples(options.seed), kSoundRate));
}

}  // namespace datagen
