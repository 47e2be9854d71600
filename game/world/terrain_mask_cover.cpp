/*
 * Packs a mask's alpha into one bit per texel and answers whether a rectangle of texels touches a
 * set bit. FromTexture reads a texture's level 0 into a plain array of 0 and 1, which the
 * constructor packs into 64-bit words. A query then goes through AnyNonZero, which has WrapRange
 * fold each axis into the mask, and AnyInside, which tests the resulting pieces word by word. The
 * bits are a snapshot: a later change to the texture does not reach them.
 */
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
  if (lo >= 0 && hi < size) {
    ranges[0] = {static_cast<int>(lo), static_cast<int>(hi)};
    return 1;
  }
  // A span this long meets every column or row. Past this test the span is shorter than size, so
  // it wraps at most once and two ranges are enough.
  if (hi - lo + 1 >= size) {
    ranges[0] = {0, size - 1};
    return 1;
  }
  // The remainder of a negative number is negative or zero in C++, hence the added size. With size
  // 8, lo = -2 and hi = 1 give from = 6 and to = 9, so the ranges are 6..7 and 0..1.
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
  // Returning here leaves anyNonZero_ false, so queries answer false before they index the empty
  // bits_.
  if (width < 1 || height < 1 || alpha.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  width_ = width;
  height_ = height;
  // Rounded up so that each row starts on a word of its own: 65 texels take 2 words, and the spare
  // bits stay 0.
  wordsPerRow_ = (width + 63) / 64;
  bits_.assign(static_cast<size_t>(wordsPerRow_) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    uint64_t* words = &bits_[static_cast<size_t>(y) * static_cast<size_t>(wordsPerRow_)];
    for (int x = 0; x < width; ++x)
      if (row[x] != 0) words[x / 64] |= uint64_t{1} << (x % 64);
  }
  for (const uint64_t word : bits_) anyNonZero_ = anyNonZero_ || word != 0;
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
    // Rows are stepped by the lock's pitch, which can differ from width times bytesPerPixel.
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

bool TerrainMaskCover::AnyInside(int x0, int y0, int x1, int y1) const {
  const int firstWord = x0 / 64;
  const int lastWord = x1 / 64;
  // The bits of columns x0.. in the first word and ..x1 in the last.
  const uint64_t firstBits = ~uint64_t{0} << (x0 % 64);
  // For x1 = 70 the shift is 63 - 6 = 57, which keeps bits 0..6 of word 1.
  const uint64_t lastBits = ~uint64_t{0} >> (63 - x1 % 64);
  for (int y = y0; y <= y1; ++y) {
    const uint64_t* words = &bits_[static_cast<size_t>(y) * static_cast<size_t>(wordsPerRow_)];
    // Within a single word both masks must apply at once, or texels outside x0..x1 would count.
    if (firstWord == lastWord) {
      if (words[firstWord] & firstBits & lastBits) return true;
      continue;
    }
    if ((words[firstWord] & firstBits) || (words[lastWord] & lastBits)) return true;
    for (int w = firstWord + 1; w < lastWord; ++w)
      if (words[w] != 0) return true;
  }
  return false;
}

bool TerrainMaskCover::AnyNonZero(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
  if (!anyNonZero_) return false;
  std::array<TexelRange, 2> columns;
  std::array<TexelRange, 2> rows;
  const int columnRanges = WrapRange(x0, x1, width_, columns);
  const int rowRanges = WrapRange(y0, y1, height_, rows);
  // Up to four rectangles when both axes wrap; an empty range on either axis leaves none, so the
  // answer is false.
  for (int r = 0; r < rowRanges; ++r)
    for (int c = 0; c < columnRanges; ++c)
      if (AnyInside(columns[c].from, rows[r].from, columns[c].to, rows[r].to)) return true;
  return false;
}
