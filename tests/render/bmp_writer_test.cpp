// The 24-bit bitmap writer: the header's file size, the rows' padding to four bytes and
// the fields left 0, for widths whose rows need no, one, two and three padding bytes.
#include "engine/render/bmp_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/pixel_format_info.h"

namespace {

// The 32-bit little-endian field at offset.
uint32_t Field(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
  return value;
}

// What WriteBmp24 writes for width × height pixels of one A8R8G8B8 colour.
std::string Written(int width, int height, uint32_t argb) {
  const std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  EXPECT_TRUE(WriteBmp24(file, width, height, GetPixelFormatInfo(platform::PixelFormat::A8R8G8B8),
                         reinterpret_cast<const uint8_t*>(pixels.data()), width * 4));
  std::string bytes(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  return bytes;
}

struct SizeCase {
  int width;
  int height;
  uint32_t fileBytes;
};

class BmpWriterSize : public testing::TestWithParam<SizeCase> {};

TEST_P(BmpWriterSize, TheHeaderHoldsTheWholeFilesSize) {
  const SizeCase& size = GetParam();
  const std::string file = Written(size.width, size.height, 0xFF102030u);
  ASSERT_EQ(file.size(), size.fileBytes);
  EXPECT_EQ(Bmp24FileBytes(size.width, size.height), size.fileBytes);
  EXPECT_EQ(Field(file, 2), size.fileBytes);
  EXPECT_EQ(Field(file, 6), 0u);   // reserved
  EXPECT_EQ(Field(file, 34), 0u);  // image size, left 0 as uncompressed bitmaps may
  // Each row's padding bytes are zero; the last pixel of the last row precedes them.
  const size_t rowBytes = static_cast<size_t>(Bmp24RowBytes(size.width));
  const size_t pixelBytes = static_cast<size_t>(size.width) * 3;
  EXPECT_EQ(file.substr(file.size() - rowBytes + pixelBytes - 3, 3), "\x30\x20\x10");
  EXPECT_EQ(file.substr(file.size() - rowBytes + pixelBytes), std::string(rowBytes - pixelBytes, '\0'));
}

INSTANTIATE_TEST_SUITE_P(Widths, BmpWriterSize,
                         testing::Values(SizeCase{4, 3, 54 + 12 * 3}, SizeCase{1, 2, 54 + 4 * 2},
                                         SizeCase{2, 2, 54 + 8 * 2}, SizeCase{3, 5, 54 + 12 * 5},
                                         SizeCase{5, 1, 54 + 16}, SizeCase{800, 600, 54 + 800 * 600 * 3}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
