/*
 * Answers sines and cosines of integer tenths of a degree from a table computed at compile time,
 * and builds rotations from them. The table is constant, so nothing has to run before the first
 * lookup. SinTenths and CosTenths wrap their argument into the table's range, which lets the
 * rotation functions pass rounded angles straight in. RotationFromAngles yields a matrix for
 * RowTimesMatrix, while RotateAboutAxis works on a vector directly.
 */
#include "engine/core/angles.h"

#include "engine/core/scalar.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kQuarterTurn = kTenthsPerTurn / 4;

// sin(tenths × π / 1800) for 0 ≤ tenths ≤ 900, by its Taylor series in double precision
// (the terms past x^41 / 41! are far below a double's last bit on this interval).
constexpr double FirstQuadrantSine(int tenths) {
  const double x = tenths * (kPi / 1800.0);
  double term = x;
  double sum = x;
  for (int k = 1; k <= 20; ++k) {
    // Each term comes from the one before: k = 1 gives -x^3/6, k = 2 gives x^5/120. No factorial
    // or power is computed apart.
    term *= -x * x / ((2.0 * k) * (2.0 * k + 1.0));
    sum += term;
  }
  return sum;
}

// sin(n × π / 1800) for 0 ≤ n < 3600 through the symmetries of the first quadrant,
// so the table holds exact zeros at 0 and 180 degrees and exact ±1 at 90 and 270.
constexpr float TableSine(int n) {
  const int quadrant = n / kQuarterTurn;
  const int within = n % kQuarterTurn;
  // Odd quadrants run the first one backwards: n = 1200 has quadrant 1 and within 300, so it takes
  // the sine of 600 tenths.
  const double magnitude = FirstQuadrantSine(quadrant % 2 == 0 ? within : kQuarterTurn - within);
  // Without this, n = 1800 would negate zero and store -0.0f.
  if (magnitude == 0.0) return 0.0f;
  return static_cast<float>(quadrant < 2 ? magnitude : -magnitude);
}

constexpr std::array<float, kTenthsPerTurn> MakeSineTable() {
  std::array<float, kTenthsPerTurn> table{};
  for (int n = 0; n < kTenthsPerTurn; ++n) table[static_cast<std::size_t>(n)] = TableSine(n);
  return table;
}

// n brought into 0..3599 by whole turns.
int WrapTenths(int n) {
  // The remainder keeps the sign of n: -100 stays -100 and becomes 3500 below.
  const int wrapped = n % kTenthsPerTurn;
  return wrapped < 0 ? wrapped + kTenthsPerTurn : wrapped;
}

}  // namespace

constinit const std::array<float, kTenthsPerTurn> SineTable = MakeSineTable();

float SinTenths(int n) { return SineTable[static_cast<std::size_t>(WrapTenths(n))]; }

// Wrapping n before the subtraction keeps it from overflowing for a hugely negative n.
float CosTenths(int n) { return SinTenths(kQuarterTurn - WrapTenths(n)); }

Vector3 RowTimesMatrix(const Vector3& v, const Matrix3& matrix) {
  return {v.x * matrix.m[0][0] + v.y * matrix.m[1][0] + v.z * matrix.m[2][0],
          v.x * matrix.m[0][1] + v.y * matrix.m[1][1] + v.z * matrix.m[2][1],
          v.x * matrix.m[0][2] + v.y * matrix.m[1][2] + v.z * matrix.m[2][2]};
}

Matrix3 RotationFromAngles(float ax, float ay, float az) {
  const int x = RoundToInt(ax);
  const int y = RoundToInt(ay);
  const int z = RoundToInt(az);
  const float sx = SinTenths(x), cx = CosTenths(x);
  const float sy = SinTenths(y), cy = CosTenths(y);
  const float sz = SinTenths(z), cz = CosTenths(z);
  Matrix3 rotation;
  rotation.m[0][0] = cy * cz;
  rotation.m[0][1] = cy * sz;
  rotation.m[0][2] = -sy;
  rotation.m[1][0] = sx * sy * cz - cx * sz;
  rotation.m[1][1] = sx * sy * sz + cx * cz;
  rotation.m[1][2] = sx * cy;
  rotation.m[2][0] = cx * sy * cz + sx * sz;
  rotation.m[2][1] = cx * sy * sz - sx * cz;
  rotation.m[2][2] = cx * cy;
  return rotation;
}

Vector3 RotateAboutAxis(const Vector3& v, const Vector3& axis, float s, float c) {
  const float X = axis.x, Y = axis.y, Z = axis.z;
  const float t = 1.0f - c;
  return {(c + X * X * t) * v.x + (X * Y * t - Z * s) * v.y + (X * Z * t + Y * s) * v.z,
          (X * Y * t + Z * s) * v.x + (c + Y * Y * t) * v.y + (Y * Z * t - X * s) * v.z,
          (X * Z * t - Y * s) * v.x + (Y * Z * t + X * s) * v.y + (c + Z * Z * t) * v.z};
}

void RotateBackAboutAxis(Vector3& v, const Vector3& axis, float angle) {
  // An angle of 900 gives a = 2700, a quarter turn back; 0 gives 3600, which wraps to 0 and leaves
  // v unchanged.
  const int a = RoundToInt(static_cast<float>(kTenthsPerTurn) - angle);
  v = RotateAboutAxis(v, axis, SinTenths(a), CosTenths(a));
}
