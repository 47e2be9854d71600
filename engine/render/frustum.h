#pragma once
// ViewFrustum: the camera's view volume in world space, as its eight corners and six
// inward-facing planes, and the box test that culls what lies wholly outside.

#include <array>

#include "engine/core/matrix.h"
#include "engine/core/vector3.h"

// A plane a·x + b·y + c·z + d = 0; points with a positive value lie on the inner side.
struct FrustumPlane {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;

  // The signed value of the plane at a point.
  float Distance(const Vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

// Results of ViewFrustum::BoxVisibility.
inline constexpr int kBoxInvisible = 0;
inline constexpr int kBoxVisible = 1;
inline constexpr int kBoxStraddling = 2;

struct ViewFrustum {
  // Clip-space corners, near (z 0) then far (z 1): (−1,−1) (1,−1) (−1,1) (1,1) each.
  std::array<Vector3, 8> corners;
  // near, far, left, right, top, bottom.
  std::array<FrustumPlane, 6> planes;

  // Rebuilds corners and planes from the inverse of view × projection.
  void FromInverseViewProjection(const Matrix4& inverseViewProjection);

  // kBoxVisible when a corner of the box lies inside every plane, kBoxInvisible when all
  // corners lie outside one same plane, otherwise kBoxStraddling.
  int BoxVisibility(float x, float y, float z, float sizeX, float sizeY, float sizeZ) const;
};

// The plane through three points, its normal normalise((p2 − p1) × (p3 − p1)).
FrustumPlane PlaneThroughPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3);
