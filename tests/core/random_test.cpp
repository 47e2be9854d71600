// The subtractive random generator against a hand re-statement of its steps.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// The generator's steps written out longhand on a plain array of 55 words.
struct HandGenerator {
  // The zeros matter: Seed leaves one word unwritten, so a first seeding is repeatable only from a
  // known start.
  std::array<std::uint32_t, 55> s{};
  int i = 0;
  int j = 0;

  void Seed(std::uint32_t seed) {
    s[54] = seed;
    std::uint32_t a = seed;
    std::uint32_t b = 1;
    int index = 0;  // 21 × k mod 55, stepped by adding 21
    // The 54 steps reach every index but 34, which would be 21 × 54 mod 55. That word keeps its
    // old value, and the passes below mix it into the others.
    for (int k = 0; k < 54; ++k) {
      s[index] = b;
      const std::uint32_t oldB = b;
      b = a - b;
      a = oldB;
      index += 21;
      if (index >= 55) index -= 55;
    }
    // Each pass works in place, so from m = 24 on it subtracts words already changed in the same
    // pass: m = 24 uses s[0]. The order of m therefore affects the result. Unsigned subtraction
    // wraps modulo 2^32.
    for (int pass = 0; pass < 4; ++pass)
      for (int m = 0; m < 55; ++m) s[m] = s[m] - s[m + 31 < 55 ? m + 31 : m + 31 - 55];
    i = 0;
    j = 31;
  }

  std::uint32_t Next(std::uint32_t n) {
    // Both indices advance before use and stay 31 apart around the ring, so the first draw after a
    // seeding is s[1] - s[32]. n must not be 0 here.
    i = i == 54 ? 0 : i + 1;
    j = j == 54 ? 0 : j + 1;
    s[i] = s[i] - s[j];
    return s[i] % n;
  }
};

TEST(Random, FirstValuesAfterASeedFollowTheAlgorithm) {
  for (const std::uint32_t seed : {kProgramSeed, 0u, 1u, 12345u, 0xFFFFFFFFu}) {
    HandGenerator hand;
    hand.Seed(seed);
    RandomGenerator generator(seed);
    // 200 draws go round the 55 words more than three times, so words already replaced by draws
    // are used again.
    for (int draw = 0; draw < 200; ++draw) {
      const int n = draw % 3 == 0 ? 1000 : (draw % 3 == 1 ? 7 : 65536);
      ASSERT_EQ(generator.Int(n), static_cast<int>(hand.Next(static_cast<std::uint32_t>(n))))
          << "seed " << seed << ", draw " << draw;
    }
  }
}

TEST(Random, FirstDrawsOfTheProgramSeed) {
  // The first eight words drawn after seeding zeroed words with 161803398, worked out
  // separately from the steps, and the same draws taken modulo 100.
  const std::uint32_t words[] = {3961126868u, 2014058232u, 3086482688u, 202415672u,
                                 3760862024u, 285993918u,  1549231671u, 903224431u};
  const int hundredths[] = {68, 32, 88, 72, 24, 18, 71, 31};
  HandGenerator hand;
  hand.Seed(kProgramSeed);
  RandomGenerator generator(kProgramSeed);
  for (int k = 0; k < 8; ++k) {
    // This modulus leaves any word below 0xFFFFFFFF unchanged, so the whole word is compared and
    // not just a remainder.
    EXPECT_EQ(hand.Next(0xFFFFFFFFu) , words[k] % 0xFFFFFFFFu) << k;
    EXPECT_EQ(generator.Int(100), hundredths[k]) << k;
  }
}

TEST(Random, WordThirtyFourCarriesTheStateBeforeAReseed) {
  RandomGenerator fresh(7);
  RandomGenerator used(99);
  for (int k = 0; k < 10; ++k) used.Int(1000);
  used.Seed(7);
  HandGenerator hand;
  // The hand generator goes through the same seed, draws and reseed as used, so its word 34 holds
  // the same leftover.
  hand.Seed(99);
  for (int k = 0; k < 10; ++k) hand.Next(1000);
  hand.Seed(7);
  bool differs = false;
  for (int k = 0; k < 50; ++k) {
    const int fromUsed = used.Int(1 << 30);
    EXPECT_EQ(fromUsed, static_cast<int>(hand.Next(1u << 30)));
    // Once a difference is found, fresh is no longer drawn from; one difference is enough.
    differs = differs || fromUsed != fresh.Int(1 << 30);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, EdgeCases) {
  RandomGenerator generator(kProgramSeed);
  RandomGenerator twin(kProgramSeed);
  for (int k = 0; k < 100; ++k) EXPECT_EQ(generator.Int(1), 0);
  // The twin makes the same 100 draws, so the two differ only by the calls with 0 and -5.
  for (int k = 0; k < 100; ++k) twin.Int(1);
  EXPECT_EQ(generator.Int(0), 0);
  EXPECT_EQ(generator.Int(-5), 0);
  EXPECT_EQ(generator.Int(1000000), twin.Int(1000000));  // 0 and less drew nothing
}

TEST(Random, ProgramFunctionsUseTheProgramGenerator) {
  RandomGenerator copy = ProgramRandom();
  EXPECT_EQ(RandomInt(1000), copy.Int(1000));
  RandomSeed(4242);
  // Reseeding the copy, rather than making a new generator from 4242, keeps its word 34 equal to
  // the program generator's.
  copy.Seed(4242);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(RandomInt(1 << 20), copy.Int(1 << 20));
}

}  // namespace
