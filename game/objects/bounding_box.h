#pragma once
// An axis-aligned box as the object system keeps it: minimum corner, then extent.

#include "engine/core/vector3.h"

struct BoundingBox {
  Vector3 minimum;
  Vector3 size;
};

// True when the boxes overlap on all three axes; touching counts.
inline bool BoxesOverlap(const BoundingBox& a, const BoundingBox& b) {
  return a.minimum.x + a.size.x >= b.minimum.x && b.minimum.x + b.size.x >= a.minimum.x &&
         a.minimum.y + a.size.y >= b.minimum.y && b.minimum.y + b.size.y >= a.minimum.y &&
         a.minimum.z + a.size.z >= b.minimum.z && b.minimum.z + b.size.z >= a.minimum.z;
}
