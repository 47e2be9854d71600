#include "engine/render/image_loader.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/file.h"
#include "engine/core/little_endian.h"
#include "engine/core/log.h"

namespace {

// The 14-byte file header and the 40-byte information header.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
// Byte offsets of the header fields the loader reads.
constexpr size_t kDataOffsetField = 10;
constexpr size_t kInfoSizeField = 14;
constexpr size_t kWidthField = 18;
constexpr size_t kHeightField = 22;
constexpr size_t kBitCountField = 28;
constexpr size_t kCompressionField = 30;
constexpr size_t kColoursUsedField = 46;
// An 8-bit bitmap has at most 256 palette entries of blue, green, red, unused.
constexpr uint32_t kMaxPaletteEntries = 256;
constexpr size_t kPaletteEntrySize = 4;

// Reads a file from its current position to its end.
std::vector<uint8_t> ReadRest(t4kFile* file) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const size_t got = t4kFileRead(chunk, 1, sizeof chunk, file);
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (got < sizeof chunk) return bytes;
  }
}

// The header fields the pixel reading needs, checked against the file's size.
struct BitmapLayout {
  int32_t width = 0;
  int32_t height = 0;
  bool topDown = false;
  int bitCount = 0;
  size_t paletteOffset = 0;
  uint32_t paletteEntries = 0;
  size_t dataOffset = 0;
  size_t rowBytes = 0;  // bytes per stored row, padded to a multiple of four
};

// Reads and checks the headers; false with a log line when the bitmap is not readable.
bool ReadLayout(std::span<const uint8_t> bytes, const char* name, BitmapLayout& layout) {
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
    t4kLogPrint("ImageLoader: [%s] - isn't BMP\n", name);
    return false;
  }
  if (bytes.size() < kHeadersSize) {
    t4kLogPrint("ImageLoader: [%s] - BMP header is truncated\n", name);
    return false;
  }
  const uint8_t* header = bytes.data();
  if (ReadU32(header, kCompressionField) != 0) {
    t4kLogPrint("ImageLoader: [%s] - compressed BMP is not supported\n", name);
    return false;
  }
  const uint32_t infoSize = ReadU32(header, kInfoSizeField);
  const int32_t width = static_cast<int32_t>(ReadU32(header, kWidthField));
  const int32_t height = static_cast<int32_t>(ReadU32(header, kHeightField));
  layout.bitCount = ReadU16(header, kBitCountField);
  if (infoSize < kInfoHeaderSize || infoSize > bytes.size() - kFileHeaderSize) {
    t4kLogPrint("ImageLoader: [%s] - BMP information header of %u bytes is not supported\n", name, infoSize);
    return false;
  }
  if (layout.bitCount != 8 && layout.bitCount != 24) {
    t4kLogPrint("ImageLoader: [%s] - %d-bit BMP is not supported\n", name, layout.bitCount);
    return false;
  }
  if (width <= 0 || height == 0 || height == INT32_MIN) {
    t4kLogPrint("ImageLoader: [%s] - BMP size %dx%d is not supported\n", name, width, height);
    return false;
  }
  layout.width = width;
  layout.height = std::abs(height);
  layout.topDown = height < 0;
  layout.paletteOffset = kFileHeaderSize + infoSize;
  size_t pixelsStart = layout.paletteOffset;
  if (layout.bitCount == 8) {
    const uint32_t coloursUsed = ReadU32(header, kColoursUsedField);
    layout.paletteEntries = coloursUsed == 0 || coloursUsed > kMaxPaletteEntries ? kMaxPaletteEntries : coloursUsed;
    pixelsStart += layout.paletteEntries * kPaletteEntrySize;
    if (pixelsStart > bytes.size()) {
      t4kLogPrint("ImageLoader: [%s] - BMP palette is truncated\n", name);
      return false;
    }
  }
  // A data offset of 0 is left by some writers: the pixels then follow the palette.
  const uint32_t dataOffset = ReadU32(header, kDataOffsetField);
  layout.dataOffset = dataOffset == 0 ? pixelsStart : dataOffset;
  if (layout.dataOffset < pixelsStart || layout.dataOffset > bytes.size()) {
    t4kLogPrint("ImageLoader: [%s] - BMP pixel data offset %u is out of place\n", name, dataOffset);
    return false;
  }
  const uint64_t rowBits = static_cast<uint64_t>(layout.width) * static_cast<uint64_t>(layout.bitCount);
  layout.rowBytes = static_cast<size_t>((rowBits + 31) / 32 * 4);
  const uint64_t dataBytes = static_cast<uint64_t>(layout.rowBytes) * static_cast<uint64_t>(layout.height);
  if (dataBytes > bytes.size() - layout.dataOffset) {
    t4kLogPrint("ImageLoader: [%s] - BMP of %dx%d does not fit the file\n", name, layout.width, layout.height);
    return false;
  }
  return true;
}

}  // namespace

bool ImageLoader::Load(t4kFile* file) {
  if (file == nullptr || (file->fromArchive == 0 && file->stream == nullptr)) return false;
  const std::vector<uint8_t> bytes = ReadRest(file);
  return LoadBytes(bytes, file->name);
}

bool ImageLoader::LoadBytes(std::span<const uint8_t> bytes, const char* name) {
  width = 0;
  height = 0;
  pixels.clear();
  BitmapLayout layout;
  if (!ReadLayout(bytes, name, layout)) return false;

  const size_t pixelCount = static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height);
  pixels.assign(pixelCount * 3, 0);
  const uint8_t* palette = bytes.data() + layout.paletteOffset;
  for (int32_t row = 0; row < layout.height; ++row) {
    // Bottom-up files hold the last image row first.
    const int32_t imageRow = layout.topDown ? row : layout.height - 1 - row;
    const uint8_t* source = bytes.data() + layout.dataOffset + static_cast<size_t>(row) * layout.rowBytes;
    uint8_t* target = pixels.data() + static_cast<size_t>(imageRow) * static_cast<size_t>(layout.width) * 3;
    if (layout.bitCount == 24) {
      std::memcpy(target, source, static_cast<size_t>(layout.width) * 3);
      continue;
    }
    for (int32_t x = 0; x < layout.width; ++x) {
      const uint8_t index = source[x];
      // An index past a short palette reads as black.
      if (index >= layout.paletteEntries) continue;
      std::memcpy(target + static_cast<size_t>(x) * 3, palette + static_cast<size_t>(index) * kPaletteEntrySize, 3);
    }
  }
  width = layout.width;
  height = layout.height;
  return true;
}
