/*
 * Streams a picture into an already open file: one header block, then a single row buffer refilled
 * and written for each row. Nothing is patched afterwards, because the file size follows from
 * width and height alone. The first short write ends the work with false; closing the file is left
 * to the caller.
 */
#include "engine/render/bmp_writer.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr uint32_t kPixelDataOffset = 54;
constexpr uint32_t kInfoHeaderSize = 40;

// Stores a little-endian value of `bytes` bytes at header[offset].
void Put(std::array<uint8_t, 54>& header, size_t offset, uint32_t value, int bytes) {
  // Shifting takes the lowest byte first whatever the host's byte order.
  for (int i = 0; i < bytes; ++i) header[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Both headers, the file-size field holding the size of the whole file.
std::array<uint8_t, 54> Headers(int width, int height) {
  std::array<uint8_t, 54> header{};
  header[0] = 'B';
  header[1] = 'M';
  Put(header, 2, Bmp24FileBytes(width, height), 4);
  Put(header, 10, kPixelDataOffset, 4);
  Put(header, 14, kInfoHeaderSize, 4);
  Put(header, 18, static_cast<uint32_t>(width), 4);
  // A positive height declares the rows bottom up, which the loop in WriteBmp24 must match.
  Put(header, 22, static_cast<uint32_t>(height), 4);
  Put(header, 26, 1, 2);   // planes
  Put(header, 28, 24, 2);  // bits per pixel
  return header;
}

}  // namespace

bool WriteBmp24(std::FILE* file, int width, int height, const PixelFormatInfo& format, const uint8_t* topRow,
                int pitch) {
  const std::array<uint8_t, 54> header = Headers(width, height);
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) return false;
  // Zeroed once: the pixel loop never touches the padding. A width of 5 fills 15 bytes of a
  // 16-byte row.
  std::vector<uint8_t> row(static_cast<size_t>(Bmp24RowBytes(width)), 0);
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* source = topRow + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const ChannelBytes pixel = format.Unpack(format.Read(source + static_cast<ptrdiff_t>(x) * format.bytesPerPixel));
      uint8_t* target = &row[static_cast<size_t>(x) * 3];
      target[0] = static_cast<uint8_t>(pixel.blue);
      target[1] = static_cast<uint8_t>(pixel.green);
      target[2] = static_cast<uint8_t>(pixel.red);
    }
    if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return false;
  }
  return true;
}
