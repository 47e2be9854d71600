// The PNG writer and the desktop icons: every chunk's CRC holds, the image data inflates
// with zlib to filter-0 rows of the very pixels given, and each size is the window icon's
// picture.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/window_icon.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/desktop_icons.h"
#include "tools/datagen/png_writer.h"

namespace datagen {
namespace {

// Reads four bytes, most significant first, so 00 00 01 2C gives 300. The casts come before the
// shifts because a plain uint8_t would promote to signed int, and a top byte of 0x80 or more would
// not fit there. The caller makes sure at + 3 is inside the buffer.
uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// A PNG read back the plain way: its header fields and its pixels as 0xAARRGGBB.
struct ReadPng {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colourType = 0, interlace = 0;
  // Chunk types in file order, kept even for types Decode does not interpret, so a test can
  // compare the whole sequence.
  std::vector<std::string> chunks;
  std::vector<uint32_t> pixels;
};

// Walks the chunks (checking each CRC), inflates IDAT and undoes filter 0.
ReadPng Decode(const std::vector<uint8_t>& png) {
  ReadPng read;
  const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void;
  // decoding therefore goes on after a mismatch.
  EXPECT_TRUE(png.size() > 8 && std::equal(signature.begin(), signature.end(), png.begin()));
  std::vector<uint8_t> idat;
  // Twelve bytes is the smallest chunk: 4 of length, 4 of type, 4 of CRC and no data.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BigEndian(png, at);
    EXPECT_LE(at + 12 + length, png.size());
    // The expectation above only records the failure; this break keeps the reads below inside the
    // buffer.
    if (at + 12 + length > png.size()) break;
    const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
    read.chunks.push_back(type);
    // The CRC covers the type and the data but not the length field, hence the start at + 4 and
    // the 4 + length bytes.
    const uLong crc = crc32(0L, png.data() + at + 4, 4 + length);
    EXPECT_EQ(crc, BigEndian(png, at + 8 + length)) << type;
    const uint8_t* data = png.data() + at + 8;
    if (type == "IHDR") {
      read.width = BigEndian(png, at + 8);
      read.height = BigEndian(png, at + 12);
      read.depth = data[8];
      read.colourType = data[9];
      read.interlace = data[12];
    } else if (type == "IDAT") {
      // The image may be split over several IDAT chunks; joined in order they form one zlib
      // stream, so inflating waits until the loop ends.
      idat.insert(idat.end(), data, data + length);
    }
    at += 12 + length;
  }
  // Each row is one filter byte and four bytes per pixel: 21 bytes for a width of 5.
  const size_t rowBytes = 1 + 4 * static_cast<size_t>(read.width);
  std::vector<uint8_t> raw(rowBytes * read.height);
  // Goes in as the buffer's capacity and comes back as the bytes produced; a stream that is too
  // short still returns Z_OK, so the size is checked as well.
  uLongf rawSize = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
  EXPECT_EQ(rawSize, raw.size());
  for (uint32_t y = 0; y < read.height; ++y) {
    EXPECT_EQ(raw[y * rowBytes], 0) << "row " << y;
    for (uint32_t x = 0; x < read.width; ++x) {
      const uint8_t* p = &raw[y * rowBytes + 1 + 4 * x];
      // The file stores R, G, B, A; alpha moves to the top byte to match the 0xAARRGGBB input.
      read.pixels.push_back(uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  }
  return read;
}

TEST(PngWriter, WritesRgbaRowsThatReadBackExactly) {
  const int width = 5, height = 3;
  std::vector<uint32_t> pixels;
  // The four channels differ within each pixel, so swapped channels would show: the first is
  // 0x81020304.
  for (int i = 0; i < width * height; ++i) pixels.push_back(0x01020304u * static_cast<uint32_t>(i + 1) ^ 0x80000000u);
  const ReadPng read = Decode(EncodePng(pixels, width, height));
  EXPECT_EQ(read.width, 5u);
  EXPECT_EQ(read.height, 3u);
  EXPECT_EQ(read.depth, 8);
  EXPECT_EQ(read.colourType, 6);
  EXPECT_EQ(read.interlace, 0);
  EXPECT_EQ(read.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(read.pixels, pixels);
}

TEST(PngWriter, RefusesSizesThatDoNotMatchThePixels) {
  const std::vector<uint32_t> four(4, 0xFF00FF00u);
  EXPECT_TRUE(EncodePng(four, 3, 1).empty());
  EXPECT_TRUE(EncodePng(four, 0, 4).empty());
  // The product of -2 and -2 is 4, the pixel count, so comparing the product alone would let this
  // through.
  EXPECT_TRUE(EncodePng(four, -2, -2).empty());
  EXPECT_FALSE(EncodePng(four, 2, 2).empty());
}

TEST(DesktopIcons, EverySizeIsTheWindowIconsPictureInTheHicolorLayout) {
  const std::vector<DesktopIcon> icons = MakeDesktopIcons();
  ASSERT_EQ(icons.size(), kDesktopIconSizes.size());
  for (size_t i = 0; i < icons.size(); ++i) {
    const int size = kDesktopIconSizes[i];
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(icons[i].path, "hicolor/" + folder + "/apps/quellor.png");
    const ReadPng read = Decode(icons[i].png);
    EXPECT_EQ(read.width, static_cast<uint32_t>(size));
    EXPECT_EQ(read.pixels, DrawIconPicture(size)) << size;
    // Transparent corners, an opaque middle: the disc fills the square.
    EXPECT_EQ(read.pixels.front() >> 24, 0u) << size;
    // Row size / 2, column size / 2: index 528 for a size of 32.
    EXPECT_EQ(read.pixels[static_cast<size_t>(size / 2 * size + size / 2)] >> 24, 0xFFu) << size;
  }
  const WindowIconPixels window = MakeWindowIcon();
  EXPECT_EQ(DrawIconPicture(kWindowIconSize), std::vector<uint32_t>(window.begin(), window.end()));
}

TEST(DesktopIcons, ALargeIconIsTheSmallPictureScaledWithASmoothEdge) {
  const std::vector<uint32_t> large = DrawIconPicture(256);
  const WindowIconPixels small = MakeWindowIcon();
  // Each 8 × 8 block's centre holds the colour of its window-icon pixel inside the flag.
  for (int y = 10; y < 18; ++y)
    for (int x = 10; x < 26; ++x)
      EXPECT_EQ(large[static_cast<size_t>((y * 8 + 4) * 256 + x * 8 + 4)], small[static_cast<size_t>(y * 32 + x)]) << x << "," << y;
  // The disc's edge is blended, not stepped: some pixels are partly transparent.
  int partial = 0;
  // Counts alpha values from 1 to 254, neither clear nor opaque.
  for (const uint32_t pixel : large) partial += (pixel >> 24) != 0 && (pixel >> 24) != 0xFF ? 1 : 0;
  EXPECT_GT(partial, 200);
  EXPECT_TRUE(DrawIconPicture(0).empty());
}

TEST(DesktopIcons, AreWrittenBelowTheFolderGiven) {
  const quellor::test::TempWorkDir dir;
  // The icons folder does not exist yet in the fresh directory, so the writer has to create the
  // whole path.
  WriteDesktopIcons(dir.Path() / "icons");
  for (const int size : kDesktopIconSizes) {
    const std::string path = "icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/quellor.png";
    const std::string bytes = dir.ReadFile(path);
    // Byte 0 of the signature is 0x89; the letters follow it.
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << path;
  }
}

}  // namespace
}  // namespace datagen
