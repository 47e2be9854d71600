// Vectors, scalars, colours and matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/color.h"
#include "engine/core/matrix.h"
#include "engine/core/scalar.h"
#include "engine/core/vector3.h"

namespace {

void ExpectVector(const Vector3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

TEST(Vector3Ops, ArithmeticAndProducts) {
  Vector3 v;
  v.Set(1.0f, 2.0f, 2.0f);
  EXPECT_FLOAT_EQ(v.Length(), 3.0f);
  ExpectVector(Difference({5, 7, 9}, {1, 2, 3}), 4, 5, 6);
  ExpectVector(Scaled({1, -2, 3}, 2.0f), 2, -4, 6);
  ExpectVector(Cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
  EXPECT_FLOAT_EQ(Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
  Vector3 w;
  w.Copy(v);
  // The calls chain on w itself: (1,2,2) + (1,1,1) = (2,3,3), doubled to (4,6,6). The division on
  // the next line starts from that result.
  ExpectVector(w.AddInPlace({1, 1, 1}).ScaleInPlace(2.0f), 4, 6, 6);
  ExpectVector(w.DivideInPlace(2.0f), 2, 3, 3);
  ExpectVector(Vector3{0, 3, 4}.Normalise(), 0, 0.6f, 0.8f);
}

// The two divisions treat zero differently: Divided gives the zero vector, while DivideInPlace
// leaves its vector as it was.
TEST(Vector3Ops, DivisionByZero) {
  ExpectVector(Divided({1, 2, 3}, 0.0f), 0, 0, 0);
  ExpectVector(Divided({2, 4, 6}, 2.0f), 1, 2, 3);
  Vector3 v{1, 2, 3};
  ExpectVector(v.DivideInPlace(0.0f), 1, 2, 3);
}

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2. Values beyond the int range stop at
// its ends, as 1e10 does, and NaN gives 0.
TEST(Scalars, RoundToIntHalvesToEven) {
  struct Case { float value; int expected; };
  const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
                        {2.4999f, 2}, {2.5001f, 3}, {-7.6f, -8}, {1e10f, std::numeric_limits<int>::max()},
                        {-1e10f, std::numeric_limits<int>::min()}, {std::nanf(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
  EXPECT_FLOAT_EQ(Abs(-3.25f), 3.25f);
  EXPECT_FLOAT_EQ(Abs(3.25f), 3.25f);
}

TEST(Scalars, ByteToFloatHoldsEachByte) {
  for (int n = 0; n < 256; ++n) EXPECT_EQ(ByteToFloat[static_cast<std::size_t>(n)], static_cast<float>(n));
  static_assert(ByteToFloat[200] == 200.0f, "fixed when the program is built");
}

TEST(Colors, FromBytesAndFloats) {
  EXPECT_EQ(ColorFromBytes(255, 128, 0, 255), 0xFFFF8000u);
  // Four different bytes show the order: the fourth argument lands in the top byte, then the
  // first, second and third follow downwards.
  EXPECT_EQ(ColorFromBytes(1, 2, 3, 4), 0x04010203u);
  EXPECT_EQ(ColorFromFloats(255.0f, 127.5f, 0.4f, 128.5f), 0x80FF8000u);  // 127.5 → 128, 128.5 → 128
  // Ties go to even here as well: 10.5 gives 0x0A, but 11.5 gives 0x0C, the same as 12.49.
  EXPECT_EQ(ColorFromFloats(10.5f, 11.5f, 12.49f, 0.0f), 0x000A0C0Cu);
}

TEST(Colors, ScaleColorCutsAndReplacesTheInput) {
  t4kColor colour = 0xFF808080;
  // 128 × 2.5 = 320 is cut to 255, and the result is also written back to the argument.
  EXPECT_EQ(ScaleColor(colour, 2.5f), 0xFFFFFFFFu);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  t4kColor dim = 0x40C86432;
  EXPECT_EQ(ScaleColor(dim, 0.5f), 0x40643219u);  // 50 × 0.5 = 25, alpha kept
  t4kColor negative = 0x80FFFFFF;
  // Negative products stop at 0, and the top byte stays 0x80.
  EXPECT_EQ(ScaleColor(negative, -1.0f), 0x80000000u);
}

TEST(Matrices, IdentityAndRowVectorProducts) {
  Matrix4 m;
  // A stray value, so that Identity4 has to write the zeros as well as the diagonal.
  m.m[2][1] = 7.0f;
  Identity4(m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);

  Matrix4 translate = IdentityMatrix();
  translate.m[3][0] = 10.0f;  // row vectors: the translation is the last row
  Matrix4 scale = IdentityMatrix();
  scale.m[0][0] = 2.0f;
  // For x, (1 + 10) × 2 = 22; the other order below gives 1 × 2 + 10 = 12.
  ExpectVector(TransformPoint({1, 2, 3}, translate * scale), 22, 2, 3);  // translate, then scale
  ExpectVector(TransformPoint({1, 2, 3}, scale * translate), 12, 2, 3);
  // A direction ignores the last row, so the translation of 10 has no effect.
  ExpectVector(TransformDirection({1, 2, 3}, translate), 1, 2, 3);
}

}  // namespace
