#pragma once
// Integer angles in tenths of a degree (3600 to the turn) with table sines and cosines,
// and the rotation builders that use them.

#include <array>

#include "engine/core/vector3.h"

// Tenths of a degree in a full turn.
inline constexpr int kTenthsPerTurn = 3600;

// Entry n = sin(n × π / 1800) rounded to a float; fixed when the program is built.
extern const std::array<float, kTenthsPerTurn> SineTable;

// The sine of n tenths of a degree; any n, brought into 0..3599 first.
float SinTenths(int n);
// The cosine of n tenths of a degree: SinTenths(900 − n) after bringing n into 0..3599.
float CosTenths(int n);

// Three rows of three floats, applied to row vectors (v' = v × M).
struct Matrix3 {
  float m[3][3] = {};
};

// The row vector v times the matrix.
Vector3 RowTimesMatrix(const Vector3& v, const Matrix3& matrix);

// The rotation about x by ax, then about y by ay, then about z by az (tenths of a
// degree, each rounded to the nearest integer) for row vectors.
Matrix3 RotationFromAngles(float ax, float ay, float az);

// v rotated right-handedly about the unit axis by the angle of sine s and cosine c.
Vector3 RotateAboutAxis(const Vector3& v, const Vector3& axis, float s, float c);

// Rotates v in place about the unit axis by round(3600 − angle) tenths of a degree:
// about (0, 1, 0) that maps (x, z) to (x cos a + z sin a, −x sin a + z cos a).
void RotateBackAboutAxis(Vector3& v, const Vector3& axis, float angle);
