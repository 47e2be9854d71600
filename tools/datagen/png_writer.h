#pragma once
// A small PNG writer: 8-bit RGBA, no interlace, every row with filter 0, the image data
// deflated with zlib, each chunk with its CRC. Enough for the desktop's icons.

#include <cstdint>
#include <span>
#include <vector>

namespace datagen {

// The PNG file of width × height pixels given row by row from the top, each 0xAARRGGBB.
// Empty when the sizes do not match the pixels or are not positive.
std::vector<uint8_t> EncodePng(std::span<const uint32_t> argbPixels, int width, int height);

}  // namespace datagen
