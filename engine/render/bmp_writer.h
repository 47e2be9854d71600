#pragma once
// Writing pixels as an uncompressed 24-bit Windows bitmap: the 14-byte file header, the
// 40-byte information header, then the rows from the bottom one up, each pixel blue,
// green, red and each row padded with zero bytes to a multiple of four.

#include <cstdint>
#include <cstdio>

#include "engine/render/pixel_format_info.h"

// The bytes one stored row of a 24-bit bitmap of this width takes.
constexpr int Bmp24RowBytes(int width) { return (width * 3 + 3) / 4 * 4; }

// The bytes the whole file of a 24-bit bitmap takes: both headers and every row.
constexpr uint32_t Bmp24FileBytes(int width, int height) {
  return 54u + static_cast<uint32_t>(Bmp24RowBytes(width)) * static_cast<uint32_t>(height);
}

// Writes width × height pixels held in memory row after row from the top, pitch bytes
// apart, in the given format; each is unpacked to 8-bit channels. False when a write fails.
bool WriteBmp24(std::FILE* file, int width, int height, const PixelFormatInfo& format, const uint8_t* topRow,
                int pitch);
