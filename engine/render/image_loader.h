#pragma once
// ImageLoader: reads an uncompressed Windows bitmap (8-bit palettised or 24-bit) into a
// 24-bit image in memory, rows top to bottom, each pixel blue, green, red.

#include <cstdint>
#include <span>
#include <vector>

struct t4kFile;

class ImageLoader {
public:
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width × height × 3 bytes

  // Fills the image from a bitmap file read from its current position to its end.
  // False (the image left empty) when the file is not open or is not a bitmap this
  // loader reads; every refusal but the first logs why.
  bool Load(t4kFile* file);

  // The same from bitmap bytes held in memory; name is used in the log lines.
  bool LoadBytes(std::span<const uint8_t> bytes, const char* name);

  // The blue, green, red bytes of pixel (x, y); the caller keeps x and y inside.
  const uint8_t* Pixel(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
};
