#pragma once
// TerrainMaskCover: where a terrain layer's mask has a non-zero alpha, one bit a texel
// (64 texels to a word along each row), so that a rectangle of texels can be asked
// whether the layer could show anywhere in it with a few word tests a row. Rectangles
// wrap round the mask's edges as repeating texture coordinates do.
//
// Texels are numbered as the texture holds them: column 0 at the left, row 0 the top row.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class t4kTexture;

class TerrainMaskCover {
public:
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
  bool AnyNonZero() const { return anyNonZero_; }
  // True when any texel of columns x0..x1 and rows y0..y1 (inclusive; any integers, taken
  // modulo the size) has a non-zero alpha. Empty ranges (x1 < x0) hold nothing.
  bool AnyNonZero(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;

private:
  // The same within columns x0..x1 and rows y0..y1, all inside the mask.
  bool AnyInside(int x0, int y0, int x1, int y1) const;

  int width_ = 0;
  int height_ = 0;
  int wordsPerRow_ = 0;
  bool anyNonZero_ = false;
  std::vector<uint64_t> bits_;  // row by row; bit x % 64 of word x / 64 is texel x
};
