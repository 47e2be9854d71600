#include "game/objects/ray_cast.h"

#include "engine/render/mesh.h"

namespace {

// Which side of a box slab the ray origin lies on.
enum class Slab { kBelow, kAbove, kInside };

// The axis-th component of a vector.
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
  // The candidate-plane method: the face the ray enters through is the one whose plane,
  // among the planes in front of the origin, it reaches last.
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float low[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
  const float high[3] = {low[0] + box.size.x, low[1] + box.size.y, low[2] + box.size.z};
  Slab slab[3];
  float candidate[3];
  bool inside = true;
  for (int axis = 0; axis < 3; ++axis) {
    slab[axis] = o[axis] < low[axis] ? Slab::kBelow : o[axis] > high[axis] ? Slab::kAbove : Slab::kInside;
    candidate[axis] = slab[axis] == Slab::kBelow ? low[axis] : high[axis];
    inside = inside && slab[axis] == Slab::kInside;
  }
  if (inside) {
    distance = 0.0f;
    return 0.0f <= maxLength ? 1 : 0;
  }
  float t[3];
  for (int axis = 0; axis < 3; ++axis)
    t[axis] = slab[axis] != Slab::kInside && d[axis] != 0.0f ? (candidate[axis] - o[axis]) / d[axis] : -1.0f;
  int entry = 0;
  for (int axis = 1; axis < 3; ++axis)
    if (t[entry] < t[axis]) entry = axis;
  if (t[entry] < 0.0f) return 0;
  float hit[3];
  for (int axis = 0; axis < 3; ++axis) {
    hit[axis] = axis == entry ? candidate[axis] : o[axis] + t[entry] * d[axis];
    if (axis != entry && (hit[axis] < low[axis] || hit[axis] > high[axis])) return 0;
  }
  distance = Vector3{hit[0] - o[0], hit[1] - o[1], hit[2] - o[2]}.Length();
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
