// Textures on a real device: loading bitmaps, the down-scaling coefficient, the shared
// cache and its matching rules, the missing-file placeholder, alpha insertion, mip
// levels with the colour key, normal maps and saving as a bitmap.
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/render/image_loader.h"
#include "tests/core/zip_writer.h"
#include "tests/render/bitmap_bytes.h"
#include "tests/render/render_fixture.h"

namespace {

using platform::PixelFormat;
using quellor::test::Bgr;
using quellor::test::BitmapBytes;
using quellor::test::GradientPixels;

// A 24-bit bitmap of the gradient picture.
std::string GradientBmp(int width, int height) {
  // The picture has blue = x, green = y and red = x + y, each cut to 8 bits. A texel's expected
  // value follows from its position, so swapped axes, rows or channels show up.
  BitmapBytes layout;
  layout.width = width;
  layout.height = height;
  return layout.Build(GradientPixels(width, height));
}

// A 24-bit bitmap of one colour.
std::string UniformBmp(int width, int height, Bgr colour) {
  // Bgr lists blue first, so {0x3C, 0x5A, 0xA5} is a colour with red 0xA5.
  BitmapBytes layout;
  layout.width = width;
  layout.height = height;
  return layout.Build(std::vector<Bgr>(static_cast<size_t>(width * height), colour));
}

// A 24-bit bitmap whose pixel (x, y) has blue = pixels[y][x] and red, green 0x40.
std::string BlueBmp(const std::vector<std::vector<uint8_t>>& rows) {
  // The first row sets the width, so the list must hold at least one row and all rows must have
  // the same length.
  BitmapBytes layout;
  layout.height = static_cast<int>(rows.size());
  layout.width = static_cast<int>(rows[0].size());
  std::vector<Bgr> pixels;
  for (const auto& row : rows)
    for (const uint8_t blue : row) pixels.push_back({blue, 0x40, 0x40});
  return layout.Build(pixels);
}

// Textures fetched through Load are released at the end of the test. Tests that study reference
// counts or the list call renderer().LoadTexture directly and release by hand, since a texture in
// held_ would be released a second time.
class Textures : public quellor::test::SharedRenderDeviceTest {
protected:
  void TearDown() override {
    // Reset here as well as in the tests, because an ASSERT that stops a test early would
    // otherwise leave the scale set for the tests after it.
    t4kTexture_ScaleCoef = 1;
    // Releases come before the base class's TearDown, while the renderer is still there to take
    // them.
    for (t4kTexture* texture : held_) renderer().ReleaseTexture(texture);
    SharedRenderDeviceTest::TearDown();
  }
  // LoadTexture, with the result released when the test ends.
  t4kTexture* Load(const char* path, PixelFormat format = PixelFormat::Unknown, const char* alpha = nullptr,
                   int mips = 1) {
    t4kTexture* texture = renderer().LoadTexture(path, format, alpha, mips);
    // A shared texture is stored again for every Load that returns it. Each entry stands for one
    // reference, so the releases balance the count exactly.
    if (texture != nullptr) held_.push_back(texture);
    return texture;
  }
  // The pixel value of (x, y) in one level.
  static uint32_t Texel(const t4kTexture& texture, int x, int y, int level = 0) {
    const platform::GpuLockedRect rect = texture.deviceTexture->Lock(level, platform::GpuLock::ReadOnly);
    EXPECT_NE(rect.bits, nullptr);
    if (rect.bits == nullptr) return 0;
    // Rows are pitch bytes apart, which may be more than width × bytes per pixel. In a 4-byte
    // format texel (3, 2) lies at 2 × pitch + 12.
    const uint32_t value = texture.pixelFormat->Read(rect.bits + y * rect.pitch + x * texture.pixelFormat->bytesPerPixel);
    texture.deviceTexture->Unlock(level);
    return value;
  }
  // True when the texture is on the device's list.
  static bool Listed(const t4kTexture* wanted) {
    // Compares addresses without reading through the wanted pointer, so a test may ask about a
    // texture it has already released.
    for (const t4kTexture* texture = renderer().textures; texture != nullptr; texture = texture->next)
      if (texture == wanted) return true;
    return false;
  }
  std::string Log() const { return dir().ReadFile("t4klog.txt"); }

private:
  std::vector<t4kTexture*> held_;
};

TEST_F(Textures, ABitmapLoadsIntoItsTexelsWithItsNameAndALogLine) {
  dir().WriteFile("Data/Pic.bmp", GradientBmp(5, 3));
  // A mip count of 0 asks for the full chain down to 1 × 1.
  t4kTexture* texture = Load("Data\\Pic.bmp", PixelFormat::Unknown, nullptr, 0);
  ASSERT_NE(texture, nullptr);
  EXPECT_STREQ(texture->name, "Data\\Pic.bmp");
  EXPECT_EQ(texture->width, 5);
  EXPECT_EQ(texture->height, 3);
  EXPECT_EQ(texture->format, PixelFormat::A8R8G8B8);  // the 32-bit mode's default
  EXPECT_EQ(texture->levelCount, 3);                   // 5 × 3, 2 × 1, 1 × 1
  EXPECT_EQ(texture->refCount, 1);
  EXPECT_TRUE(texture->flags & kTextureFilled);
  EXPECT_EQ(texture->colourKey, kDefaultColourKey);
  // The file has no alpha, so texels come out opaque: (4, 2) must read 0xFF060204, red 4 + 2,
  // green 2 and blue 4.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(Texel(*texture, x, y), 0xFF000000u | static_cast<uint32_t>((x + y) << 16 | y << 8 | x)) << x << "," << y;
  EXPECT_NE(Log().find("t4kTexture: Data\\Pic.bmp [id:" + std::to_string(texture->id) + "]- Load complete.\n"),
            std::string::npos);
  // An asked-for format is kept, packing the channels into it.
  dir().WriteFile("Data/Red.bmp", UniformBmp(4, 4, {0x3C, 0x5A, 0xA5}));
  t4kTexture* sixteen = Load("Data\\Red.bmp", PixelFormat::R5G6B5);
  ASSERT_NE(sixteen, nullptr);
  EXPECT_EQ(sixteen->format, PixelFormat::R5G6B5);
  // Each channel loses its low bits: red 0xA5 >> 3 = 0x14, green 0x5A >> 2 = 0x16, blue 0x3C >> 3
  // = 0x07.
  EXPECT_EQ(Texel(*sixteen, 3, 3), (0x14u << 11) | (0x16u << 5) | 0x07u);
}

TEST_F(Textures, PaletteIndicesAbove127ShowTheirColoursInTheTexture) {
  BitmapBytes layout;
  layout.width = 4;
  layout.height = 1;
  layout.bitCount = 8;
  std::vector<Bgr> palette(256);
  palette[200] = {0x11, 0x22, 0x33};
  palette[255] = {0x44, 0x55, 0x66};
  palette[3] = {0x77, 0x88, 0x99};
  // Indices 200, 255 and 128 turn negative if a byte is read as signed, and would then look
  // outside the palette; index 3 is the control. Entry 128 was left at zero, so its texel is
  // opaque black.
  dir().WriteFile("pal.bmp", layout.Build({}, {200, 255, 3, 128}, palette));
  t4kTexture* texture = Load("pal.bmp", PixelFormat::A8R8G8B8);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(Texel(*texture, 0, 0), 0xFF332211u);
  EXPECT_EQ(Texel(*texture, 1, 0), 0xFF665544u);
  EXPECT_EQ(Texel(*texture, 2, 0), 0xFF998877u);
  EXPECT_EQ(Texel(*texture, 3, 0), 0xFF000000u);
}

TEST_F(Textures, TheScaleCoefficientShrinksByPowersOfTwoOnly) {
  struct ScaleCase {
    int width, height, coefficient;
    int loadedWidth, loadedHeight;
    bool warned;
  };
  // A shrunk side of 8 is accepted (64 × 32 by 4) but one of 4 is not (256 by 64, 32 by 8), and
  // the bitmap then loads whole. A side that is no power of two, such as 96, also loads whole,
  // with a warning. Coefficients of 1 and below change nothing.
  const ScaleCase cases[] = {
      {256, 256, 2, 128, 128, false}, {256, 256, 64, 256, 256, false}, {96, 64, 2, 96, 64, true},
      {64, 32, 4, 16, 8, false},      {64, 32, 8, 64, 32, false},      {64, 64, 1, 64, 64, false},
      {64, 64, 0, 64, 64, false},     {64, 64, -2, 64, 64, false},
  };
  int file = 0;
  for (const ScaleCase& scale : cases) {
    // A new name for each case keeps the shared cache from handing back the texture of an earlier
    // one.
    const std::string path = "scaled" + std::to_string(file++) + ".bmp";
    dir().WriteFile(path, GradientBmp(scale.width, scale.height));
    // The log grows through the test, so its length is noted here and the warning is searched for
    // only in what this load adds.
    const std::string logBefore = Log();
    t4kTexture_ScaleCoef = scale.coefficient;
    t4kTexture* texture = Load(path.c_str(), PixelFormat::A8R8G8B8);
    t4kTexture_ScaleCoef = 1;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, scale.loadedWidth) << path;
    EXPECT_EQ(texture->height, scale.loadedHeight) << path;
    const std::string added = Log().substr(logBefore.size());
    const std::string warning = "WARNING: t4kTexture_ScaleCoef isn't power of TWO\n";
    const size_t first = added.find(warning);
    EXPECT_EQ(first != std::string::npos, scale.warned) << path;
    if (first != std::string::npos) {
      // The warning belongs to the load as a whole: a second copy, say one per side, is an error.
      EXPECT_EQ(added.find(warning, first + 1), std::string::npos) << path;
    }
    // Nearest-neighbour sampling: texel (x, y) is source pixel (x × w / sw, y × h / sh).
    const int stepX = scale.width / scale.loadedWidth;
    const int stepY = scale.height / scale.loadedHeight;
    for (const auto& [x, y] : {std::pair{0, 0}, {scale.loadedWidth - 1, scale.loadedHeight - 1}, {3, 5}}) {
      const int sx = x * stepX;
      const int sy = y * stepY;
      const uint32_t expected = 0xFF000000u | static_cast<uint32_t>(((sx + sy) & 0xFF) << 16 | (sy & 0xFF) << 8 | (sx & 0xFF));
      EXPECT_EQ(Texel(*texture, x, y), expected) << path << " " << x << "," << y;
    }
  }
}

TEST_F(Textures, AnAlphaBitmapOfTheColourBitmapsSizeStillMatchesWhenScaled) {
  dir().WriteFile("big.bmp", GradientBmp(32, 32));
  dir().WriteFile("big_a.bmp", UniformBmp(32, 32, {0x80, 0, 0}));
  t4kTexture_ScaleCoef = 2;
  // The alpha bitmap is 32 × 32 and the finished texture 16 × 16. The sizes have to be matched
  // before scaling, and the alpha sampled with the same step, or this pair would be refused.
  t4kTexture* texture = Load("big.bmp", PixelFormat::A8R8G8B8, "big_a.bmp");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 16);
  EXPECT_EQ(texture->hasAlpha, 1);
  EXPECT_EQ(Texel(*texture, 5, 5) >> 24, 0x80u);
}

TEST_F(Textures, TheSamePathIsSharedAndFreedByTheLastRelease) {
  dir().WriteFile("Data/Shared.bmp", GradientBmp(8, 8));
  // Loaded without the fixture's Load, because this test does all three releases itself and
  // TearDown must not repeat them.
  t4kTexture* first = renderer().LoadTexture("Data\\Shared.bmp", PixelFormat::Unknown, nullptr, 1);
  t4kTexture* second = renderer().LoadTexture("Data\\Shared.bmp", PixelFormat::R5G6B5, nullptr, 0);
  t4kTexture* third = renderer().LoadTexture("DATA\\shared.BMP", PixelFormat::Unknown, nullptr, 1);
  ASSERT_NE(first, nullptr);
  // The second request asks for R5G6B5 and a full mip chain, yet gets the existing texture as it
  // is: the first load decides both.
  EXPECT_EQ(second, first);  // format and mip levels take no part in the match
  EXPECT_EQ(third, first);   // nor does letter case
  EXPECT_EQ(first->refCount, 3);
  // Two of the three references go, and the texture stays listed. Only the release that brings the
  // count to 0 takes it off the list.
  renderer().ReleaseTexture(first);
  renderer().ReleaseTexture(first);
  EXPECT_EQ(first->refCount, 1);
  EXPECT_TRUE(Listed(first));
  renderer().ReleaseTexture(first);
  EXPECT_FALSE(Listed(first));
  renderer().ReleaseTexture(nullptr);
}

// A request is compared in the archive's normalised form: an archive member (named by its
// normalised path) and a loose file are shared however the request writes its separators.
TEST_F(Textures, TheSameFileIsSharedHoweverItsSeparatorsAreWritten) {
  // The archive member and the loose file get folder names of their own, so that a request can
  // match just one of the two.
  const std::string zip = quellor::test::ZipWriter().AddStored("Data\\PackedCache\\Shared.bmp", GradientBmp(8, 8)).Build();
  dir().WriteFile("PackedCache.res", zip);
  ASSERT_EQ(t4kMountArchive((dir().Path() / "PackedCache.res").c_str()), 1);
  dir().WriteFile("Data/LooseCache/Shared.bmp", GradientBmp(8, 8));
  dir().WriteFile("Data/LooseCache/Shared_a.bmp", UniformBmp(8, 8, {0xFF, 0, 0}));
  struct Case {
    const char* what;
    std::vector<const char*> requests;  // every one names the same file
    const char* alpha;
  };
  const Case cases[] = {
      {"archived", {"Data\\PackedCache\\\\Shared.bmp", "Data/PackedCache/shared.BMP", "Data\\PackedCache\\Shared.bmp"}, nullptr},
      {"loose", {"Data/LooseCache/Shared.bmp", "Data\\LooseCache\\\\Shared.bmp", "Data//LooseCache/Shared.bmp"}, nullptr},
      {"loose with alpha",
       {"Data/LooseCache/Shared.bmp", "Data\\LooseCache\\Shared.bmp"},
       "Data/LooseCache//Shared_a.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t4kTexture* first = Load(c.requests[0], PixelFormat::A8R8G8B8, c.alpha);
    ASSERT_NE(first, nullptr);
    // Placeholders are made anew for each request, so a file that was not found would fail the
    // sharing checks below for the wrong reason. This line tells the two apart.
    EXPECT_FALSE(IsPlaceholderTexture(first)) << first->name;
    for (const char* request : c.requests) EXPECT_EQ(Load(request, PixelFormat::A8R8G8B8, c.alpha), first) << request;
    // The alpha path is normalised too: a single backslash has to match the doubled slash used in
    // the first request.
    if (c.alpha != nullptr)
      EXPECT_EQ(Load(c.requests[1], PixelFormat::A8R8G8B8, "Data\\LooseCache\\Shared_a.bmp"), first);
  }
}

TEST_F(Textures, ReleasingUnlinksFromAnywhereInTheList) {
  std::vector<t4kTexture*> loaded;
  for (int i = 0; i < 3; ++i) {
    const std::string path = "list" + std::to_string(i) + ".bmp";
    dir().WriteFile(path, GradientBmp(4, 4));
    // Direct loads again, since the test releases the textures in an order of its own.
    loaded.push_back(renderer().LoadTexture(path.c_str(), PixelFormat::Unknown, nullptr, 1));
  }
  EXPECT_EQ(renderer().textures, loaded[2]);  // new textures go to the head
  // The list runs 2, 1, 0. Taking out 1 must join its neighbours in both directions, which is why
  // next and prev are both checked.
  renderer().ReleaseTexture(loaded[1]);       // the middle
  EXPECT_EQ(loaded[2]->next, loaded[0]);
  EXPECT_EQ(loaded[0]->prev, loaded[2]);
  // Releasing the head has no previous texture to relink, so the renderer's own pointer moves on
  // and the new head's prev becomes null.
  renderer().ReleaseTexture(loaded[2]);  // the head
  EXPECT_EQ(renderer().textures, loaded[0]);
  EXPECT_EQ(loaded[0]->prev, nullptr);
  renderer().ReleaseTexture(loaded[0]);
  EXPECT_FALSE(Listed(loaded[0]));
}

TEST_F(Textures, ARequestWithoutAlphaMatchesOneWithButNotTheOtherWayRound) {
  dir().WriteFile("menu.bmp", GradientBmp(8, 8));
  dir().WriteFile("menu_a.bmp", UniformBmp(8, 8, {0xFF, 0, 0}));
  dir().WriteFile("hud.bmp", GradientBmp(8, 8));
  dir().WriteFile("hud_a.bmp", UniformBmp(8, 8, {0xFF, 0, 0}));
  t4kTexture* withAlpha = Load("menu.bmp", PixelFormat::A8R8G8B8, "menu_a.bmp");
  // The request names no alpha, so any texture of that path will do, including the one with alpha.
  // The reverse is refused below, as the plain hud.bmp cannot supply the alpha asked for.
  EXPECT_EQ(Load("menu.bmp"), withAlpha);
  EXPECT_EQ(Load("menu.bmp", PixelFormat::A8R8G8B8, "MENU_A.bmp"), withAlpha);
  t4kTexture* plain = Load("hud.bmp");
  t4kTexture* alphaVersion = Load("hud.bmp", PixelFormat::A8R8G8B8, "hud_a.bmp");
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(alphaVersion, plain);
  EXPECT_STREQ(alphaVersion->alphaName, "hud_a.bmp");
  EXPECT_EQ(plain->hasAlpha, 0);
  EXPECT_EQ(alphaVersion->hasAlpha, 1);
}

TEST_F(Textures, AMissingFileBecomesTheNamedPlaceholderEachTime) {
  t4kTexture* first = Load("Data\\Menu\\gone.bmp", PixelFormat::A8R8G8B8);
  t4kTexture* second = Load("Data\\Menu\\gone.bmp", PixelFormat::A8R8G8B8);
  ASSERT_NE(first, nullptr);
  // The placeholder is stored under a name with the $Missing_ prefix, so a repeated request for
  // the plain path does not match it and makes another.
  EXPECT_NE(second, first);
  EXPECT_STREQ(first->name, "$Missing_Data\\Menu\\gone.bmp");
  EXPECT_EQ(first->width, 64);
  EXPECT_EQ(first->height, 64);
  EXPECT_TRUE(first->flags & kTextureFilled);
  // The placeholder is a ramp with red 4y, green 4x and blue 0xFF. At (10, 20) that is 0xFF5028FF.
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {63, 63}, {10, 20}}) {
    EXPECT_EQ(Texel(*first, x, y), 0xFF0000FFu | static_cast<uint32_t>(4 * y) << 16 | static_cast<uint32_t>(4 * x) << 8)
        << x << "," << y;
  }
  EXPECT_NE(Log().find("t4kTexture: Texture [64x64] created\n"), std::string::npos);
  // A file that is not there stops before the loader, so there is no loader line. Malformed files
  // do reach it and leave one.
  EXPECT_EQ(Log().find("ImageLoader"), std::string::npos);
}

TEST_F(Textures, MalformedBitmapsBecomePlaceholdersWithTheLoadersLine) {
  const std::string good = GradientBmp(4, 4);
  std::string compressed = good;
  // Byte 30 begins the compression field of a BMP header; any value but 0 there means the pixels
  // are not plain rows.
  compressed[30] = 1;
  struct BadFile {
    std::string bytes;
    const char* line;
  };
  const BadFile files[] = {
      {"GIF89a" + std::string(100, '\0'), "ImageLoader: [bad0.bmp] - isn't BMP\n"},
      {compressed, "ImageLoader: [bad1.bmp] - compressed BMP is not supported\n"},
      {good.substr(0, good.size() - 10), "ImageLoader: [bad2.bmp] - BMP of 4x4 does not fit the file\n"},
      {"", "ImageLoader: [bad3.bmp] - isn't BMP\n"},
  };
  int index = 0;
  for (const BadFile& bad : files) {
    const std::string path = "bad" + std::to_string(index++) + ".bmp";
    dir().WriteFile(path, bad.bytes);
    t4kTexture* texture = Load(path.c_str());
    ASSERT_NE(texture, nullptr) << path;
    // The load still returns a usable texture; the failure shows in its name, its 64-pixel size
    // and the log.
    EXPECT_EQ(std::string(texture->name), "$Missing_" + path);
    EXPECT_EQ(texture->width, 64) << path;
    EXPECT_NE(Log().find(bad.line), std::string::npos) << path;
  }
}

TEST_F(Textures, InsertAlphaTakesTheBlueChannelIntoTheFormatsAlphaBits) {
  struct AlphaCase {
    PixelFormat format;
    uint32_t expected[3];  // texels 0, 1, 2 after the insertion (alpha bitmap blue 0x00, 0x9F, 0xFF)
  };
  // Blue 0x9F keeps as many top bits as the format has for alpha: all 8 in A8R8G8B8, 9 in
  // A4R4G4B4, 1 in A1R5G5B5. There the grey is 0x2108, and the alpha bit 0x8000 makes it 0xA108.
  const AlphaCase cases[] = {
      {PixelFormat::A8R8G8B8, {0x00404040, 0x9F404040, 0xFF404040}},
      {PixelFormat::A4R4G4B4, {0x0444, 0x9444, 0xF444}},
      {PixelFormat::A1R5G5B5, {0x2108, 0xA108, 0xA108}},
      {PixelFormat::X8R8G8B8, {0x00404040, 0x00404040, 0x00404040}},  // no alpha bits: unchanged
      {PixelFormat::R5G6B5, {0x4208, 0x4208, 0x4208}},
  };
  dir().WriteFile("grey.bmp", UniformBmp(3, 1, {0x40, 0x40, 0x40}));
  dir().WriteFile("grey_a.bmp", BlueBmp({{0x00, 0x9F, 0xFF}}));
  for (const AlphaCase& alpha : cases) {
    // A local texture loaded from an open file goes around the renderer's cache, so the same
    // bitmap can be loaded afresh in each format.
    t4kTexture texture;
    t4kFile colourFile;
    colourFile.Open("grey.bmp", "rb");
    ASSERT_TRUE(texture.Load(&colourFile, alpha.format, 1, kDefaultColourKey));
    t4kFile alphaFile;
    alphaFile.Open("grey_a.bmp", "rb");
    ASSERT_TRUE(texture.InsertAlpha(&alphaFile)) << static_cast<int>(alpha.format);
    // The flag and the name are set even for formats without alpha bits, where the texels stay as
    // they were.
    EXPECT_EQ(texture.hasAlpha, 1);
    EXPECT_STREQ(texture.alphaName, "grey_a.bmp");
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Texel(texture, x, 0), alpha.expected[x]) << static_cast<int>(alpha.format) << " " << x;
  }
  EXPECT_NE(Log().find("t4kTexture: grey.bmp alpha inserted from grey_a.bmp\n"), std::string::npos);
}

TEST_F(Textures, AnAlphaBitmapOfAnotherSizeOrAMissingOneLeavesTheTextureWithoutAlpha) {
  dir().WriteFile("pic.bmp", GradientBmp(8, 8));
  // Same height but half the width: a single differing side is enough for a refusal.
  dir().WriteFile("small_a.bmp", UniformBmp(4, 8, {0xFF, 0, 0}));
  t4kTexture* mismatched = Load("pic.bmp", PixelFormat::A8R8G8B8, "small_a.bmp");
  ASSERT_NE(mismatched, nullptr);
  EXPECT_EQ(mismatched->hasAlpha, 0);
  EXPECT_STREQ(mismatched->alphaName, "");
  // The refused bitmap must not have touched any texel, so the alpha is still the 0xFF given at
  // load time.
  EXPECT_EQ(Texel(*mismatched, 1, 1) >> 24, 0xFFu);
  EXPECT_NE(Log().find("Texture: alpha bitmap size dont match texture size\n"), std::string::npos);
  dir().WriteFile("pic2.bmp", GradientBmp(8, 8));
  t4kTexture* missing = Load("pic2.bmp", PixelFormat::A8R8G8B8, "nowhere_a.bmp");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->hasAlpha, 0);
  EXPECT_EQ(Log().find("ImageLoader"), std::string::npos);
}

TEST_F(Textures, NormalMapsOfUniformAndSlopedHeights) {
  struct NormalCase {
    const char* what;
    std::vector<std::vector<uint8_t>> reds;  // red of each pixel, rows top first
    std::vector<uint32_t> expected;          // pixels after conversion, row after row
  };
  // Red is the height and is copied to alpha. A flat spot gives the straight normal 0x8080FF. A
  // full rise to the right gives x = −0.707 and z = 0.707; 128 + 127 × these is about 38 and 217,
  // hence 0x26 and 0xD9. The last column comes out flat, so the edge does not wrap round to the
  // first.
  const NormalCase cases[] = {
      {"uniform 255", {{255, 255}, {255, 255}}, {0xFF8080FF, 0xFF8080FF, 0xFF8080FF, 0xFF8080FF}},
      {"uniform 0", {{0, 0}, {0, 0}}, {0x008080FF, 0x008080FF, 0x008080FF, 0x008080FF}},
      {"rising to the right", {{0, 255}, {0, 255}}, {0x002680D9, 0xFF8080FF, 0x002680D9, 0xFF8080FF}},
      {"rising downwards", {{0, 0}, {255, 255}}, {0x008026D9, 0x008026D9, 0xFF8080FF, 0xFF8080FF}},
  };
  for (const NormalCase& normal : cases) {
    BitmapBytes layout;
    layout.width = 2;
    layout.height = 2;
    std::vector<Bgr> pixels;
    for (const auto& row : normal.reds)
      for (const uint8_t red : row) pixels.push_back({0x12, 0x34, red});
    dir().WriteFile("height.bmp", layout.Build(pixels));
    t4kTexture texture;
    t4kFile file;
    file.Open("height.bmp", "rb");
    ASSERT_TRUE(texture.Load(&file, PixelFormat::A8R8G8B8, 1, kDefaultColourKey));
    texture.MakeNormalMap();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Texel(texture, i % 2, i / 2), normal.expected[static_cast<size_t>(i)]) << normal.what << " " << i;
  }
}

TEST_F(Textures, ANormalMapOfASixteenBitTextureLeavesItUntouched) {
  dir().WriteFile("height16.bmp", UniformBmp(4, 4, {0, 0, 0xFF}));
  t4kTexture texture;
  t4kFile file;
  file.Open("height16.bmp", "rb");
  ASSERT_TRUE(texture.Load(&file, PixelFormat::R5G6B5, 1, kDefaultColourKey));
  texture.MakeNormalMap();
  // Pure red in R5G6B5 is 0xF800. Finding it in all 16 texels shows the conversion did nothing,
  // neither in part nor by writing 32-bit values over the smaller texels.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Texel(texture, i % 4, i / 4), 0xF800u) << i;
}

TEST_F(Textures, SaveBmpWritesLevel0BottomRowFirstInPaddedRows) {
  dir().WriteFile("four.bmp", GradientBmp(4, 2));
  t4kTexture* four = Load("four.bmp", PixelFormat::A8R8G8B8);
  ASSERT_NE(four, nullptr);
  four->SaveBmp("saved4.bmp");
  const std::string saved = dir().ReadFile("saved4.bmp");
  // Four pixels of 3 bytes fill a row of 12, already a multiple of 4, so two rows make 24 bytes
  // after the 54 of the headers.
  ASSERT_EQ(saved.size(), 54u + 24u);
  EXPECT_EQ(saved.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<uint8_t>(saved[10]), 54);
  EXPECT_EQ(static_cast<uint8_t>(saved[18]), 4);
  EXPECT_EQ(static_cast<uint8_t>(saved[22]), 2);
  EXPECT_EQ(static_cast<uint8_t>(saved[28]), 24);
  EXPECT_EQ(saved.substr(54), GradientBmp(4, 2).substr(54));  // the same rows as the source file

  // A width whose rows need padding reads back through the loader unchanged.
  dir().WriteFile("three.bmp", GradientBmp(3, 3));
  t4kTexture* three = Load("three.bmp", PixelFormat::X8R8G8B8);
  ASSERT_NE(three, nullptr);
  three->SaveBmp("saved3.bmp");
  const std::string saved3 = dir().ReadFile("saved3.bmp");
  // Three pixels take 9 bytes and are padded to 12, so the three rows add 36 bytes.
  EXPECT_EQ(saved3.size(), 54u + 3u * 12u);
  ImageLoader image;
  ASSERT_TRUE(image.LoadBytes({reinterpret_cast<const uint8_t*>(saved3.data()), saved3.size()}, "saved3.bmp"));
  ImageLoader original;
  const std::string source = GradientBmp(3, 3);
  ASSERT_TRUE(original.LoadBytes({reinterpret_cast<const uint8_t*>(source.data()), source.size()}, "three.bmp"));
  // The pixels are compared after loading, not the raw files, so the content of the padding bytes
  // does not matter.
  EXPECT_EQ(image.pixels, original.pixels);

  // Sixteen-bit texels are widened with zero low bits; an unwritable path writes nothing.
  dir().WriteFile("odd.bmp", UniformBmp(4, 1, {0x3C, 0x5A, 0xA5}));
  t4kTexture* sixteen = Load("odd.bmp", PixelFormat::R5G6B5);
  ASSERT_NE(sixteen, nullptr);
  sixteen->SaveBmp("saved16.bmp");
  const std::string saved16 = dir().ReadFile("saved16.bmp");
  ASSERT_EQ(saved16.size(), 54u + 12u);
  // Blue comes first: 0x3C, 0x5A and 0xA5 kept 5, 6 and 5 bits and return as 0x38, 0x58 and 0xA0.
  EXPECT_EQ(saved16.substr(54, 3), std::string("\x38\x58\xA0", 3));
  sixteen->SaveBmp("no_such_folder/saved.bmp");
  EXPECT_FALSE(std::filesystem::exists(dir().Path() / "no_such_folder"));
}

TEST_F(Textures, MipLevelsAreBoxFilteredFromLevel0WithColourKeyedPixelsTransparent) {
  for (const t4kColor key : {kDefaultColourKey, 0u}) {
    t4kTexture* texture = renderer().NewTexture();
    ASSERT_TRUE(texture->Create(2, 2, PixelFormat::A8R8G8B8, 0));
    EXPECT_EQ(texture->levelCount, 2);
    // The key has to be in place before Unlock, since that is when the smaller level is built and
    // keyed texels become transparent.
    texture->colourKey = key;
    // Passing true asks for the mip rebuild that Unlock then carries out; level 1 is read
    // afterwards.
    uint8_t* bits = texture->Lock(true);
    ASSERT_NE(bits, nullptr);
    const uint32_t texels[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    for (int i = 0; i < 4; ++i) texture->pixelFormat->Write(bits + (i / 2) * texture->pitch + (i % 2) * 4, texels[i]);
    texture->Unlock();
    const uint32_t level1 = Texel(*texture, 0, 0, 1);
    if (key == kDefaultColourKey) {
      // Level 1 averages all four texels: alpha is (3 × 255 + 0) / 4, about 191. With key 0 the
      // opaque black texel does not match, so all four alphas are 255 and so is their mean.
      EXPECT_NEAR(static_cast<int>(level1 >> 24), 191, 1);  // the black texel became transparent
    } else {
      EXPECT_EQ(level1 >> 24, 0xFFu);
    }
    // Colour is averaged the same way under both keys: the black texel pulls blue down to 191
    // whether or not it became transparent.
    EXPECT_NEAR(static_cast<int>(level1 & 0xFF), 191, 1);
    renderer().ReleaseTexture(texture);
  }
}

TEST_F(Textures, LockTracksItsFlagsAndTheMipRebuildStaysAsked) {
  t4kTexture* texture = renderer().NewTexture();
  EXPECT_EQ(texture->Lock(false), nullptr);  // no device texture yet
  ASSERT_TRUE(texture->Create(8, 4, PixelFormat::A8R8G8B8, 1));
  EXPECT_STREQ(texture->name, "$Created");
  EXPECT_TRUE(texture->flags & kTextureCreated);
  EXPECT_NE(Log().find("t4kTexture: Texture [8x4] created\n"), std::string::npos);
  ASSERT_NE(texture->Lock(true), nullptr);
  // Lock(true) sets both flags. Unlock clears the locked one but leaves the request for mips
  // standing, as the check after it shows.
  EXPECT_EQ(texture->flags & (kTextureLocked | kTextureRegenerateMips), kTextureLocked | kTextureRegenerateMips);
  EXPECT_EQ(texture->pitch, 8 * 4);
  // A second lock is refused with null and must not disturb the first, which the following Unlock
  // still ends.
  EXPECT_EQ(texture->Lock(false), nullptr);  // already locked
  texture->Unlock();
  EXPECT_EQ(texture->flags & (kTextureLocked | kTextureRegenerateMips), kTextureRegenerateMips);
  texture->Unlock();  // not locked: nothing
  renderer().ReleaseTexture(texture);
}

TEST_F(Textures, IdsGrowByOnePerTexture) {
  // Textures that are not on the renderer's list draw from the same counter, so the listed one
  // made next continues the row.
  const t4kTexture first;
  const t4kTexture second;
  EXPECT_EQ(second.id, first.id + 1);
  EXPECT_GE(first.id, 100);
  t4kTexture* listed = renderer().NewTexture();
  EXPECT_EQ(listed->id, second.id + 1);
  // NewTexture counts no reference yet; LoadTexture is what brings the count to 1. A release at 0
  // must still free the texture, so a count below 1 cannot be taken as an error.
  EXPECT_EQ(listed->refCount, 0);
  EXPECT_EQ(listed->colourKey, 0xFF000000u);
  ASSERT_TRUE(listed->Create(2, 2, PixelFormat::Unknown, 1));
  renderer().ReleaseTexture(listed);  // one release frees a texture nobody loaded
  EXPECT_FALSE(Listed(listed));
}

TEST_F(Textures, ABitmapTheDeviceCannotHoldLoadsNothing) {
  dir().WriteFile("wide.bmp", GradientBmp(40000, 1));
  t4kTexture* const head = renderer().textures;
  // The file is there and well formed, but the device cannot make a texture 40000 wide. Unlike a
  // missing or malformed file, this gives null and not a placeholder, so callers have to check.
  EXPECT_EQ(renderer().LoadTexture("wide.bmp", PixelFormat::Unknown, nullptr, 1), nullptr);
  // The unchanged head shows that the failed texture did not stay behind on the list.
  EXPECT_EQ(renderer().textures, head);
  EXPECT_NE(Log().find("can't create texture\n"), std::string::npos);
  EXPECT_EQ(renderer().LoadTexture(nullptr, PixelFormat::Unknown, nullptr, 1), nullptr);
}

}  // namespace
