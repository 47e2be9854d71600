// The render device's frames on a real context: clearing, flushing, blend words, the
// stage-0 texture filter, viewport and state operations, checked through the device's
// counters and states and through the presented pixels.
#include <gtest/gtest.h>

#include "engine/render/sprites.h"
#include "engine/render/texture.h"
#include "tests/render/render_fixture.h"

namespace {

using platform::GpuBlend;
using platform::RenderState;
using platform::StageState;
using quellor::test::FramePixel;

class RendererFrame : public quellor::test::SharedRenderDeviceTest {};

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

}  // namespace
