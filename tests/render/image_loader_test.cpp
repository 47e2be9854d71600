// ImageLoader against bitmap files built byte by byte: the layouts it reads, and every
// malformed header refused with its log line and nothing read past the end.
#include "engine/render/image_loader.h"

#include <gtest/gtest.h>

#include "engine/core/file.h"
#include "tests/render/bitmap_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::Bgr;
using quellor::test::BitmapBytes;
using quellor::test::GradientPixels;
using quellor::test::TempWorkDir;

// Returns a view, not a copy, so the string must outlive the span.
std::span<const uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Expects the image to equal the gradient of GradientPixels.
void ExpectGradient(const ImageLoader& image, int width, int height) {
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  // Three bytes per pixel and no row padding in memory: 5 × 3 pixels make 45 bytes.
  ASSERT_EQ(image.pixels.size(), static_cast<size_t>(width * height * 3));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = image.Pixel(x, y);
      ASSERT_EQ(pixel[0], x) << x << "," << y;
      ASSERT_EQ(pixel[1], y) << x << "," << y;
      ASSERT_EQ(pixel[2], x + y) << x << "," << y;
    }
}

struct LayoutCase {
  const char* what;
  BitmapBytes layout;
};

class ImageLoaderLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ImageLoaderLayout, ReadsTheRowsTopToBottom) {
  const TempWorkDir dir;
  const BitmapBytes& layout = GetParam().layout;
  // A negative height marks rows stored top first, and the loader is expected to report it as
  // positive: -4 gives 4 rows.
  const int rows = layout.height < 0 ? -layout.height : layout.height;
  // GradientPixels lists its rows from the top, and Build turns them over when the height is
  // positive, so the expected image is the same for both orders.
  const std::string file = layout.Build(GradientPixels(layout.width, rows));
  ImageLoader image;
  ASSERT_TRUE(image.LoadBytes(AsBytes(file), "case.bmp"));
  ExpectGradient(image, layout.width, rows);
  // The log is read from the test's own temporary directory, and accepting a file must add nothing
  // to it.
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), "");
}

// Everything but the size keeps the defaults of BitmapBytes: 24 bits, uncompressed, padded rows.
BitmapBytes Layout(int width, int height) {
  BitmapBytes layout;
  layout.width = width;
  layout.height = height;
  return layout;
}

// Takes the layout by value, so the caller's stays unchanged. With 68 and 10 the pixels start at
// 14 + 40 + 68 + 10 = 132, so a reader that assumed 54 would fail.
BitmapBytes WithGap(BitmapBytes layout, uint32_t extraHeader, uint32_t gap) {
  layout.extraHeader = extraHeader;
  layout.gap = gap;
  return layout;
}

// The parameter names use the index because gtest accepts only letters, digits and underscores
// there, and the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, ImageLoaderLayout,
    testing::Values(LayoutCase{"rows of whole words", Layout(4, 3)},
                    LayoutCase{"rows padded from 9 to 12 bytes", Layout(3, 2)},
                    LayoutCase{"rows padded from 15 to 16 bytes", Layout(5, 4)},
                    LayoutCase{"one pixel", Layout(1, 1)},
                    LayoutCase{"top-down rows", Layout(3, -4)},
                    LayoutCase{"larger header and a gap before the pixels", WithGap(Layout(3, 3), 68, 10)}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return "Case" + std::to_string(info.index); });

// A palette whose entry i is blue i, green 255 − i, red i / 2.
std::vector<Bgr> RampPalette() {
  std::vector<Bgr> palette;
  for (int i = 0; i < 256; ++i)
    palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
  return palette;
}

TEST(ImageLoader, PaletteIndicesAbove127ShowTheirColours) {
  const TempWorkDir dir;
  BitmapBytes layout = Layout(3, 2);  // index rows of 3 bytes padded to 4
  layout.bitCount = 8;
  // The values sit on both sides of the step from 127 to 128, where an index read as a signed char
  // turns negative.
  const std::vector<uint8_t> indices = {0, 127, 128, 200, 254, 255};
  const std::string file = layout.Build({}, indices, RampPalette());
  ImageLoader image;
  ASSERT_TRUE(image.LoadBytes(AsBytes(file), "palette.bmp"));
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  for (int i = 0; i < 6; ++i) {
    // Pixel i lies in column i % 3 and row i / 3, so i = 4 is (1, 1) with index 254: blue 254,
    // green 1, red 127.
    const uint8_t* pixel = image.Pixel(i % 3, i / 3);
    EXPECT_EQ(pixel[0], indices[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(pixel[1], 255 - indices[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(pixel[2], indices[static_cast<size_t>(i)] / 2) << i;
  }
}

TEST(ImageLoader, AShortPaletteIsFollowedByThePixelsAndOtherIndicesReadBlack) {
  const TempWorkDir dir;
  // With a zero offset in the header the loader has to find the pixels right behind the palette,
  // at 54 + 2 × 4 = 62, which is also the offset stated in the other round.
  for (const bool zeroOffset : {false, true}) {
    BitmapBytes layout = Layout(4, 1);
    layout.bitCount = 8;
    layout.coloursUsed = 2;
    layout.zeroDataOffset = zeroOffset;
    const std::string file = layout.Build({}, {0, 1, 2, 255}, {{10, 20, 30}, {40, 50, 60}});
    ImageLoader image;
    ASSERT_TRUE(image.LoadBytes(AsBytes(file), "short.bmp")) << zeroOffset;
    // Indices 0 and 1 take the two palette entries; 2 and 255 lie beyond them and become black.
    const std::vector<uint8_t> expected = {10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(image.pixels, expected) << zeroOffset;
  }
}

TEST(ImageLoader, ReadsAFileThroughTheFileLayerFromItsPosition) {
  const TempWorkDir dir;
  dir.WriteFile("Data/Pic.bmp", Layout(5, 3).Build(GradientPixels(5, 3)));
  // The name differs from the written one in case and separator, so the open also relies on the
  // file layer to match them.
  const t4kFileHandle file(t4kFileOpen("DATA\\pic.BMP", "rb"));
  ASSERT_NE(file, nullptr);
  ImageLoader image;
  ASSERT_TRUE(image.Load(file.get()));
  ExpectGradient(image, 5, 3);
}

TEST(ImageLoader, NoFileIsRefusedSilently) {
  const TempWorkDir dir;
  ImageLoader image;
  EXPECT_FALSE(image.Load(nullptr));
  t4kFile closed;
  EXPECT_FALSE(image.Load(&closed));
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), "");
}

// One broken file and the complete log text its refusal must leave.
struct MalformedCase {
  const char* what;
  std::string bytes;
  const char* logLine;
};

// Replaces the 32-bit little-endian field at offset.
std::string WithField(std::string bytes, size_t offset, uint32_t value, int size = 4) {
  // The low byte goes first. The bit count at offset 28 needs size 2, since four bytes would run
  // into the compression field at 30.
  for (int i = 0; i < size; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// The patched offsets follow the order in which Build writes the headers: pixel data offset at 10,
// information header size at 14, width at 18, height at 22, bit count at 28, compression at 30.
std::vector<MalformedCase> MalformedCases() {
  const std::string good = Layout(3, 2).Build(GradientPixels(3, 2));  // 54 + 2 × 12 bytes
  BitmapBytes eightBit = Layout(4, 4);
  eightBit.bitCount = 8;
  // The full palette takes 256 × 4 = 1024 bytes, so the pixels start at 1078. An offset of 100
  // therefore falls inside the palette, and a cut after 154 bytes leaves 25 entries.
  const std::string good8 = eightBit.Build({}, std::vector<uint8_t>(16, 1), RampPalette());
  // Without padding the two rows take 18 bytes instead of 24, so the file ends at 72 bytes instead
  // of 78.
  BitmapBytes unpadded = Layout(3, 2);
  unpadded.padRows = false;
  return {
      {"empty file", "", "ImageLoader: [bad.bmp] - isn't BMP\n"},
      {"other magic", "PK" + good.substr(2), "ImageLoader: [bad.bmp] - isn't BMP\n"},
      {"header cut short", good.substr(0, 53), "ImageLoader: [bad.bmp] - BMP header is truncated\n"},
      {"run-length compressed", WithField(good, 30, 1),
       "ImageLoader: [bad.bmp] - compressed BMP is not supported\n"},
      {"16 bits", WithField(good, 28, 16, 2), "ImageLoader: [bad.bmp] - 16-bit BMP is not supported\n"},
      {"32 bits", WithField(good, 28, 32, 2), "ImageLoader: [bad.bmp] - 32-bit BMP is not supported\n"},
      {"4 bits", WithField(good, 28, 4, 2), "ImageLoader: [bad.bmp] - 4-bit BMP is not supported\n"},
      {"1 bit", WithField(good, 28, 1, 2), "ImageLoader: [bad.bmp] - 1-bit BMP is not supported\n"},
      {"zero width", WithField(good, 18, 0), "ImageLoader: [bad.bmp] - BMP size 0x2 is not supported\n"},
      {"negative width", WithField(good, 18, static_cast<uint32_t>(-3)),
       "ImageLoader: [bad.bmp] - BMP size -3x2 is not supported\n"},
      {"zero height", WithField(good, 22, 0), "ImageLoader: [bad.bmp] - BMP size 3x0 is not supported\n"},
      {"most negative height", WithField(good, 22, 0x80000000u),
       "ImageLoader: [bad.bmp] - BMP size 3x-2147483648 is not supported\n"},
      {"last row cut by one byte", good.substr(0, good.size() - 1),
       "ImageLoader: [bad.bmp] - BMP of 3x2 does not fit the file\n"},
      {"rows stored without padding", unpadded.Build(GradientPixels(3, 2)),
       "ImageLoader: [bad.bmp] - BMP of 3x2 does not fit the file\n"},
      {"height larger than the rows", WithField(good, 22, 3),
       "ImageLoader: [bad.bmp] - BMP of 3x3 does not fit the file\n"},
      {"size overflowing 32 bits", WithField(WithField(good, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF),
       "ImageLoader: [bad.bmp] - BMP of 2147483647x2147483647 does not fit the file\n"},
      {"palette cut short", good8.substr(0, 54 + 100), "ImageLoader: [bad.bmp] - BMP palette is truncated\n"},
      {"data offset past the end", WithField(good, 10, 5000),
       "ImageLoader: [bad.bmp] - BMP pixel data offset 5000 is out of place\n"},
      {"data offset inside the header", WithField(good, 10, 20),
       "ImageLoader: [bad.bmp] - BMP pixel data offset 20 is out of place\n"},
      {"data offset inside the palette", WithField(good8, 10, 100),
       "ImageLoader: [bad.bmp] - BMP pixel data offset 100 is out of place\n"},
      {"core header of 12 bytes", WithField(good, 14, 12),
       "ImageLoader: [bad.bmp] - BMP information header of 12 bytes is not supported\n"},
      {"information header past the end", WithField(good, 14, 0xFFFFFFF0u),
       "ImageLoader: [bad.bmp] - BMP information header of 4294967280 bytes is not supported\n"},
  };
}

TEST(ImageLoader, MalformedFilesAreRefusedWithTheirLogLine) {
  for (const MalformedCase& malformed : MalformedCases()) {
    // A fresh directory per case means a fresh log, so the comparison below can demand exactly one
    // line.
    const TempWorkDir dir;
    // An exact-size heap copy, so any read past the end is caught by the sanitizers.
    const std::vector<uint8_t> bytes(malformed.bytes.begin(), malformed.bytes.end());
    ImageLoader image;
    // These stand for leftovers of an earlier image, so the checks below prove that a refusal
    // clears the loader.
    image.width = 9;
    image.pixels.assign(5, 1);
    EXPECT_FALSE(image.LoadBytes(bytes, "bad.bmp")) << malformed.what;
    EXPECT_EQ(image.width, 0) << malformed.what;
    EXPECT_EQ(image.height, 0) << malformed.what;
    EXPECT_TRUE(image.pixels.empty()) << malformed.what;
    EXPECT_EQ(dir.ReadFile("t4klog.txt"), malformed.logLine) << malformed.what;
  }
}

}  // namespace
