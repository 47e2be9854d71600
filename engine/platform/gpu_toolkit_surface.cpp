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

namespace {

// Box filter by whole-number ratios: every destination pixel is the rounded mean of the
// block of source pixels it covers, summed exactly in integers. The same result as the
// general box filter for these sizes, at a fraction of its cost.
void BoxFilterByWholeRatio(const GpuSurface& destination, const std::vector<uint32_t>& pixels,
                           int sourceWidth, int sourceHeight) {
  const int ratioX = sourceWidth / destination.width;
  const int ratioY = sourceHeight / destination.height;
  const uint32_t count = static_cast<uint32_t>(ratioX) * static_cast<uint32_t>(ratioY);
  const int bytes = GpuFormatBytesPerPixel(destination.format);
  for (int y = 0; y < destination.height; ++y)
    for (int x = 0; x < destination.width; ++x) {
      std::array<uint64_t, 4> sum{};  // alpha, red, green, blue
      for (int row = y * ratioY; row < (y + 1) * ratioY; ++row) {
        const uint32_t* source = pixels.data() + static_cast<size_t>(row) * sourceWidth + static_cast<size_t>(x) * ratioX;
        for (int column = 0; column < ratioX; ++column) {
          const uint32_t argb = source[column];
          sum[0] += argb >> 24;
          sum[1] += argb >> 16 & 0xFF;
          sum[2] += argb >> 8 & 0xFF;
          sum[3] += argb & 0xFF;
        }
      }
      uint32_t argb = 0;
      for (int channel = 0; channel < 4; ++channel)
        argb |= static_cast<uint32_t>((sum[channel] + count / 2) / count) << (24 - 8 * channel);
      GpuPackPixel(destination.format, argb, destination.bits + y * destination.pitch + x * bytes);
    }
}

// True when the box filter from a source of this size to the destination takes whole blocks.
bool IsWholeRatio(const GpuSurface& destination, int sourceWidth, int sourceHeight) {
  return destination.width > 0 && destination.height > 0 && sourceWidth % destination.width == 0 &&
         sourceHeight % destination.height == 0;
}

}  // namespace

bool FilterMipsFromTop(GpuTexture& texture, ImageFilter filter, uint32_t colourKey) {
  if (texture.IsRenderTarget()) return false;
  for (int face = 0; face < FaceCount(texture); ++face) {
    const LockedLevel top(texture, static_cast<GpuCubeFace>(face), 0, GpuLock::ReadOnly);
    if (!top.IsLocked()) return false;
    const GpuSurface& source = top.Surface();
    if (!IsUsable(source)) return false;
    const std::vector<uint32_t> pixels = ReadPixels(source, colourKey);  // read once for every level
    for (int level = 1; level < texture.LevelCount(); ++level) {
      const LockedLevel below(texture, static_cast<GpuCubeFace>(face), level, 0);
      if (!below.IsLocked()) return false;
      if (filter == ImageFilter::Box && IsUsable(below.Surface()) &&
          IsWholeRatio(below.Surface(), source.width, source.height))
        BoxFilterByWholeRatio(below.Surface(), pixels, source.width, source.height);
      else
        CopySurface(below.Surface(), source, filter, colourKey);
    }
  }
  return true;
}

}  // namespace platform
