// Font textures on a real OpenGL context: the texture size by point size and the shrink
// to a device limit, the glyph cells and their all-or-nothing alpha, the cache files, and
// texts drawn one quad per character with line feeds and unprintable characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/gpu_states.h"
#include "engine/render/blend_mode.h"
#include "engine/render/font.h"
#include "engine/render/sprites.h"
#include "engine/render/texture.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::FramePixel;

// Colours hold alpha in the top byte, then red, green and blue, so both constants are opaque.
constexpr t4kColor kWhite = 0xFFFFFFFF;
constexpr t4kColor kBlack = 0xFF000000;

TEST(FontTextureSize, FollowsThePointSizeAndShrinksToTheDeviceLimit) {
  struct Case {
    int points;
    int limit;
    int side;
    float scale;
  };
  // The side steps up after 20 and after 40 points. A limit below the wanted side shrinks it: 48
  // points want 1024, so a limit of 512 gives side 512 and scale 512 / 1024 = 0.5. A limit of 0
  // shrinks nothing.
  const Case cases[] = {{10, 2048, 256, 1.0f}, {20, 2048, 256, 1.0f},  {21, 2048, 512, 1.0f},
                        {24, 2048, 512, 1.0f}, {40, 2048, 512, 1.0f},  {41, 2048, 1024, 1.0f},
                        {48, 2048, 1024, 1.0f}, {48, 1024, 1024, 1.0f}, {48, 512, 512, 0.5f},
                        {24, 256, 256, 0.5f},  {20, 0, 256, 1.0f}};
  for (const Case& c : cases) {
    const FontTextureSize size = ChooseFontTextureSize(c.points, c.limit);
    EXPECT_EQ(size.side, c.side) << c.points << " at " << c.limit;
    EXPECT_FLOAT_EQ(size.scale, c.scale) << c.points << " at " << c.limit;
  }
}

// The height is points × 96 × scale / 72, rounded to the nearest integer and negated: 20 × 96 / 72
// = 26.67 gives -27. In Windows font creation a negative height means the em height rather than
// the cell height.
TEST(FontCharacterHeight, IsTheNegativeEmAtNinetySixDotsRoundedLikeMulDiv) {
  EXPECT_EQ(FontCharacterHeight(20, 1.0f), -27);  // 26.67
  EXPECT_EQ(FontCharacterHeight(12, 1.0f), -16);
  EXPECT_EQ(FontCharacterHeight(10, 1.0f), -13);  // 13.33
  EXPECT_EQ(FontCharacterHeight(48, 0.5f), -32);  // 48 points at 48 dots
  EXPECT_EQ(FontCharacterHeight(9, 1.0f), -12);
}

TEST(FontRecord, StoresItsFaceCutToCapacity) {
  const std::string longFace(200, 'x');
  const t4kFont font(longFace.c_str(), 12, kFontBold);
  EXPECT_EQ(std::string(font.face), std::string(kFontFaceCapacity - 1, 'x'));
  EXPECT_EQ(font.size, 12);
  EXPECT_EQ(font.flags, kFontBold);
  // Constructing a font only records the request; texture and device stay null until Create.
  EXPECT_EQ(font.texture, nullptr);
  EXPECT_EQ(font.device, nullptr);
  const t4kFont none(nullptr, 12, 0);
  EXPECT_STREQ(none.face, "");
}

// Fixture for the drawing tests: Frame renders one frame and returns its pixels, LitBox reduces
// them to the bounds of what was drawn, and LineHeight turns glyph coordinates into screen pixels.
class Font : public quellor::test::SharedRenderDeviceTest {
protected:
  void SetUp() override {
    SharedRenderDeviceTest::SetUp();
    renderer().SetBlendMode(BM_ALPHA);
    // With filtering off, neighbouring texels are not mixed into the drawn pixels. TearDown turns
    // it on again, because the setting would otherwise carry over into later tests.
    SetTextureFiltering(false, -1);
  }
  void TearDown() override {
    SetTextureFiltering(true, -1);
    SharedRenderDeviceTest::TearDown();
  }
  // Draws one frame on black with the given drawing and returns what was presented.
  template <typename Draw>
  platform::GpuFrame Frame(Draw draw) {
    renderer().fogColor = kBlack;
    renderer().BeginFrame(true);
    draw();
    renderer().EndFrame();
    return Presented();
  }
  // The box of lit pixels of a frame: left, top, right, bottom (inclusive); all −1 when dark.
  static std::array<int, 4> LitBox(const platform::GpuFrame& frame) {
    std::array<int, 4> box = {-1, -1, -1, -1};
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        if ((FramePixel(frame, x, y) & 0xFFFFFFu) == 0) continue;
        // Rows are visited from the top, so the first lit row is the top edge and the latest is
        // the bottom; only the columns need a minimum and a maximum. Pixels lit at (5, 2) and (3,
        // 4) give 3, 2, 5, 4.
        if (box[0] < 0 || x < box[0]) box[0] = x;
        if (box[1] < 0) box[1] = y;
        box[2] = std::max(box[2], x);
        box[3] = y;
      }
    return box;
  }
  static float LineHeight(const t4kFont& font) {
    // The v span times the texture height is the cell height in texels, and dividing by the scale
    // undoes the shrink: 30 texels at scale 0.5 are 60 pixels. The first glyph can stand for the
    // font because its cells share one height, which a test below checks.
    return (font.glyphs[0].v1 - font.glyphs[0].v0) * static_cast<float>(font.textureHeight) / font.scale;
  }
};

TEST_F(Font, TextureSideFollowsThePointSize) {
  for (const auto& [points, side] : {std::pair{20, 256}, std::pair{24, 512}, std::pair{48, 1024}}) {
    t4kFont font("Verdana", points, 0);
    ASSERT_EQ(font.Create(), kFontCreated) << points;
    EXPECT_EQ(font.textureWidth, side);
    EXPECT_EQ(font.textureHeight, side);
    ASSERT_NE(font.texture, nullptr);
    EXPECT_EQ(font.texture->width, side);
    EXPECT_FLOAT_EQ(font.scale, 1.0f);
    EXPECT_EQ(font.device, &renderer());
  }
}

TEST_F(Font, ADeviceLimitHalvesTheTextureAndTheTextIsStretchedBack) {
  t4kFont full("Verdana", 48, 0);
  ASSERT_EQ(full.Create(), kFontCreated);
  const int limit = renderer().caps.maxTextureWidth;
  renderer().caps.maxTextureWidth = 512;
  t4kFont halved("Verdana", 48, 0);
  const int created = halved.Create();
  // Restored before the result is asserted: a failed ASSERT returns at once and would leave the
  // lowered limit on the renderer.
  renderer().caps.maxTextureWidth = limit;
  ASSERT_EQ(created, kFontCreated);
  EXPECT_EQ(halved.textureWidth, 512);
  EXPECT_FLOAT_EQ(halved.scale, 0.5f);

  // Rasterised at half size...
  const size_t a = 'A' - kFontFirstCharacter;
  // Texture coordinates are fractions of the side, so each width is multiplied by its own
  // texture's side to compare texels.
  const float fullCell = (full.glyphs[a].u1 - full.glyphs[a].u0) * 1024.0f;
  const float halfCell = (halved.glyphs[a].u1 - halved.glyphs[a].u0) * 512.0f;
  EXPECT_NEAR(halfCell, fullCell / 2.0f, 2.0f);
  // ...and drawn at full size.
  const auto fullBox = LitBox(Frame([&] { DrawText(full, 100, 100, kWhite, "A"); }));
  const auto halfBox = LitBox(Frame([&] { DrawText(halved, 100, 100, kWhite, "A"); }));
  // A dark frame has -1 on every edge and thus a width of 0, so two dark frames would pass the
  // comparisons below.
  ASSERT_GE(fullBox[0], 0);
  ASSERT_GE(halfBox[0], 0);
  EXPECT_NEAR(halfBox[2] - halfBox[0], fullBox[2] - fullBox[0], 4);
  EXPECT_NEAR(halfBox[3] - halfBox[1], fullBox[3] - fullBox[1], 4);
  EXPECT_NEAR(LineHeight(halved), LineHeight(full), 3.0f);
}

TEST_F(Font, GlyphCellsLieInsideTheTextureInRowsOfOneHeight) {
  t4kFont font("Courier New", 12, kFontBold);
  ASSERT_EQ(font.Create(), kFontCreated);
  const float rowHeight = font.glyphs[0].v1 - font.glyphs[0].v0;
  EXPECT_GT(rowHeight, 0.0f);
  for (const t4kGlyphCell& cell : font.glyphs) {
    EXPECT_GE(cell.u0, 0.0f);
    EXPECT_GE(cell.v0, 0.0f);
    EXPECT_LE(cell.u1, 1.0f);
    EXPECT_LE(cell.v1, 1.0f);
    EXPECT_LT(cell.u0, cell.u1);
    EXPECT_FLOAT_EQ(cell.v1 - cell.v0, rowHeight);
  }
  // Cells follow one another with one texel between them, or start a new row.
  for (size_t i = 1; i < font.glyphs.size(); ++i) {
    const t4kGlyphCell& previous = font.glyphs[i - 1];
    const t4kGlyphCell& cell = font.glyphs[i];
    // 12 points give a side of 256, so one texel is 1 / 256 in texture coordinates.
    if (cell.v0 == previous.v0)
      EXPECT_FLOAT_EQ(cell.u0, previous.u1 + 1.0f / 256.0f);
    else
      EXPECT_FLOAT_EQ(cell.u0, 0.0f);
  }
}

TEST_F(Font, AlphaIsZeroOnBlackAndFullOnLitTexels) {
  t4kFont font("Verdana", 20, kFontBold);
  ASSERT_EQ(font.Create(), kFontCreated);
  t4kTexture& texture = *font.texture;
  const platform::GpuLockedRect locked = texture.deviceTexture->Lock(0, platform::GpuLock::ReadOnly);
  ASSERT_NE(locked.bits, nullptr);
  int lit = 0;
  int grey = 0;
  for (int y = 0; y < texture.height; ++y) {
    // The pitch is the distance between rows in bytes and may exceed width × 4, so each row is
    // found through it.
    const auto* row = reinterpret_cast<const uint32_t*>(locked.bits + static_cast<ptrdiff_t>(y) * locked.pitch);
    for (int x = 0; x < texture.width; ++x) {
      const uint32_t colour = row[x] & 0xFFFFFFu;
      // The faintest grey counts as lit: 0x010101 needs alpha 0xFF, and only 0x000000 has alpha 0.
      EXPECT_EQ(row[x] >> 24, colour != 0 ? 0xFFu : 0u) << x << "," << y;
      if (colour != 0) ++lit;
      if (colour != 0 && colour != 0xFFFFFFu) ++grey;
    }
  }
  texture.deviceTexture->Unlock(0);
  // An empty texture would pass the alpha check above, so enough lit texels are required as well.
  EXPECT_GT(lit, 500);
  EXPECT_GT(grey, 50);  // the antialiasing stays in the colour
}

TEST_F(Font, CacheFilesRecordTheScaleAndEveryCell) {
  // The folder must exist before Create, which writes its cache files only into an existing one.
  std::filesystem::create_directories(dir().Path() / "Data" / "Fonts");
  t4kFont font("Courier New", 12, kFontBold);
  ASSERT_EQ(font.Create(), kFontCreated);
  // The name joins face, character height, weight and italic flag: 12 points give -16, bold 700,
  // upright 0. The italic font below, at 10 points, gives -13, 400 and 1.
  const std::string table = dir().ReadFile("Data/Fonts/Courier New_-16_700_0.dat");
  ASSERT_FALSE(table.empty());
  std::istringstream lines(table);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "1.000000");
  int count = 0;
  while (std::getline(lines, line)) {
    ASSERT_LT(count, kFontGlyphCount);
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf", &u0, &v0, &u1, &v1), 4) << line;
    const t4kGlyphCell& cell = font.glyphs[static_cast<size_t>(count)];
    EXPECT_NEAR(u0, cell.u0, 1e-9);
    EXPECT_NEAR(v0, cell.v0, 1e-9);
    EXPECT_NEAR(u1, cell.u1, 1e-9);
    EXPECT_NEAR(v1, cell.v1, 1e-9);
    // Four values of one digit and twelve decimals each, one space apart.
    EXPECT_EQ(line.size(), 4u * 14u + 3u) << line;
    ++count;
  }
  EXPECT_EQ(count, kFontGlyphCount);
  const std::string bitmap = dir().ReadFile("Data/Fonts/Courier New_-16_700_0.bmp");
  ASSERT_GE(bitmap.size(), 54u);
  EXPECT_EQ(bitmap.substr(0, 2), "BM");
  // 54 bytes are the 14-byte file header and the 40-byte information header. A row is 256 × 3 =
  // 768 bytes, a multiple of four, so no padding is added.
  EXPECT_EQ(bitmap.size(), 54u + 256u * 256u * 3u);

  t4kFont italic("Verdana", 10, kFontItalic);
  ASSERT_EQ(italic.Create(), kFontCreated);
  EXPECT_FALSE(dir().ReadFile("Data/Fonts/Verdana_-13_400_1.dat").empty());
}

TEST_F(Font, WithoutTheFontsFolderNoFileIsWrittenAndTheFontWorks) {
  t4kFont font("Courier New", 12, kFontBold);
  ASSERT_EQ(font.Create(), kFontCreated);
  EXPECT_FALSE(std::filesystem::exists(dir().Path() / "Data"));
  const auto box = LitBox(Frame([&] { EXPECT_EQ(DrawText(font, 10, 10, kWhite, "%d", 42), 1); }));
  EXPECT_GE(box[0], 10);
}

TEST_F(Font, ALineFeedDrawsTheNextCharacterOneLineBelowAtTheSameX) {
  t4kFont font("Courier New", 12, kFontBold);
  ASSERT_EQ(font.Create(), kFontCreated);
  const float line = LineHeight(font);
  EXPECT_GT(line, 12.0f);
  // Both frames are compared whole, so the line feed has to return to x = 100 and move down by
  // exactly LineHeight.
  const platform::GpuFrame both = Frame([&] { DrawText(font, 100, 100, kWhite, "A\nB"); });
  const platform::GpuFrame separate = Frame([&] {
    DrawText(font, 100, 100, kWhite, "A");
    DrawText(font, 100, 100 + line, kWhite, "B");
  });
  EXPECT_EQ(both.pixels, separate.pixels);
  const platform::GpuFrame onlyB = Frame([&] { DrawText(font, 100, 100, kWhite, "\nB"); });
  const auto box = LitBox(onlyB);
  ASSERT_GE(box[1], 0);
  // The one pixel of slack allows for the line height being cut to an integer and for rounding at
  // the edge.
  EXPECT_GE(box[1], 100 + static_cast<int>(line) - 1);
  EXPECT_GE(box[0], 99);
}

TEST_F(Font, ATabAndOtherControlCharactersAdvanceNothing) {
  t4kFont font("Verdana", 12, 0);
  ASSERT_EQ(font.Create(), kFontCreated);
  const platform::GpuFrame plain = Frame([&] { DrawText(font, 50, 50, kWhite, "AB"); });
  // The tab stands between the letters, so any advance for it would shift the B and change the
  // frame.
  const platform::GpuFrame tabbed = Frame([&] { DrawText(font, 50, 50, kWhite, "A\tB\x01\x1f"); });
  EXPECT_EQ(plain.pixels, tabbed.pixels);
  // Characters outside 32..126 are not in the table: nothing is drawn for them.
  const auto box = LitBox(Frame([&] { DrawText(font, 50, 50, kWhite, "\t\x7f\xe9\xff\r"); }));
  EXPECT_EQ(box[0], -1);
}

TEST_F(Font, TextTakesTheColourItIsDrawnIn) {
  t4kFont font("Verdana", 20, kFontBold);
  ASSERT_EQ(font.Create(), kFontCreated);
  const platform::GpuFrame frame = Frame([&] { DrawText(font, 20, 20, 0xFFFFA800, "%s", "88:88"); });
  int lit = 0;
  for (const uint32_t pixel : frame.pixels) {
    if ((pixel & 0xFFFFFFu) == 0) continue;
    ++lit;
    // On black, every blend of this colour keeps blue at 0 and red at or above green; at half
    // strength 0xFF and 0xA8 become about 0x7F and 0x54.
    EXPECT_EQ(pixel & 0xFFu, 0u);
    EXPECT_GE((pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu);
  }
  EXPECT_GT(lit, 100);
  // The text lies where it was asked for.
  const auto box = LitBox(frame);
  EXPECT_GE(box[0], 19);
  EXPECT_GE(box[1], 19);
  EXPECT_LT(box[3], 20 + 40);
}

TEST_F(Font, DrawsAndStaysWithinItsBufferForAnOverlongText) {
  t4kFont font("Verdana", 10, 0);
  ASSERT_EQ(font.Create(), kFontCreated);
  const std::string longText(10000, 'W');
  const auto box = LitBox(Frame([&] { EXPECT_EQ(DrawText(font, 0, 0, kWhite, "%s", longText.c_str()), 1); }));
  EXPECT_GE(box[2], kWidth - 20);
}

TEST_F(Font, WithoutADeviceNothingIsDrawn) {
  t4kFont font("Verdana", 12, 0);
  // Before Create the font has no device, and DrawText reports this with 0 instead of 1.
  const auto box = LitBox(Frame([&] { EXPECT_EQ(DrawText(font, 10, 10, kWhite, "never"), 0); }));
  EXPECT_EQ(box[0], -1);
  ASSERT_EQ(font.Create(), kFontCreated);
  font.Release();
  EXPECT_EQ(font.device, nullptr);
  EXPECT_EQ(font.texture, nullptr);
  EXPECT_EQ(DrawText(font, 10, 10, kWhite, "never"), 0);
  font.Release();  // a second release changes nothing
}

TEST_F(Font, AnUnknownFaceStillMakesAFont) {
  t4kFont font("Quite Unheard Of Sans", 14, kFontBold);
  ASSERT_EQ(font.Create(), kFontCreated);
  const auto box = LitBox(Frame([&] { DrawText(font, 10, 10, kWhite, "Hi"); }));
  EXPECT_GE(box[0], 9);
  // Making it again replaces the texture it held.
  ASSERT_EQ(font.Create(), kFontCreated);
  EXPECT_NE(font.texture, nullptr);
}

}  // namespace

namespace {

// A font outliving the device it was made on gives nothing back to the device that
// replaced it, and is made again on the new one.
TEST(FontAcrossDevices, AReleaseAfterTheDeviceWentTouchesNothing) {
  quellor::test::TempWorkDir dir;
  t4kFont font("Verdana", 12, kFontBold);
  {
    quellor::test::RenderDevice first(320, 240, 32);
    ASSERT_TRUE(first.ModeSet());
    ASSERT_EQ(font.Create(), kFontCreated);
  }
  // The first device is destroyed by now and the font was not released before it, so the texture
  // that Create made went with that device. The release below must not hand it to the second one.
  quellor::test::RenderDevice second(320, 240, 32);
  ASSERT_TRUE(second.ModeSet());
  t4kTexture* other = second.Renderer().NewTexture();
  ASSERT_TRUE(other->Create(8, 8, platform::PixelFormat::A8R8G8B8, 1));
  // The count is raised by hand so that a stray release would show as a drop from 1 to 0.
  ++other->refCount;
  font.Release();
  EXPECT_EQ(font.texture, nullptr);
  EXPECT_EQ(other->refCount, 1);  // the new device's textures are left alone
  ASSERT_EQ(font.Create(), kFontCreated);
  EXPECT_EQ(font.device, &second.Renderer());
  font.Release();
  second.Renderer().ReleaseTexture(other);
}

}  // namespace
