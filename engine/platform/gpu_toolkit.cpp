// The GPU toolkit's matrix helpers.
#include "engine/platform/gpu_toolkit.h"

#include <cmath>

namespace platform {
namespace {

// A matrix from its sixteen values, row by row.
Matrix4 Rows(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33) {
  Matrix4 matrix;
  const float values[16] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
  // Index 14, for example, goes to row 3, column 2.
  for (int i = 0; i < 16; ++i) matrix.m[i / 4][i % 4] = values[i];
  return matrix;
}

// The unit vector along v, or v itself when it has no length.
Vector3 Unit(const Vector3& v) {
  const float length = v.Length();
  // Leaving a zero vector alone avoids a division by zero, which would spread NaNs through the
  // matrices built from it.
  return length > 0.0f ? Scaled(v, 1.0f / length) : v;
}

}  // namespace

// Points are row vectors multiplied from the left, so the axes stand in the columns and the last
// row moves the eye to the origin. With the eye at (0, 0, −5) looking at the origin and up (0, 1,
// 0), the axes are the world's and the last row is (0, 0, 5), which puts the origin 5 in front. If
// eye equals at, or up is parallel to the view direction, axes become zero and the matrix can't be
// inverted.
Matrix4 MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  const Vector3 zAxis = Unit(Difference(at, eye));
  const Vector3 xAxis = Unit(Cross(up, zAxis));
  // Needs no Unit, since the cross product of two perpendicular unit vectors already has length 1.
  const Vector3 yAxis = Cross(zAxis, xAxis);
  return Rows(xAxis.x, yAxis.x, zAxis.x, 0.0f,
              xAxis.y, yAxis.y, zAxis.y, 0.0f,
              xAxis.z, yAxis.z, zAxis.z, 0.0f,
              -Dot(xAxis, eye), -Dot(yAxis, eye), -Dot(zAxis, eye), 1.0f);
}

// fovY is the full vertical angle in radians. The 1 in the third row copies view z into w, so
// dividing by w maps near to 0 and far to 1, unlike OpenGL's −1 to 1. With planes 1 and 101, depth
// is 1.01, and z = 101 gives (102.01 − 1.01) / 101 = 1. The planes must differ, and aspect and
// fovY must not be zero.
Matrix4 MatrixPerspectiveFovLH(float fovY, float aspect, float nearPlane, float farPlane) {
  const float yScale = 1.0f / std::tan(fovY * 0.5f);
  const float xScale = yScale / aspect;
  const float depth = farPlane / (farPlane - nearPlane);
  return Rows(xScale, 0.0f, 0.0f, 0.0f,
              0.0f, yScale, 0.0f, 0.0f,
              0.0f, 0.0f, depth, 1.0f,
              0.0f, 0.0f, -nearPlane * depth, 0.0f);
}

// Divides the adjugate by the determinant. For a diagonal of 2, 4, 1, 1 the determinant is 8 and
// c[0] is 4, giving 0.5. A singular matrix returns false and leaves inverse untouched, though the
// determinant is still reported. Both arguments may be the same matrix, because nothing is written
// until all cofactors are computed.
bool MatrixInverse(const Matrix4& matrix, Matrix4& inverse, float* determinant) {
  const float* a = &matrix.m[0][0];
  float c[16];  // cofactors, transposed (the adjugate)
  // Being transposed, c[1] leaves out row 1 and column 0 of the input, not row 0 and column 1.
  c[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
         a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  c[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
         a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  c[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
         a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  c[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
          a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  c[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
         a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  c[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
         a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  c[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
         a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  c[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
          a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  c[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
         a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  c[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
         a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  c[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
          a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  c[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
          a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  c[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
         a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  c[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
         a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  c[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
          a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  c[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
          a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first row; its cofactors sit in c[0], c[4], c[8] and c[12] because of the
  // transposition.
  const float det = a[0] * c[0] + a[1] * c[4] + a[2] * c[8] + a[3] * c[12];
  if (determinant != nullptr) *determinant = det;
  // Only an exact zero counts as singular, so matrices with tiny scales still invert. The second
  // test catches overflow and NaN input.
  if (det == 0.0f || !std::isfinite(det)) return false;
  const float scale = 1.0f / det;
  for (int i = 0; i < 16; ++i) inverse.m[i / 4][i % 4] = c[i] * scale;
  return true;
}

// For a pure rotation this is also the inverse, at far less cost than MatrixInverse.
Matrix4 MatrixTranspose(const Matrix4& matrix) {
  Matrix4 transposed;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) transposed.m[row][column] = matrix.m[column][row];
  return transposed;
}

// Angles are in radians. A quarter turn takes +y to +z.
Matrix4 MatrixRotationX(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return Rows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

// A quarter turn takes +z to +x, so the minus sign sits in the first row here.
Matrix4 MatrixRotationY(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return Rows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

// A quarter turn takes +x to +y.
Matrix4 MatrixRotationZ(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return Rows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// The axis may have any length except zero; a zero axis leaves just the cosine on the diagonal,
// which scales instead of rotating. With axis (0, 0, 1) the result equals MatrixRotationZ.
Matrix4 MatrixRotationAxis(const Vector3& axis, float angle) {
  const Vector3 v = Unit(axis);
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1.0f - c;
  return Rows(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,
              t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,
              t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0,
              0, 0, 0, 1);
}

// The offset is in the bottom row, as row vectors need. To scale, rotate and then move, multiply
// the matrices in that order from left to right.
Matrix4 MatrixTranslation(float x, float y, float z) {
  return Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

// A zero factor makes the matrix singular, and MatrixInverse then returns false.
Matrix4 MatrixScaling(float x, float y, float z) {
  return Rows(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}

// Treats the point as having w = 1 and does not divide by the resulting w. After a perspective
// matrix that w is the view depth, zero or negative for points level with or behind the eye, so
// check it before dividing.
Vector4 TransformVector4(const Vector3& point, const Matrix4& matrix) {
  const auto& m = matrix.m;
  return {point.x * m[0][0] + point.y * m[1][0] + point.z * m[2][0] + m[3][0],
          point.x * m[0][1] + point.y * m[1][1] + point.z * m[2][1] + m[3][1],
          point.x * m[0][2] + point.y * m[1][2] + point.z * m[2][2] + m[3][2],
          point.x * m[0][3] + point.y * m[1][3] + point.z * m[2][3] + m[3][3]};
}

}  // namespace platform
