// The eight texture stages on real pixels: each combiner operation the game uses, the
// stage chain, stages without textures, the texture factor and the alpha test.
#include <gmock/gmock.h>

#include <string>

#include "tests/platform/gpu_test_fixture.h"

namespace quellor::test {
namespace {

using platform::GpuTextureArg;
using platform::GpuTextureOp;
using platform::RenderState;
using platform::StageState;

class GpuStagesTest : public GpuDeviceTest {
protected:
  // Sets a stage's colour and alpha operations.
  void SetStage(int stage, uint32_t colourOp, uint32_t colour1, uint32_t colour2, uint32_t alphaOp,
                uint32_t alpha1, uint32_t alpha2) {
    device_->SetTextureStageState(stage, StageState::ColorOp, colourOp);
    device_->SetTextureStageState(stage, StageState::ColorArg1, colour1);
    device_->SetTextureStageState(stage, StageState::ColorArg2, colour2);
    device_->SetTextureStageState(stage, StageState::AlphaOp, alphaOp);
    device_->SetTextureStageState(stage, StageState::AlphaArg1, alpha1);
    device_->SetTextureStageState(stage, StageState::AlphaArg2, alpha2);
  }

  // Draws a full-screen quad in the diffuse colour and reads the middle pixel.
  uint32_t DrawAndRead(uint32_t diffuse) {
    ClearTo(0xFF000000);
    DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, diffuse));
    return At(PresentAndRead(), 32, 32);
  }
};

// One stage set-up and the colour it must give.
struct StageCase {
  std::string name;
  uint32_t colourOp;
  uint32_t colour1;
  uint32_t colour2;
  uint32_t texture;      // stage 0's texture
  uint32_t diffuse;
  uint32_t factor;       // the texture factor
  uint32_t expected;
};

TEST_F(GpuStagesTest, EachCombinerOperationOfTheGame) {
  constexpr uint32_t T = GpuTextureArg::Texture;
  constexpr uint32_t D = GpuTextureArg::Diffuse;
  constexpr uint32_t C = GpuTextureArg::Current;
  constexpr uint32_t F = GpuTextureArg::TFactor;
  const StageCase cases[] = {
      {"modulate", GpuTextureOp::Modulate, T, D, 0xFF804020, 0xFF80FF40, 0xFFFFFFFF, 0xFF404008},
      {"modulate 2x", GpuTextureOp::Modulate2x, T, C, 0xFF804020, 0xFF80FF40, 0xFFFFFFFF, 0xFF808010},
      {"modulate 2x saturates", GpuTextureOp::Modulate2x, T, C, 0xFFFFFFFF, 0xFFC0C0C0, 0xFFFFFFFF, 0xFFFFFFFF},
      {"add", GpuTextureOp::Add, T, D, 0xFF804020, 0xFF30A0F0, 0xFFFFFFFF, 0xFFB0E0FF},
      {"select first", GpuTextureOp::SelectArg1, T, D, 0xFF804020, 0xFF30A0F0, 0xFFFFFFFF, 0xFF804020},
      {"select second", GpuTextureOp::SelectArg2, T, D, 0xFF804020, 0xFF30A0F0, 0xFFFFFFFF, 0xFF30A0F0},
      {"factor as colour", GpuTextureOp::SelectArg1, F, D, 0xFF804020, 0xFF30A0F0, 0xFF123456, 0xFF123456},
      // Dot product of a normal straight out of the surface with a light along it: full.
      {"dot product, facing", GpuTextureOp::DotProduct3, T, D, 0xFF8080FF, 0xFF8080FF, 0xFFFFFFFF, 0xFFFFFFFF},
      // ... and with a light at right angles: nothing.
      {"dot product, edge-on", GpuTextureOp::DotProduct3, T, D, 0xFFFF8080, 0xFF8080FF, 0xFFFFFFFF, 0xFF000000},
      // Blend by the factor's alpha (64 of 255): a quarter texture, three quarters diffuse.
      {"blend by factor alpha", GpuTextureOp::BlendFactorAlpha, T, D, 0xFFFFFFFF, 0xFF000000, 0x40FFFFFF, 0xFF404040},
  };
  for (const StageCase& c : cases) {
    const auto texture = Solid(*device_, c.texture);
    device_->SetTexture(0, texture.get());
    device_->SetRenderState(RenderState::TextureFactor, c.factor);
    SetStage(0, c.colourOp, c.colour1, c.colour2, GpuTextureOp::SelectArg1, T, C);
    EXPECT_THAT(DrawAndRead(c.diffuse), NearColour(c.expected, 2)) << c.name;
  }
}

TEST_F(GpuStagesTest, TheEnvironmentBlendOfTwoStages) {
  // Base texture × diffuse, then the environment texture blended over it by the texture
  // factor's alpha: env × f + base × (1 − f).
  const auto base = Solid(*device_, 0xFF0000FF);
  const auto environment = Solid(*device_, 0xFFFF0000);
  device_->SetTexture(0, base.get());
  device_->SetTexture(1, environment.get());
  device_->SetRenderState(RenderState::TextureFactor, 0x80FFFFFF);
  SetStage(0, GpuTextureOp::Modulate, GpuTextureArg::Texture, GpuTextureArg::Diffuse, GpuTextureOp::Modulate,
           GpuTextureArg::Texture, GpuTextureArg::Diffuse);
  SetStage(1, GpuTextureOp::BlendFactorAlpha, GpuTextureArg::Texture, GpuTextureArg::Current,
           GpuTextureOp::SelectArg2, GpuTextureArg::Texture, GpuTextureArg::Current);
  EXPECT_THAT(DrawAndRead(0xFFFFFFFF), NearColour(0xFF80007F, 2));
}

TEST_F(GpuStagesTest, TheDetailMapDoublesOverTheBase) {
  const auto base = Solid(*device_, 0xFF606060);
  const auto detail = Solid(*device_, 0xFF80C040);
  device_->SetTexture(0, base.get());
  device_->SetTexture(1, detail.get());
  SetStage(0, GpuTextureOp::Modulate, GpuTextureArg::Texture, GpuTextureArg::Diffuse, GpuTextureOp::Modulate,
           GpuTextureArg::Texture, GpuTextureArg::Diffuse);
  SetStage(1, GpuTextureOp::Modulate2x, GpuTextureArg::Texture, GpuTextureArg::Current, GpuTextureOp::SelectArg2,
           GpuTextureArg::Texture, GpuTextureArg::Current);
  // 0x60 × 0x80 / 255 × 2 = 0x60; 0x60 × 0xC0 × 2 = 0x90; 0x60 × 0x40 × 2 = 0x30.
  EXPECT_THAT(DrawAndRead(0xFFFFFFFF), NearColour(0xFF609030, 2));
}

TEST_F(GpuStagesTest, ADisabledStageEndsTheChain) {
  const auto base = Solid(*device_, 0xFF406080);
  const auto other = Solid(*device_, 0xFFFFFFFF);
  device_->SetTexture(0, base.get());
  device_->SetTexture(2, other.get());
  // Stage 1 is disabled, so stage 2's add of white never happens.
  SetStage(2, GpuTextureOp::Add, GpuTextureArg::Texture, GpuTextureArg::Current, GpuTextureOp::SelectArg2,
           GpuTextureArg::Texture, GpuTextureArg::Current);
  EXPECT_THAT(DrawAndRead(0xFFFFFFFF), NearColour(0xFF406080, 1));
}

TEST_F(GpuStagesTest, AStageWithoutTextureThatReadsOnePassesItsInputThrough) {
  // A detail stage whose detail map is missing: the base shows unchanged, not doubled.
  const auto base = Solid(*device_, 0xFF406080);
  device_->SetTexture(0, base.get());
  SetStage(1, GpuTextureOp::Modulate2x, GpuTextureArg::Texture, GpuTextureArg::Current, GpuTextureOp::SelectArg2,
           GpuTextureArg::Texture, GpuTextureArg::Current);
  EXPECT_THAT(DrawAndRead(0xFFFFFFFF), NearColour(0xFF406080, 1));
}

TEST_F(GpuStagesTest, AStageWithoutTextureThatReadsNoneStillRuns) {
  // The bump pass's second stage scales the current colour by the factor, textureless.
  const auto base = Solid(*device_, 0xFFFFFFFF);
  device_->SetTexture(0, base.get());
  device_->SetRenderState(RenderState::TextureFactor, 0xFF804020);
  SetStage(1, GpuTextureOp::Modulate, GpuTextureArg::TFactor, GpuTextureArg::Current, GpuTextureOp::SelectArg2,
           GpuTextureArg::TFactor, GpuTextureArg::Current);
  EXPECT_THAT(DrawAndRead(0xFFC0C0C0), NearColour(0xFF603018, 2));
}

TEST_F(GpuStagesTest, ArgumentModifiersComplementAndAlphaReplicate) {
  const auto texture = Solid(*device_, 0x40FF8000);
  device_->SetTexture(0, texture.get());
  struct Case {
    uint32_t argument;
    uint32_t expected;
  };
  for (const Case& c : {Case{GpuTextureArg::Texture | GpuTextureArg::Complement, 0xFF007FFF},
                        Case{GpuTextureArg::Texture | GpuTextureArg::AlphaReplicate, 0xFF404040}}) {
    SetStage(0, GpuTextureOp::SelectArg1, c.argument, GpuTextureArg::Diffuse, GpuTextureOp::SelectArg1,
             GpuTextureArg::Texture, GpuTextureArg::Diffuse);
    EXPECT_THAT(DrawAndRead(0xFFFFFFFF), NearColour(c.expected, 1)) << c.argument;
  }
}

TEST_F(GpuStagesTest, AlphaTestComparesTheLowByteOfItsReference) {
  // The grass sets a reference of 592: only its low byte, 80, counts.
  device_->SetRenderState(RenderState::AlphaTestEnable, 1);
  device_->SetRenderState(RenderState::AlphaFunction, platform::GpuCompare::GreaterEqual);
  device_->SetRenderState(RenderState::AlphaReference, 592);
  struct Case {
    uint32_t alpha;
    bool drawn;
  };
  for (const Case& c : {Case{79, false}, Case{80, true}, Case{81, true}, Case{255, true}, Case{0, false}}) {
    const uint32_t pixel = DrawAndRead(c.alpha << 24 | 0x00FFFFFF);
    EXPECT_EQ(pixel == 0xFFFFFFFFu, c.drawn) << "alpha " << c.alpha;
  }
}

TEST_F(GpuStagesTest, AlphaTestFunctionsAtTheirEdges) {
  device_->SetRenderState(RenderState::AlphaTestEnable, 1);
  device_->SetRenderState(RenderState::AlphaReference, 128);
  struct Case {
    uint32_t function;
    uint32_t alpha;
    bool drawn;
  };
  using platform::GpuCompare;
  const Case cases[] = {
      {GpuCompare::Greater, 128, false}, {GpuCompare::Greater, 129, true}, {GpuCompare::Less, 128, false},
      {GpuCompare::Less, 127, true},     {GpuCompare::LessEqual, 128, true}, {GpuCompare::LessEqual, 129, false},
      {GpuCompare::Equal, 128, true},    {GpuCompare::Never, 255, false},  {GpuCompare::Always, 0, true},
  };
  for (const Case& c : cases) {
    device_->SetRenderState(RenderState::AlphaFunction, c.function);
    const uint32_t pixel = DrawAndRead(c.alpha << 24 | 0x00FFFFFF);
    EXPECT_EQ(pixel == 0xFFFFFFFFu, c.drawn) << "function " << c.function << " alpha " << c.alpha;
  }
}

}  // namespace
}  // namespace quellor::test
