// The HUD's generated pictures, read back by the game's bitmap reader: every file is in
// the data set under its exact name, 256 × 256, alpha pictures match their pictures, and
// the shapes lie where the HUD draws over them: the dial's scale on the needle's arc,
// the readouts' window, the needle along angle zero, the panel's slots.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/image_loader.h"
#include "tests/tools/datagen/small_set.h"
#include "tools/datagen/hud_images.h"

namespace datagen {
namespace {

using test::SmallSet;

constexpr const char* kHudFiles[] = {"Data/Images/UI/sp-shadow.bmp", "Data/Images/UI/sp-add.bmp",
                                     "Data/Images/UI/sp-needle.bmp", "Data/Images/UI/sp-needle_a.bmp",
                                     "Data/Images/UI/PAnel.bmp",     "Data/Images/UI/Panel_a.bmp"};

// A generated file read as the game reads bitmaps; empty when missing or unreadable.
ImageLoader ReadGenerated(const std::string& path) {
  ImageLoader image;
  const DataFile* file = SmallSet().files.Find(path);
  if (file != nullptr) image.LoadBytes(file->bytes, path.c_str());
  return image;
}

// The brightest channel of a pixel.
int Brightness(const ImageLoader& image, int x, int y) {
  const uint8_t* p = image.Pixel(x, y);
  return std::max({p[0], p[1], p[2]});
}

// The brightest pixel within a few pixels of a point.
int BrightnessNear(const ImageLoader& image, float x, float y, int reach) {
  int best = 0;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      best = std::max(best, Brightness(image, static_cast<int>(x) + dx, static_cast<int>(y) + dy));
  return best;
}

TEST(HudImages, EveryFileIsABitmapOfTheHudsSize) {
  for (const char* path : kHudFiles) {
    const ImageLoader image = ReadGenerated(path);
    EXPECT_EQ(image.width, kHudImageSide) << path;
    EXPECT_EQ(image.height, kHudImageSide) << path;
  }
  // Each is stored under the name exactly as the HUD spells it, letter case included.
  for (const char* path : kHudFiles) {
    const DataFile* file = SmallSet().files.Find(path);
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(file->path, path);
  }
}

TEST(HudImages, AlphaPicturesMatchTheirPictures) {
  for (const auto& [picture, alpha] : {std::pair{Needle(), "needle"}, std::pair{Panel(), "panel"}}) {
    EXPECT_EQ(picture.alpha.Width(), picture.colour.Width()) << alpha;
    EXPECT_EQ(picture.alpha.Height(), picture.colour.Height()) << alpha;
  }
  const ImageLoader needle = ReadGenerated("Data/Images/UI/sp-needle.bmp");
  const ImageLoader needleAlpha = ReadGenerated("Data/Images/UI/sp-needle_a.bmp");
  EXPECT_EQ(needleAlpha.width, needle.width);
  EXPECT_EQ(needleAlpha.height, needle.height);
  const ImageLoader panel = ReadGenerated("Data/Images/UI/PAnel.bmp");
  const ImageLoader panelAlpha = ReadGenerated("Data/Images/UI/Panel_a.bmp");
  EXPECT_EQ(panelAlpha.width, panel.width);
  EXPECT_EQ(panelAlpha.height, panel.height);
}

TEST(HudImages, TheShadowIsASoftDiscDarkestInTheMiddle) {
  const ImageLoader shadow = ReadGenerated("Data/Images/UI/sp-shadow.bmp");
  ASSERT_EQ(shadow.width, kHudImageSide);
  const int middle = Brightness(shadow, 128, 128);
  EXPECT_GT(middle, 150);
  EXPECT_LT(middle, 255);  // the world still shows through
  EXPECT_EQ(Brightness(shadow, 0, 0), 0);
  EXPECT_EQ(Brightness(shadow, 255, 128), 0);
  EXPECT_GT(Brightness(shadow, 128 + 116, 128), 0);
  EXPECT_LT(Brightness(shadow, 128 + 116, 128), middle);
}

TEST(HudImages, TheDialsScaleFollowsTheNeedlesArc) {
  const ImageLoader face = ReadGenerated("Data/Images/UI/sp-add.bmp");
  ASSERT_EQ(face.width, kHudImageSide);
  // Ticks at 0 (125 degrees), 40 (62.5 degrees) and 80 (0 degrees), on a black ground.
  for (const float degrees : {125.0f, 62.5f, 0.0f}) {
    const float radians = degrees * 3.14159265f / 180.0f;
    EXPECT_GT(BrightnessNear(face, 128 + 104 * std::cos(radians), 128 - 104 * std::sin(radians), 1), 150)
        << degrees;
  }
  // Below the arc's ends there are no ticks: nothing at 150 or at −40 degrees.
  for (const float degrees : {150.0f, -40.0f}) {
    const float radians = degrees * 3.14159265f / 180.0f;
    EXPECT_LT(BrightnessNear(face, 128 + 104 * std::cos(radians), 128 - 104 * std::sin(radians), 1), 40)
        << degrees;
  }
  EXPECT_EQ(Brightness(face, 128, 128), 0);
  EXPECT_EQ(Brightness(face, 2, 2), 0);
  // The readouts' window is lit where the texts go (640, 527 and 545 on an 800 × 600
  // screen, whose dial starts at 544, 344).
  EXPECT_GT(Brightness(face, 640 - 544 + 30, 527 - 344 + 8), 120);
  EXPECT_GT(Brightness(face, 640 - 544 + 30, 545 - 344 + 8), 120);
}

TEST(HudImages, TheNeedlePointsAlongAngleZeroFromTheCentre) {
  const ImageLoader alpha = ReadGenerated("Data/Images/UI/sp-needle_a.bmp");
  const ImageLoader needle = ReadGenerated("Data/Images/UI/sp-needle.bmp");
  ASSERT_EQ(alpha.width, kHudImageSide);
  EXPECT_EQ(Brightness(alpha, 128, 128), 255);        // the hub
  EXPECT_EQ(Brightness(alpha, 128 + 90, 128), 255);   // the blade to the right
  EXPECT_EQ(Brightness(alpha, 128 - 60, 128), 0);     // past the short tail
  EXPECT_EQ(Brightness(alpha, 128, 128 - 60), 0);
  EXPECT_EQ(Brightness(alpha, 128, 128 + 60), 0);
  EXPECT_EQ(Brightness(alpha, 0, 0), 0);
  EXPECT_GT(needle.Pixel(128 + 90, 128)[2], 200);  // red
}

TEST(HudImages, ThePanelHasSlotsWhereTheHudWrites) {
  const ImageLoader panel = ReadGenerated("Data/Images/UI/PAnel.bmp");
  const ImageLoader alpha = ReadGenerated("Data/Images/UI/Panel_a.bmp");
  ASSERT_EQ(alpha.width, kHudImageSide);
  // Dark, nearly opaque slots behind the lap, time and penalty texts...
  for (const int top : {18, 49, 79}) {
    for (const int x : {63, 100, 145}) {
      EXPECT_LT(Brightness(panel, x, top + 8), 30) << x << "," << top;
      EXPECT_GT(Brightness(alpha, x, top + 8), 200) << x << "," << top;
    }
    // ...with labels to their left.
    int label = 0;
    for (int y = top; y < top + 16; ++y)
      for (int x = 4; x < 56; ++x)
        if (Brightness(panel, x, y) > 180) ++label;
    EXPECT_GT(label, 20) << top;
  }
  // ...and behind the checkpoint bar, from x 20 to 153 at row 122.
  for (const int x : {20, 86, 152}) EXPECT_GT(Brightness(alpha, x, 128), 200) << x;
  // Beyond the plate the panel is clear.
  EXPECT_EQ(Brightness(alpha, 250, 250), 0);
  EXPECT_EQ(Brightness(alpha, 200, 20), 0);
}

}  // namespace
}  // namespace datagen
