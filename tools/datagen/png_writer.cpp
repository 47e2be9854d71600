/*
 * Turns 32-bit pixels into a complete PNG file held in memory. EncodePng rejects sizes that do not
 * fit, has RawRows lay the pixels out as rows of bytes, deflates them in a single zlib call and
 * frames the result with PutChunk. The header, image data and end chunks must follow the signature
 * in that order for a reader to accept the file. An empty vector is the only sign of failure.
 */
#include "tools/datagen/png_writer.h"

#include <zlib.h>

#include <array>
#include <string_view>

namespace datagen {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgba = 6;
constexpr uint8_t kFilterNone = 0;

// Appends a 32-bit big-endian number.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Appends one chunk: length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  // Marks where the CRC begins, as the length before it is not covered. An offset stays valid when
  // the inserts below reallocate the buffer; a pointer would not.
  const size_t typeStart = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
  PutBigEndian(out, static_cast<uint32_t>(crc));
}

// The rows as PNG stores them before deflating: a filter byte, then R, G, B, A per pixel.
std::vector<uint8_t> RawRows(std::span<const uint32_t> argbPixels, int width, int height) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(kFilterNone);
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = argbPixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      // Moves alpha from the top byte to the end: 0x80FF4020 is stored as FF 40 20 80.
      raw.insert(raw.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                             static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 24)});
    }
  }
  return raw;
}

}  // namespace

std::vector<uint8_t> EncodePng(std::span<const uint32_t> argbPixels, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  if (argbPixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return {};
  const std::vector<uint8_t> raw = RawRows(argbPixels, width, height);
  // The worst-case size, so the buffer cannot prove too small; compress2 replaces it with the
  // number of bytes written, to which the buffer is then cut.
  uLongf deflatedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> deflated(deflatedSize);
  if (compress2(deflated.data(), &deflatedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  deflated.resize(deflatedSize);

  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {kBitDepth, kColourTypeRgba, 0, 0, 0});  // deflate, adaptive filters, no interlace

  std::vector<uint8_t> png(kSignature.begin(), kSignature.end());
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", deflated);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace datagen
