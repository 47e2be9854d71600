// A render target on a real device: drawn into, then drawn on the screen texel for pixel.
#include "engine/render/render_target.h"

#include <gtest/gtest.h>

#include "engine/render/sprites.h"
#include "engine/render/texture.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::FramePixel;

class RenderTargets : public quellor::test::SharedRenderDeviceTest {};

TEST_F(RenderTargets, WhatIsDrawnIntoATargetShowsOnTheScreenOneToOne) {
  t4kRenderTarget target;
  // The texture is 64 x 64, but drawing is confined to a 48 x 32 part of it.
  ASSERT_TRUE(target.Create(64, 64, 48, 32, 1));
  ASSERT_NE(target.Texture(), nullptr);
  EXPECT_EQ(target.Texture()->width, 64);
  // Without filtering, texels reach the screen unmixed. It is turned on again below because later
  // tests share this device.
  SetTextureFiltering(false, -1);

  target.Begin();
  EXPECT_FLOAT_EQ(renderer().screenWidth, 48.0f);
  EXPECT_FLOAT_EQ(renderer().halfHeight, 16.0f);
  EXPECT_TRUE(renderer().presentSuppressed);
  // BeginFrame clears to fogColor, so dark red marks what no sprite covered in the target; the
  // screen is cleared to black to tell the two apart.
  renderer().fogColor = 0xFF800000;
  renderer().BeginFrame(true);
  DrawSprite(0, 0, 24, 32, 0xFF00FF00, nullptr);  // left half green
  DrawSprite(5, 3, 1, 1, 0xFF0000FF, nullptr);    // one blue pixel
  DrawSprite(47, 31, 1, 1, 0xFFFFFFFF, nullptr);  // the viewport's last pixel
  const uint64_t presents = gpu().Counters().presents;
  renderer().EndFrame();
  EXPECT_EQ(gpu().Counters().presents, presents);  // drawing into a target presents nothing
  target.End();
  EXPECT_FALSE(renderer().presentSuppressed);
  EXPECT_FLOAT_EQ(renderer().screenWidth, static_cast<float>(kWidth));
  EXPECT_FLOAT_EQ(renderer().halfWidth, kWidth / 2.0f);
  EXPECT_EQ(gpu().GetViewport().width, static_cast<uint32_t>(kWidth));

  renderer().fogColor = 0xFF000000;
  renderer().BeginFrame(true);
  // The u v pairs run clockwise from the top left. 48 / 64 = 0.75 and 32 / 64 = 0.5 cut out just
  // the drawn part, and a 48 x 32 sprite then puts one texel on one pixel.
  const float corners[8] = {0, 0, 48.0f / 64, 0, 48.0f / 64, 32.0f / 64, 0, 32.0f / 64};
  DrawSprite(100, 50, 48, 32, 0xFFFFFFFF, target.Texture(), corners);
  renderer().EndFrame();
  SetTextureFiltering(true, -1);

  const platform::GpuFrame frame = Presented();
  const auto at = [&frame](int x, int y) { return FramePixel(frame, 100 + x, 50 + y); };
  EXPECT_EQ(at(0, 0), 0xFF00FF00u);
  EXPECT_EQ(at(23, 31), 0xFF00FF00u);
  EXPECT_EQ(at(24, 0), 0xFF800000u);
  // The blue pixel and its four green neighbours rule out blur and a shift by one texel; a
  // vertical flip would put the blue in row 28.
  EXPECT_EQ(at(5, 3), 0xFF0000FFu);
  EXPECT_EQ(at(4, 3), 0xFF00FF00u);
  EXPECT_EQ(at(6, 3), 0xFF00FF00u);
  EXPECT_EQ(at(5, 2), 0xFF00FF00u);
  EXPECT_EQ(at(5, 4), 0xFF00FF00u);
  EXPECT_EQ(at(47, 31), 0xFFFFFFFFu);
  EXPECT_EQ(at(46, 31), 0xFF800000u);
  EXPECT_EQ(at(48, 31), 0xFF000000u);
  EXPECT_EQ(FramePixel(frame, 99, 50), 0xFF000000u);

  // Kept for comparing addresses after Release, so it must not be dereferenced there.
  t4kTexture* wrapper = target.Texture();
  target.Release();
  EXPECT_EQ(target.Texture(), nullptr);
  for (const t4kTexture* texture = renderer().textures; texture != nullptr; texture = texture->next) {
    EXPECT_NE(texture, wrapper);
  }
  // A second Release has to cope with a target that is already empty.
  target.Release();
}

TEST_F(RenderTargets, EndWithoutBeginAndReleaseOfNothingAreHarmless) {
  t4kRenderTarget target;
  target.End();
  target.Release();
  EXPECT_FLOAT_EQ(renderer().screenWidth, static_cast<float>(kWidth));
  EXPECT_FALSE(renderer().presentSuppressed);
  // A zero width is refused, and the target stays without a texture.
  EXPECT_FALSE(target.Create(0, 64, 32, 32, 1));
  EXPECT_EQ(target.Texture(), nullptr);
}

}  // namespace
