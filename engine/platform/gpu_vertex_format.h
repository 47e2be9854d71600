#pragma once
// Flexible vertex formats decoded into the byte offsets of their fields.

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

constexpr int kMaxTexCoordSets = 8;

// Where each field of a vertex of one flexible format lies (offsets in bytes; −1 = absent).
struct GpuVertexLayout {
  uint32_t format = 0;
  bool pretransformed = false;   // x, y, z, rhw in screen pixels
  int positionOffset = 0;
  int normalOffset = -1;
  int pointSizeOffset = -1;
  int diffuseOffset = -1;
  int specularOffset = -1;
  int texCoordSets = 0;
  std::array<int, kMaxTexCoordSets> texCoordOffset{};
  std::array<int, kMaxTexCoordSets> texCoordComponents{};
  int size = 0;                  // bytes of one vertex
};

// Decodes a format code; nothing for codes the device does not draw (no position, blend
// weights, more than eight coordinate sets, bits it does not know).
std::optional<GpuVertexLayout> DecodeVertexFormat(uint32_t format);

}  // namespace platform
