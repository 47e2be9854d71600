#pragma once
// What the generator is asked to make.

#include <cstdint>

namespace datagen {

struct GeneratorOptions {
  uint64_t seed = 1;
  bool small = false;  // reduced set for tests: small terrains, short laps, few objects
};

// The world scale of every track: world units per metre.
constexpr float kWorldScale = 10.0f;
// The terrain cell size of every track: world units between height samples.
constexpr float kCellSize = 100.0f;

}  // namespace datagen
