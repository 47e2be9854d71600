// The sine table, angle wrapping and the rotation builders.
#include "engine/core/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

void ExpectVector(const Vector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 2e-6f);
  EXPECT_NEAR(v.y, y, 2e-6f);
  EXPECT_NEAR(v.z, z, 2e-6f);
}

TEST(SineTable, EveryEntryIsTheCorrectlyRoundedSine) {
  for (int n = 0; n < kTenthsPerTurn; ++n) {
    // The first-quadrant angle with the same sine keeps 0 and 180 degrees exact zeros.
    const int quadrant = n / 900;
    const int within = quadrant % 2 == 0 ? n % 900 : 900 - n % 900;
    const double magnitude = std::sin(within * kPi / 1800.0);
    const float expected = static_cast<float>(quadrant < 2 ? magnitude : -magnitude) + 0.0f;
    EXPECT_EQ(SineTable[static_cast<std::size_t>(n)], expected) << n;
    EXPECT_NEAR(SineTable[static_cast<std::size_t>(n)], std::sin(n * kPi / 1800.0), 6e-8) << n;
  }
}

TEST(SineTable, TenthsWrapIntoOneTurn) {
  EXPECT_EQ(SinTenths(3600), 0.0f);
  EXPECT_EQ(SinTenths(0), 0.0f);
  EXPECT_EQ(SinTenths(-900), -1.0f);
  EXPECT_EQ(CosTenths(0), 1.0f);
  EXPECT_EQ(CosTenths(1800), -1.0f);
  EXPECT_EQ(SinTenths(450 + 3600 * 7), SinTenths(450));
  EXPECT_EQ(SinTenths(-3150), SinTenths(450));
  EXPECT_EQ(CosTenths(-600), CosTenths(600));
  EXPECT_EQ(CosTenths(300), SinTenths(600));
  EXPECT_EQ(SinTenths(std::numeric_limits<int>::min()), SinTenths(std::numeric_limits<int>::min() % 3600 + 3600));
}

TEST(Rotations, FromAnglesTurnsAboutXThenYThenZ) {
  const Matrix3 identity = RotationFromAngles(0, 0, 0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(identity.m[r][c], r == c ? 1.0f : 0.0f);

  ExpectVector(RowTimesMatrix({1, 0, 0}, RotationFromAngles(0, 900, 0)), 0, 0, -1);
  ExpectVector(RowTimesMatrix({0, 1, 0}, RotationFromAngles(900, 0, 0)), 0, 0, 1);
  ExpectVector(RowTimesMatrix({1, 0, 0}, RotationFromAngles(0, 0, 900)), 0, 1, 0);
  // x first, then y: (0, 1, 0) → (0, 0, 1) about x → (1, 0, 0) about y.
  ExpectVector(RowTimesMatrix({0, 1, 0}, RotationFromAngles(900, 900, 0)), 1, 0, 0);
  // Angles are rounded to whole tenths, halves to even: 899.5 → 900.
  ExpectVector(RowTimesMatrix({1, 0, 0}, RotationFromAngles(0, 899.5f, 0)), 0, 0, -1);
}

TEST(Rotations, AboutAnAxisIsRightHanded) {
  ExpectVector(RotateAboutAxis({1, 0, 0}, {0, 0, 1}, 1.0f, 0.0f), 0, 1, 0);
  ExpectVector(RotateAboutAxis({0, 1, 0}, {1, 0, 0}, 1.0f, 0.0f), 0, 0, 1);
  const float half = std::sqrt(0.5f);
  ExpectVector(RotateAboutAxis({1, 0, 0}, {0, 1, 0}, half, half), half, 0, -half);
  const float third = 1.0f / std::sqrt(3.0f);  // a third of a turn about (1, 1, 1) cycles the axes
  ExpectVector(RotateAboutAxis({1, 0, 0}, {third, third, third}, SinTenths(1200), CosTenths(1200)), 0, 1, 0);
}

TEST(Rotations, BackAboutAnAxisTurnsByTheComplement) {
  struct Case { Vector3 v; float angle; Vector3 expected; };
  const float c = CosTenths(300), s = SinTenths(300);
  const Case cases[] = {
      {{1, 0, 0}, 900, {0, 0, 1}},     // a = 2700: (x cos a + z sin a, −x sin a + z cos a)
      {{0, 0, 1}, 900, {-1, 0, 0}},
      {{1, 0, 2}, 3300, {c + 2 * s, 0, -s + 2 * c}},
      {{1, 5, 0}, 3600.4f, {1, 5, 0}},  // rounds to a = 0
  };
  for (const Case& k : cases) {
    Vector3 v = k.v;
    RotateBackAboutAxis(v, {0, 1, 0}, k.angle);
    ExpectVector(v, k.expected.x, k.expected.y, k.expected.z);
  }
}

}  // namespace
