// The front end's and the race screens' generated pictures, read back by the game's
// bitmap reader: every picture a screen loads is there under its exact name at the size
// the screen draws it, each with its alpha bitmap of the same size; the buttons have
// soft edges and opaque labels; the pictures whose brightness is their opacity (the
// pause buttons, the cursor in the pause menu) and the added "ready" are black where
// nothing should show; the catalogue pictures have the shape of their slots; the art is
// the same bytes in every run and in the reduced set.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/image_loader.h"
#include "tests/tools/datagen/small_set.h"
#include "tools/datagen/menu_images.h"
#include "tools/datagen/race_screen_images.h"

namespace datagen {
namespace {

using test::Lines;
using test::SmallSet;
using test::TextOf;
using test::Word;

// A generated file read as the game reads bitmaps; empty when missing or unreadable.
ImageLoader ReadGenerated(const std::string& path) {
  ImageLoader image;
  const DataFile* file = SmallSet().files.Find(path);
  if (file != nullptr) image.LoadBytes(file->bytes, path.c_str());
  return image;
}

int Brightness(const ImageLoader& image, int x, int y) {
  const uint8_t* p = image.Pixel(x, y);
  return std::max({p[0], p[1], p[2]});
}

struct ScreenPicture {
  const char* path;
  const char* alpha;  // empty when the screen loads none
  int width;
  int height;
};

constexpr ScreenPicture kPictures[] = {
    {"Data/Menu/cursor.bmp", "Data/Menu/cursor_a.bmp", 32, 32},
    {"Data/Menu/GButton1.bmp", "", 512, 64},
    {"Data/Menu/GButton2.bmp", "", 512, 64},
    {"Data/Images/ready.bmp", "", 256, 128},
    {"Data/Images/Help.bmp", "", 1024, 1024},
    {"Data/Images/Win.bmp", "Data/Images/Win_a.bmp", 512, 512},
    {"Data/Menu/Main/BackBR.bmp", "", 1024, 1024},
    {"Data/Menu/Main/navig.bmp", "Data/Menu/Main/navig_a.bmp", 1024, 64},
    {"Data/Menu/Main/custom.bmp", "Data/Menu/Main/custom_a.bmp", 256, 64},
    {"Data/Menu/Main/random.bmp", "Data/Menu/Main/random_a.bmp", 256, 64},
    {"Data/Menu/Main/opt.bmp", "Data/Menu/Main/opt_1.bmp", 256, 64},
    {"Data/Menu/Main/score.bmp", "Data/Menu/Main/score_a.bmp", 256, 64},
    {"Data/Menu/Main/cred.bmp", "Data/Menu/Main/cred_a.bmp", 256, 64},
    {"Data/Menu/Main/quit.bmp", "Data/Menu/Main/quit_a.bmp", 256, 64},
    {"Data/Menu/CarSelect/Back2.bmp", "", 1024, 1024},
    {"Data/Menu/CarSelect/Sel_yes.bmp", "Data/Menu/CarSelect/Sel_a.bmp", 128, 64},
    {"Data/Menu/CarSelect/back.bmp", "Data/Menu/CarSelect/back_a.bmp", 128, 64},
    {"Data/Menu/CarSelect/done.bmp", "Data/Menu/CarSelect/done_a.bmp", 128, 64},
    {"Data/Menu/Trackselect/Back1.bmp", "", 1024, 1024},
    {"Data/Menu/Trackselect/back.bmp", "Data/Menu/Trackselect/back_a.bmp", 128, 64},
    {"Data/Menu/Trackselect/done.bmp", "Data/Menu/Trackselect/done_a.bmp", 128, 64},
    {"Data/Menu/Options/Back_o.bmp", "", 1024, 1024},
    {"Data/Menu/HighScores/Back.bmp", "", 1024, 1024},
    {"Data/Menu/HighScores/cont.bmp", "Data/Menu/HighScores/cont_a.bmp", 128, 64},
    {"Data/Menu/Credits/Back_3.bmp", "", 1024, 1024},
};

TEST(ScreenPictures, EveryPictureIsThereAtItsSizeWithAnAlphaOfTheSameSize) {
  for (const ScreenPicture& picture : kPictures) {
    for (const std::string path : {std::string(picture.path), std::string(picture.alpha)}) {
      if (path.empty()) continue;
      const DataFile* file = SmallSet().files.Find(path);
      ASSERT_NE(file, nullptr) << path;
      EXPECT_EQ(file->path, path) << "stored under the name as the screens spell it";
      const ImageLoader image = ReadGenerated(path);
      EXPECT_EQ(image.width, picture.width) << path;
      EXPECT_EQ(image.height, picture.height) << path;
    }
  }
}

// The menu buttons' alpha: clear round the plate, opaque inside it, with antialiased
// corners; the label is light where the plate is opaque, so the screens' tints show.
TEST(ScreenPictures, ButtonsHaveSoftEdgesAndLightLabels) {
  for (const ScreenPicture& picture : kPictures) {
    const std::string alphaPath = picture.alpha;
    if (picture.height != 64 || alphaPath.empty() || alphaPath.find("navig") != std::string::npos) continue;
    const ImageLoader colour = ReadGenerated(picture.path);
    const ImageLoader alpha = ReadGenerated(alphaPath);
    ASSERT_EQ(alpha.width, picture.width) << alphaPath;
    EXPECT_EQ(Brightness(alpha, 0, 0), 0) << alphaPath;
    EXPECT_EQ(Brightness(alpha, alpha.width - 1, alpha.height - 1), 0) << alphaPath;
    EXPECT_EQ(Brightness(alpha, alpha.width / 2, 1), 0) << alphaPath;
    EXPECT_GT(Brightness(alpha, alpha.width / 2, 32), 220) << alphaPath;
    int soft = 0, lightLabel = 0;
    for (int y = 0; y < alpha.height; ++y)
      for (int x = 0; x < alpha.width; ++x) {
        const int a = Brightness(alpha, x, y);
        if (a > 24 && a < 200) ++soft;
        if (a > 240 && Brightness(colour, x, y) > 220) ++lightLabel;
      }
    // The straight edges lie on pixel edges; the four rounded corners are antialiased.
    EXPECT_GE(soft, 12) << alphaPath << ": the plate's corners are antialiased";
    EXPECT_GT(lightLabel, 100) << picture.path << ": the label is light";
  }
}

// Where a picture's brightness is its opacity or it is added to the screen, its
// background must be black, and what should show must be bright.
TEST(ScreenPictures, BrightnessReadAsOpacityShowsOnlyTheShape) {
  for (const char* path : {"Data/Menu/GButton1.bmp", "Data/Menu/GButton2.bmp", "Data/Images/ready.bmp"}) {
    const ImageLoader image = ReadGenerated(path);
    ASSERT_GT(image.width, 0) << path;
    int brightest = 0;
    for (int x = 0; x < image.width; ++x) {
      EXPECT_EQ(Brightness(image, x, 0), 0) << path << " top row, x " << x;
      EXPECT_EQ(Brightness(image, x, image.height - 1), 0) << path << " bottom row, x " << x;
      for (int y = 0; y < image.height; ++y) brightest = std::max(brightest, Brightness(image, x, y));
    }
    for (int y = 0; y < image.height; ++y) {
      EXPECT_EQ(Brightness(image, 0, y), 0) << path << " left column, y " << y;
      EXPECT_EQ(Brightness(image, image.width - 1, y), 0) << path << " right column, y " << y;
    }
    EXPECT_GT(brightest, 240) << path;
  }
  // The cursor: its tip is at the top-left corner, light and opaque; its far corner is clear.
  const ImageLoader cursor = ReadGenerated("Data/Menu/cursor.bmp");
  const ImageLoader cursorAlpha = ReadGenerated("Data/Menu/cursor_a.bmp");
  ASSERT_EQ(cursor.width, 32);
  EXPECT_GT(Brightness(cursor, 4, 8), 220);
  EXPECT_GT(Brightness(cursorAlpha, 4, 8), 240);
  EXPECT_GT(Brightness(cursorAlpha, 1, 1), 100);
  EXPECT_EQ(Brightness(cursorAlpha, 31, 0), 0);
  EXPECT_EQ(Brightness(cursorAlpha, 28, 4), 0);
  EXPECT_EQ(Brightness(cursor, 31, 0), 0);
}

// The selection screens draw icons inside their slots shrunk by three pixels a side
// (trucks 126 x 78, tracks 94 x 64) and the large picture at 564 x 310.
TEST(ScreenPictures, CataloguePicturesHaveTheShapeOfTheirSlots) {
  struct Catalogue {
    const char* list;
    const char* folder;
    float iconAspect;
  };
  for (const Catalogue& catalogue : {Catalogue{"Data/Cars/wh18.nfo", "Data/Cars/", 126.0f / 78.0f},
                                     Catalogue{"Data/Tracks/tracks.nfo", "Data/Tracks/", 94.0f / 64.0f}}) {
    const std::vector<std::string> lines = Lines(TextOf(SmallSet().files, catalogue.list));
    ASSERT_GE(lines.size(), 2u) << catalogue.list;
    const int count = std::stoi(lines[0]);
    EXPECT_GE(count, 4) << catalogue.list << ": every slot has an entry";
    ASSERT_GE(static_cast<int>(lines.size()), count + 1) << catalogue.list;
    for (int i = 1; i <= count; ++i) {
      const std::string dir = catalogue.folder + Word(lines[static_cast<size_t>(i)], 0) + "/";
      const ImageLoader icon = ReadGenerated(dir + "Icon.bmp");
      const ImageLoader grey = ReadGenerated(dir + "GrayIcon.bmp");
      const ImageLoader image = ReadGenerated(dir + "Image.bmp");
      ASSERT_GT(icon.height, 0) << dir;
      EXPECT_NEAR(static_cast<float>(icon.width) / icon.height, catalogue.iconAspect, 0.05f) << dir;
      EXPECT_EQ(grey.width, icon.width) << dir;
      EXPECT_EQ(grey.height, icon.height) << dir;
      ASSERT_GT(image.height, 0) << dir;
      EXPECT_NEAR(static_cast<float>(image.width) / image.height, 564.0f / 310.0f, 0.2f) << dir;
    }
  }
}

// Made again, the pictures are the same bytes; the reduced set has the full-size art.
TEST(ScreenPictures, MadeAgainTheyAreTheSameBytesAsInTheReducedSet) {
  DataSet again;
  BuildRaceScreenImages(again);
  BuildMenuImages(again, SmallSet().trucks);
  ASSERT_GE(again.Files().size(), std::size(kPictures));
  for (const DataFile& file : again.Files()) {
    const DataFile* stored = SmallSet().files.Find(file.path);
    ASSERT_NE(stored, nullptr) << file.path;
    EXPECT_TRUE(stored->bytes == file.bytes) << file.path;
  }
}

}  // namespace
}  // namespace datagen
