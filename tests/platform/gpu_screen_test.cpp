// Pre-transformed screen vertices through the GPU device: where they land, how textures
// map onto them, blending, culling, depth and what never applies to them (fog).
#include <gmock/gmock.h>

#include <cmath>

#include "tests/platform/gpu_test_fixture.h"

namespace quellor::test {
namespace {

using platform::GpuBlend;
using platform::GpuCull;
using platform::GpuFrame;
using platform::RenderState;
using platform::StageState;

class GpuScreenTest : public GpuDeviceTest {};

// Which pixels of the frame are white, as (x, y) pairs.
std::vector<std::pair<int, int>> WhitePixels(const GpuFrame& frame) {
  std::vector<std::pair<int, int>> white;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (At(frame, x, y) == 0xFFFFFFFFu) white.emplace_back(x, y);
  return white;
}

TEST_F(GpuScreenTest, PixelCentresSitAtIntegerCoordinates) {
  struct Case {
    float x0, y0, x1, y1;
    std::vector<std::pair<int, int>> covered;
  };
  const Case cases[] = {
      // A sprite shifted by half a pixel covers exactly its pixels.
      {-0.5f, -0.5f, 1.5f, 0.5f, {{0, 0}, {1, 0}}},
      // A sliver around the integer point (1, 1) covers that pixel's centre.
      {0.6f, 0.6f, 1.4f, 1.4f, {{1, 1}}},
      // Left and top edges are in, right and bottom edges are out.
      {10.0f, 20.0f, 12.0f, 21.0f, {{10, 20}, {11, 20}}},
      // Just short of a centre covers nothing.
      {30.2f, 30.2f, 30.9f, 30.9f, {}},
  };
  for (const Case& c : cases) {
    ClearTo(0xFF000000);
    DrawScreenQuads(ScreenRect(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF));
    EXPECT_EQ(WhitePixels(PresentAndRead()), c.covered) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
}

TEST_F(GpuScreenTest, TexelsMapOneToOneOntoAHalfPixelShiftedSprite) {
  // A 4 × 4 texture of distinct texels, drawn at 1:1 with bilinear filtering: every pixel
  // samples the centre of its own texel, so nothing is blurred and row 0 is on top.
  std::vector<uint32_t> texels(16);
  for (int i = 0; i < 16; ++i) texels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i * 16) << 16 | static_cast<uint32_t>(255 - i * 16);
  const auto texture = MakeTexture(4, 4, texels);
  for (uint32_t filter : {platform::GpuFilter::Point, platform::GpuFilter::Linear}) {
    device_->SetTextureStageState(0, StageState::MagFilter, filter);
    device_->SetTextureStageState(0, StageState::MinFilter, filter);
    device_->SetTexture(0, texture.get());
    ClearTo(0xFF000000);
    DrawScreenQuads(ScreenRect(7.5f, 9.5f, 11.5f, 13.5f, 0xFFFFFFFF));
    const GpuFrame frame = PresentAndRead();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(At(frame, 8 + x, 10 + y), texels[static_cast<size_t>(y * 4 + x)]) << "texel " << x << "," << y;
  }
}

TEST_F(GpuScreenTest, AnUnboundStageZeroDrawsThePlainDiffuseColour) {
  // The starting stage 0 modulates texture and diffuse and takes the texture's alpha; with
  // no texture bound it passes the diffuse colour and alpha through.
  device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
  device_->SetRenderState(RenderState::SourceBlend, GpuBlend::SourceAlpha);
  device_->SetRenderState(RenderState::DestinationBlend, GpuBlend::InverseSourceAlpha);
  ClearTo(0xFF000000);
  DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0x80FF8040));
  EXPECT_THAT(At(PresentAndRead(), 20, 20), NearColour(0xFF804020u, 2));
}

// One blend mode of the game: the factors, and what it makes of source over destination.
struct BlendCase {
  const char* name;
  bool blending;
  uint32_t source;
  uint32_t destination;
  float (*mix)(float source, float sourceAlpha, float destination);
};

TEST_F(GpuScreenTest, EachBlendModeOfTheGame) {
  const BlendCase cases[] = {
      {"opaque", false, GpuBlend::One, GpuBlend::Zero, [](float s, float, float) { return s; }},
      {"alpha", true, GpuBlend::SourceAlpha, GpuBlend::InverseSourceAlpha,
       [](float s, float a, float d) { return s * a + d * (1 - a); }},
      {"add", true, GpuBlend::One, GpuBlend::One, [](float s, float, float d) { return std::min(1.0f, s + d); }},
      {"subtract", true, GpuBlend::Zero, GpuBlend::InverseSourceColor, [](float s, float, float d) { return d * (1 - s); }},
      {"multiply", true, GpuBlend::Zero, GpuBlend::SourceColor, [](float s, float, float d) { return d * s; }},
      {"add-multiply", true, GpuBlend::One, GpuBlend::SourceColor,
       [](float s, float, float d) { return std::min(1.0f, s + d * s); }},
  };
  const uint32_t background = 0xFF6080A0;
  const uint32_t sprite = 0x80C04020;
  for (const BlendCase& c : cases) {
    device_->SetRenderState(RenderState::AlphaBlendEnable, c.blending ? 1 : 0);
    device_->SetRenderState(RenderState::SourceBlend, c.source);
    device_->SetRenderState(RenderState::DestinationBlend, c.destination);
    ClearTo(background);
    DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, sprite));
    const float alpha = 128.0f / 255.0f;
    uint32_t expected = 0xFF000000;
    for (int shift : {16, 8, 0}) {
      const float s = static_cast<float>(sprite >> shift & 0xFF) / 255.0f;
      const float d = static_cast<float>(background >> shift & 0xFF) / 255.0f;
      expected |= static_cast<uint32_t>(std::lround(c.mix(s, alpha, d) * 255.0f)) << shift;
    }
    EXPECT_THAT(At(PresentAndRead(), 32, 32), NearColour(expected, 2)) << c.name;
  }
}

TEST_F(GpuScreenTest, CullingGoesByTheWindingOnScreen) {
  // Triangle (0,0) (60,0) (0,60) runs clockwise on the screen (y grows downwards).
  const std::vector<ScreenVertex> clockwise = {
      {-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, {}}, {59.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, {}},
      {-0.5f, 59.5f, 0.5f, 1, 0xFFFFFFFF, 0, {}}};
  const uint16_t forward[] = {0, 1, 2};
  const uint16_t backward[] = {0, 2, 1};
  struct Case {
    uint32_t cull;
    bool clockwiseShows;
    bool counterClockwiseShows;
  };
  for (const Case& c : {Case{GpuCull::CounterClockwise, true, false}, Case{GpuCull::Clockwise, false, true},
                        Case{GpuCull::None, true, true}}) {
    device_->SetRenderState(RenderState::CullMode, c.cull);
    for (bool isClockwise : {true, false}) {
      ClearTo(0xFF000000);
      DrawScreenTriangles(clockwise, isClockwise ? std::span<const uint16_t>(forward) : std::span<const uint16_t>(backward));
      const bool shows = At(PresentAndRead(), 5, 5) == 0xFFFFFFFFu;
      EXPECT_EQ(shows, isClockwise ? c.clockwiseShows : c.counterClockwiseShows)
          << "cull " << c.cull << (isClockwise ? " clockwise" : " counter-clockwise");
    }
  }
}

TEST_F(GpuScreenTest, DepthTestKeepsTheNearerSprite) {
  device_->SetRenderState(RenderState::DepthEnable, 1);
  device_->SetRenderState(RenderState::DepthFunction, platform::GpuCompare::LessEqual);
  ClearTo(0xFF000000);
  auto nearQuad = ScreenRect(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000);
  auto farQuad = ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF0000FF);
  for (ScreenVertex& v : nearQuad) v.z = 0.25f;
  for (ScreenVertex& v : farQuad) v.z = 0.75f;
  DrawScreenQuads(nearQuad);
  DrawScreenQuads(farQuad);  // drawn later but behind
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 50, 10), 0xFF0000FFu);
}

TEST_F(GpuScreenTest, ScreenSpaceDrawsAreNeverFogged) {
  device_->SetRenderState(RenderState::FogEnable, 1);
  device_->SetRenderState(RenderState::FogTableMode, platform::GpuFog::Linear);
  device_->SetRenderState(RenderState::FogColor, 0xFFFF0000);
  device_->SetRenderState(RenderState::FogStart, platform::GpuFloatBits(0.0f));
  device_->SetRenderState(RenderState::FogEnd, platform::GpuFloatBits(0.001f));
  ClearTo(0xFF000000);
  DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF00FF00));
  EXPECT_EQ(At(PresentAndRead(), 32, 32), 0xFF00FF00u);
}

TEST_F(GpuScreenTest, SpecularIsAddedOnlyWhenSwitchedOn) {
  auto quad = ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF402000);
  for (ScreenVertex& v : quad) v.specular = 0xFF002040;
  for (bool on : {false, true}) {
    device_->SetRenderState(RenderState::SpecularEnable, on ? 1 : 0);
    ClearTo(0xFF000000);
    DrawScreenQuads(quad);
    EXPECT_THAT(At(PresentAndRead(), 32, 32), NearColour(on ? 0xFF404040u : 0xFF402000u, 1)) << on;
  }
}

TEST_F(GpuScreenTest, ViewportOffsetsScreenCoordinatesNot) {
  // Screen vertices are in pixels of the whole target; the viewport only clips them.
  ClearTo(0xFF000000);
  ASSERT_TRUE(device_->SetViewport({16, 16, 32, 32, 0.0f, 1.0f}));
  DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 16), 0xFFFFFFFFu);
  EXPECT_EQ(At(frame, 47, 47), 0xFFFFFFFFu);
  EXPECT_EQ(At(frame, 15, 16), 0xFF000000u);
  EXPECT_EQ(At(frame, 48, 47), 0xFF000000u);
}

}  // namespace
}  // namespace quellor::test
