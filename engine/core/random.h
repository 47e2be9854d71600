#pragma once
// The program's one random number generator: a subtractive generator over 55 words.

#include <array>
#include <cstdint>

// The seed the program starts with, before its main code runs.
inline constexpr std::uint32_t kProgramSeed = 161803398;

class RandomGenerator {
public:
  static constexpr int kWords = 55;

  // A generator whose 55 words start at zero, seeded with seed.
  constexpr explicit RandomGenerator(std::uint32_t seed) { Seed(seed); }

  // Re-initialises the words from seed. Word 34 is never written by the spreading loop,
  // so it carries the state from before into the new sequence.
  constexpr void Seed(std::uint32_t seed) {
    words_[54] = seed;
    std::uint32_t a = seed;
    std::uint32_t b = 1;
    for (int k = 0; k < kWords - 1; ++k) {
      words_[static_cast<std::size_t>((21 * k) % kWords)] = b;
      const std::uint32_t next = a - b;
      a = b;
      b = next;
    }
    for (int round = 0; round < 4; ++round) {
      for (int m = 0; m < kWords; ++m) {
        words_[static_cast<std::size_t>(m)] -= words_[static_cast<std::size_t>((m + 31) % kWords)];
      }
    }
    i_ = 0;
    j_ = 31;
  }

  // An integer from 0 to n − 1; 0, without drawing, when n is 0 or less.
  int Int(int n);

private:
  std::array<std::uint32_t, kWords> words_{};
  int i_ = 0;
  int j_ = 31;
};

// Re-seeds the program's generator (the track loader seeds it with the tick count).
void RandomSeed(std::uint32_t seed);
// An integer from 0 to n − 1 from the program's generator; 0 when n is 0 or less.
int RandomInt(int n);
// The program's generator itself.
RandomGenerator& ProgramRandom();
