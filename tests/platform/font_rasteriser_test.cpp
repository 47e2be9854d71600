// The TrueType rasteriser on the installed fonts: Windows faces map to installed
// families, unknown faces still give a font, cells are measured like GDI's text extent,
// characters draw white on an opaque black cell and are clipped to the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/font_rasteriser.h"

namespace {

using platform::CharExtent;
using platform::FontRasteriser;
using platform::PixelTarget;

// A black pixel buffer with a target over it.
struct Canvas {
  Canvas(int width, int height) : pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {
    target = PixelTarget{pixels.data(), width, height, width};
  }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * target.width + x)]; }
  // The sum of the blue channel over the buffer: how much ink was laid down.
  int Coverage() const {
    int sum = 0;
    for (const uint32_t pixel : pixels) sum += static_cast<int>(pixel & 0xFFu);
    return sum;
  }
  std::vector<uint32_t> pixels;
  PixelTarget target;
};

std::unique_ptr<FontRasteriser> OpenFace(const char* face, int height = -16, bool bold = false) {
  return FontRasteriser::Open(face, height, bold, false);
}

TEST(FontAlias, WindowsFacesNameInstalledFamiliesWhateverTheirCase) {
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {{"SF Digital Readout", "DSEG14 Classic"}, {"Impact", "Bebas Neue"},
                        {"IMPACT", "Bebas Neue"},                 {"courier new", "Liberation Mono"},
                        {"Verdana", "DejaVu Sans"},               {"Zeroes", "DejaVu Sans Mono"}};
  for (const Case& c : cases) EXPECT_EQ(platform::FontFamilyAlias(c.face), c.family) << c.face;
  EXPECT_TRUE(platform::FontFamilyAlias("Courier").empty());
  EXPECT_TRUE(platform::FontFamilyAlias("").empty());
}

// The ink of one character drawn at (0, 0) of a cell-sized canvas.
Canvas DrawOne(const FontRasteriser& font, char character) {
  const CharExtent cell = font.Measure(character);
  Canvas canvas(std::max(1, cell.cx), std::max(1, cell.cy));
  font.Draw(character, 0, 0, canvas.target);
  return canvas;
}

// The brightest blue value inside a character's outline segments (the middle two fifths
// of the cell's width, between 15 and 85 hundredths of its height), where a
// fourteen-segment zero's diagonal and a slash run and a seven-segment zero is hollow.
int InteriorInk(const Canvas& canvas) {
  const int w = canvas.target.width, h = canvas.target.height;
  int brightest = 0;
  for (int y = h * 15 / 100; y < h * 85 / 100; ++y)
    for (int x = (w * 3 + 9) / 10; x < w * 7 / 10; ++x)
      brightest = std::max(brightest, static_cast<int>(canvas.At(x, y) & 0xFFu));
  return brightest;
}

TEST(FontRasteriser, TheReadoutsDigitsComeFromTheSevenSegmentFaceAndTheRestFromTheFourteen) {
  EXPECT_EQ(platform::FontDigitFamilyAlias("SF Digital Readout"), "DSEG7 Classic");
  EXPECT_EQ(platform::FontDigitFamilyAlias("sf digital readout"), "DSEG7 Classic");
  EXPECT_TRUE(platform::FontDigitFamilyAlias("Impact").empty());
  const std::unique_ptr<FontRasteriser> readout = OpenFace("SF Digital Readout", -27, true);
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->FamilyName(), "DSEG14 Classic");
  EXPECT_EQ(readout->DigitFamilyName(), "DSEG7 Classic");
  const std::unique_ptr<FontRasteriser> impact = OpenFace("Impact", -27, true);
  ASSERT_NE(impact, nullptr);
  EXPECT_TRUE(impact->DigitFamilyName().empty());
  // The zero is hollow (no diagonal to read as a five); the slash crosses the middle.
  EXPECT_EQ(InteriorInk(DrawOne(*readout, '0')), 0);
  EXPECT_GT(InteriorInk(DrawOne(*readout, '/')), 128);
  const std::unique_ptr<FontRasteriser> fourteen = OpenFace("DSEG14 Classic", -16, true);
  ASSERT_NE(fourteen, nullptr);
  EXPECT_GT(InteriorInk(DrawOne(*fourteen, '0')), 128) << "the fault the seven-segment digits mend";
  EXPECT_GT(DrawOne(*readout, '8').Coverage(), DrawOne(*readout, '0').Coverage());
  // The two faces share one design: every digit is as wide as the fourteen-segment ones.
  for (const char digit : {'0', '1', '5', '9'}) EXPECT_EQ(readout->Measure(digit).cx, readout->Measure('A').cx) << digit;
}

TEST(FontRasteriser, EveryAliasOpensItsInstalledFamily) {
  for (const char* face : {"SF Digital Readout", "Impact", "Courier New", "Verdana", "Zeroes"}) {
    const std::unique_ptr<FontRasteriser> font = OpenFace(face, -27, true);
    ASSERT_NE(font, nullptr) << face;
    EXPECT_EQ(font->FamilyName(), std::string(platform::FontFamilyAlias(face))) << face;
  }
}

TEST(FontRasteriser, AnUnknownFaceStillGivesAFontThatDraws) {
  const std::unique_ptr<FontRasteriser> font = OpenFace("No Such Face Anywhere 42");
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->FamilyName().empty());
  Canvas canvas(64, 64);
  font->Draw('A', 0, 0, canvas.target);
  EXPECT_GT(canvas.Coverage(), 0);
}

TEST(FontRasteriser, CellsAreTheAdvanceAndTheFullLineHeight) {
  const std::unique_ptr<FontRasteriser> sans = OpenFace("Verdana");
  ASSERT_NE(sans, nullptr);
  // An em of 16 pixels: the line (ascent plus descent) is taller than the em.
  EXPECT_GT(sans->LineHeight(), 16);
  EXPECT_LT(sans->LineHeight(), 24);
  const CharExtent w = sans->Measure('W');
  const CharExtent i = sans->Measure('i');
  EXPECT_EQ(w.cy, sans->LineHeight());
  EXPECT_EQ(i.cy, sans->LineHeight());
  EXPECT_GT(w.cx, i.cx);
  EXPECT_GT(sans->Measure(' ').cx, 0);

  const std::unique_ptr<FontRasteriser> mono = OpenFace("Courier New");
  ASSERT_NE(mono, nullptr);
  const int advance = mono->Measure('M').cx;
  EXPECT_GT(advance, 0);
  for (const char c : {'i', '.', ' ', '~'}) EXPECT_EQ(mono->Measure(c).cx, advance) << c;
}

TEST(FontRasteriser, TheDigitalReadoutsStandInKeepsItsLineSpacing) {
  // Its digits fill the em, so it is set at six tenths of it: 16 pixels for 27.
  const std::unique_ptr<FontRasteriser> readout = OpenFace("SF Digital Readout", -27, true);
  ASSERT_NE(readout, nullptr);
  EXPECT_NEAR(readout->LineHeight(), 16, 1);
  const int digit = readout->Measure('0').cx;
  for (const char c : {'1', '5', '8', '9', '/'}) EXPECT_EQ(readout->Measure(c).cx, digit) << c;
}

TEST(FontRasteriser, APointWithNoAdvanceGetsACellOfItsOwn) {
  const std::unique_ptr<FontRasteriser> readout = OpenFace("SF Digital Readout", -27, true);
  ASSERT_NE(readout, nullptr);
  const CharExtent point = readout->Measure('.');
  EXPECT_GT(point.cx, 2);
  EXPECT_LT(point.cx, readout->Measure('0').cx);
  Canvas canvas(32, 32);
  readout->Draw('.', 10, 0, canvas.target);
  int inside = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if ((canvas.At(x, y) & 0xFFu) == 0) continue;
      EXPECT_GE(x, 10) << "ink left of the cell at " << x << "," << y;
      EXPECT_LT(x, 10 + point.cx) << "ink right of the cell at " << x << "," << y;
      ++inside;
    }
  EXPECT_GE(inside, 4);  // a 2 × 2 point at this size
}

TEST(FontRasteriser, APositiveHeightIsTheWholeCell) {
  const std::unique_ptr<FontRasteriser> font = OpenFace("Verdana", 20);
  ASSERT_NE(font, nullptr);
  EXPECT_NEAR(font->LineHeight(), 20, 1);
}

TEST(FontRasteriser, DrawsWhiteOnAnOpaqueBlackCell) {
  const std::unique_ptr<FontRasteriser> font = OpenFace("Verdana", -24);
  ASSERT_NE(font, nullptr);
  Canvas canvas(64, 64);
  const CharExtent cell = font->Measure('H');
  font->Draw('H', 4, 4, canvas.target);
  int white = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t pixel = canvas.At(x, y);
      const bool inside = x >= 4 && x < 4 + cell.cx && y >= 4 && y < 4 + cell.cy;
      if (!inside) continue;
      EXPECT_EQ(pixel >> 24, 0xFFu) << x << "," << y;
      // Grey levels only: red, green and blue alike.
      EXPECT_EQ((pixel >> 16) & 0xFFu, pixel & 0xFFu);
      EXPECT_EQ((pixel >> 8) & 0xFFu, pixel & 0xFFu);
      if ((pixel & 0xFFu) == 0xFFu) ++white;
    }
  }
  EXPECT_GT(white, 10);
  // Outside the cell nothing was touched.
  EXPECT_EQ(canvas.At(63, 63), 0u);
}

TEST(FontRasteriser, BoldLaysDownMoreInkThanRegular) {
  const std::unique_ptr<FontRasteriser> regular = OpenFace("Verdana", -24, false);
  const std::unique_ptr<FontRasteriser> bold = OpenFace("Verdana", -24, true);
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(bold, nullptr);
  Canvas thin(64, 64);
  Canvas thick(64, 64);
  regular->Draw('H', 0, 0, thin.target);
  bold->Draw('H', 0, 0, thick.target);
  EXPECT_GT(thick.Coverage(), thin.Coverage() * 11 / 10);
}

TEST(FontRasteriser, ItalicSlantsWhenAsked) {
  const std::unique_ptr<FontRasteriser> upright = FontRasteriser::Open("Verdana", -32, false, false);
  const std::unique_ptr<FontRasteriser> italic = FontRasteriser::Open("Verdana", -32, false, true);
  ASSERT_NE(upright, nullptr);
  ASSERT_NE(italic, nullptr);
  Canvas a(64, 64);
  Canvas b(64, 64);
  upright->Draw('l', 8, 8, a.target);
  italic->Draw('l', 8, 8, b.target);
  EXPECT_NE(a.pixels, b.pixels);
}

TEST(FontRasteriser, DrawingIsClippedToTheTarget) {
  const std::unique_ptr<FontRasteriser> font = OpenFace("Verdana", -40);
  ASSERT_NE(font, nullptr);
  // A target smaller than one character, drawn at every awkward pen position.
  Canvas canvas(8, 8);
  for (const int at : {-30, -5, 0, 5, 7, 8, 100}) {
    font->Draw('W', at, at, canvas.target);
    font->Draw('W', at, -at, canvas.target);
  }
  EXPECT_GT(canvas.Coverage(), 0);
  // A target without pixels or with a pitch below its width is left alone.
  font->Draw('W', 0, 0, PixelTarget{nullptr, 8, 8, 8});
  Canvas narrow(8, 8);
  font->Draw('W', 0, 0, PixelTarget{narrow.pixels.data(), 8, 8, 4});
  EXPECT_EQ(narrow.Coverage(), 0);
}

}  // namespace
