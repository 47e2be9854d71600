#pragma once
// Matrix4: four rows of four 32-bit floats applied to row vectors (v' = v × M), so the
// translation sits in the last row. Its memory is laid out row after row.

#include "engine/core/vector3.h"

struct Matrix4 {
  float m[4][4] = {};
};

// Sets a 4 × 4 matrix to the identity.
inline void Identity4(Matrix4& matrix) {
  matrix = Matrix4{};
  for (int i = 0; i < 4; ++i) matrix.m[i][i] = 1.0f;
}

// The identity matrix.
inline Matrix4 IdentityMatrix() {
  Matrix4 matrix;
  Identity4(matrix);
  return matrix;
}

// a × b: applying the result equals applying a, then b.
inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  Matrix4 product;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
      product.m[row][column] = sum;
    }
  return product;
}

// The point p (w = 1) times the matrix, divided by the resulting w when it is not 1.
inline Vector3 TransformPoint(const Vector3& p, const Matrix4& matrix) {
  const float x = p.x * matrix.m[0][0] + p.y * matrix.m[1][0] + p.z * matrix.m[2][0] + matrix.m[3][0];
  const float y = p.x * matrix.m[0][1] + p.y * matrix.m[1][1] + p.z * matrix.m[2][1] + matrix.m[3][1];
  const float z = p.x * matrix.m[0][2] + p.y * matrix.m[1][2] + p.z * matrix.m[2][2] + matrix.m[3][2];
  const float w = p.x * matrix.m[0][3] + p.y * matrix.m[1][3] + p.z * matrix.m[2][3] + matrix.m[3][3];
  if (w != 1.0f && w != 0.0f) return {x / w, y / w, z / w};
  return {x, y, z};
}

// The direction d (w = 0) times the upper 3 × 3 of the matrix.
inline Vector3 TransformDirection(const Vector3& d, const Matrix4& matrix) {
  return {d.x * matrix.m[0][0] + d.y * matrix.m[1][0] + d.z * matrix.m[2][0],
          d.x * matrix.m[0][1] + d.y * matrix.m[1][1] + d.z * matrix.m[2][1],
          d.x * matrix.m[0][2] + d.y * matrix.m[1][2] + d.z * matrix.m[2][2]};
}
