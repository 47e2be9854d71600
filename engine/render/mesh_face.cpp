#include "engine/render/mesh_face.h"

#include <cmath>

Vector3 NormalisedOrZero(const Vector3& v) {
  const float length = v.Length();
  return length > 0.0f ? Scaled(v, 1.0f / length) : Vector3{};
}

namespace {

// Components too small to matter become exactly 0, so nearly flat faces classify as flat.
float FlushSmall(float component) {
  return std::fabs(component) < kNormalFlushLimit ? 0.0f : component;
}

// The bits saying which way the normal points and which plane the crossing test uses.
uint32_t ClassifyNormal(const Vector3& normal) {
  uint32_t bits = 0;
  if (normal.y == 0.0f) bits |= kTriangleUpright;
  if (normal.y == 1.0f) bits |= kTriangleFacesUp;
  if (normal.y == -1.0f) bits |= kTriangleFacesDown;
  const float a = std::fabs(normal.x);
  const float b = std::fabs(normal.y);
  const float c = std::fabs(normal.z);
  if (a >= b && a >= c) bits |= kTriangleInPlaneYZ;
  else if (b >= a && b >= c) bits |= kTriangleInPlaneXZ;
  else bits |= kTriangleInPlaneXY;
  return bits;
}

}  // namespace

void PrepareTriangle(t4kMeshFace& face) {
  const Vector3& a = *face.vertex[0];
  const Vector3& b = *face.vertex[1];
  const Vector3& c = *face.vertex[2];
  Vector3 normal = NormalisedOrZero(Cross(Difference(b, a), Difference(c, a)));
  normal.Set(FlushSmall(normal.x), FlushSmall(normal.y), FlushSmall(normal.z));
  face.normal = normal;
  face.flagWord = (face.flagWord & ~kTriangleClassMask) | ClassifyNormal(normal);
}
