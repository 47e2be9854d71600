// The GPU toolkit: matrix helpers, pixel packing, surface copies with filters and colour
// keys, and mip-chain filtering of real textures.
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "engine/platform/gpu_formats.h"
#include "engine/platform/gpu_toolkit.h"
#include "tests/platform/gpu_test_fixture.h"

namespace quellor::test {
namespace {

using platform::GpuSurface;
using platform::ImageFilter;
using platform::PixelFormat;

// Compares each helper's result with values worked out by hand, or with a second route to the same
// answer. Pixel tests go through GpuPackPixel and GpuUnpackPixel, and the Image holder builds on
// that pair to give CopySurface memory it can read and write. The mip tests work on device
// textures: they fill level 0 under a lock, unlock it, run the filter, then lock the smaller
// levels read-only to look at the result. CopySurface also serves there as the reference for
// FilterMipsFromTop, so a fault in it can show up in both groups.
constexpr float kPi = std::numbers::pi_v<float>;

// The tolerance is absolute and applies to each component on its own, so larger coordinates need a
// wider one.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reports the row and column of a mismatch, because the failing line alone would not tell which of
// the 16 elements was off.
void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance) << row << "," << column;
}

// --- Matrices -------------------------------------------------------------------------

TEST(GpuToolkitMatrices, LookAtPutsTheEyeAtTheOriginLookingAlongZ) {
  // Eye and target share y = 5, so the view line is level and world up is also view up. Their
  // offset is (-6, 0, 8), whose length is 10.
  const Vector3 eye{10, 5, -3};
  const Vector3 target{4, 5, 5};  // 10 away
  const Matrix4 view = platform::MatrixLookAtLH(eye, target, {0, 1, 0});
  ExpectNear(TransformPoint(eye, view), {0, 0, 0});
  ExpectNear(TransformPoint(target, view), {0, 0, 10});
  ExpectNear(TransformPoint({10, 7, -3}, view), {0, 2, 0});  // up stays up
}

TEST(GpuToolkitMatrices, PerspectiveMapsNearToZeroAndFarToOne) {
  // A 90 degree vertical angle gives a half-height equal to the depth, and the aspect of 2 doubles
  // that for the half-width.
  const Matrix4 projection = platform::MatrixPerspectiveFovLH(kPi / 2, 2.0f, 1.0f, 100.0f);
  EXPECT_NEAR(TransformPoint({0, 0, 1}, projection).z, 0.0f, 1e-6f);
  // This holds only because TransformPoint divides by w: at the far plane both z and w are 100
  // before the division.
  EXPECT_NEAR(TransformPoint({0, 0, 100}, projection).z, 1.0f, 1e-6f);
  // At depth 10 the view is 20 high and 40 wide.
  ExpectNear(TransformPoint({20, 10, 10}, projection), {1, 1, TransformPoint({0, 0, 10}, projection).z});
  // TransformVector4 leaves out the division, so w still carries the view depth of 10.
  const platform::Vector4 clip = platform::TransformVector4({0, 0, 10}, projection);
  EXPECT_FLOAT_EQ(clip.w, 10.0f);
}

TEST(GpuToolkitMatrices, InverseUndoesAndSingularIsRefused) {
  const Matrix4 matrices[] = {
      platform::MatrixLookAtLH({3, 4, 5}, {0, 1, 0}, {0, 1, 0}),
      platform::MatrixPerspectiveFovLH(1.0f, 1.3f, 1.0f, 500.0f),
      platform::MatrixRotationAxis({1, 2, 3}, 0.7f) * platform::MatrixTranslation(4, -2, 9) *
          platform::MatrixScaling(2, 3, 0.5f),
  };
  for (const Matrix4& matrix : matrices) {
    Matrix4 inverse;
    float determinant = 0;
    ASSERT_TRUE(platform::MatrixInverse(matrix, inverse, &determinant));
    EXPECT_NE(determinant, 0.0f);
    // The tolerance is ten times the default because rounding from both the inversion and the
    // product ends up in the result.
    ExpectNear(matrix * inverse, IdentityMatrix(), 1e-4f);
  }
  // Both outputs start with values the call could spoil or must change. A scale of 0 in y makes
  // the determinant 1 * 0 * 1 = 0; the call must report that 0 yet leave the matrix as it was.
  Matrix4 untouched = IdentityMatrix();
  float determinant = 1;
  EXPECT_FALSE(platform::MatrixInverse(platform::MatrixScaling(1, 0, 1), untouched, &determinant));
  EXPECT_EQ(determinant, 0.0f);
  ExpectNear(untouched, IdentityMatrix());
}

TEST(GpuToolkitMatrices, RotationsTurnClockwiseLookingTowardsTheOrigin) {
  struct Case {
    Matrix4 rotation;
    Vector3 from, to;
  };
  // The axis (0, 2, 0) is not of unit length and must turn like (0, 1, 0), so the length is
  // divided out. A third of a turn about (1, 1, 1) moves x to y, y to z and z to x.
  const Case cases[] = {
      {platform::MatrixRotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
      {platform::MatrixRotationY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
      {platform::MatrixRotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
      {platform::MatrixRotationAxis({0, 2, 0}, kPi / 2), {0, 0, 1}, {1, 0, 0}},
      {platform::MatrixRotationAxis({1, 1, 1}, 2 * kPi / 3), {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) ExpectNear(TransformPoint(c.from, c.rotation), c.to);
  // A negative angle is included because a wrong sign on the sine terms would turn the point the
  // other way.
  for (const float angle : {0.3f, -1.2f}) {
    ExpectNear(platform::MatrixRotationAxis({1, 0, 0}, angle), platform::MatrixRotationX(angle));
    ExpectNear(platform::MatrixRotationAxis({0, 1, 0}, angle), platform::MatrixRotationY(angle));
    ExpectNear(platform::MatrixRotationAxis({0, 0, 1}, angle), platform::MatrixRotationZ(angle));
  }
}

TEST(GpuToolkitMatrices, TranslationScalingAndTranspose) {
  ExpectNear(TransformPoint({1, 2, 3}, platform::MatrixTranslation(10, 20, 30)), {11, 22, 33});
  // A direction has no position, so the translation must leave it alone, unlike the point above.
  ExpectNear(TransformDirection({1, 2, 3}, platform::MatrixTranslation(10, 20, 30)), {1, 2, 3});
  ExpectNear(TransformPoint({1, 2, 3}, platform::MatrixScaling(2, -1, 0.5f)), {2, -2, 1.5f});
  const Matrix4 m = platform::MatrixTranslation(7, 8, 9);
  const Matrix4 t = platform::MatrixTranspose(m);
  // Points are row vectors here, so a translation sits in the last row, m[3][0] to m[3][2];
  // transposing moves it to the last column.
  EXPECT_EQ(t.m[0][3], 7.0f);
  EXPECT_EQ(t.m[2][3], 9.0f);
  ExpectNear(platform::MatrixTranspose(t), m);
}

// --- Pixels ---------------------------------------------------------------------------

TEST(GpuFormats, PackKeepsTopBitsAndUnpackWidensThem) {
  // The unpacked value often differs from argb, since packing drops low bits and whole channels
  // that a format lacks.
  struct Case {
    PixelFormat format;
    uint32_t argb;
    uint32_t packed;
    uint32_t unpacked;
  };
  // Packing cuts bits off and does not round: 0x4F becomes 4 in four bits, though 5 would be
  // nearer. Unpacking repeats the top bits below: in R5G6B5, red 0x84 is stored as 16 and returns
  // as 16 * 8 + 16 / 4 = 132, or 0x84. A missing alpha reads as 255, and A8 reads as black with
  // its alpha.
  const Case cases[] = {
      {PixelFormat::A8R8G8B8, 0x80FF4020, 0x80FF4020, 0x80FF4020},
      {PixelFormat::X8R8G8B8, 0x80FF4020, 0x00FF4020, 0xFFFF4020},
      {PixelFormat::R5G6B5, 0xFF8480FF, 0x841F, 0xFF8482FF},
      {PixelFormat::A1R5G5B5, 0x7FFFFFFF, 0x7FFF, 0x00FFFFFF},
      {PixelFormat::A1R5G5B5, 0x80000000, 0x8000, 0xFF000000},
      {PixelFormat::X1R5G5B5, 0xFF0000FF, 0x001F, 0xFF0000FF},
      {PixelFormat::A4R4G4B4, 0x8FF14F20, 0x8F42, 0x88FF4422},
      {PixelFormat::R3G3B2, 0xFFFFFFFF, 0xFF, 0xFFFFFFFF},
      {PixelFormat::A8, 0x40FFFFFF, 0x40, 0x40000000},
      {PixelFormat::A8R3G3B2, 0x40E01C03, 0x40E0, 0x40FF0000},
      {PixelFormat::R8G8B8, 0x00123456, 0x123456, 0xFF123456},
  };
  for (const Case& c : cases) {
    // Starts at zero so that bytes beyond a short format's size add nothing to the packed value
    // below.
    uint8_t bytes[4] = {};
    platform::GpuPackPixel(c.format, c.argb, bytes);
    // Lowest byte first, which is the order the formats keep in memory. The cast keeps a top byte
    // of 0x80 or more from being shifted into the sign bit of an int.
    const uint32_t packed = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    EXPECT_EQ(packed, c.packed) << static_cast<int>(c.format);
    EXPECT_EQ(platform::GpuUnpackPixel(c.format, bytes), c.unpacked) << static_cast<int>(c.format);
  }
  EXPECT_EQ(platform::GpuFormatBytesPerPixel(PixelFormat::R8G8B8), 3);
  // A size of 0 marks a format with no colour layout; the surface tests below use D16 as an
  // unusable format for this reason.
  EXPECT_EQ(platform::GpuFormatBytesPerPixel(PixelFormat::D16), 0);
  EXPECT_TRUE(platform::GpuFormatHasAlpha(PixelFormat::A4R4G4B4));
  EXPECT_FALSE(platform::GpuFormatHasAlpha(PixelFormat::X4R4G4B4));
}

// --- Surface copies -------------------------------------------------------------------

// Pixels in memory with the surface that describes them.
struct Image {
  // Rows are packed tightly, with no padding. Pixels not given in argb stay zero bytes, and argb
  // must not hold more than width * height entries, as nothing checks it.
  Image(int width, int height, PixelFormat format, std::vector<uint32_t> argb = {})
      : bytes(static_cast<size_t>(width) * height * platform::GpuFormatBytesPerPixel(format)),
        surface{bytes.data(), width * platform::GpuFormatBytesPerPixel(format), width, height, format} {
    for (size_t i = 0; i < argb.size(); ++i)
      platform::GpuPackPixel(format, argb[i], bytes.data() + i * platform::GpuFormatBytesPerPixel(format));
  }
  // Returns ARGB whatever the storage format, so expected values can be written the same way
  // throughout. The coordinates must lie inside the image.
  uint32_t At(int x, int y) const {
    return platform::GpuUnpackPixel(surface.format, bytes.data() + y * surface.pitch +
                                                        x * platform::GpuFormatBytesPerPixel(surface.format));
  }
  // Must stay declared before surface, whose initialiser takes this vector's data pointer; members
  // are initialised in declaration order.
  std::vector<uint8_t> bytes;
  GpuSurface surface;
};

TEST(GpuToolkitSurfaces, FiltersHalveAsTheyShould) {
  // One row of four: 0, 64, 128, 255 in red.
  const Image source(4, 1, PixelFormat::A8R8G8B8, {0xFF000000, 0xFF400000, 0xFF800000, 0xFFFF0000});
  struct Case {
    ImageFilter filter;
    uint32_t left, right;
  };
  // Halving puts the new centres at 1.0 and 3.0 in source pixels, so Point reads pixels 1 and 3.
  // Triangle gives (0 + 3 * 0 + 3 * 64 + 128) / 8 = 40 on the left and (64 + 3 * 128 + 3 * 255 +
  // 255) / 8 = 183.5 on the right.
  const Case cases[] = {
      {ImageFilter::Point, 0xFF400000, 0xFFFF0000},                // the pixel under each centre
      {ImageFilter::Box, 0xFF200000, 0xFFC00000},                  // (0 + 64) / 2, (128 + 255) / 2
      {ImageFilter::Triangle, 0xFF280000, 0xFFB80000},             // 1:3:3:1 with the edge repeated
  };
  for (const Case& c : cases) {
    Image half(2, 1, PixelFormat::A8R8G8B8);
    ASSERT_TRUE(platform::CopySurface(half.surface, source.surface, c.filter));
    // One step of slack is needed because results such as 191.5 and 183.5 may round either way.
    EXPECT_THAT(half.At(0, 0), NearColour(c.left, 1)) << static_cast<int>(c.filter);
    EXPECT_THAT(half.At(1, 0), NearColour(c.right, 1)) << static_cast<int>(c.filter);
  }
}

TEST(GpuToolkitSurfaces, AColourKeyTurnsItsPixelsTransparentBlackBeforeFiltering) {
  const Image source(2, 2, PixelFormat::A8R8G8B8, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  Image keyed(1, 1, PixelFormat::A8R8G8B8);
  ASSERT_TRUE(platform::CopySurface(keyed.surface, source.surface, ImageFilter::Box, 0xFF000000));
  // Each channel, alpha included, is 3 * 255 / 4 = 191, or 0xBF. Keying after the filter would
  // find no pixel equal to the key.
  EXPECT_EQ(keyed.At(0, 0), 0xBFBFBFBFu);  // three white, one transparent black
  Image plain(1, 1, PixelFormat::A8R8G8B8);
  ASSERT_TRUE(platform::CopySurface(plain.surface, source.surface, ImageFilter::Box));
  // Without a key the black pixel counts as opaque, so alpha stays 255 and only the colour drops.
  EXPECT_EQ(plain.At(0, 0), 0xFFBFBFBFu);
}

TEST(GpuToolkitSurfaces, CopiesConvertBetweenFormats) {
  const Image source(1, 1, PixelFormat::A8R8G8B8, {0x80FF8040});
  Image sixteen(1, 1, PixelFormat::R5G6B5);
  ASSERT_TRUE(platform::CopySurface(sixteen.surface, source.surface, ImageFilter::Point));
  // Red 31, green 32 and blue 8 give 0xF800 + 0x0400 + 0x0008; the alpha of 0x80 has nowhere to go
  // and is lost.
  EXPECT_EQ(sixteen.bytes[0] | sixteen.bytes[1] << 8, 0xFC08);
  Image back(2, 2, PixelFormat::A4R4G4B4);
  ASSERT_TRUE(platform::CopySurface(back.surface, source.surface, ImageFilter::Box));  // and enlarges
  // The last pixel is read because only an enlarging copy reaches it from a 1 × 1 source.
  EXPECT_EQ(back.At(1, 1), 0x88FF8844u);
}

TEST(GpuToolkitSurfaces, UnusableSurfacesAreRefused) {
  // Each variant below differs from this usable surface in one field, so a refusal can be traced
  // to that field.
  Image good(2, 2, PixelFormat::A8R8G8B8);
  GpuSurface noMemory = good.surface;
  noMemory.bits = nullptr;
  GpuSurface shortPitch = good.surface;
  // A row of two 4-byte pixels needs 8 bytes, so a pitch of 4 would make rows overlap.
  shortPitch.pitch = 4;
  GpuSurface noFormat = good.surface;
  noFormat.format = PixelFormat::D16;
  GpuSurface empty = good.surface;
  empty.width = 0;
  // Each bad surface is tried as source and as destination, since both sides have to be checked.
  for (const GpuSurface& bad : {noMemory, shortPitch, noFormat, empty}) {
    EXPECT_FALSE(platform::CopySurface(good.surface, bad, ImageFilter::Box));
    EXPECT_FALSE(platform::CopySurface(bad, good.surface, ImageFilter::Box));
  }
}

// --- Mip chains of real textures ------------------------------------------------------

class GpuToolkitMips : public GpuDeviceTest {};

TEST_F(GpuToolkitMips, EachLevelIsFilteredFromTheOneAbove) {
  // 4 × 4 in four coloured quarters: level 1 keeps them, level 2 averages them all.
  std::vector<uint32_t> texels(16);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      texels[static_cast<size_t>(y * 4 + x)] = y < 2 ? (x < 2 ? 0xFFFF0000 : 0xFF00FF00) : (x < 2 ? 0xFF0000FF : 0xFFFFFFFF);
  // Asking for 0 levels gives the full chain: 4, 2 and 1 pixels wide.
  auto texture = device_->CreateTexture(4, 4, 0, PixelFormat::A8R8G8B8);
  const platform::GpuLockedRect top = texture->Lock(0);
  // One 64-byte copy fills all four rows, which relies on a pitch of exactly 16 bytes.
  std::memcpy(top.bits, texels.data(), 64);
  texture->Unlock(0);
  ASSERT_TRUE(platform::FilterMipChain(*texture, 0, ImageFilter::Box));
  const platform::GpuLockedRect level1 = texture->Lock(1, platform::GpuLock::ReadOnly);
  const auto* pixels = reinterpret_cast<const uint32_t*>(level1.bits);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  EXPECT_EQ(pixels[3], 0xFFFFFFFFu);
  texture->Unlock(1);
  const platform::GpuLockedRect level2 = texture->Lock(2, platform::GpuLock::ReadOnly);
  // Each colour channel is 255 in two of the four quarters, so the mean is 127.5 and may land on
  // either side.
  EXPECT_THAT(*reinterpret_cast<const uint32_t*>(level2.bits), NearColour(0xFF808080u, 1));
  texture->Unlock(2);
  // The drawn texture at a quarter of its size shows level 2.
  device_->SetTexture(0, texture.get());
  // Point takes a single level; blending between levels could mix level 1 into the colour tested.
  device_->SetTextureStageState(0, platform::StageState::MipFilter, platform::GpuFilter::Point);
  ClearTo(0xFF000000);
  // The half-pixel offsets make the rectangle cover pixel (0, 0) alone, so 4 texels fall on one
  // pixel.
  DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFF));
  EXPECT_THAT(At(PresentAndRead(), 0, 0), NearColour(0xFF808080u, 1));
}

TEST_F(GpuToolkitMips, FromTheTopKeysEveryLevelAgainstLevelZero) {
  auto texture = device_->CreateTexture(4, 4, 3, PixelFormat::A8R8G8B8);
  const platform::GpuLockedRect top = texture->Lock(0);
  const uint32_t black = 0xFF000000;
  const uint32_t white = 0xFFFFFFFF;
  // The two left columns are black and the two right ones white, so each 2 × 2 block under level 1
  // has a single colour.
  for (int i = 0; i < 16; ++i) std::memcpy(top.bits + 4 * i, i % 4 < 2 ? &black : &white, 4);
  texture->Unlock(0);
  ASSERT_TRUE(platform::FilterMipsFromTop(*texture, ImageFilter::Box, 0xFF000000));
  for (int level = 1; level < 3; ++level) {
    const platform::GpuLockedRect rect = texture->Lock(level, platform::GpuLock::ReadOnly);
    const auto* pixels = reinterpret_cast<const uint32_t*>(rect.bits);
    // Level 2 is one pixel wide, so width - 1 is 0 there and both checks read the same pixel.
    const int width = texture->LevelWidth(level);
    // Keyed black became transparent; the last level averages half of it away.
    EXPECT_EQ(pixels[0], level == 1 ? 0x00000000u : 0x80808080u) << level;
    EXPECT_EQ(pixels[width - 1], level == 1 ? 0xFFFFFFFFu : 0x80808080u) << level;
    texture->Unlock(level);
  }
}

TEST_F(GpuToolkitMips, FromTheTopMatchesTheGeneralBoxFilterOnEveryLevel) {
  // Sizes whose levels divide level 0 evenly and sizes whose levels do not.
  for (const auto& [width, height] : {std::pair{16, 8}, std::pair{12, 5}}) {
    auto texture = device_->CreateTexture(width, height, 0, PixelFormat::A8R8G8B8);
    std::vector<uint32_t> texels(static_cast<size_t>(width * height));
    // A fixed seed and wrapping unsigned arithmetic give the same texels on each run, with alpha
    // varying too.
    uint32_t noise = 12345;
    for (uint32_t& texel : texels) texel = noise = noise * 1664525u + 1013904223u;
    texels[3] = 0xFF000000;  // one keyed pixel
    const platform::GpuLockedRect top = texture->Lock(0);
    // Copied row by row, as the locked pitch need not equal width * 4.
    for (int y = 0; y < height; ++y)
      std::memcpy(top.bits + y * top.pitch, texels.data() + y * width, static_cast<size_t>(width) * 4);
    texture->Unlock(0);
    ASSERT_TRUE(platform::FilterMipsFromTop(*texture, ImageFilter::Box, 0xFF000000));
    // Describes the test's own copy of level 0, so the reference does not depend on what the
    // texture holds.
    const GpuSurface source{reinterpret_cast<uint8_t*>(texels.data()), width * 4, width, height, PixelFormat::A8R8G8B8};
    for (int level = 1; level < texture->LevelCount(); ++level) {
      Image expected(texture->LevelWidth(level), texture->LevelHeight(level), PixelFormat::A8R8G8B8);
      // Filtered straight from level 0 for each size, so no rounding is carried from one level to
      // the next.
      ASSERT_TRUE(platform::CopySurface(expected.surface, source, ImageFilter::Box, 0xFF000000));
      const platform::GpuLockedRect rect = texture->Lock(level, platform::GpuLock::ReadOnly);
      for (int y = 0; y < expected.surface.height; ++y)
        for (int x = 0; x < expected.surface.width; ++x) {
          uint32_t got = 0;
          uint32_t want = 0;
          std::memcpy(&got, rect.bits + y * rect.pitch + x * 4, 4);
          std::memcpy(&want, expected.surface.bits + y * expected.surface.pitch + x * 4, 4);
          // The two routes may round differently, hence one step of slack per channel.
          EXPECT_THAT(got, NearColour(want, 1)) << width << "x" << height << " level " << level << " at " << x << "," << y;
        }
      texture->Unlock(level);
    }
  }
}

TEST_F(GpuToolkitMips, CubeFacesAreFilteredEachAndRenderTargetsNot) {
  auto cube = device_->CreateCubeTexture(2, 0, PixelFormat::X8R8G8B8);
  for (int face = 0; face < platform::kCubeFaces; ++face) {
    const auto which = static_cast<platform::GpuCubeFace>(face);
    const platform::GpuLockedRect rect = cube->LockFace(which, 0);
    // Greys run from 0 to 200 in steps of 40, which fits a byte; the multiplication copies it into
    // red, green and blue.
    const uint32_t grey = 0xFF000000u | static_cast<uint32_t>(face * 40) * 0x010101u;
    for (int i = 0; i < 4; ++i) std::memcpy(rect.bits + 4 * i, &grey, 4);
    cube->UnlockFace(which, 0);
  }
  // A face of one grey keeps that grey under an averaging filter, so a changed value would mean
  // texels had come from another face.
  ASSERT_TRUE(platform::FilterMipChain(*cube, 0, ImageFilter::Triangle));
  for (int face = 0; face < platform::kCubeFaces; ++face) {
    const auto which = static_cast<platform::GpuCubeFace>(face);
    const platform::GpuLockedRect rect = cube->LockFace(which, 1, platform::GpuLock::ReadOnly);
    // The unused byte of X8R8G8B8 is written as 0.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(rect.bits), static_cast<uint32_t>(face * 40) * 0x010101u);
    cube->UnlockFace(which, 1);
  }
  auto target = device_->CreateRenderTarget(4, 4);
  // A render target cannot be locked, so its pixels are out of the filter's reach.
  EXPECT_FALSE(platform::FilterMipChain(*target, 0, ImageFilter::Box));
  // A cube of edge 2 has only levels 0 and 1, so there is no level 2 to start from.
  EXPECT_FALSE(platform::FilterMipChain(*cube, 2, ImageFilter::Box));
}

}  // namespace
}  // namespace quellor::test
