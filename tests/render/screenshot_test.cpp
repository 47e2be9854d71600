// Screenshots: the numbering around existing files, the file layout for the display's
// size, and a 16-bit mode still written as a 24-bit file through the format's unpacking.
#include "engine/render/screenshot.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/image_loader.h"
#include "engine/render/sprites.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::RenderDevice;
using quellor::test::TempWorkDir;

// One presented frame: the top half in one colour, the bottom half in another.
void PresentTwoHalves(t4kRenderer& renderer, t4kColor top, t4kColor bottom) {
  // Only the top half is drawn. The bottom half is whatever BeginFrame(true) leaves there, which
  // is the fog colour, so fogColor must be set first.
  renderer.fogColor = bottom;
  renderer.BeginFrame(true);
  DrawSprite(0, 0, renderer.screenWidth, renderer.screenHeight / 2, top, nullptr);
  renderer.EndFrame();
}

// The 32-bit little-endian field at offset.
uint32_t Field(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  // Bytes are taken from the highest down, so 36 00 00 00 gives 0x36 = 54. The cast to uint8_t
  // keeps a byte of 0x80 or more from being sign-extended into the higher bits. Four bytes must
  // exist from offset on.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
  return value;
}

class Screenshots : public quellor::test::SharedRenderDeviceTest {};

TEST_F(Screenshots, NumberingResumesAfterTheFilesPresent) {
  struct NumberCase {
    std::vector<const char*> present;
    std::vector<const char*> written;  // by three screenshots in a row
  };
  // Each shot takes the lowest free number above the last one: with only 01 present, 00 is filled
  // first and 01 is then jumped. The last case shows that a lower-case name occupies its number
  // too.
  const NumberCase cases[] = {
      {{}, {"Screen00.BMP", "Screen01.BMP", "Screen02.BMP"}},
      {{"Screen00.BMP", "Screen01.BMP"}, {"Screen02.BMP", "Screen03.BMP", "Screen04.BMP"}},
      {{"Screen01.BMP"}, {"Screen00.BMP", "Screen02.BMP", "Screen03.BMP"}},
      {{"screen00.bmp", "Screen02.BMP"}, {"Screen01.BMP", "Screen03.BMP", "Screen04.BMP"}},
  };
  PresentTwoHalves(renderer(), 0xFFFFFFFF, 0xFF000000);
  for (const NumberCase& numbering : cases) {
    // A fresh folder and a fresh counter per case keep the files and numbers of one case out of
    // the next.
    const TempWorkDir folder;
    for (const char* name : numbering.present) folder.WriteFile(name, "keep");
    t4kScreenshots shots;
    for (const char* name : numbering.written) {
      EXPECT_EQ(shots.Take(renderer()), 1);
      // 54 is the 14-byte file header plus the 40-byte info header, followed by three bytes per
      // pixel.
      EXPECT_EQ(folder.ReadFile(name).size(), 54u + kWidth * kHeight * 3u) << name;
    }
    for (const char* name : numbering.present) EXPECT_EQ(folder.ReadFile(name), "keep") << name;
  }
}

TEST_F(Screenshots, ThreeDigitNumbersFollow99) {
  // The files are empty, yet each still uses up its number. %02d is a minimum width, so the number
  // after 99 simply grows to three digits.
  for (int n = 0; n < 100; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "Screen%02d.BMP", n);
    dir().WriteFile(name, "");
  }
  PresentTwoHalves(renderer(), 0xFFFFFFFF, 0xFF000000);
  t4kScreenshots shots;
  EXPECT_EQ(shots.Take(renderer()), 1);
  EXPECT_FALSE(dir().ReadFile("Screen100.BMP").empty());
  EXPECT_EQ(shots.NextNumber(), 101);
}

TEST_F(Screenshots, TheFileHoldsTheFrameBottomRowFirst) {
  PresentTwoHalves(renderer(), 0xFF102030, 0xFFA0B0C0);
  g_renderer = &renderer();
  ASSERT_EQ(TakeScreenshot(), 1);
  const std::string file = dir().ReadFile("Screen00.BMP");
  ASSERT_EQ(file.size(), 54u + kWidth * kHeight * 3u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(Field(file, 2), file.size());  // the whole file's size
  EXPECT_EQ(Field(file, 10), 54u);
  EXPECT_EQ(Field(file, 14), 40u);
  EXPECT_EQ(Field(file, 18), static_cast<uint32_t>(kWidth));
  EXPECT_EQ(Field(file, 22), static_cast<uint32_t>(kHeight));
  EXPECT_EQ(Field(file, 26), 1u | 24u << 16);
  EXPECT_EQ(file.substr(54, 3), "\xC0\xB0\xA0");  // the bottom row comes first
  EXPECT_EQ(file.substr(file.size() - 3), "\x30\x20\x10");
}

TEST_F(Screenshots, ANameTakenByAFolderIsSkipped) {
  PresentTwoHalves(renderer(), 0xFFFFFFFF, 0xFF000000);
  std::filesystem::create_directory(dir().Path() / "Screen00.BMP");
  std::filesystem::create_directory(dir().Path() / "Screen01.BMP");
  t4kScreenshots shots;
  EXPECT_EQ(shots.Take(renderer()), 1);
  EXPECT_EQ(dir().ReadFile("Screen02.BMP").size(), 54u + kWidth * kHeight * 3u);
}

TEST(ScreenshotModes, An800x600SixteenBitScreenGivesATwentyFourBitFile) {
  const TempWorkDir dir;
  RenderDevice device(800, 600, 16);
  ASSERT_TRUE(device.ModeSet());
  t4kScreenshots shots;
  // A shot without a presented frame returns 0 and uses up no number, so the next one is still
  // Screen00.
  EXPECT_EQ(shots.Take(device.Renderer()), 0);  // nothing presented yet
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Screen00.BMP"));
  PresentTwoHalves(device.Renderer(), 0xFF3F7FBF, 0xFFFFFFFF);
  EXPECT_EQ(shots.Take(device.Renderer()), 1);
  const std::string file = dir.ReadFile("Screen00.BMP");
  ASSERT_EQ(file.size(), 54u + 800u * 600u * 3u);
  EXPECT_EQ(static_cast<uint8_t>(file[28]), 24);
  // The top row, last in the file, is 0x3F7FBF held in R5G6B5: 0x38, 0x7C, 0xB8.
  EXPECT_EQ(file.substr(file.size() - 3), "\xB8\x7C\x38");
  ImageLoader image;
  ASSERT_TRUE(image.LoadBytes({reinterpret_cast<const uint8_t*>(file.data()), file.size()}, "Screen00.BMP"));
  EXPECT_EQ(image.width, 800);
  // Row 599 is the bottom one, as the loader counts rows from the top. Five bits of white are 31,
  // and 31 << 3 is 0xF8.
  EXPECT_EQ(image.Pixel(0, 599)[0], 0xF8);  // white with the low bits gone
}

}  // namespace
