/*
 * Derives a view volume's corners from a matrix and its planes from those corners, then classifies
 * axis-aligned boxes against the planes, so a rebuild must precede box tests.
 */
#include "engine/render/frustum.h"

namespace {

// The clip-space points whose world-space images are the corners.
constexpr std::array<Vector3, 8> kClipCorners = {{
    {-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1},
}};

// Which corners each plane passes through, in the order near, far, left, right, top, bottom.
constexpr int kPlaneCorners[6][3] = {{0, 1, 2}, {6, 7, 5}, {2, 6, 4}, {7, 3, 5}, {2, 3, 6}, {1, 0, 4}};

}  // namespace

FrustumPlane PlaneThroughPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
  Vector3 normal = Cross(Difference(p2, p1), Difference(p3, p1));
  normal.Normalise();
  // Choosing d this way makes p1 evaluate to zero; swapping two of the points would flip the
  // normal and with it the inner side.
  return {normal.x, normal.y, normal.z, -Dot(normal, p1)};
}

void ViewFrustum::FromInverseViewProjection(const Matrix4& inverseViewProjection) {
  for (size_t i = 0; i < corners.size(); ++i) corners[i] = TransformPoint(kClipCorners[i], inverseViewProjection);
  for (size_t p = 0; p < planes.size(); ++p) {
    const int* through = kPlaneCorners[p];
    planes[p] = PlaneThroughPoints(corners[static_cast<size_t>(through[0])], corners[static_cast<size_t>(through[1])],
                                   corners[static_cast<size_t>(through[2])]);
  }
}

int ViewFrustum::BoxVisibility(float x, float y, float z, float sx, float sy, float sz) const {
  const std::array<Vector3, 8> boxCorners = {{
      {x, y, z}, {x + sx, y, z}, {x, y, z + sz}, {x + sx, y, z + sz},
      {x, y + sy, z}, {x + sx, y + sy, z}, {x, y + sy, z + sz}, {x + sx, y + sy, z + sz},
  }};
  // One bit per plane: corner codes 0x01 and 0x05 leave 0x01, so the box is invisible, while 0x01
  // and 0x02 leave 0 and it straddles.
  unsigned sharedOutside = 0x3F;
  for (const Vector3& corner : boxCorners) {
    unsigned outcode = 0;
    for (size_t p = 0; p < planes.size(); ++p) {
      if (planes[p].Distance(corner) < 0.0f) outcode |= 1u << p;
    }
    if (outcode == 0) return kBoxVisible;
    sharedOutside &= outcode;
  }
  // Zero here means only that no single plane excludes every corner; the box may still miss the
  // volume.
  return sharedOutside != 0 ? kBoxInvisible : kBoxStraddling;
}
