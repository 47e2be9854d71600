#include "engine/core/random.h"

namespace {
// Seeded while the program is built, so it is ready before any code runs.
constinit RandomGenerator programRandom(kProgramSeed);
}  // namespace

int RandomGenerator::Int(int n) {
  if (n <= 0) return 0;
  i_ = (i_ + 1) % kWords;
  j_ = (j_ + 1) % kWords;
  words_[static_cast<std::size_t>(i_)] -= words_[static_cast<std::size_t>(j_)];
  return static_cast<int>(words_[static_cast<std::size_t>(i_)] % static_cast<std::uint32_t>(n));
}

void RandomSeed(std::uint32_t seed) { programRandom.Seed(seed); }

int RandomInt(int n) { return programRandom.Int(n); }

RandomGenerator& ProgramRandom() { return programRandom; }
