#pragma once
// The generator's own random numbers: a fixed algorithm (SplitMix64 feeding
// xoshiro256**) so that one seed gives the same data on every machine and library.

#include <cstdint>

namespace datagen {

class Rng {
public:
  explicit Rng(uint64_t seed);

  // The next raw 64-bit value.
  uint64_t Next();
  // A double in [0, 1).
  double Unit();
  // A double in [low, high).
  double Range(double low, double high);
  // An integer in 0 .. count - 1 (0 when count < 1).
  int Int(int count);
  // True with the given probability.
  bool Chance(double probability);
  // An independent generator derived from this one's seed and a salt.
  Rng Fork(uint64_t salt) const;

private:
  uint64_t seed_;
  uint64_t state_[4];
};

// A well-mixed 64-bit hash of a value (used for lattice noise and salts).
uint64_t Mix64(uint64_t value);

}  // namespace datagen
