// The render device's frames on a real context: clearing, flushing, blend words, the
// stage-0 texture filter, viewport and state operations, checked through the device's
// counters and states and through the presented pixels.
#include <gtest/gtest.h>

#include "engine/render/sprites.h"
#include "engine/render/texture.h"
#include "tests/render/render_fixture.h"

namespace {

using platform::GpuBlend;
using platform::GpuFilter;
using platform::RenderState;
using platform::StageState;
using quellor::test::FramePixel;

// Tests here drive renderer() inside BeginFrame/EndFrame pairs and read the effect back from gpu()
// or from Presented(). QueueRect leaves four vertices in screenBatch and draws nothing by itself;
// a draw is counted once something flushes the batch, so pending vertices and draw calls together
// show who flushed.
class RendererFrame : public quellor::test::SharedRenderDeviceTest {
protected:
  // Queues one small untextured rectangle.
  void QueueRect() { renderer().DrawScreenRect(10, 10, 8, 8, 1.0f, nullptr, 0, 0, 1, 1, 0xFFFFFFFF); }
  uint64_t DrawCalls() const { return gpu().Counters().drawCalls; }
  // A 2 × 2 texture made on the device.
  static t4kTexture* SmallTexture() {
    // The caller takes over the texture and hands it to ReleaseTexture itself. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    t4kTexture* texture = renderer().NewTexture();
    EXPECT_TRUE(texture->Create(2, 2, platform::PixelFormat::A8R8G8B8, 1));
    return texture;
  }
};

// The clear colour comes from fogColor even while fog is switched off. Pixels are compared whole,
// and two opposite corners plus an inner point show that the clear reaches the full screen and not
// just part of it.
TEST_F(RendererFrame, AClearedFrameShowsTheFogColourWithFogOff) {
  renderer().SetFog(false);
  for (const t4kColor colour : {0xFF336699u, 0xFF000000u, 0xFFFFFFFFu}) {
    renderer().fogColor = colour;
    renderer().BeginFrame(true);
    renderer().EndFrame();
    const platform::GpuFrame frame = Presented();
    ASSERT_EQ(frame.width, kWidth);
    EXPECT_EQ(FramePixel(frame, 0, 0), colour);
    EXPECT_EQ(FramePixel(frame, kWidth - 1, kHeight - 1), colour);
    EXPECT_EQ(FramePixel(frame, kWidth / 2, kHeight / 3), colour);
  }
}

// The first frame ends with a pushed blend word that nobody pops and a stale material id. The
// second BeginFrame has to drop both, or one frame's leftovers would change how the next one
// draws.
TEST_F(RendererFrame, BeginFrameResetsThePerFrameState) {
  renderer().BeginFrame(false);
  renderer().SetBlendMode(BM_PUSH | BM_ADD);
  renderer().materialId = 7;
  renderer().EndFrame();
  renderer().BeginFrame(false);
  EXPECT_EQ(renderer().blendWord, kDefaultBlendWord);
  EXPECT_EQ(renderer().blendStack.Depth(), 0);
  EXPECT_EQ(renderer().materialId, kNoMaterialId);
  EXPECT_EQ(renderer().stage0TextureId, kNoTextureId);
  // Reads the device as well as the renderer's fields: resetting blendWord alone would leave the
  // additive blend of the first frame active on the device.
  EXPECT_EQ(gpu().GetRenderState(RenderState::SourceBlend), GpuBlend::SourceAlpha);
  EXPECT_EQ(gpu().GetVertexFormat(), platform::kWorldVertexFormat);
  renderer().EndFrame();
}

TEST_F(RendererFrame, AnEmptyFlushDrawsNothingAndKeepsTheVertexFormat) {
  renderer().BeginFrame(false);
  // BeginFrame binds the world format, so a different one is chosen here. Finding it again after
  // Flush then proves that it was kept, not that a default was bound.
  renderer().SetVertexFormat(platform::kPositionVertexFormat);
  gpu().ResetCounters();
  renderer().Flush();
  EXPECT_EQ(DrawCalls(), 0u);
  EXPECT_EQ(gpu().GetVertexFormat(), platform::kPositionVertexFormat);
  // A flush that draws binds the format it found again afterwards.
  QueueRect();
  // Drawing screen rectangles needs the batch's own vertex format for a moment, so the earlier one
  // has to be put back, or the caller's next draw would read its vertices wrongly.
  renderer().Flush();
  EXPECT_EQ(DrawCalls(), 1u);
  EXPECT_EQ(gpu().GetVertexFormat(), platform::kPositionVertexFormat);
  renderer().EndFrame();
}

TEST_F(RendererFrame, TheCurrentBlendWordDoesNotFlushButOneDifferingInAnyBitDoes) {
  renderer().BeginFrame(false);
  QueueRect();
  // 0x80C is the word BeginFrame has just set, so nothing changes and the queued rectangle may
  // stay in the batch.
  renderer().SetBlendMode(0x80C);
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 4);
  renderer().SetBlendMode(0x80E);  // differs only in a bit that sets no state
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 0);
  EXPECT_EQ(DrawCalls(), 1u);
  QueueRect();
  // Returning to 0x80C is again a change from the stored 0x80E, so the second rectangle is drawn
  // first, under the word it was queued with.
  renderer().SetBlendMode(0x80C);
  EXPECT_EQ(DrawCalls(), 2u);
  // The push bit is not part of the stored word: pushing the current word does not flush.
  QueueRect();
  renderer().SetBlendMode(BM_PUSH | 0x80C);
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 4);
  // The push still saves a word although no flush took place: saving and flushing are decided
  // separately.
  EXPECT_EQ(renderer().blendStack.Depth(), 1);
  renderer().EndFrame();
}

TEST_F(RendererFrame, PushAndPopRestoreWordsAndAPopOnAnEmptyStackDoesNothing) {
  renderer().BeginFrame(false);
  // A word of −1 pops. With depth 0 there is nothing to restore, so the current word must survive;
  // storing −1 itself would turn on every bit.
  renderer().SetBlendMode(-1);
  EXPECT_EQ(renderer().blendWord, kDefaultBlendWord);
  renderer().SetBlendMode(BM_PUSH | BM_ADD | BM_ZTEST);
  EXPECT_EQ(renderer().blendWord, BM_ADD | BM_ZTEST);
  EXPECT_EQ(gpu().GetRenderState(RenderState::DestinationBlend), GpuBlend::One);
  EXPECT_EQ(gpu().GetRenderState(RenderState::DepthWriteEnable), 0u);
  // The pop must go through the device too: destination blend returns from One to
  // InverseSourceAlpha and depth writing from 0 to 1, not just the stored word.
  renderer().SetBlendMode(-1);
  EXPECT_EQ(renderer().blendWord, kDefaultBlendWord);
  EXPECT_EQ(gpu().GetRenderState(RenderState::DestinationBlend), GpuBlend::InverseSourceAlpha);
  EXPECT_EQ(gpu().GetRenderState(RenderState::DepthWriteEnable), 1u);
  EXPECT_EQ(renderer().blendStack.Depth(), 0);
  renderer().EndFrame();
}

TEST_F(RendererFrame, APushOntoAFullStackIsNotKeptButItsWordApplies) {
  renderer().BeginFrame(false);
  // Ten pushes save 0x80C, then 0x1001 .. 0x1009.
  for (int i = 0; i < BlendModeStack::kCapacity; ++i) renderer().SetBlendMode(BM_PUSH | (BM_ADD + 1 + i));
  EXPECT_EQ(renderer().blendStack.Depth(), 10);
  // The current word is now 0x100A, left by the tenth push. With all ten slots taken it is not
  // saved, so it is lost once BM_SUB replaces it; depth stays 10.
  renderer().SetBlendMode(BM_PUSH | BM_SUB);
  EXPECT_EQ(renderer().blendWord, BM_SUB);
  EXPECT_EQ(renderer().blendStack.Depth(), 10);
  renderer().SetBlendMode(-1);
  EXPECT_EQ(renderer().blendWord, BM_ADD + 9);  // the tenth saved word, not the refused one
  // Nine more pops walk back through 0x1008 down to 0x1001 and end with 0x80C, which empties the
  // stack. The pop after them finds nothing and changes nothing.
  for (int i = 0; i < 9; ++i) renderer().SetBlendMode(-1);
  EXPECT_EQ(renderer().blendWord, kDefaultBlendWord);
  renderer().SetBlendMode(-1);
  EXPECT_EQ(renderer().blendWord, kDefaultBlendWord);
  renderer().EndFrame();
}

TEST_F(RendererFrame, TheBoundStage0TextureCostsNothingOtherTexturesAndStagesFlush) {
  t4kTexture* first = SmallTexture();
  t4kTexture* second = SmallTexture();
  renderer().BeginFrame(false);
  // Binding at stage 0 records the texture's id, and later calls compare against that id to tell
  // whether a flush is needed.
  renderer().SetTexture(first, 0);
  EXPECT_EQ(renderer().stage0TextureId, first->id);
  renderer().DrawScreenRect(10, 10, 8, 8, 1.0f, first, 0, 0, 1, 1, 0xFFFFFFFF);
  renderer().SetTexture(first, 0);
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 4);
  // The waiting rectangle was queued with the first texture, so it has to be drawn before the
  // second one is bound; otherwise it would show the wrong picture.
  renderer().SetTexture(second, 0);
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 0);
  EXPECT_EQ(gpu().GetTexture(0), second->deviceTexture.get());
  QueueRect();
  // The remembered id covers stage 0 alone. A bind at another stage flushes without comparing,
  // which is why the rectangle just queued is gone.
  renderer().SetTexture(second, 1);
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 0);
  renderer().SetTexture(nullptr, 0);
  EXPECT_EQ(renderer().stage0TextureId, kNoTextureId);
  EXPECT_EQ(gpu().GetTexture(0), nullptr);
  // Plain rectangles one after another share a draw: stage 0 already holds no texture.
  QueueRect();
  QueueRect();
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 8);
  renderer().EndFrame();
  // The second texture still sits at stage 1, which unbinding stage 0 did not touch. Clearing the
  // stages comes before the releases, so the device is not left with a binding to a released
  // texture.
  renderer().ResetTextureStages();
  renderer().ReleaseTexture(first);
  renderer().ReleaseTexture(second);
}

TEST_F(RendererFrame, ResetTextureStagesUnbindsAllAndModulatesStage0) {
  t4kTexture* texture = SmallTexture();
  // Fills all eight stages first, so that a null found afterwards at a stage is the work of the
  // reset and not an earlier state.
  for (int stage = 0; stage < 8; ++stage) renderer().SetTexture(texture, stage);
  renderer().ResetTextureStages();
  for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(gpu().GetTexture(stage), nullptr) << stage;
  EXPECT_EQ(gpu().GetTextureStageState(0, StageState::ColorOp), platform::GpuTextureOp::Modulate);
  EXPECT_EQ(gpu().GetTextureStageState(0, StageState::ColorArg2), platform::GpuTextureArg::Diffuse);
  EXPECT_EQ(gpu().GetTextureStageState(0, StageState::AlphaOp), platform::GpuTextureOp::Modulate);
  EXPECT_EQ(gpu().GetTextureStageState(0, StageState::AlphaArg1), platform::GpuTextureArg::Texture);
  // Stage 0 multiplies the texture by the vertex colour; stages 1 to 7 are disabled for colour and
  // alpha alike, so they add nothing to the result.
  for (int stage = 1; stage < 8; ++stage) {
    EXPECT_EQ(gpu().GetTextureStageState(stage, StageState::ColorOp), platform::GpuTextureOp::Disable) << stage;
    EXPECT_EQ(gpu().GetTextureStageState(stage, StageState::AlphaOp), platform::GpuTextureOp::Disable) << stage;
  }
  renderer().ReleaseTexture(texture);
}

TEST_F(RendererFrame, FogMipBiasAndVertexFormatsDoNotFlush) {
  renderer().BeginFrame(false);
  QueueRect();
  // The three fog fields are filled before SetFog(true), because that call carries them to the
  // device states read below.
  renderer().fogStart = 10.0f;
  renderer().fogEnd = 20.0f;
  renderer().fogColor = 0xFF102030;
  renderer().SetFog(true);
  renderer().SetMipBias(-1.5f);
  renderer().SetVertexFormat(0u);
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 4);
  EXPECT_EQ(gpu().GetRenderState(RenderState::FogEnable), 1u);
  EXPECT_EQ(gpu().GetRenderState(RenderState::FogColor), 0xFF102030u);
  EXPECT_EQ(gpu().GetRenderState(RenderState::FogTableMode), platform::GpuFog::Linear);
  EXPECT_EQ(gpu().GetRenderState(RenderState::FogStart), platform::GpuFloatBits(10.0f));
  EXPECT_EQ(gpu().GetRenderState(RenderState::FogEnd), platform::GpuFloatBits(20.0f));
  for (int stage = 0; stage < 4; ++stage) {
    EXPECT_EQ(gpu().GetTextureStageState(stage, StageState::MipMapLodBias), platform::GpuFloatBits(-1.5f));
  }
  // The bias goes to stages 0 to 3. Stage 4 must differ from −1.5, which marks the end of that
  // range.
  EXPECT_NE(gpu().GetTextureStageState(4, StageState::MipMapLodBias), platform::GpuFloatBits(-1.5f));
  renderer().SetFog(false);
  EXPECT_EQ(renderer().fogEnabled, 0);
  EXPECT_EQ(gpu().GetRenderState(RenderState::FogEnable), 0u);
  renderer().SetMipBias(0.0f);
  renderer().EndFrame();
}

TEST_F(RendererFrame, TextureFilteringSwitchesOneStageOrAllEight) {
  SetTextureFiltering(false, -1);
  for (int stage = 0; stage < 8; ++stage) {
    EXPECT_EQ(gpu().GetTextureStageState(stage, StageState::MagFilter), GpuFilter::Point) << stage;
    EXPECT_EQ(gpu().GetTextureStageState(stage, StageState::MinFilter), GpuFilter::Point) << stage;
    EXPECT_EQ(gpu().GetTextureStageState(stage, StageState::MipFilter), GpuFilter::Point) << stage;
  }
  // Starts from Point everywhere, so a stage other than 2 turning Linear would show that the
  // single-stage call reached too far. A stage of −1 means all eight.
  SetTextureFiltering(true, 2);
  for (int stage = 0; stage < 8; ++stage) {
    const uint32_t expected = stage == 2 ? GpuFilter::Linear : GpuFilter::Point;
    EXPECT_EQ(gpu().GetTextureStageState(stage, StageState::MagFilter), expected) << stage;
    EXPECT_EQ(gpu().GetTextureStageState(stage, StageState::MipFilter), expected) << stage;
  }
  SetTextureFiltering(true, -1);
}

TEST_F(RendererFrame, TheViewportIsTruncatedToWholePixelsAndResetToTheScreen) {
  // Fractions are cut, not rounded: 10.7 gives 10 and 100.9 gives 100, where rounding would give
  // 11 and 101. The renderer's own viewportWidth keeps the fraction.
  renderer().SetViewport(10.7f, 20.2f, 100.9f, 50.5f);
  EXPECT_EQ(gpu().GetViewport().x, 10u);
  EXPECT_EQ(gpu().GetViewport().y, 20u);
  EXPECT_EQ(gpu().GetViewport().width, 100u);
  EXPECT_EQ(gpu().GetViewport().height, 50u);
  EXPECT_FLOAT_EQ(renderer().viewportWidth, 100.9f);
  renderer().ResetViewport();
  EXPECT_EQ(gpu().GetViewport().width, static_cast<uint32_t>(kWidth));
  EXPECT_EQ(gpu().GetViewport().height, static_cast<uint32_t>(kHeight));
}

TEST_F(RendererFrame, TextureReductionIsHeldToZeroToEight) {
  // Values outside the range move to its nearest end: −3 becomes 0, while 9 and 1000 become 8.
  const int cases[][2] = {{-3, 0}, {0, 0}, {1, 1}, {5, 5}, {8, 8}, {9, 8}, {1000, 8}};
  for (const auto& [given, stored] : cases) {
    renderer().SetTextureReduction(given);
    EXPECT_EQ(renderer().materialMipLevels, stored) << given;
  }
  renderer().SetTextureReduction(0);
}

TEST_F(RendererFrame, ASpriteWithoutTextureDarkensByHalfOnItsExactPixels) {
  renderer().fogColor = 0xFFFFFFFF;
  renderer().BeginFrame(true);
  DrawSprite(10, 20, 20, 12, 0x80000000, nullptr);
  renderer().EndFrame();
  EXPECT_EQ(gpu().Counters().drawCalls, 1u);
  const platform::GpuFrame frame = Presented();
  // The half-pixel shift makes the sprite cover pixels 10..29 and rows 20..31 exactly.
  for (const auto& [x, y] : {std::pair{10, 20}, {29, 20}, {10, 31}, {29, 31}, {20, 25}}) {
    const uint32_t pixel = FramePixel(frame, x, y);
    // Black at alpha 0x80 over white leaves 255 × (1 − 128/255) = 127. One step of tolerance
    // allows for the device's rounding.
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 127, 1) << x << "," << y;
    EXPECT_EQ(pixel & 0xFF, (pixel >> 8) & 0xFF) << x << "," << y;
  }
  // These four points lie one pixel outside the left, right, top and bottom edges. A sprite
  // shifted or grown by a pixel would darken at least one of them.
  for (const auto& [x, y] : {std::pair{9, 25}, {30, 25}, {20, 19}, {20, 32}}) {
    EXPECT_EQ(FramePixel(frame, x, y), 0xFFFFFFFFu) << x << "," << y;
  }
}

TEST_F(RendererFrame, AFullScreenBatchDrawsAndStartsOverWithoutLosingRectangles) {
  renderer().fogColor = 0xFF000000;
  renderer().BeginFrame(true);
  // The batch keeps its write position across frames: queue quads off the screen until
  // it starts over.
  for (int i = 0; i < 2000 && gpu().Counters().drawCalls == 0; ++i) DrawSprite(-100, -100, 8, 8, 0xFFFF0000, nullptr);
  ASSERT_EQ(gpu().Counters().drawCalls, 1u);
  // The sprite that found no room was queued after the flush, so one quad is already waiting when
  // the counted loop begins.
  ASSERT_EQ(renderer().screenBatch.PendingVertices(), 4);
  // 6000 indices hold 999 quads: 998 more fit, the one after starts over again.
  const auto at = [](int i) { return std::pair{i % 40 * 16, i / 40 * 16}; };
  for (int i = 0; i < 999; ++i) {
    DrawSprite(static_cast<float>(at(i).first), static_cast<float>(at(i).second), 8, 8, 0xFF00FF00, nullptr);
    // With the waiting quad, i = 997 brings the batch to 999 quads. At i = 998 there is no room,
    // so the batch is drawn a second time and starts over with that quad.
    ASSERT_EQ(gpu().Counters().drawCalls, i < 998 ? 1u : 2u) << i;
  }
  EXPECT_EQ(renderer().screenBatch.PendingVertices(), 4);
  renderer().EndFrame();
  EXPECT_EQ(gpu().Counters().drawCalls, 3u);
  const platform::GpuFrame frame = Presented();
  // Sprites sit 16 pixels apart, 40 to a row, so none hides another: number 998 is at (608, 384).
  // Checking the middle of all 999 finds a quad lost at either restart.
  for (int i = 0; i < 999; ++i) ASSERT_EQ(FramePixel(frame, at(i).first + 4, at(i).second + 4), 0xFF00FF00u) << i;
  EXPECT_EQ(FramePixel(frame, 9, 4), 0xFF000000u);
}

}  // namespace
