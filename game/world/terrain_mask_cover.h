#pragma once
// TerrainMaskCover: where a terrain layer's mask has a non-zero alpha, kept as a
// summed-area table of blocks of texels (a block counts when any of its texels is
// non-zero), so that any rectangle of texels can be asked in constant time whether the
// layer could show there. Rectangles wrap round the mask's edges as repeating texture
// coordinates do. The answer is exact at block resolution and never says "nothing" where
// a texel is non-zero.
//
// Texels are numbered as the texture holds them: column 0 at the left, row 0 the top row.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class t4kTexture;

class TerrainMaskCover {
public:
  // Masks wider or taller than this are counted in blocks of two or more texels a side.
  static constexpr int kMostBlocksPerSide = 256;

  // A cover of `width` × `height` alpha bytes, rows top first; sizes below 1, or fewer
  // bytes than the sizes need, give a cover of nothing.
  TerrainMaskCover(int width, int height, std::span<const uint8_t> alpha);

  // The cover of a texture's alpha as OpenGL samples it, read from its level 0. None for
  // a texture with more than one level (its far mip levels would reach wider than one
  // level's texels), without alpha bits (sampled as opaque everywhere) or that cannot be
  // read: such a layer must be drawn over the whole mesh.
  static std::optional<TerrainMaskCover> FromTexture(t4kTexture& texture);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // True when some texel has a non-zero alpha.
  bool AnyNonZero() const { return sums_.empty() ? false : sums_.back() != 0; }
  // True when any texel of columns x0..x1 and rows y0..y1 (inclusive; any integers, taken
  // modulo the size) might have a non-zero alpha. Empty ranges (x1 < x0) hold nothing.
  bool AnyNonZero(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;

private:
  // The non-zero blocks within columns x0..x1 and rows y0..y1, all inside the mask.
  uint32_t CountInside(int x0, int y0, int x1, int y1) const;
  uint32_t Sum(int blockX, int blockY) const {
    return sums_[static_cast<size_t>(blockY) * static_cast<size_t>(blocksX_ + 1) + static_cast<size_t>(blockX)];
  }

  int width_ = 0;
  int height_ = 0;
  int shift_ = 0;    // a block is 2^shift texels a side
  int blocksX_ = 0;
  int blocksY_ = 0;
  // (blocksX + 1) × (blocksY + 1) entries: entry (bx, by) counts the non-zero blocks left
  // of column bx and above row by.
  std::vector<uint32_t> sums_;
};
