#pragma once
// What the generator is asked to make.

#include <cstdint>

namespace datagen {

struct GeneratorOptions {
  uint64_t seed = 1;
  bool small = false;  // reduced set for tests: small terrains, short laps, few objects
};

// Texture side for a full-set side: the reduced set uses a quarter of it (at least 32).
constexpr int TextureSide(const GeneratorOptions& options, int full) {
  return options.small ? (full / 4 < 32 ? 32 : full / 4) : full;
}

// The world scale of every track: world units per metre.
constexpr float kWorldScale = 10.0f;
// The terrain cell size of every track: world units between height samples.
constexpr float kCellSize = 100.0f;

}  // namespace datagen
