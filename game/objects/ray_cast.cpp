#include "game/objects/ray_cast.h"

#include "engine/render/mesh.h"

namespace {

// Which side of a box slab the ray origin lies on.
enum class Slab { kBelow, kAbove, kInside };

// The axis-th component of a vector.
float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The two coordinates the crossing test works in: first along the edges, second compared.
struct PlaneAxes {
  int first;
  int second;
};

// The plane the triangle's classification chooses for the crossing test.
PlaneAxes CrossingPlane(uint32_t flagWord) {
  if (flagWord & kTriangleInPlaneYZ) return {2, 1};
  if (flagWord & kTriangleInPlaneXZ) return {2, 0};
  return {0, 1};
}

// The crossing test: an odd number of edges crossing the line beyond p puts p inside.
bool InsideTriangle(const t4kMeshFace& triangle, const Vector3& p, PlaneAxes axes) {
  const float pf = Axis(p, axes.first);
  const float ps = Axis(p, axes.second);
  bool inside = false;
  const Vector3* previous = triangle.vertex[2];
  for (const Vector3* current : triangle.vertex) {
    const float cf = Axis(*current, axes.first), cs = Axis(*current, axes.second);
    const float qf = Axis(*previous, axes.first), qs = Axis(*previous, axes.second);
    if ((cf <= pf && pf < qf) || (qf <= pf && pf < cf)) {
      const float crossing = cs + (pf - cf) * (qs - cs) / (qf - cf);
      if (crossing > ps) inside = !inside;
    }
    previous = current;
  }
  return inside;
}

}  // namespace

int RayHitsBox(const BoundingBox& box, const Vector3& origin, const Vector3& direction, float maxLength,
               float& distance) {
  // The candidate-plane method: the nearest face the ray can enter through is the one
  // whose plane it reaches last.
  Slab slab[3];
  Vector3 candidate;
  bool inside = true;
  for (int axis = 0; axis < 3; ++axis) {
    const float low = Axis(box.minimum, axis);
    const float high = low + Axis(box.size, axis);
    const float o = Axis(origin, axis);
    slab[axis] = o < low ? Slab::kBelow : o > high ? Slab::kAbove : Slab::kInside;
    if (slab[axis] != Slab::kInside) inside = false;
    Axis(candidate, axis) = slab[axis] == Slab::kBelow ? low : high;
  }
  if (inside) {
    distance = 0.0f;
    return 0.0f <= maxLength ? 1 : 0;
  }
  float t[3];
  for (int axis = 0; axis < 3; ++axis) {
    const float d = Axis(direction, axis);
    t[axis] = slab[axis] != Slab::kInside && d != 0.0f ? (Axis(candidate, axis) - Axis(origin, axis)) / d : -1.0f;
  }
  int entry = 0;
  for (int axis = 1; axis < 3; ++axis)
    if (t[entry] < t[axis]) entry = axis;
  if (t[entry] < 0.0f) return 0;
  Vector3 hit;
  for (int axis = 0; axis < 3; ++axis) {
    if (axis == entry) {
      Axis(hit, axis) = Axis(candidate, axis);
      continue;
    }
    Axis(hit, axis) = Axis(origin, axis) + t[entry] * Axis(direction, axis);
    const float low = Axis(box.minimum, axis);
    if (Axis(hit, axis) < low || Axis(hit, axis) > low + Axis(box.size, axis)) return 0;
  }
  distance = Difference(hit, origin).Length();
  return distance <= maxLength ? 1 : 0;
}

int RayHitsTriangle(const t4kMeshFace& triangle, const Vector3& origin, const Vector3& direction,
                    float maxLength, float& distance) {
  const float facing = Dot(triangle.normal, direction);
  if (!(facing < 0.0f)) return 0;  // faces away, runs along the plane, or has no normal
  const float t = Dot(triangle.normal, Difference(*triangle.vertex[0], origin)) / facing;
  if (!(t >= 0.0f && t <= maxLength)) return 0;
  Vector3 p = origin;
  p.AddInPlace(Scaled(direction, t));
  if (!InsideTriangle(triangle, p, CrossingPlane(triangle.flagWord))) return 0;
  distance = t;
  return 1;
}

int RayHitsMesh(const t4kMeshObject& mesh, const Vector3& origin, const Vector3& direction, float maxLength,
                float& distance, int& triangleIndex) {
  float nearest = 9999999.0f;
  int nearestIndex = -1;
  for (int i = 0; i < mesh.faceCount; ++i) {
    float t = 0.0f;
    if (RayHitsTriangle(mesh.faces[static_cast<size_t>(i)], origin, direction, maxLength, t) && t < nearest) {
      nearest = t;
      nearestIndex = i;
    }
  }
  if (nearestIndex < 0) return 0;
  distance = nearest;
  triangleIndex = nearestIndex;
  return 1;
}
