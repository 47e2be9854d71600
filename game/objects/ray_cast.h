#pragma once
// Ray tests against boxes, triangles and meshes, and the contact record a ray cast fills.
// Ray directions are unit vectors; distances are measured along the ray.

#include <cstdint>

#include "engine/core/vector3.h"
#include "game/objects/bounding_box.h"

class GameObject;
class t4kMeshObject;
struct t4kMeshFace;

// A swept query: where it started, how it moved, its direction and length.
struct Sweep {
  Vector3 start;
  Vector3 motion;
  Vector3 direction;
  float length = 0.0f;
};

// Contact kinds.
inline constexpr int32_t kContactNone = 0;
inline constexpr int32_t kContactMeshTriangle = 100;

// What a query hit.
struct Contact {
  int32_t kind = kContactNone;
  GameObject* other = nullptr;          // the object hit
  Sweep sweep;                          // the query that produced the contact (rays leave it)
  float fraction = 0.0f;                // for a ray: the hit distance
  float distance = 0.0f;                // distance along the ray to the hit
  Vector3 position;                     // the hit point
  Vector3 normal;                       // unit normal of the triangle hit
  const t4kMeshObject* mesh = nullptr;  // mesh of the object hit
  int32_t triangleIndex = 0;
  const t4kMeshFace* triangle = nullptr;
};

// 1 when the ray meets the box within maxLength (a ray starting inside hits at 0).
int RayHitsBox(const BoundingBox& box, const Vector3& origin, const Vector3& direction, float maxLength,
               float& distance);

// 1 when the ray meets the front of the triangle within maxLength.
int RayHitsTriangle(const t4kMeshFace& triangle, const Vector3& origin, const Vector3& direction,
                    float maxLength, float& distance);

// 1 when the ray meets a triangle of the mesh; the nearest hit's distance and index.
int RayHitsMesh(const t4kMeshObject& mesh, const Vector3& origin, const Vector3& direction, float maxLength,
                float& distance, int& triangleIndex);
