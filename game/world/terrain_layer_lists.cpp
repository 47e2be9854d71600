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

// The lowest texel number a sample at texel coordinate `from` or above can read (the
// lower of the bilinear pair, which is also at or below the nearest texel), one texel
// lower for rounding.
int64_t LowestTexel(double from) { return static_cast<int64_t>(std::floor(std::clamp(from, -kFarthestTexel, kFarthestTexel))) - 1; }
// The highest texel a sample at `to` or below can read (the upper of the bilinear pair),
// one texel higher for rounding.
int64_t HighestTexel(double to) { return static_cast<int64_t>(std::floor(std::clamp(to, -kFarthestTexel, kFarthestTexel))) + 2; }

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
  return {LowestTexel(s0), LowestTexel(t0), HighestTexel(s1), HighestTexel(t1)};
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
  for (int layer = 0; layer < kTerrainMaxLayers; ++layer) {
    if (cover_[static_cast<size_t>(layer)]) Sort(layer, positions, indices, worldSize);
  }
  Send();
}

void TerrainLayerLists::Sort(int layer, std::span<const float> positions, std::span<const uint16_t> indices,
                             float worldSize) {
  const TerrainMaskCover& cover = *cover_[static_cast<size_t>(layer)];
  Range& range = range_[static_cast<size_t>(layer)];
  range.start = static_cast<uint32_t>(indices_.size());
  if (cover.AnyNonZero()) {
    const size_t vertices = positions.size() / 3;
    for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
      const uint16_t a = indices[i];
      const uint16_t b = indices[i + 1];
      const uint16_t c = indices[i + 2];
      bool shows = true;  // a triangle naming a vertex the mesh lacks is kept as it is
      if (a < vertices && b < vertices && c < vertices) {
        const float* pa = &positions[size_t{a} * 3];
        const float* pb = &positions[size_t{b} * 3];
        const float* pc = &positions[size_t{c} * 3];
        const TerrainTexelBox box = TerrainFootprint(
            std::min({pa[0], pb[0], pc[0]}), std::max({pa[0], pb[0], pc[0]}), std::min({pa[2], pb[2], pc[2]}),
            std::max({pa[2], pb[2], pc[2]}), worldSize, cover.Width(), cover.Height());
        shows = cover.AnyNonZero(box.x0, box.y0, box.x1, box.y1);
      }
      if (shows) indices_.insert(indices_.end(), {a, b, c});
    }
  }
  range.count = static_cast<uint32_t>(indices_.size()) - range.start;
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
