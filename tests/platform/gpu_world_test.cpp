// Transformed world vertices through the GPU device: the projection's depth range, the
// eye-space convention, culling, fog, lights and the material, texture coordinate
// generation and texture transforms.
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <set>

#include "engine/platform/gpu_toolkit.h"
#include "tests/platform/gpu_test_fixture.h"

namespace quellor::test {
namespace {

using platform::GpuFrame;
using platform::GpuLight;
using platform::GpuLightType;
using platform::GpuTransform;
using platform::RenderState;
using platform::StageState;

constexpr float kPi = std::numbers::pi_v<float>;

// An axis-aligned quad facing the camera (normal −z) at depth z, clockwise on screen.
std::vector<WorldVertex> FacingQuad(float x0, float y0, float x1, float y1, float z, uint32_t colour) {
  const auto corner = [&](float x, float y, float u, float v) {
    return WorldVertex{x, y, z, 0, 0, -1, colour, {u, v}, {u, v}, {u, v, 0}, {u, v, 0}};
  };
  return {corner(x0, y1, 0, 0), corner(x1, y1, 1, 0), corner(x1, y0, 1, 1), corner(x0, y0, 0, 1)};
}

// A quad on the ground (y = 0) from (x0, z0) to (x1, z1), normal up.
std::vector<WorldVertex> GroundQuad(float x0, float z0, float x1, float z1, uint32_t colour) {
  const auto corner = [&](float x, float z) {
    return WorldVertex{x, 0, z, 0, 1, 0, colour, {0, 0}, {0, 0}, {0, 0, 0}, {0, 0, 0}};
  };
  return {corner(x0, z1), corner(x1, z1), corner(x1, z0), corner(x0, z0)};
}

constexpr uint16_t kQuad[] = {0, 1, 2, 0, 2, 3};

// A projection that keeps eye x and y (scaled to ±32 units across the screen) and maps
// eye depth 0..100 to 0..1, so pixel positions are easy to predict.
Matrix4 FlatProjection() { return platform::MatrixScaling(1.0f / 32.0f, 1.0f / 32.0f, 1.0f / 100.0f); }

class GpuWorldTest : public GpuDeviceTest {
protected:
  void DrawQuad(const std::vector<WorldVertex>& quad) { DrawWorldTriangles(quad, kQuad); }
};

TEST_F(GpuWorldTest, DepthZeroToOneFillsTheDepthBufferZeroToOne) {
  // The depth buffer is cleared to 0.5: a quad at depth 0.4 passes a less-equal test and
  // one at 0.6 fails. With OpenGL's −1..1 taken as 0..1 both would land above 0.5.
  device_->SetRenderState(RenderState::DepthEnable, 1);
  device_->SetRenderState(RenderState::DepthFunction, platform::GpuCompare::LessEqual);
  device_->Clear(platform::GpuClear::Target | platform::GpuClear::ZBuffer, 0xFF000000, 0.5f, 0);
  DrawQuad(FacingQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0.4f, 0xFFFF0000));
  DrawQuad(FacingQuad(0.0f, -1.0f, 1.0f, 1.0f, 0.6f, 0xFF00FF00));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF000000u);
}

TEST_F(GpuWorldTest, PerspectiveClipsInFrontOfTheNearPlaneOnly) {
  device_->SetTransform(GpuTransform::Projection, platform::MatrixPerspectiveFovLH(kPi / 2, 1.0f, 1.0f, 100.0f));
  struct Case {
    float depth;
    bool drawn;
  };
  for (const Case& c : {Case{0.9f, false}, Case{1.1f, true}, Case{99.0f, true}, Case{101.0f, false}}) {
    ClearTo(0xFF000000);
    const float half = c.depth * 0.25f;  // a quarter of the view's width at that depth
    DrawQuad(FacingQuad(-half, -half, half, half, c.depth, 0xFFFFFFFF));
    EXPECT_EQ(At(PresentAndRead(), 32, 32) == 0xFFFFFFFFu, c.drawn) << "depth " << c.depth;
  }
}

TEST_F(GpuWorldTest, EyeSpaceIsLeftHandedWithYUp) {
  // Looking along +z from the origin: +x is right, +y is up on the screen.
  device_->SetTransform(GpuTransform::Projection, FlatProjection());
  ClearTo(0xFF000000);
  DrawQuad(FacingQuad(8, 8, 24, 24, 10, 0xFFFF0000));      // up and right
  DrawQuad(FacingQuad(-24, -24, -8, -8, 10, 0xFF0000FF));  // down and left
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 48, 16), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 16, 48), 0xFF0000FFu);
  EXPECT_EQ(At(frame, 16, 16), 0xFF000000u);
}

TEST_F(GpuWorldTest, TheViewLooksAtItsTarget) {
  device_->SetTransform(GpuTransform::Projection, platform::MatrixPerspectiveFovLH(kPi / 3, 1.0f, 1.0f, 1000.0f));
  // A camera east of a marker at the origin, looking west at it: the marker is centred.
  device_->SetTransform(GpuTransform::View, platform::MatrixLookAtLH({50, 0, 0}, {0, 0, 0}, {0, 1, 0}));
  device_->SetTransform(GpuTransform::World, platform::MatrixRotationY(-kPi / 2));  // turn the quad to face east
  ClearTo(0xFF000000);
  DrawQuad(FacingQuad(-2, -2, 2, 2, 0, 0xFF00FF00));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 32, 32), 0xFF00FF00u);
  EXPECT_EQ(At(frame, 5, 32), 0xFF000000u);
}

TEST_F(GpuWorldTest, CullingOfWorldTrianglesGoesByTheirWindingOnScreen) {
  device_->SetTransform(GpuTransform::Projection, FlatProjection());
  device_->SetRenderState(RenderState::CullMode, platform::GpuCull::CounterClockwise);
  const std::vector<WorldVertex> quad = FacingQuad(-16, -16, 16, 16, 10, 0xFFFFFFFF);
  const uint16_t reversed[] = {0, 2, 1, 0, 3, 2};
  ClearTo(0xFF000000);
  DrawWorldTriangles(quad, kQuad);
  EXPECT_EQ(At(PresentAndRead(), 32, 32), 0xFFFFFFFFu);
  ClearTo(0xFF000000);
  DrawWorldTriangles(quad, reversed);
  EXPECT_EQ(At(PresentAndRead(), 32, 32), 0xFF000000u);
}

// --- Fog ------------------------------------------------------------------------------

TEST_F(GpuWorldTest, LinearFogRunsFromItsStartToItsEndInEyeDepth) {
  // The camera stands back 100 units, so eye depth is world z + 100.
  device_->SetTransform(GpuTransform::View, platform::MatrixTranslation(0, 0, 100));
  device_->SetTransform(GpuTransform::Projection, platform::MatrixScaling(1.0f / 32, 1.0f / 32, 1.0f / 300));
  device_->SetRenderState(RenderState::FogEnable, 1);
  device_->SetRenderState(RenderState::FogColor, 0xFFFF0000);
  device_->SetRenderState(RenderState::FogStart, platform::GpuFloatBits(120.0f));
  device_->SetRenderState(RenderState::FogEnd, platform::GpuFloatBits(140.0f));
  struct Case {
    const char* name;
    uint32_t tableMode;
    uint32_t vertexMode;
  };
  for (const Case& mode : {Case{"per pixel", platform::GpuFog::Linear, platform::GpuFog::None},
                           Case{"per vertex", platform::GpuFog::None, platform::GpuFog::Linear}}) {
    device_->SetRenderState(RenderState::FogTableMode, mode.tableMode);
    device_->SetRenderState(RenderState::FogVertexMode, mode.vertexMode);
    ClearTo(0xFF000000);
    DrawQuad(FacingQuad(-32, 0, -16, 32, 10, 0xFF0000FF));  // before the start: clear
    DrawQuad(FacingQuad(-16, 0, 0, 32, 30, 0xFF0000FF));    // halfway
    DrawQuad(FacingQuad(0, 0, 16, 32, 35, 0xFF0000FF));     // three quarters
    DrawQuad(FacingQuad(16, 0, 32, 32, 60, 0xFF0000FF));    // past the end: all fog
    const GpuFrame frame = PresentAndRead();
    EXPECT_THAT(At(frame, 8, 16), NearColour(0xFF0000FFu, 1)) << mode.name;
    EXPECT_THAT(At(frame, 24, 16), NearColour(0xFF800080u, 2)) << mode.name;
    EXPECT_THAT(At(frame, 40, 16), NearColour(0xFFBF0040u, 2)) << mode.name;
    EXPECT_THAT(At(frame, 56, 16), NearColour(0xFFFF0000u, 1)) << mode.name;
  }
}

TEST_F(GpuWorldTest, RangeFogGoesByDistanceNotDepth) {
  device_->SetTransform(GpuTransform::Projection, platform::MatrixScaling(1.0f / 64, 1.0f / 64, 1.0f / 300));
  device_->SetRenderState(RenderState::FogEnable, 1);
  device_->SetRenderState(RenderState::FogVertexMode, platform::GpuFog::Linear);
  device_->SetRenderState(RenderState::RangeFogEnable, 1);
  device_->SetRenderState(RenderState::FogColor, 0xFFFF0000);
  device_->SetRenderState(RenderState::FogStart, platform::GpuFloatBits(0.0f));
  device_->SetRenderState(RenderState::FogEnd, platform::GpuFloatBits(100.0f));
  ClearTo(0xFF000000);
  // A small quad at depth 30 but 40 to the side: 50 away, so half fogged (depth says 30%).
  DrawQuad(FacingQuad(38, -2, 42, 2, 30, 0xFF0000FF));
  EXPECT_THAT(At(PresentAndRead(), 52, 32), NearColour(0xFF800080u, 3));
}

// --- Lights and the material ---------------------------------------------------------

class GpuLightingTest : public GpuWorldTest {
protected:
  void SetUp() override {
    GpuWorldTest::SetUp();
    device_->SetTransform(GpuTransform::Projection, FlatProjection());
    device_->SetRenderState(RenderState::Lighting, 1);
    platform::GpuMaterial material;
    material.diffuse = {1, 1, 1, 1};
    device_->SetMaterial(material);
  }

  // A grey light shining along +z, onto the quads that face the camera.
  static GpuLight FrontLight(float level) {
    GpuLight light;
    light.type = GpuLightType::Directional;
    light.diffuse = {level, level, level, 1};
    light.direction = {0, 0, 1};
    return light;
  }

  static GpuLight PointLight(Vector3 position, float range) {
    GpuLight light;
    light.type = GpuLightType::Point;
    light.diffuse = {1, 1, 1, 1};
    light.position = position;
    light.range = range;
    return light;
  }
};

TEST_F(GpuLightingTest, APointLightReachesNoFurtherThanItsRange) {
  // The light is 20 before the quads' plane with a range of 21 and no falloff: the quad
  // straight ahead (corners 20.05 away) is lit, the one 9 to the side (corners 21.5 to
  // 22.4 away) not at all, where a light without a range would still give it 90%.
  ASSERT_TRUE(device_->SetLight(0, PointLight({0, 0, -10}, 21)));
  ASSERT_TRUE(device_->LightEnable(0, true));
  ClearTo(0xFF000000);
  DrawQuad(FacingQuad(-1, -1, 1, 1, 10, 0xFFFFFFFF));
  DrawQuad(FacingQuad(8, -1, 10, 1, 10, 0xFFFFFFFF));
  const GpuFrame frame = PresentAndRead();
  EXPECT_THAT(At(frame, 32, 32), NearColour(0xFFFEFEFEu, 2));
  EXPECT_EQ(At(frame, 41, 32), 0xFF000000u);
}

TEST_F(GpuLightingTest, AttenuationFollowsItsThreeTerms) {
  // The light is 4 before the quad; each corner of the 2 × 2 quad is d = √18 away and
  // sees the light at cos = 4 / d, dimmed by 1 / (a0 + a1 d + a2 d²).
  struct Case {
    float a0, a1, a2;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{0, 0.5f, 0}, Case{0, 0, 0.125f}, Case{2, 0, 0.125f}}) {
    GpuLight light = PointLight({0, 0, 6}, 100);
    light.attenuation0 = c.a0;
    light.attenuation1 = c.a1;
    light.attenuation2 = c.a2;
    device_->SetLight(3, light);
    device_->LightEnable(3, true);
    ClearTo(0xFF000000);
    DrawQuad(FacingQuad(-1, -1, 1, 1, 10, 0xFFFFFFFF));
    const float d = std::sqrt(18.0f);
    const auto level = static_cast<uint32_t>(std::lround(255.0f * (4.0f / d) / (c.a0 + c.a1 * d + c.a2 * d * d)));
    EXPECT_THAT(At(PresentAndRead(), 32, 32), NearColour(0xFF000000u | level << 16 | level << 8 | level, 2))
        << c.a0 << " " << c.a1 << " " << c.a2;
  }
}

TEST_F(GpuLightingTest, LightsStayPutInTheWorldWhenTheCameraTurns) {
  // A directional light shining straight down on a ground quad: the lit colour is the
  // same from any camera, since the light is placed in world space.
  GpuLight sun;
  sun.type = GpuLightType::Directional;
  sun.diffuse = {0.5f, 0.75f, 1.0f, 1};
  sun.direction = {0, -1, 0};
  device_->SetLight(0, sun);
  device_->LightEnable(0, true);
  device_->SetTransform(GpuTransform::Projection, platform::MatrixPerspectiveFovLH(kPi / 2, 1.0f, 1.0f, 1000.0f));
  for (const Vector3 eye : {Vector3{0, 20, -20}, Vector3{20, 10, 0}, Vector3{-5, 30, 5}}) {
    device_->SetTransform(GpuTransform::View, platform::MatrixLookAtLH(eye, {0, 0, 0}, {0, 1, 0}));
    ClearTo(0xFF000000);
    DrawQuad(GroundQuad(-10, -10, 10, 10, 0xFFFFFFFF));
    EXPECT_THAT(At(PresentAndRead(), 32, 32), NearColour(0xFF80BFFFu, 2)) << eye.x << "," << eye.y << "," << eye.z;
  }
}

TEST_F(GpuLightingTest, MaterialColoursComeFromWhereTheSourcesSay) {
  GpuLight light;
  light.type = GpuLightType::Directional;
  light.diffuse = {1, 1, 1, 1};
  light.direction = {0, 0, 1};
  device_->SetLight(0, light);
  device_->LightEnable(0, true);
  platform::GpuMaterial material;
  material.diffuse = {0.25f, 0.5f, 0.75f, 1};
  material.ambient = {1, 1, 1, 1};
  device_->SetMaterial(material);
  struct Case {
    const char* name;
    uint32_t colourVertex;
    uint32_t diffuseSource;
    uint32_t ambient;
    uint32_t expected;
  };
  const Case cases[] = {
      {"vertex diffuse", 1, platform::GpuMaterialSource::Color1, 0, 0xFF804020},
      {"material diffuse", 1, platform::GpuMaterialSource::Material, 0, 0xFF4080BF},
      {"vertex colours off", 0, platform::GpuMaterialSource::Color1, 0, 0xFF4080BF},
      {"plus global ambient", 0, platform::GpuMaterialSource::Material, 0xFF202020, 0xFF60A0DF},
  };
  for (const Case& c : cases) {
    device_->SetRenderState(RenderState::ColorVertex, c.colourVertex);
    device_->SetRenderState(RenderState::DiffuseMaterialSource, c.diffuseSource);
    device_->SetRenderState(RenderState::Ambient, c.ambient);
    ClearTo(0xFF000000);
    DrawQuad(FacingQuad(-8, -8, 8, 8, 10, 0xFF804020));
    EXPECT_THAT(At(PresentAndRead(), 32, 32), NearColour(c.expected, 2)) << c.name;
  }
}

TEST_F(GpuLightingTest, UnlitDrawsShowTheVertexColour) {
  device_->SetRenderState(RenderState::Lighting, 0);
  ClearTo(0xFF000000);
  DrawQuad(FacingQuad(-8, -8, 8, 8, 10, 0xFF123456));
  EXPECT_EQ(At(PresentAndRead(), 32, 32), 0xFF123456u);
}

TEST_F(GpuLightingTest, OnlyEightLightsShine) {
  // Ten slots on, each adding a tenth of white: the first eight (by slot) count.
  for (int slot = 0; slot < 10; ++slot) {
    device_->SetLight(slot, FrontLight(0.1f));
    device_->LightEnable(slot, true);
  }
  EXPECT_FALSE(device_->SetLight(32, GpuLight{}));
  ClearTo(0xFF000000);
  DrawQuad(FacingQuad(-8, -8, 8, 8, 10, 0xFFFFFFFF));
  EXPECT_THAT(At(PresentAndRead(), 32, 32), NearColour(0xFFCCCCCCu, 2));
}

TEST_F(GpuLightingTest, EachDrawIsLitByTheLightsOnAtThatDraw) {
  // Four slots each adding a fifth of white, switched between draws: every draw counts the
  // lights on at that draw, also when an earlier count comes back after the lights changed.
  for (int slot = 0; slot < 4; ++slot) device_->SetLight(slot, FrontLight(0.2f));
  device_->SetRenderState(RenderState::ColorVertex, 0);  // lit draws take the white material
  struct Step {
    int lightsOn;
    bool lighting;
    uint32_t expected;
  };
  const Step steps[] = {{1, true, 0xFF333333}, {3, true, 0xFF999999}, {0, true, 0xFF000000},
                        {3, false, 0xFF204060}, {2, true, 0xFF666666}, {4, true, 0xFFCCCCCC},
                        {3, true, 0xFF999999}};
  for (const Step& step : steps) {
    for (int slot = 0; slot < 4; ++slot) device_->LightEnable(slot, slot < step.lightsOn);
    device_->SetRenderState(RenderState::Lighting, step.lighting ? 1 : 0);
    ClearTo(0xFF000000);
    DrawQuad(FacingQuad(-8, -8, 8, 8, 10, 0xFF204060));
    EXPECT_THAT(At(PresentAndRead(), 32, 32), NearColour(step.expected, 2))
        << step.lightsOn << " lights, lighting " << step.lighting;
  }
}

// --- Texture coordinates --------------------------------------------------------------

// A 2 × 2 texture: red, green on top; blue, white below.
constexpr uint32_t kQuadrants[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

TEST_F(GpuWorldTest, CameraSpacePositionsMappedBackToTheGroundPinTheTextureToTheWorld) {
  // The terrain's set-up: coordinates from the eye-space position, a texture matrix that
  // undoes the view, swaps y and z and scales, so u follows world x and v world z.
  const auto texture = MakeTexture(2, 2, kQuadrants);
  device_->SetTexture(0, texture.get());
  device_->SetTextureStageState(0, StageState::TexCoordIndex, platform::GpuTexCoordGen::CameraSpacePosition);
  device_->SetTextureStageState(0, StageState::TextureTransformFlags, platform::GpuTextureTransform::Count2);
  device_->SetTextureStageState(0, StageState::AddressU, platform::GpuAddress::Clamp);
  device_->SetTextureStageState(0, StageState::AddressV, platform::GpuAddress::Clamp);
  device_->SetTransform(GpuTransform::Projection, platform::MatrixPerspectiveFovLH(kPi / 2, 1.0f, 1.0f, 1000.0f));
  const float size = 20.0f;  // the ground quad spans 0..20 in x and z
  Matrix4 swapAndScale{};
  swapAndScale.m[0][0] = 1.0f / size;
  swapAndScale.m[2][1] = 1.0f / size;
  swapAndScale.m[1][2] = 1.0f / size;
  swapAndScale.m[3][3] = 1.0f;
  for (const Vector3 eye : {Vector3{10, 15, 10.01f}, Vector3{4, 25, 12}}) {
    const Matrix4 view = platform::MatrixLookAtLH(eye, {10, 0, 10}, {0, 0, 1});
    Matrix4 inverseView;
    ASSERT_TRUE(platform::MatrixInverse(view, inverseView));
    device_->SetTransform(GpuTransform::View, view);
    device_->SetTransform(GpuTransform::Texture0, inverseView * swapAndScale);
    ClearTo(0xFF000000);
    DrawQuad(GroundQuad(0, 0, size, size, 0xFFFFFFFF));
    const GpuFrame frame = PresentAndRead();
    // World point → screen: project it the way the device does, then read that pixel.
    const Matrix4 toClip = view * platform::MatrixPerspectiveFovLH(kPi / 2, 1.0f, 1.0f, 1000.0f);
    struct Probe {
      float x, z;
      uint32_t colour;  // u = x / size picks the column, v = z / size the row
    };
    for (const Probe probe : {Probe{5, 5, kQuadrants[0]}, Probe{15, 5, kQuadrants[1]}, Probe{5, 15, kQuadrants[2]},
                              Probe{15, 15, kQuadrants[3]}}) {
      const Vector3 ndc = TransformPoint({probe.x, 0, probe.z}, toClip);
      const int px = static_cast<int>((ndc.x + 1) * 32);
      const int py = static_cast<int>((1 - ndc.y) * 32);
      ASSERT_TRUE(px >= 0 && px < 64 && py >= 0 && py < 64);
      EXPECT_EQ(At(frame, px, py), probe.colour) << "eye " << eye.x << " probe " << probe.x << "," << probe.z;
    }
  }
}

TEST_F(GpuWorldTest, ATwoComponentSetTakesItsTranslationFromTheThirdRow) {
  // For (u, v) coordinates the matrix multiplies (u, v, 1, 0): row 2 moves them.
  const auto texture = MakeTexture(2, 2, kQuadrants);
  device_->SetTexture(0, texture.get());
  device_->SetTextureStageState(0, StageState::TextureTransformFlags, platform::GpuTextureTransform::Count2);
  device_->SetTransform(GpuTransform::Projection, FlatProjection());
  Matrix4 shift = IdentityMatrix();
  shift.m[2][0] = 0.5f;  // u + 0.5: the left half shows the right column
  device_->SetTransform(GpuTransform::Texture0, shift);
  ClearTo(0xFF000000);
  DrawQuad(FacingQuad(-32, -32, 32, 32, 10, 0xFFFFFFFF));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 8, 8), kQuadrants[1]);
  EXPECT_EQ(At(frame, 40, 8), kQuadrants[0]);  // wrapped round
  EXPECT_EQ(At(frame, 8, 40), kQuadrants[3]);
}

TEST_F(GpuWorldTest, TheDetailScaleRepeatsTheSecondSet) {
  const auto texture = MakeTexture(2, 2, kQuadrants);
  device_->SetTexture(1, texture.get());
  const auto white = Solid(*device_, 0xFFFFFFFF);
  device_->SetTexture(0, white.get());
  device_->SetTextureStageState(1, StageState::ColorOp, platform::GpuTextureOp::Modulate);
  device_->SetTextureStageState(1, StageState::ColorArg1, platform::GpuTextureArg::Texture);
  device_->SetTextureStageState(1, StageState::ColorArg2, platform::GpuTextureArg::Current);
  device_->SetTextureStageState(1, StageState::AlphaOp, platform::GpuTextureOp::SelectArg2);
  device_->SetTextureStageState(1, StageState::TexCoordIndex, 1);
  device_->SetTextureStageState(1, StageState::TextureTransformFlags, platform::GpuTextureTransform::Count2);
  device_->SetTransform(GpuTransform::Texture1, platform::MatrixScaling(2, 2, 1));
  device_->SetTransform(GpuTransform::Projection, FlatProjection());
  ClearTo(0xFF000000);
  DrawQuad(FacingQuad(-32, -32, 32, 32, 10, 0xFFFFFFFF));
  const GpuFrame frame = PresentAndRead();
  // Twice across: the pattern's four cells fill each screen quarter.
  EXPECT_EQ(At(frame, 4, 4), kQuadrants[0]);
  EXPECT_EQ(At(frame, 20, 4), kQuadrants[1]);
  EXPECT_EQ(At(frame, 36, 4), kQuadrants[0]);
  EXPECT_EQ(At(frame, 52, 20), kQuadrants[3]);
}

// --- Programs built for the states in force -------------------------------------------

// The pixels of a scene that takes every branch the world program has: point, spot and
// directional lights in scattered slots with highlights, eye-position and reflection
// coordinates through texture transforms, a plain set, on quads seen in perspective.
class GpuFixedProgramTest : public GpuWorldTest {
protected:
  GpuFrame DrawEveryBranch(const platform::GpuTexture& texture);
};

GpuFrame GpuFixedProgramTest::DrawEveryBranch(const platform::GpuTexture& texture) {
  platform::GpuDevice& device = *device_;
  device.SetTransform(GpuTransform::Projection, platform::MatrixPerspectiveFovLH(kPi / 3, 1.0f, 1.0f, 500.0f));
  device.SetTransform(GpuTransform::View, platform::MatrixLookAtLH({3, 12, -14}, {0, 0, 2}, {0, 1, 0}));
  GpuLight point;
  point.type = GpuLightType::Point;
  point.diffuse = {0.9f, 0.4f, 0.2f, 1};
  point.specular = {1, 1, 1, 1};
  point.position = {-4, 3, 0};
  point.range = 30;
  point.attenuation1 = 0.05f;
  GpuLight spot = point;
  spot.type = GpuLightType::Spot;
  spot.diffuse = {0.2f, 0.8f, 0.3f, 1};
  spot.position = {5, 8, 2};
  spot.direction = {-0.3f, -1, 0.1f};
  spot.theta = 0.5f;
  spot.phi = 1.1f;
  spot.falloff = 2.0f;
  GpuLight sun;
  sun.diffuse = {0.1f, 0.2f, 0.6f, 1};
  sun.specular = {0.5f, 0.5f, 0.5f, 1};
  sun.ambient = {0.1f, 0.1f, 0.1f, 1};
  sun.direction = {0.4f, -0.8f, 0.45f};
  device.SetLight(1, point);
  device.SetLight(4, spot);
  device.SetLight(6, sun);
  for (const int slot : {1, 4, 6}) device.LightEnable(slot, true);
  device.SetRenderState(RenderState::Lighting, 1);
  device.SetRenderState(RenderState::SpecularEnable, 1);
  device.SetRenderState(RenderState::LocalViewer, 1);
  device.SetRenderState(RenderState::NormalizeNormals, 1);
  device.SetRenderState(RenderState::Ambient, 0xFF202020);
  platform::GpuMaterial material;
  material.diffuse = {1, 1, 1, 1};
  material.ambient = {1, 1, 1, 1};
  material.specular = {1, 1, 1, 1};
  material.power = 6;
  device.SetMaterial(material);
  Matrix4 scale = platform::MatrixScaling(0.15f, 0.2f, 0.3f);
  scale.m[3][0] = 0.3f;
  device.SetTexture(0, &texture);
  device.SetTextureStageState(0, StageState::TexCoordIndex, platform::GpuTexCoordGen::CameraSpacePosition);
  device.SetTextureStageState(0, StageState::TextureTransformFlags, platform::GpuTextureTransform::Count2);
  device.SetTransform(GpuTransform::Texture0, scale);
  device.SetTexture(1, &texture);
  device.SetTextureStageState(1, StageState::ColorOp, platform::GpuTextureOp::Modulate2x);
  device.SetTextureStageState(1, StageState::TexCoordIndex, platform::GpuTexCoordGen::CameraSpaceReflectionVector);
  device.SetTextureStageState(1, StageState::TextureTransformFlags, platform::GpuTextureTransform::Count3);
  device.SetTransform(GpuTransform::Texture1, platform::MatrixScaling(2.0f, 2.0f, 1.0f));
  device.SetTexture(2, &texture);
  device.SetTextureStageState(2, StageState::ColorOp, platform::GpuTextureOp::Modulate);
  device.SetTextureStageState(2, StageState::TexCoordIndex, 2);
  device.SetTextureStageState(2, StageState::TextureTransformFlags, platform::GpuTextureTransform::Count2);
  device.SetTransform(GpuTransform::Texture2, scale);
  ClearTo(0xFF000000);
  std::vector<WorldVertex> ground = GroundQuad(-10, -6, 10, 14, 0xFFFFFFFF);
  // Normals that lean differently at each corner, as smoothed meshes have them.
  const float leans[4][3] = {{0.3f, 1, 0}, {-0.2f, 1, 0.4f}, {0, 1, -0.5f}, {0.5f, 1, 0.5f}};
  for (size_t k = 0; k < ground.size(); ++k) {
    ground[k].nx = leans[k][0];
    ground[k].ny = leans[k][1];
    ground[k].nz = leans[k][2];
    ground[k].uvw2[0] = 0.25f * static_cast<float>(k);
    ground[k].uvw2[2] = 0.5f;
  }
  DrawQuad(ground);
  DrawQuad(FacingQuad(-3, 0, 3, 5, 6, 0xFFC08040));
  return PresentAndRead();
}

TEST_F(GpuFixedProgramTest, ProgramsBuiltForTheStatesDrawTheSamePixelsAsTheGeneralOne) {
  constexpr uint32_t kTexels[] = {0xFFFF8040, 0xFF40FF80, 0xFF8040FF, 0xFFFFFFFF,
                                  0xFF202020, 0xFFC0C000, 0xFF00C0C0, 0xFF808080,
                                  0xFF4080FF, 0xFFFF4080, 0xFF80FF40, 0xFF000000,
                                  0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF606060};
  const auto texture = MakeTexture(4, 4, kTexels);
  device_->SetFixedWorldPrograms(false);
  const GpuFrame general = DrawEveryBranch(*texture);
  device_->SetFixedWorldPrograms(true);
  const GpuFrame built = DrawEveryBranch(*texture);
  ASSERT_EQ(general.pixels.size(), built.pixels.size());
  // The scene is no flat colour: the lights and coordinates make many shades.
  std::set<uint32_t> shades(general.pixels.begin(), general.pixels.end());
  EXPECT_GT(shades.size(), 50u);
  EXPECT_EQ(general.pixels, built.pixels);
}

}  // namespace
}  // namespace quellor::test
