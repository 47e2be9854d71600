#pragma once
// CameraView: where the race camera stands and looks. The render device builds its view
// and projection from it; the object draw pass sorts by the distance to its position.

#include "engine/core/vector3.h"

struct CameraView {
  Vector3 position;                  // eye position
  float nearPlane = 1.0f;            // near clip distance
  float farPlane = 65000.0f;         // far clip distance
  Vector3 direction{0.0f, 0.0f, 1.0f};  // viewing direction (need not be unit length)
  float fov = 103.0f;                // vertical field of view in degrees

  CameraView() = default;
  // A camera at the given eye position looking along +z.
  explicit CameraView(const Vector3& eye) : position(eye) {}

  // Turns the camera towards a target; a target at the eye itself keeps the direction.
  void LookAt(const Vector3& target) {
    const Vector3 towards = Difference(target, position);
    if (towards.Length() > 0.0f) direction = Divided(towards, towards.Length());
  }
};
