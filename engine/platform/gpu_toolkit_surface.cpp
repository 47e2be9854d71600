// The GPU toolkit's surface copies and mip-chain filtering.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/platform/gpu_formats.h"
#include "engine/platform/gpu_states.h"
#include "engine/platform/gpu_texture.h"
#include "engine/platform/gpu_toolkit.h"

namespace platform {
namespace {

// One source pixel's share in a destination pixel along one axis.
struct Tap {
  int index;
  float weight;
};
using AxisTaps = std::vector<std::vector<Tap>>;

// The taps of every destination coordinate along an axis of `source` pixels resampled
// to `destination` pixels.
AxisTaps MakeTaps(int source, int destination, ImageFilter filter) {
  AxisTaps taps(static_cast<size_t>(destination));
  const double scale = static_cast<double>(source) / destination;
  for (int d = 0; d < destination; ++d) {
    std::vector<Tap>& list = taps[static_cast<size_t>(d)];
    if (filter == ImageFilter::Point) {
      list.push_back({std::min(source - 1, static_cast<int>((d + 0.5) * scale)), 1.0f});
    } else if (filter == ImageFilter::Box) {
      // Every source pixel the destination pixel covers, by how much of it is covered.
      const double start = d * scale;
      const double end = (d + 1) * scale;
      for (int s = static_cast<int>(std::floor(start)); s < static_cast<int>(std::ceil(end)); ++s) {
        const double overlap = std::min(end, s + 1.0) - std::max(start, static_cast<double>(s));
        if (overlap > 0.0) list.push_back({std::clamp(s, 0, source - 1), static_cast<float>(overlap)});
      }
    } else {
      // A tent over twice the covered width (at least two source pixels wide).
      const double centre = (d + 0.5) * scale;
      const double radius = std::max(scale, 1.0);
      for (int s = static_cast<int>(std::floor(centre - radius)); s <= static_cast<int>(std::ceil(centre + radius)); ++s) {
        const double weight = 1.0 - std::abs(s + 0.5 - centre) / radius;
        if (weight > 0.0) list.push_back({std::clamp(s, 0, source - 1), static_cast<float>(weight)});
      }
    }
    float total = 0.0f;
    for (const Tap& tap : list) total += tap.weight;
    for (Tap& tap : list) tap.weight /= total;
  }
  return taps;
}

// True when a surface can be read or written.
bool IsUsable(const GpuSurface& surface) {
  const int bytes = GpuFormatBytesPerPixel(surface.format);
  return surface.bits != nullptr && surface.width > 0 && surface.height > 0 && bytes > 0 &&
         surface.pitch >= surface.width * bytes;
}

// The surface as 0xAARRGGBB pixels, key-coloured pixels turned transparent black.
std::vector<uint32_t> ReadPixels(const GpuSurface& surface, uint32_t colourKey) {
  const int bytes = GpuFormatBytesPerPixel(surface.format);
  std::vector<uint32_t> pixels(static_cast<size_t>(surface.width) * surface.height);
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x) {
      const uint32_t argb = GpuUnpackPixel(surface.format, surface.bits + y * surface.pitch + x * bytes);
      pixels[static_cast<size_t>(y) * surface.width + x] = colourKey != 0 && argb == colourKey ? 0u : argb;
    }
  return pixels;
}

// A 0..255 channel from a filtered float.
uint32_t ToByte(float value) { return static_cast<uint32_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

}  // namespace

bool CopySurface(const GpuSurface& destination, const GpuSurface& source, ImageFilter filter, uint32_t colourKey) {
  if (!IsUsable(destination) || !IsUsable(source)) return false;
  const std::vector<uint32_t> pixels = ReadPixels(source, colourKey);
  const AxisTaps columns = MakeTaps(source.width, destination.width, filter);
  const AxisTaps rows = MakeTaps(source.height, destination.height, filter);
  const int bytes = GpuFormatBytesPerPixel(destination.format);
  for (int y = 0; y < destination.height; ++y)
    for (int x = 0; x < destination.width; ++x) {
      std::array<float, 4> sum{};  // alpha, red, green, blue
      for (const Tap& row : rows[static_cast<size_t>(y)])
        for (const Tap& column : columns[static_cast<size_t>(x)]) {
          const uint32_t argb = pixels[static_cast<size_t>(row.index) * source.width + column.index];
          const float weight = row.weight * column.weight;
          for (int channel = 0; channel < 4; ++channel)
            sum[channel] += weight * static_cast<float>(argb >> (24 - 8 * channel) & 0xFF);
        }
      const uint32_t argb = ToByte(sum[0]) << 24 | ToByte(sum[1]) << 16 | ToByte(sum[2]) << 8 | ToByte(sum[3]);
      GpuPackPixel(destination.format, argb, destination.bits + y * destination.pitch + x * bytes);
    }
  return true;
}

namespace {

// A locked face-level of a texture as a surface; unlocks when it goes.
class LockedLevel {
public:
  LockedLevel(GpuTexture& texture, GpuCubeFace face, int level, uint32_t flags)
      : texture_(texture), face_(face), level_(level) {
    const GpuLockedRect rect = texture.IsCube() ? texture.LockFace(face, level, flags) : texture.Lock(level, flags);
    surface_ = {rect.bits, rect.pitch, texture.LevelWidth(level), texture.LevelHeight(level), texture.Format()};
  }
  ~LockedLevel() {
    if (surface_.bits == nullptr) return;
    if (texture_.IsCube()) texture_.UnlockFace(face_, level_);
    else texture_.Unlock(level_);
  }
  LockedLevel(const LockedLevel&) = delete;
  LockedLevel& operator=(const LockedLevel&) = delete;

  const GpuSurface& Surface() const { return surface_; }
  bool IsLocked() const { return surface_.bits != nullptr; }

private:
  GpuTexture& texture_;
  GpuCubeFace face_;
  int level_;
  GpuSurface surface_;
};

int FaceCount(const GpuTexture& texture) { return texture.IsCube() ? kCubeFaces : 1; }

}  // namespace

bool FilterMipChain(GpuTexture& texture, int sourceLevel, ImageFilter filter, uint32_t colourKey) {
  if (texture.IsRenderTarget() || sourceLevel < 0 || sourceLevel >= texture.LevelCount()) return false;
  for (int face = 0; face < FaceCount(texture); ++face)
    for (int level = sourceLevel + 1; level < texture.LevelCount(); ++level) {
      const LockedLevel above(texture, static_cast<GpuCubeFace>(face), level - 1, GpuLock::ReadOnly);
      const LockedLevel below(texture, static_cast<GpuCubeFace>(face), level, 0);
      if (!above.IsLocked() || !below.IsLocked()) return false;
      CopySurface(below.Surface(), above.Surface(), filter, colourKey);
    }
  return true;
}

bool FilterMipsFromTop(GpuTexture& texture, ImageFilter filter, uint32_t colourKey) {
  if (texture.IsRenderTarget()) return false;
  for (int face = 0; face < FaceCount(texture); ++face) {
    const LockedLevel top(texture, static_cast<GpuCubeFace>(face), 0, GpuLock::ReadOnly);
    if (!top.IsLocked()) return false;
    for (int level = 1; level < texture.LevelCount(); ++level) {
      const LockedLevel below(texture, static_cast<GpuCubeFace>(face), level, 0);
      if (!below.IsLocked()) return false;
      CopySurface(below.Surface(), top.Surface(), filter, colourKey);
    }
  }
  return true;
}

}  // namespace platform
