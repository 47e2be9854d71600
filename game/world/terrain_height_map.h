#pragma once
// TerrainHeightMap: the terrain's sample grid, read from a greyscale height bitmap and a
// colour bitmap of the same size. Sample (column c, row r) lies at world (c × cell, r × cell);
// row 0 is the bottom row of the bitmaps. The grid holds one extra column and row (copies
// of the last ones) so that the quadtree may sample the far edge at x = z = 65536.

#include <cstddef>
#include <cstdint>
#include <vector>

class ImageLoader;

// One sample: its height and the colour bitmap's bytes in stored order.
struct TerrainSample {
  uint16_t height = 0;
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t unused = 0;
};
static_assert(sizeof(TerrainSample) == 6);

// The side of the quadtree in tree units.
inline constexpr int kTerrainTreeSize = 65536;
// The largest height a sample holds; scaled heights above it are held there.
inline constexpr int kTerrainMaxHeight = 65535;

class TerrainHeightMap {
public:
  int xOrigin = 0;      // tree units
  int zOrigin = 0;
  int width = 0;        // W: samples per row of the bitmap
  int height = 0;       // H: rows of the bitmap (equal to W)
  int shift = 0;        // log2(step)
  float step = 0.0f;    // tree units between neighbouring samples: 65536 / W
  float heightScale = 0.0f;

  // Reads the two bitmaps through the file layer and fills the grid. False, with a log
  // line and the map left empty, when either cannot be read, the height bitmap is not a
  // square with a power-of-two side of at most 65536, or the colour bitmap differs in size.
  bool Load(const char* heightPath, const char* colourPath, float scale);
  // The same from two bitmaps already read; the names are for the log lines.
  bool Build(const ImageLoader& heights, const ImageLoader& colours, float scale, const char* heightName,
             const char* colourName);
  // Forgets every sample.
  void Clear();

  // True when the map holds samples.
  bool IsEmpty() const { return width == 0; }
  // The sample at row 0..H, column 0..W; the caller keeps both inside.
  const TerrainSample& At(int row, int column) const {
    return samples_[static_cast<size_t>(row) * static_cast<size_t>(width + 1) + static_cast<size_t>(column)];
  }

private:
  TerrainSample& Slot(int row, int column) {
    return samples_[static_cast<size_t>(row) * static_cast<size_t>(width + 1) + static_cast<size_t>(column)];
  }

  std::vector<TerrainSample> samples_;  // (H + 1) rows of (W + 1) samples
};

// A pixel byte times the height scale, truncated and held to 0..65535 (not-a-number reads 0).
uint16_t ScaledTerrainHeight(uint8_t pixel, float scale);
