#pragma once
// TerrainLod: the working parameters of one level-of-detail refresh of the terrain tree
// and its two tests. Everything is in tree units (x and z scaled, heights as they are)
// and integers; products are taken in 64 bits so no parameter can overflow them.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

struct TerrainLod {
  int detailThreshold = 140;  // error × threshold must beat the distance
  int nearDistance = 400;     // closer than this in x and z: always full resolution
  int minLevel = 6;           // squares of this level or below are never split
  int viewerX = 0;
  int viewerY = 0;
  int viewerZ = 0;

  // Should the vertex at (x, y, z), off its interpolated height by `error`, be enabled?
  bool VertexTest(int x, int y, int z, int error) const {
    const int64_t dx = std::llabs(int64_t{x} - viewerX);
    const int64_t dy = std::llabs(int64_t{y} - viewerY);
    const int64_t dz = std::llabs(int64_t{z} - viewerZ);
    if (dx < nearDistance && dz < nearDistance) return true;
    return int64_t{error} * detailThreshold > std::max({dx, dy, dz});
  }

  // Could any vertex of the square at (x, z) with side `size` and largest error `error`
  // be enabled? h is half the square's height range; the vertical term measures the
  // viewer against a box spanning heights 0 to 2h.
  bool BoxTest(int x, int z, int size, int h, int error) const {
    const int64_t half = size / 2;
    const int64_t dx = std::llabs(int64_t{x} + half - viewerX) - half;
    const int64_t dy = std::llabs(int64_t{h} - viewerY) - h;
    const int64_t dz = std::llabs(int64_t{z} + half - viewerZ) - half;
    if (dx < nearDistance && dz < nearDistance) return true;
    return int64_t{error} * detailThreshold > std::max({dx, dy, dz});
  }
};

// A float truncated towards zero and held to ±2^28 (not-a-number gives 0), so that a
// viewer far outside the terrain still compares as far without overflowing.
inline int TerrainTreeCoordinate(float value) {
  constexpr float kLimit = 268435456.0f;
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}
