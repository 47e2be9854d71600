#pragma once
// Lattice value noise from an integer hash: smooth, seedable and independent of any
// library's random numbers.

#include <cstdint>

namespace datagen {

class Noise2 {
public:
  explicit Noise2(uint64_t seed) : seed_(seed) {}

  // Smooth noise in -1..1 with features one unit apart.
  float Value(float x, float y) const;
  // Value noise tiling with the given integer period in both directions.
  float Tiled(float x, float y, int period) const;
  // Fractal sum of octaves (each twice the frequency, gain times the amplitude), -1..1.
  float Fbm(float x, float y, int octaves, float gain = 0.5f) const;
  // A tiling fractal sum: the base period doubles with every octave.
  float FbmTiled(float x, float y, int period, int octaves, float gain = 0.5f) const;
  // Ridged fractal noise in 0..1 (sharp crests), for mountains and cracks.
  float Ridged(float x, float y, int octaves) const;

private:
  float Lattice(int x, int y) const;
  uint64_t seed_;
};

// Smoothstep from edge0 to edge1.
float SmoothStep(float edge0, float edge1, float x);

}  // namespace datagen
