#pragma once
// Sound for the audio tests: PCM tones made in memory, and measures of what an output
// really played (its level and the pitch of its tone), so a test can hear the mix.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace quellor::test {

// The sample values of a sine tone: frames x channels, interleaved, each in -1..1.
inline std::vector<float> SineTone(int rate, int channels, double seconds, double hz, double amplitude = 0.5) {
  const auto frames = static_cast<std::size_t>(std::lround(rate * seconds));
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const double value = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(frame) / rate);
    for (int channel = 0; channel < channels; ++channel) {
      samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] =
          static_cast<float>(value);
    }
  }
  return samples;
}

// Samples as linear PCM bytes: 8-bit unsigned or 16-bit signed little-endian.
inline std::vector<std::uint8_t> PcmBytes(std::span<const float> samples, int bitsPerSample) {
  std::vector<std::uint8_t> bytes;
  for (const float sample : samples) {
    if (bitsPerSample == 8) {
      bytes.push_back(static_cast<std::uint8_t>(std::lround(128.0 + 127.0 * sample)));
    } else {
      const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767.0 * sample)));
      bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
  }
  return bytes;
}

// One channel of interleaved 16-bit frames, as floats in -1..1.
inline std::vector<float> Channel(std::span<const std::int16_t> interleaved, int channels, int channel) {
  std::vector<float> out;
  for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += static_cast<std::size_t>(channels)) {
    out.push_back(static_cast<float>(interleaved[i]) / 32768.0f);
  }
  return out;
}

// Root-mean-square level of samples (0 for none).
inline double Rms(std::span<const float> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (const float sample : samples) sum += static_cast<double>(sample) * sample;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The pitch of a steady tone in Hz, from its rising zero crossings in samples played at
// rate: the cycles from the first crossing to the last over the time between them. A
// crossing counts only when the signal swings from below -0.01 to above 0.01, so the
// output's dither around silence is not taken for a tone.
inline double ToneHz(std::span<const float> samples, int rate) {
  constexpr float kSwing = 0.01f;
  std::vector<double> rises;
  bool below = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] < -kSwing) {
      below = true;
    } else if (below && samples[i] > kSwing) {
      std::size_t up = i;
      while (up > 0 && samples[up - 1] >= 0.0f) --up;  // the first sample at or above zero
      if (up > 0) {
        const double fraction = samples[up - 1] / (samples[up - 1] - samples[up]);
        rises.push_back(static_cast<double>(up - 1) + fraction);
      }
      below = false;
    }
  }
  if (rises.size() < 2) return 0.0;
  return static_cast<double>(rises.size() - 1) * rate / (rises.back() - rises.front());
}

// The largest magnitude among samples (0 for none).
inline float Peak(std::span<const float> samples) {
  float peak = 0.0f;
  for (const float sample : samples) peak = std::max(peak, std::fabs(sample));
  return peak;
}

}  // namespace quellor::test
