#include "game/world/terrain_layer_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/gpu_buffer.h"
#include "engine/platform/gpu_device.h"
#include "engine/render/renderer.h"

using platform::GpuLock;
using platform::GpuUsage;

namespace {

// The device buffer grows in steps of this many indices.
constexpr uint32_t kIndexStep = 16384;
// Texel numbers are held to this before they become integers.
constexpr double kFarthestTexel = 1099511627776.0;  // 2^40

// The floor of a texel coordinate held to ±2^40 (without the library call the
// processor's baseline instruction set would need).
int64_t FloorTexel(double coordinate) {
  const double held = std::clamp(coordinate, -kFarthestTexel, kFarthestTexel);
  const auto truncated = static_cast<int64_t>(held);
  return held < static_cast<double>(truncated) ? truncated - 1 : truncated;
}

// The lowest texel a sample at texel coordinate `from` or above can read (the lower of
// the bilinear pair, which is also at or below the nearest texel), one lower for rounding.
int64_t LowestTexel(double from) { return FloorTexel(from) - 1; }
// The highest texel a sample at `to` or below can read (the upper of the bilinear pair),
// one higher for rounding.
int64_t HighestTexel(double to) { return FloorTexel(to) + 2; }

}  // namespace

TerrainTexelBox TerrainFootprint(float minX, float maxX, float minZ, float maxZ, float worldSize, int width,
                                 int height) {
  const TerrainTexelBox whole{0, 0, width - 1, height - 1};
  if (!(worldSize > 0.0f) || !std::isfinite(worldSize)) return whole;
  // Texel coordinates of the box's corners, shifted by half a texel as linear filtering
  // places texel centres: s = u × width − 0.5 with u = x / size, t = v × height − 0.5
  // with v = −z / size.
  const double columnsPerUnit = static_cast<double>(width) / worldSize;
  const double rowsPerUnit = static_cast<double>(height) / worldSize;
  const double s0 = static_cast<double>(minX) * columnsPerUnit - 0.5;
  const double s1 = static_cast<double>(maxX) * columnsPerUnit - 0.5;
  const double t0 = -static_cast<double>(maxZ) * rowsPerUnit - 0.5;
  const double t1 = -static_cast<double>(minZ) * rowsPerUnit - 0.5;
  if (!std::isfinite(s0) || !std::isfinite(s1) || !std::isfinite(t0) || !std::isfinite(t1)) return whole;
  // v runs from −1 to 0 over the terrain: one mask height up, its rows are the mask's own.
  return {LowestTexel(s0), LowestTexel(t0) + height, HighestTexel(s1), HighestTexel(t1) + height};
}

TerrainLayerLists::TerrainLayerLists() = default;

TerrainLayerLists::~TerrainLayerLists() = default;

void TerrainLayerLists::Clear() {
  for (auto& cover : cover_) cover.reset();
  range_ = {};
  indices_.clear();
  builtSize_ = 0.0f;
  sent_ = false;
}

void TerrainLayerLists::SetCover(int layer, std::optional<TerrainMaskCover> cover) {
  if (layer < 0 || layer >= kTerrainMaxLayers) return;
  cover_[static_cast<size_t>(layer)] = std::move(cover);
}

bool TerrainLayerLists::HasList(int layer, float worldSize) const {
  if (layer < 0 || layer >= kTerrainMaxLayers) return false;
  return cover_[static_cast<size_t>(layer)].has_value() && builtSize_ > 0.0f && builtSize_ == worldSize;
}

void TerrainLayerLists::Build(std::span<const float> positions, std::span<const uint16_t> indices, float worldSize) {
  indices_.clear();
  range_ = {};
  builtSize_ = worldSize;
  sent_ = false;
  Mark(positions, indices, worldSize);
  for (int layer = 0; layer < kTerrainMaxLayers; ++layer) {
    if (!cover_[static_cast<size_t>(layer)]) continue;
    Range& range = range_[static_cast<size_t>(layer)];
    range.start = static_cast<uint32_t>(indices_.size());
    const auto bit = static_cast<uint16_t>(1u << layer);
    for (size_t t = 0; t < shows_.size(); ++t) {
      if (shows_[t] & bit) indices_.insert(indices_.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
    }
    range.count = static_cast<uint32_t>(indices_.size()) - range.start;
  }
  Send();
}

void TerrainLayerLists::Mark(std::span<const float> positions, std::span<const uint16_t> indices, float worldSize) {
  shows_.assign(indices.size() / 3, 0);
  uint16_t layers = 0;  // the layers whose masks are non-zero somewhere
  for (int layer = 0; layer < kTerrainMaxLayers; ++layer) {
    const auto& cover = cover_[static_cast<size_t>(layer)];
    if (cover && cover->AnyNonZero()) layers |= static_cast<uint16_t>(1u << layer);
  }
  if (layers == 0) return;
  const size_t vertices = positions.size() / 3;
  for (size_t t = 0; t < shows_.size(); ++t) {
    const uint16_t a = indices[3 * t];
    const uint16_t b = indices[3 * t + 1];
    const uint16_t c = indices[3 * t + 2];
    if (a >= vertices || b >= vertices || c >= vertices) {
      shows_[t] = layers;  // a triangle naming a vertex the mesh lacks is kept as it is
      continue;
    }
    const float* pa = &positions[size_t{a} * 3];
    const float* pb = &positions[size_t{b} * 3];
    const float* pc = &positions[size_t{c} * 3];
    const float minX = std::min({pa[0], pb[0], pc[0]});
    const float maxX = std::max({pa[0], pb[0], pc[0]});
    const float minZ = std::min({pa[2], pb[2], pc[2]});
    const float maxZ = std::max({pa[2], pb[2], pc[2]});
    // Masks of one size (usually all of them) share the footprint.
    TerrainTexelBox box;
    int boxWidth = 0;
    int boxHeight = 0;
    for (int layer = 0; layer < kTerrainMaxLayers; ++layer) {
      if (!(layers & (1u << layer))) continue;
      const TerrainMaskCover& cover = *cover_[static_cast<size_t>(layer)];
      if (cover.Width() != boxWidth || cover.Height() != boxHeight) {
        boxWidth = cover.Width();
        boxHeight = cover.Height();
        box = TerrainFootprint(minX, maxX, minZ, maxZ, worldSize, boxWidth, boxHeight);
      }
      if (cover.AnyNonZero(box.x0, box.y0, box.x1, box.y1)) shows_[t] |= static_cast<uint16_t>(1u << layer);
    }
  }
}

void TerrainLayerLists::Send() {
  if (g_renderer == nullptr || !g_renderer->device || indices_.empty()) return;
  const uint32_t count = static_cast<uint32_t>(indices_.size());
  if (!device_ || device_->IndexCapacity() < count) {
    const uint32_t capacity = (count + kIndexStep - 1) / kIndexStep * kIndexStep;
    device_ = g_renderer->device->CreateIndexBuffer(capacity * static_cast<uint32_t>(sizeof(uint16_t)),
                                                    GpuUsage::Dynamic | GpuUsage::WriteOnly,
                                                    platform::GpuIndexFormat::Index16);
    if (!device_) return;
  }
  const uint32_t bytes = count * static_cast<uint32_t>(sizeof(uint16_t));
  if (uint8_t* target = device_->Lock(0, bytes, GpuLock::Discard | GpuLock::NoSysLock)) {
    std::memcpy(target, indices_.data(), bytes);
    device_->Unlock();
    sent_ = true;
  }
}
