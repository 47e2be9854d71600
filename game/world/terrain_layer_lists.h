#pragma once
// TerrainLayerLists: for each terrain layer whose mask cover is known, the triangles of
// the terrain mesh whose texture footprint in the mask reaches a texel of non-zero alpha,
// in mesh order. A layer pass blends its texture by the mask's alpha without writing
// depth, so where the alpha is 0 over a whole triangle that triangle draws the
// framebuffer back unchanged: its layer list leaves it out and the picture stays the same.
//
// The footprint of a triangle: its vertices' texture coordinates (u = x / size,
// v = −z / size, as the layer pass generates them) make a box; every texel a bilinear or
// nearest sample inside that box can read, widened by one texel each side for the
// rounding of the generated and interpolated coordinates, taken modulo the mask's size
// as repeating coordinates wrap. This holds for a mask without mip levels only (the
// cover refuses others).
//
// Every layer's list lies in one index buffer, one after another; the lists are sent with
// one discarding lock per rebuild. Without a render device they stay in memory.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/world/terrain_definition.h"
#include "game/world/terrain_mask_cover.h"

namespace platform {
class GpuIndexBuffer;
}  // namespace platform

// The texels a layer pass can sample over a box of world x and z: columns x0..x1 and rows
// y0..y1 of a mask of `width` × `height` texels stretched once over a terrain of
// `worldSize` units, before wrapping. Rows are counted from the top of the mask the
// terrain's own coordinates fall in, so a box inside the terrain and a texel from its
// edges needs no wrapping.
struct TerrainTexelBox {
  int64_t x0 = 0;
  int64_t y0 = 0;
  int64_t x1 = -1;
  int64_t y1 = -1;
};
TerrainTexelBox TerrainFootprint(float minX, float maxX, float minZ, float maxZ, float worldSize, int width,
                                 int height);

class TerrainLayerLists {
public:
  static_assert(kTerrainMaxLayers <= 16, "a triangle's layers are the bits of 16");

  TerrainLayerLists();
  ~TerrainLayerLists();
  TerrainLayerLists(const TerrainLayerLists&) = delete;
  TerrainLayerLists& operator=(const TerrainLayerLists&) = delete;

  // Forgets every cover and list: each layer draws the whole mesh.
  void Clear();
  // Sets the cover of one layer (0..15); none makes it draw the whole mesh.
  void SetCover(int layer, std::optional<TerrainMaskCover> cover);
  // Sorts the triangles of a mesh (three floats per vertex, world units; a triangle list
  // of indices) into the lists of the layers with a cover, for a terrain of `worldSize`,
  // and sends them to the render device when there is one.
  void Build(std::span<const float> positions, std::span<const uint16_t> indices, float worldSize);

  // True when layer `layer` draws from its list: it has a cover and its list was built
  // for a terrain of `worldSize`.
  bool HasList(int layer, float worldSize) const;
  // Where the layer's list starts in the indices, and its length (a multiple of 3).
  uint32_t Start(int layer) const { return range_[static_cast<size_t>(layer)].start; }
  uint32_t Count(int layer) const { return range_[static_cast<size_t>(layer)].count; }
  // Every list, one after another.
  std::span<const uint16_t> Indices() const { return indices_; }
  // The device buffer holding them; null without a render device, before any list, or
  // when the last lists could not be sent.
  const platform::GpuIndexBuffer* DeviceIndices() const { return sent_ ? device_.get() : nullptr; }

private:
  struct Range {
    uint32_t start = 0;
    uint32_t count = 0;
  };
  // Marks, for every triangle of the mesh, the layers it can show.
  void Mark(std::span<const float> positions, std::span<const uint16_t> indices, float worldSize);
  // Sends the indices to the device buffer, making it larger first when they do not fit.
  void Send();

  std::array<std::optional<TerrainMaskCover>, kTerrainMaxLayers> cover_;
  std::array<Range, kTerrainMaxLayers> range_{};
  std::vector<uint16_t> indices_;
  std::vector<uint16_t> shows_;  // per triangle of the last mesh: bit l when it can show layer l
  float builtSize_ = 0.0f;  // the terrain size the lists were built for; 0 before any
  bool sent_ = false;       // the device buffer holds the lists
  std::unique_ptr<platform::GpuIndexBuffer> device_;
};
