/*
 * Turns two bitmaps of equal size into the sample grid that the terrain tree takes its heights
 * from. Load reads both files and hands them to Build, which checks the sizes, turns the rows
 * upside down, fills the grid and derives the sample step. Each starts by clearing, and a refusal
 * returns before width is set, so IsEmpty tells a failed load from a good one.
 */
#include "game/world/terrain_height_map.h"

#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/render/image_loader.h"

namespace {

// True for 1, 2, 4, ... 65536: the sides whose sample step divides the tree exactly.
bool IsTreeSide(int side) { return side >= 1 && side <= kTerrainTreeSize && (side & (side - 1)) == 0; }

// Reads one bitmap through the file layer; false when it cannot be opened or read.
bool ReadBitmap(const char* path, ImageLoader& image) {
  const t4kFileHandle file(t4kFileOpen(path, "rb"));
  return file != nullptr && image.Load(file.get());
}

}  // namespace

uint16_t ScaledTerrainHeight(uint8_t pixel, float scale) {
  const float scaled = static_cast<float>(pixel) * scale;
  // The negated test also catches not-a-number. Both limits come before the cast, which is
  // undefined for values outside the target type: 255 × 300 = 76500 is held at 65535, while 3 ×
  // 0.5 = 1.5 becomes 1.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= static_cast<float>(kTerrainMaxHeight)) return kTerrainMaxHeight;
  return static_cast<uint16_t>(scaled);
}

void TerrainHeightMap::Clear() {
  samples_.clear();
  samples_.shrink_to_fit();
  width = height = shift = 0;
  step = 0.0f;
  xOrigin = zOrigin = 0;
}

bool TerrainHeightMap::Load(const char* heightPath, const char* colourPath, float scale) {
  Clear();
  ImageLoader heights;
  if (!ReadBitmap(heightPath, heights)) {
    t4kLogPrint("Terrain: can't read height map %s\n", heightPath);
    return false;
  }
  ImageLoader colours;
  if (!ReadBitmap(colourPath, colours)) {
    t4kLogPrint("Terrain: can't read colour map %s\n", colourPath);
    return false;
  }
  return Build(heights, colours, scale, heightPath, colourPath);
}

bool TerrainHeightMap::Build(const ImageLoader& heights, const ImageLoader& colours, float scale,
                             const char* heightName, const char* colourName) {
  Clear();
  if (heights.width != heights.height || !IsTreeSide(heights.width)) {
    t4kLogPrint("Terrain: height map %s is %d x %d, not a square with a power-of-two side\n", heightName,
                heights.width, heights.height);
    return false;
  }
  if (colours.width != heights.width || colours.height != heights.height) {
    t4kLogPrint("Terrain: colour map %s is %d x %d, not the height map's %d x %d\n", colourName, colours.width,
                colours.height, heights.width, heights.height);
    return false;
  }
  width = heights.width;
  height = heights.height;
  heightScale = scale;
  // Slot takes its row stride from width, so width and height must be set before the grid is
  // filled. A 512 × 512 bitmap gives 513 × 513 samples.
  samples_.assign(static_cast<size_t>(height + 1) * static_cast<size_t>(width + 1), TerrainSample{});
  t4kLogPrint("Terrain Size:  %d x %d \n", width, height);

  // Bitmap row 0 is the top: it becomes the last sample row.
  for (int imageRow = 0; imageRow < height; ++imageRow) {
    const int row = height - 1 - imageRow;
    for (int column = 0; column < width; ++column) {
      const uint8_t* colour = colours.Pixel(column, imageRow);
      TerrainSample& sample = Slot(row, column);
      sample.height = ScaledTerrainHeight(heights.Pixel(column, imageRow)[0], scale);
      sample.blue = colour[0];
      sample.green = colour[1];
      sample.red = colour[2];
    }
    Slot(row, width) = Slot(row, width - 1);
  }
  // This runs after the other rows are complete and includes column W, so the far corner sample is
  // filled too.
  for (int column = 0; column <= width; ++column) Slot(height, column) = Slot(height - 1, column);

  // A side of 512 gives a step of 128 and a shift of 7. The loop below ends because a power-of-two
  // side makes the step a power of two.
  const int sampleStep = kTerrainTreeSize / width;
  step = static_cast<float>(sampleStep);
  shift = 0;
  while ((1 << shift) != sampleStep) ++shift;
  xOrigin = zOrigin = 0;
  return true;
}
