// Software light intensities: point lights inside and between their radii, the cube
// test, spherical falloff, global lights around the horizon, and the light's setters.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/light.h"

namespace {

constexpr float kPi = 3.14159265f;

// A unit normal at `degrees` from straight up, tilted towards +x.
Vector3 Tilted(float degrees) {
  // Tilted(0) is (0, 1, 0), Tilted(90) about (1, 0, 0) and Tilted(180) about (0, -1, 0). Float
  // rounding leaves tiny remainders, which the tolerances of the tests absorb.
  const float radians = degrees * kPi / 180.0f;
  return {std::sin(radians), std::cos(radians), 0.0f};
}

TEST(LightIntensity, PointLightsFallOffBetweenTheirRadiiAndWeighTheAngle) {
  t4kLight light;
  light.position = {0.0f, 0.0f, 0.0f};
  light.SetRadii(10.0f, 100.0f);
  struct Case {
    const char* what;
    Vector3 point;
    Vector3 normal;
    uint32_t extraFlags;
    float expected;
  };
  // Half way is (100 - 55) / (100 - 10) = 0.5, times the cosine of the angle: 0.5 at 0 degrees,
  // 0.25 at 60. Inside radius1 the 80 degree case still gives 1, so the angle is not weighed
  // there. The point (-80, -80, 0) is 113.1 away, beyond radius2 but within the cube of half width
  // 100; there a facing normal still gets 0.05, and a spherical light gives 0.
  const Case cases[] = {
      {"inside radius1, facing", {0, -5, 0}, Tilted(0), 0, 1.0f},
      {"inside radius1, nearly edge-on", {0, -5, 0}, Tilted(80), 0, 1.0f},
      {"half way, facing", {0, -55, 0}, Tilted(0), 0, 0.5f},
      {"half way, at 60 degrees", {0, -55, 0}, Tilted(60), 0, 0.25f},
      {"at radius2", {0, -100, 0}, Tilted(0), 0, 0.0f},
      {"facing away", {0, -55, 0}, Tilted(180), 0, 0.0f},
      {"edge-on", {0, -55, 0}, Tilted(90), 0, 0.0f},
      {"in the cube, outside the sphere", {-80, -80, 0}, {-0.7071f, -0.7071f, 0}, 0, 0.0f},
      {"in the cube, outside the sphere, facing", {-80, -80, 0}, {0.7071f, 0.7071f, 0}, 0, 0.05f},
      {"outside the cube in z", {0, -5, 101}, Tilted(0), 0, 0.0f},
      {"outside the cube in x", {-101, -5, 0}, Tilted(0), 0, 0.0f},
      {"at the light itself", {0, 0, 0}, Tilted(0), 0, 1.0f},
      {"spherical, half way, facing away", {0, -55, 0}, Tilted(180), LightFlag::Spherical, 0.5f},
      {"spherical, inside radius1", {0, -5, 0}, Tilted(180), LightFlag::Spherical, 1.0f},
      {"spherical, in the cube, outside the sphere", {-80, -80, 0}, {0.7071f, 0.7071f, 0}, LightFlag::Spherical, 0.0f},
  };
  for (const Case& c : cases) {
    // Assigned as a whole and not or-ed in, so Spherical does not carry over into the next case.
    light.flags = LightFlag::Enabled | c.extraFlags;
    EXPECT_NEAR(light.Intensity(c.point, c.normal), c.expected, 1e-4f) << c.what;
  }
}

TEST(LightIntensity, GlobalLightsGiveTheCosineTimesStrengthAndALittleJustBehindTheHorizon) {
  t4kLight light;
  light.SetKind(kLightKindGlobal);
  light.position = {0.0f, 1000.0f, 0.0f};
  light.strength = 0.8f;
  struct Case {
    const char* what;
    Vector3 normal;
    float expected;
  };
  // The cosine is scaled by the strength: 0.5 * 0.8 = 0.4 at 60 degrees. At 93 degrees the cosine
  // is about -0.05, yet the light gives 0.07 * 0.8 = 0.056; at 120 degrees it gives nothing. The
  // horizon normal is written out instead of using Tilted(90), whose rounding could put the cosine
  // just below zero and so into the range behind the horizon.
  const Case cases[] = {
      {"facing the light", Tilted(0), 0.8f},
      {"at 60 degrees", Tilted(60), 0.4f},
      {"on the horizon", {1, 0, 0}, 0.0f},
      {"just behind the horizon", Tilted(93), 0.07f * 0.8f},
      {"well behind", Tilted(120), 0.0f},
      {"facing away", Tilted(180), 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(light.Intensity({0, 0, 0}, c.normal), c.expected, 1e-4f) << c.what;
  // The radii of a global light do not limit it.
  EXPECT_NEAR(light.Intensity({0, -5000, 0}, Tilted(0)), 0.8f, 1e-4f);
  // A light of an unknown kind lights everything fully.
  light.kind = 7;
  EXPECT_EQ(light.Intensity({0, 0, 0}, Tilted(180)), 1.0f);
}

TEST(LightIntensity, TheSettersKeepBoxRangeKindAndColourTogether) {
  t4kLight light;
  EXPECT_EQ(light.flags, 0x22u);
  // With radius2 at 100 and the light at the origin, the box starts at -100 and is 200 wide, twice
  // radius2.
  EXPECT_EQ(light.boxMin.x, -100.0f);
  EXPECT_EQ(light.boxSize.z, 200.0f);
  light.SetRadii(20.0f, 60.0f);
  EXPECT_FLOAT_EQ(light.inverseRange, 1.0f / 40.0f);
  // Writing the position directly leaves the box where it was; UpdateBox has to follow. Then 1 -
  // 60 = -59, 2 - 60 = -58 and 3 - 60 = -57.
  light.position = {1, 2, 3};
  light.UpdateBox();
  EXPECT_EQ(light.boxMin.x, -59.0f);
  EXPECT_EQ(light.boxMin.y, -58.0f);
  EXPECT_EQ(light.boxMin.z, -57.0f);
  EXPECT_EQ(light.boxSize.y, 120.0f);
  // The bytes are alpha, red, green, blue. The channels become floats from 0 to 255: 0xFF gives
  // 255, 0x20 gives 32 and 0x01 gives 1.
  light.SetColor(0x80FF2001u);
  EXPECT_EQ(light.red, 255.0f);
  EXPECT_EQ(light.green, 32.0f);
  EXPECT_EQ(light.blue, 1.0f);
  light.SetKind(kLightKindGlobal);
  EXPECT_EQ(light.kind, kLightKindGlobal);
  EXPECT_EQ(light.radius1, kGlobalLightRadius1);
  EXPECT_EQ(light.radius2, kGlobalLightRadius2);
  // The change of kind also rebuilds the box around the new radius, so no UpdateBox call is needed
  // here.
  EXPECT_EQ(light.boxSize.x, 2.0f * kGlobalLightRadius2);
  EXPECT_TRUE(light.flags & LightFlag::Global);
  light.SetKind(kLightKindPoint);
  EXPECT_EQ(light.radius2, kGlobalLightRadius2);  // a point kind changes nothing else
  // Equal radii leave no band to fall off in, and no division by zero.
  light.SetRadii(50.0f, 50.0f);
  light.position = {0, 0, 0};
  EXPECT_EQ(light.inverseRange, 0.0f);
  // At distance 50 the point lies on both radii at once and counts as fully lit.
  EXPECT_NEAR(light.Intensity({0, -50, 0}, Tilted(0)), 1.0f, 1e-5f);
}

}  // namespace
