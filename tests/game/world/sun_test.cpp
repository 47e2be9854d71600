// The sun: directions from the two angles in tenths of a degree, the three global lights,
// Sun.ini's keys with the defaults and malformed lines, and the images it holds.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/texture.h"
#include "game/world/sun.h"
#include "tests/game/world/track_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::FixtureTrack;
using quellor::test::Occurrences;
using quellor::test::TempWorkDir;

// The expected log lines in the cases below spell out this same path, so a change here must be
// made in them too. `FixtureTrack` must also write its files where this path points.
constexpr const char* kSunFile = "Data\\Tracks\\Fix\\Sun.ini";

// The sine and cosine of a float angle rarely give an exact 0 or 0.5, hence the tolerance. These
// are expectations and not assertions, so one bad component still lets the other two be reported,
// each tagged with `what`.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Angles are in whole degrees. Azimuth 0 faces +z and 90 faces +x, while elevation rises from the
// horizon towards +y, so the direction is (sin az · cos el, sin el, cos az · cos el). For 270 and
// 45 that is (-1 · 0.7071, 0.7071, 0 · 0.7071).
struct AngleCase {
  const char* what;
  float azimuth;
  float elevation;
  Vector3 direction;
};

TEST(SunAngles, GiveTheDirectionTowardsTheSun) {
  const float half = 0.70710678f;
  const AngleCase cases[] = {
      {"straight up", 0, 90, {0, 1, 0}},         {"east on the horizon", 90, 0, {1, 0, 0}},
      {"north on the horizon", 0, 0, {0, 0, 1}}, {"south", 180, 0, {0, 0, -1}},
      {"west, half up", 270, 45, {-half, half, 0}}, {"a full turn on", 450, 0, {1, 0, 0}},
      {"below the horizon", 0, -30, {0, -0.5f, 0.8660254f}},
  };
  // One sun serves every case, so each call has to replace the direction left by the one before.
  Sun sun;
  for (const AngleCase& c : cases) {
    sun.SetAngles(c.azimuth, c.elevation);
    ExpectNear(sun.direction, c.direction, c.what);
    EXPECT_NEAR(sun.direction.Length(), 1.0f, 1e-5f) << c.what;
  }
}

TEST(SunAngles, AnglesBeyondAnyTurnStillGiveAUnitDirection) {
  Sun sun;
  // In tenths of a degree these values lie far outside a 32-bit integer, where a plain
  // float-to-int conversion is undefined in C++. Only the unit length is checked, as no particular
  // direction is promised for such angles.
  for (const float angle : {1e30f, -1e30f, 2147483647.0f, -2147483648.0f}) {
    sun.SetAngles(angle, angle);
    EXPECT_NEAR(sun.direction.Length(), 1.0f, 1e-5f) << angle;
  }
}

TEST(SunAngles, AreUsedInTenthsOfADegree) {
  Sun sun;
  sun.SetAngles(30.0f, 45.0f);
  const Vector3 whole = sun.direction;
  // 300.4 and 450.4 tenths both drop to the 300 and 450 of the first call, so the results must be
  // identical and are compared exactly. 30.1 is a full tenth further and has to change x.
  sun.SetAngles(30.04f, 45.04f);
  EXPECT_EQ(sun.direction.x, whole.x);
  EXPECT_EQ(sun.direction.y, whole.y);
  EXPECT_EQ(sun.direction.z, whole.z);
  sun.SetAngles(30.1f, 45.0f);
  EXPECT_NE(sun.direction.x, whole.x);
}

TEST(SunAngles, SetTheThreeGlobalLightsAndOnlyTheLastCallCounts) {
  Sun sun;
  // The colours are set before the angles because the checks below expect `SetAngles` to carry
  // them into the lights.
  sun.sunColor = 0xFF102030;
  sun.skyColor = 0xFF0A6478;  // 10, 100, 120
  sun.SetAngles(10.0f, 20.0f);
  sun.SetAngles(90.0f, 30.0f);
  const Vector3 towards{0.8660254f, 0.5f, 0.0f};
  ExpectNear(sun.direction, towards, "direction");
  for (const t4kLight* light : {&sun.mainLight, &sun.skyLight, &sun.fillLight}) {
    EXPECT_EQ(light->kind, kLightKindGlobal);
    EXPECT_TRUE(light->flags & LightFlag::Global);
    EXPECT_EQ(light->position.x, 0.0f);
    EXPECT_EQ(light->position.y, 0.0f);
  }
  // The main light's direction is the way its rays travel, hence the negated direction towards the
  // sun.
  ExpectNear(sun.mainLight.direction, {-towards.x, -towards.y, -towards.z}, "main light");
  EXPECT_EQ(sun.mainLight.marker, 1);
  // Light channels keep the 0 to 255 scale of the colour bytes: 0x10 gives 16 and 0x30 gives 48.
  EXPECT_FLOAT_EQ(sun.mainLight.red, 16.0f);
  EXPECT_FLOAT_EQ(sun.mainLight.blue, 48.0f);
  // The sky light takes the sun's direction with y set to zero and is not normalised again, so its
  // length here is 0.866. Unlike the main light it is not negated.
  ExpectNear(sun.skyLight.direction, {towards.x, 0.0f, towards.z}, "sky light");
  EXPECT_EQ(sun.skyLight.marker, 0);
  EXPECT_FLOAT_EQ(sun.skyLight.green, 100.0f);
  ExpectNear(sun.fillLight.direction, {0, -1, 0}, "fill light");
  EXPECT_FLOAT_EQ(sun.fillLight.red, 3.0f);     // 10 × 0.3 rounded
  EXPECT_FLOAT_EQ(sun.fillLight.green, 30.0f);
  EXPECT_FLOAT_EQ(sun.fillLight.blue, 36.0f);
}

// One Sun.ini text and the state expected after loading it. Colours are 0xFFRRGGBB with full
// alpha.
struct SunFileCase {
  const char* what;
  const char* text;  // null: no file
  bool loaded;
  t4kColor sunColor;
  t4kColor skyColor;
  t4kColor glowColor;
  t4kColor sunImageColor;
  float sunSize;
  float glowSize;
  // Null means that no "Bad data" may be logged; otherwise this text must appear exactly once.
  const char* logged;
};

class SunFiles : public testing::TestWithParam<SunFileCase> {};

TEST_P(SunFiles, SetTheKeysTheyHoldAndKeepTheDefaultsOfTheRest) {
  const SunFileCase& c = GetParam();
  TempWorkDir dir;
  // A null text leaves the file out, which ends unloaded, whereas an empty text writes an empty
  // file, which counts as loaded but is reported.
  if (c.text != nullptr) FixtureTrack(dir).Write("Sun.ini", c.text);
  Sun sun;
  sun.sunColor = 0xFF010101;  // left by an earlier race
  // These angles differ from the ones a load ends with, so the direction check fails if `Load`
  // leaves them alone. The stale sun colour does the same for the defaults.
  sun.SetAngles(90.0f, 0.0f);
  sun.Load(kSunFile);
  EXPECT_EQ(sun.loaded, c.loaded) << c.what;
  EXPECT_EQ(sun.sunColor, c.sunColor) << c.what;
  EXPECT_EQ(sun.skyColor, c.skyColor) << c.what;
  EXPECT_EQ(sun.glowColor, c.glowColor) << c.what;
  EXPECT_EQ(sun.sunImageColor, c.sunImageColor) << c.what;
  EXPECT_FLOAT_EQ(sun.sunSize, c.sunSize) << c.what;
  EXPECT_FLOAT_EQ(sun.glowSize, c.glowSize) << c.what;
  // Loading ends at azimuth 0, elevation 45.
  ExpectNear(sun.direction, {0.0f, 0.70710678f, 0.70710678f}, c.what);
  const std::string log = dir.ReadFile("t4klog.txt");
  if (c.logged != nullptr) {
    EXPECT_EQ(Occurrences(log, c.logged), 1) << c.what << "\n" << log;
  } else {
    EXPECT_EQ(Occurrences(log, "Bad data"), 0) << c.what << "\n" << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SunFiles,
    testing::Values(
        SunFileCase{"every key", "Sun.bmp Glow.bmp\nSunColor= 255 246 226\nSkyColor= 110 122 140\n"
                    "SunImageColor= 1 2 3\nGlowColor= 223 229 231\nSunSize= 25000\nGlowSize= 150000\n",
                    true, 0xFFFFF6E2, 0xFF6E7A8C, 0xFFDFE5E7, 0xFF010203, 25000, 150000, nullptr},
        SunFileCase{"keys in any letter case, rounded", "a.bmp b.bmp\nsuncolor= 10.6 20.4 0.2\nGLOWSIZE= 7\n",
                    true, 0xFF0B1400, kDefaultSkyColor, kDefaultGlowColor, kDefaultSunImageColor,
                    kDefaultSunSize, 7, nullptr},
        SunFileCase{"no file", nullptr, false, kDefaultSunColor, kDefaultSkyColor, kDefaultGlowColor,
                    kDefaultSunImageColor, kDefaultSunSize, kDefaultGlowSize, nullptr},
        SunFileCase{"a key cut short at the end", "a.bmp b.bmp\nSunColor", true, kDefaultSunColor,
                    kDefaultSkyColor, kDefaultGlowColor, kDefaultSunImageColor, kDefaultSunSize, kDefaultGlowSize,
                    "Bad data: Data\\Tracks\\Fix\\Sun.ini: SunColor needs three numbers\n"},
        SunFileCase{"a size that is no number", "a.bmp b.bmp\nSunSize= big\nSkyColor= 1 2 3\n", true,
                    kDefaultSunColor, 0xFF010203, kDefaultGlowColor, kDefaultSunImageColor, kDefaultSunSize,
                    kDefaultGlowSize,
                    "Bad data: Data\\Tracks\\Fix\\Sun.ini: SunSize needs a number\n"},
        SunFileCase{"an image line of one word", "Sun.bmp\nSunColor= 1 2 3\n", true, 0xFF010203, kDefaultSkyColor,
                    kDefaultGlowColor, kDefaultSunImageColor, kDefaultSunSize, kDefaultGlowSize,
                    "Bad data: Data\\Tracks\\Fix\\Sun.ini: it does not start with the sun and glow images\n"},
        SunFileCase{"an empty file", "", true, kDefaultSunColor, kDefaultSkyColor, kDefaultGlowColor,
                    kDefaultSunImageColor, kDefaultSunSize, kDefaultGlowSize,
                    "Bad data: Data\\Tracks\\Fix\\Sun.ini: it does not start with the sun and glow images\n"},
        SunFileCase{"a line of no key among good ones, counted once", "a.bmp b.bmp\nSunColour= 1 2 3\nSunSize= x\n"
                    "SkyColor= 1 2 3\n",
                    true, kDefaultSunColor, 0xFF010203, kDefaultGlowColor, kDefaultSunImageColor, kDefaultSunSize,
                    kDefaultGlowSize, "Bad data: Data\\Tracks\\Fix\\Sun.ini: line 2 starts with no key (and 1 more)\n"}));

class SunImages : public quellor::test::SharedRenderDeviceTest {};

TEST_F(SunImages, AreHeldOnceHoweverOftenTheSunLoads) {
  FixtureTrack(dir()).Write("Sun.ini", "Sun.bmp SunGlow.bmp\n");
  // Only this image is written, so the sun and glow images named in Sun.ini are missing on
  // purpose.
  dir().WriteFile("Data/Images/GodRay.bmp", quellor::test::FlatBitmap(4, 4, {1, 2, 3}));
  Sun sun;
  sun.Load("Data\\Tracks\\Fix\\Sun.ini");
  // Assertions, because the lines below dereference these pointers.
  ASSERT_NE(sun.godRays.Get(), nullptr);
  ASSERT_NE(sun.sunImage.Get(), nullptr);
  ASSERT_NE(sun.glowImage.Get(), nullptr);
  EXPECT_STREQ(sun.godRays.Get()->name, "Data\\Images\\GodRay.bmp");
  // The two missing images are the cache's placeholders named after them.
  EXPECT_NE(std::string(sun.sunImage.Get()->name).find("Data\\Images\\Sun\\Sun.bmp"), std::string::npos);
  EXPECT_EQ(sun.glowImage.Get()->format, platform::PixelFormat::A8R8G8B8);
  EXPECT_EQ(sun.godRays.Get()->refCount, 1);
  // Without a file the sun stays unloaded, yet the earlier images are given back.
  sun.Load("Data\\Tracks\\None\\Sun.ini");
  // This is the third load on the same sun. A reference that an earlier load had taken and never
  // given back would leave the counts below above 1.
  sun.Load("Data\\Tracks\\Fix\\Sun.ini");
  EXPECT_EQ(sun.godRays.Get()->refCount, 1);
  EXPECT_EQ(sun.sunImage.Get()->refCount, 1);
  // Releasing must both clear the flag and empty the image handles, so that nothing still points
  // at a texture the sun no longer holds.
  sun.Release();
  EXPECT_FALSE(sun.loaded);
  EXPECT_EQ(sun.godRays.Get(), nullptr);
  EXPECT_EQ(sun.sunImage.Get(), nullptr);
}

}  // namespace
