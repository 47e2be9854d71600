/*
 * Decodes a packed vertex format code into byte offsets, rejecting unknown bits and unsupported
 * positions first. The fields are then visited in their memory order, and the running size gives
 * each present field its offset before growing by that field's bytes, so the order of the steps is
 * itself the layout.
 */
#include "engine/platform/gpu_vertex_format.h"

#include "engine/platform/gpu_states.h"

namespace platform {
namespace {

// The upper sixteen bits are all accepted because they hold a two-bit size code for each of eight
// coordinate sets.
constexpr uint32_t kKnownBits = GpuFvf::PositionMask | GpuFvf::Normal | GpuFvf::PointSize |
                                GpuFvf::Diffuse | GpuFvf::Specular | GpuFvf::TexCountMask |
                                0xFFFF0000u;

// Floats in coordinate set `set` from the size code in the format's top bits.
int TexCoordComponents(uint32_t format, int set) {
  switch ((format >> (16 + 2 * set)) & 3) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    default: return 2;
  }
}

}  // namespace

std::optional<GpuVertexLayout> DecodeVertexFormat(uint32_t format) {
  if ((format & ~kKnownBits) != 0) return std::nullopt;
  GpuVertexLayout layout;
  layout.format = format;
  const uint32_t position = format & GpuFvf::PositionMask;
  if (position == GpuFvf::Xyz) {
    layout.size = 12;
  } else if (position == GpuFvf::XyzRhw) {
    layout.pretransformed = true;
    layout.size = 16;
  } else {
    return std::nullopt;  // no position, or blend weights
  }
  if (format & GpuFvf::Normal) {
    if (layout.pretransformed) return std::nullopt;
    // Example: Xyz with a normal and one set of size code 0 puts the normal at 12 and the set at
    // 24, 32 bytes in all.
    layout.normalOffset = layout.size;
    layout.size += 12;
  }
  if (format & GpuFvf::PointSize) {
    layout.pointSizeOffset = layout.size;
    layout.size += 4;
  }
  if (format & GpuFvf::Diffuse) {
    layout.diffuseOffset = layout.size;
    layout.size += 4;
  }
  if (format & GpuFvf::Specular) {
    layout.specularOffset = layout.size;
    layout.size += 4;
  }
  layout.texCoordSets = static_cast<int>((format & GpuFvf::TexCountMask) >> GpuFvf::TexCountShift);
  // Checked before the loop, which would otherwise write past the arrays.
  if (layout.texCoordSets > kMaxTexCoordSets) return std::nullopt;
  for (int set = 0; set < layout.texCoordSets; ++set) {
    layout.texCoordOffset[set] = layout.size;
    layout.texCoordComponents[set] = TexCoordComponents(format, set);
    layout.size += 4 * layout.texCoordComponents[set];
  }
  return layout;
}

}  // namespace platform
