/*
 * Turns integer grid points into repeatable pseudo-random heights by hashing them with the seed,
 * then blends the four around a point into smooth 2D noise. The layered functions sum that noise
 * at doubling frequencies and divide by the summed amplitudes. Nothing is stored between calls, so
 * order doesn't matter.
 */
#include "tools/datagen/noise.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/rng.h"

namespace datagen {

// The edges must differ; edge0 above edge1 gives a falling ramp. A quarter of the way across gives
// 0.0625 * 2.5 = 0.156.
float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

float Noise2::Lattice(int x, int y) const {
  // Going through uint32_t stops a negative y from sign-extending over x's half of the key.
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
  // The top 24 bits fit a float exactly, giving -1 up to but not including 1.
  return static_cast<float>(Mix64(key ^ seed_) >> 40) * (2.0f / 16777216.0f) - 1.0f;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without creases.
static float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Noise2::Value(float x, float y) const {
  // Floor, unlike a plain cast, keeps the fraction in 0..1 for negative coordinates.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = Fade(x - fx), ty = Fade(y - fy);
  const float a = Lattice(ix, iy), b = Lattice(ix + 1, iy);
  const float c = Lattice(ix, iy + 1), d = Lattice(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Noise2::Tiled(float x, float y, int period) const {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = Fade(x - fx), ty = Fade(y - fy);
  // The second modulo brings negative cells into range: with period 4, -1 becomes 3. The period
  // must be positive.
  const int x0 = ((ix % period) + period) % period, y0 = ((iy % period) + period) % period;
  const int x1 = x0 + 1 == period ? 0 : x0 + 1, y1 = y0 + 1 == period ? 0 : y0 + 1;
  const float a = Lattice(x0, y0), b = Lattice(x1, y0);
  const float c = Lattice(x0, y1), d = Lattice(x1, y1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Noise2::Fbm(float x, float y, int octaves, float gain) const {
  float sum = 0, amplitude = 1, total = 0, frequency = 1;
  for (int i = 0; i < octaves; ++i) {
    // The offsets keep the octaves' grid points from lining up at the origin.
    sum += amplitude * Value(x * frequency + i * 17.3f, y * frequency - i * 9.1f);
    total += amplitude;
    amplitude *= gain;
    frequency *= 2.0f;
  }
  return sum / total;
}

float Noise2::FbmTiled(float x, float y, int period, int octaves, float gain) const {
  float sum = 0, amplitude = 1, total = 0, frequency = 1;
  for (int i = 0; i < octaves; ++i) {
    // The period grows with the frequency, so every octave repeats over the same span: period 4
    // becomes 16 cells at frequency 4.
    sum += amplitude * Tiled(x * frequency, y * frequency, period * static_cast<int>(frequency));
    total += amplitude;
    amplitude *= gain;
    frequency *= 2.0f;
  }
  return sum / total;
}

float Noise2::Ridged(float x, float y, int octaves) const {
  float sum = 0, amplitude = 1, total = 0, frequency = 1;
  for (int i = 0; i < octaves; ++i) {
    // Zero crossings become crests of 1, and squaring sharpens them: noise of 0.5 gives 0.25. The
    // result lies in 0..1; octaves must be at least 1.
    const float ridge = 1.0f - std::fabs(Value(x * frequency + i * 31.7f, y * frequency + i * 5.3f));
    sum += amplitude * ridge * ridge;
    total += amplitude;
    amplitude *= 0.5f;
    frequency *= 2.0f;
  }
  return sum / total;
}

}  // namespace datagen
