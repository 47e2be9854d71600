#include "game/world/terrain_mask_cover.h"

#include <algorithm>
#include <array>

#include "engine/platform/gpu_states.h"
#include "engine/render/texture.h"

namespace {

// Texel numbers farther out than this are held to it: no rectangle the terrain asks
// about comes near, and the range arithmetic below cannot overflow.
constexpr int64_t kFarthestTexel = int64_t{1} << 40;

// Inclusive texel numbers inside 0..size − 1.
struct TexelRange {
  int from = 0;
  int to = 0;
};

// The ranges of 0..size − 1 that lo..hi covers when taken modulo size: none, one, or two
// when it wraps past the last texel. Returns how many.
int WrapRange(int64_t lo, int64_t hi, int size, std::array<TexelRange, 2>& ranges) {
  lo = std::clamp(lo, -kFarthestTexel, kFarthestTexel);
  hi = std::clamp(hi, -kFarthestTexel, kFarthestTexel);
  if (hi < lo) return 0;
  if (hi - lo + 1 >= size) {
    ranges[0] = {0, size - 1};
    return 1;
  }
  const int64_t from = ((lo % size) + size) % size;
  const int64_t to = from + (hi - lo);
  if (to < size) {
    ranges[0] = {static_cast<int>(from), static_cast<int>(to)};
    return 1;
  }
  ranges[0] = {static_cast<int>(from), size - 1};
  ranges[1] = {0, static_cast<int>(to - size)};
  return 2;
}

}  // namespace

TerrainMaskCover::TerrainMaskCover(int width, int height, std::span<const uint8_t> alpha) {
  if (width < 1 || height < 1 || alpha.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  width_ = width;
  height_ = height;
  while (((std::max(width, height) - 1) >> shift_) + 1 > kMostBlocksPerSide) ++shift_;
  blocksX_ = ((width - 1) >> shift_) + 1;
  blocksY_ = ((height - 1) >> shift_) + 1;

  // Mark the blocks holding a non-zero texel, then sum them up and to the left.
  const size_t stride = static_cast<size_t>(blocksX_ + 1);
  sums_.assign(stride * static_cast<size_t>(blocksY_ + 1), 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    uint32_t* blocks = &sums_[static_cast<size_t>((y >> shift_) + 1) * stride + 1];
    for (int x = 0; x < width; ++x)
      if (row[x] != 0) blocks[x >> shift_] = 1;
  }
  for (int by = 1; by <= blocksY_; ++by) {
    uint32_t rowSum = 0;
    for (int bx = 1; bx <= blocksX_; ++bx) {
      uint32_t& entry = sums_[static_cast<size_t>(by) * stride + static_cast<size_t>(bx)];
      rowSum += entry;
      entry = rowSum + sums_[static_cast<size_t>(by - 1) * stride + static_cast<size_t>(bx)];
    }
  }
}

std::optional<TerrainMaskCover> TerrainMaskCover::FromTexture(t4kTexture& texture) {
  platform::GpuTexture* device = texture.deviceTexture.get();
  if (device == nullptr || device->IsCube() || device->IsRenderTarget() || device->LevelCount() != 1 ||
      texture.pixelFormat == nullptr || texture.pixelFormat->alphaBits == 0) {
    return std::nullopt;
  }
  const int width = device->Width();
  const int height = device->Height();
  const platform::GpuLockedRect locked = device->Lock(0, platform::GpuLock::ReadOnly);
  if (locked.bits == nullptr) return std::nullopt;
  const PixelFormatInfo& format = *texture.pixelFormat;
  std::vector<uint8_t> alpha(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = locked.bits + static_cast<ptrdiff_t>(y) * locked.pitch;
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = format.Read(row + static_cast<ptrdiff_t>(x) * format.bytesPerPixel);
      alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          format.Unpack(pixel).alpha != 0 ? 1 : 0;
    }
  }
  device->Unlock(0);
  return TerrainMaskCover(width, height, alpha);
}

uint32_t TerrainMaskCover::CountInside(int x0, int y0, int x1, int y1) const {
  const int bx0 = x0 >> shift_;
  const int by0 = y0 >> shift_;
  const int bx1 = (x1 >> shift_) + 1;
  const int by1 = (y1 >> shift_) + 1;
  return Sum(bx1, by1) - Sum(bx0, by1) - Sum(bx1, by0) + Sum(bx0, by0);
}

bool TerrainMaskCover::AnyNonZero(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
  if (sums_.empty()) return false;
  std::array<TexelRange, 2> columns;
  std::array<TexelRange, 2> rows;
  const int columnRanges = WrapRange(x0, x1, width_, columns);
  const int rowRanges = WrapRange(y0, y1, height_, rows);
  for (int r = 0; r < rowRanges; ++r)
    for (int c = 0; c < columnRanges; ++c)
      if (CountInside(columns[c].from, rows[r].from, columns[c].to, rows[r].to) != 0) return true;
  return false;
}
