#pragma once
// Builds Windows bitmap files byte by byte for the loader tests, with every header field
// the tests need to bend.

#include <cstdint>
#include <string>
#include <vector>

namespace quellor::test {

// One pixel as the bitmap stores it: blue, green, red.
struct Bgr {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
};

struct BitmapBytes {
  int32_t width = 0;
  int32_t height = 0;        // negative: rows stored top first
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;  // 8-bit: palette entries (0 means 256)
  uint32_t extraHeader = 0;  // bytes added to the information header
  uint32_t gap = 0;          // bytes between the palette and the pixels
  bool padRows = true;       // pad each row to a multiple of four bytes
  bool zeroDataOffset = false;

  // Builds the file: rows top to bottom in `rows` (24-bit) or palette indices (8-bit).
  std::string Build(const std::vector<Bgr>& rows24, const std::vector<uint8_t>& indices8 = {},
                    const std::vector<Bgr>& palette = {}) const {
    const uint32_t paletteEntries = bitCount == 8 ? (coloursUsed == 0 ? 256 : coloursUsed) : 0;
    const uint32_t infoSize = 40 + extraHeader;
    const uint32_t dataOffset = 14 + infoSize + paletteEntries * 4 + gap;
    const int32_t rows = height < 0 ? -height : height;
    const int bytesPerPixel = bitCount / 8;
    const int rowBytes = padRows ? (width * bytesPerPixel + 3) / 4 * 4 : width * bytesPerPixel;
    std::string out;
    auto put = [&out](uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
    };
    out += "BM";
    put(0, 4);
    put(0, 4);
    put(zeroDataOffset ? 0 : dataOffset, 4);
    put(infoSize, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(bitCount, 2);
    put(compression, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(coloursUsed, 4);
    put(0, 4);
    out.append(extraHeader, '\x7F');
    for (uint32_t i = 0; i < paletteEntries; ++i) {
      const Bgr entry = i < palette.size() ? palette[i] : Bgr{};
      out.push_back(static_cast<char>(entry.blue));
      out.push_back(static_cast<char>(entry.green));
      out.push_back(static_cast<char>(entry.red));
      out.push_back(0);
    }
    out.append(gap, '\x55');
    for (int32_t stored = 0; stored < rows; ++stored) {
      const int32_t row = height < 0 ? stored : rows - 1 - stored;
      std::string line;
      for (int32_t x = 0; x < width; ++x) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x);
        if (bitCount == 8) {
          line.push_back(static_cast<char>(at < indices8.size() ? indices8[at] : 0));
        } else {
          const Bgr pixel = at < rows24.size() ? rows24[at] : Bgr{};
          line.push_back(static_cast<char>(pixel.blue));
          line.push_back(static_cast<char>(pixel.green));
          line.push_back(static_cast<char>(pixel.red));
        }
      }
      line.resize(static_cast<size_t>(rowBytes), '\0');
      out += line;
    }
    return out;
  }
};

// A width × height 24-bit picture whose pixel (x, y) is blue x, green y, red x + y.
inline std::vector<Bgr> GradientPixels(int width, int height) {
  std::vector<Bgr> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y)});
  return pixels;
}

}  // namespace quellor::test
