#pragma once
// Vector3: three 32-bit floats in world units, y up.

#include <cmath>

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Sets the three components.
  void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }
  // Copies another vector.
  void Copy(const Vector3& v) { *this = v; }
  // Euclidean length.
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // this += v.
  Vector3& AddInPlace(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
  // this *= s.
  Vector3& ScaleInPlace(float s) { x *= s; y *= s; z *= s; return *this; }
  // this *= 1 / s; a zero divisor leaves the vector unchanged.
  Vector3& DivideInPlace(float s) { return s != 0.0f ? ScaleInPlace(1.0f / s) : *this; }
  // Scales to unit length (a zero vector is not guarded).
  Vector3& Normalise() { return ScaleInPlace(1.0f / std::sqrt(x * x + y * y + z * z)); }
};

// a − b.
inline Vector3 Difference(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// v × s.
inline Vector3 Scaled(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
// v × (1 / s), or the zero vector when s is 0.
inline Vector3 Divided(const Vector3& v, float s) { return s != 0.0f ? Scaled(v, 1.0f / s) : Vector3{}; }
// Dot product.
inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Cross product.
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
