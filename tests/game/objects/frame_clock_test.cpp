// The frame clock on the platform clock, and the world scale.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/clock.h"
#include "game/objects/frame_clock.h"

namespace {

// Runs one frame of the virtual clock lasting stepMs.
float FrameOf(uint32_t stepMs) {
  platform::SetFixedStep(stepMs);
  FrameBegin();
  platform::OnFramePresented();
  FrameEnd();
  return FrameSeconds();
}

TEST(FrameClock, StartsAtOneSecondAndTenUnitsPerMetre) {
  // A fresh process, so that no earlier test has ended a frame.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool fresh = FrameSeconds() == 1.0f && WorldScale == 10.0f;
        std::exit(fresh ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(FrameClock, MeasuresTheFrameInSeconds) {
  EXPECT_FLOAT_EQ(FrameOf(33), 0.033f);
  EXPECT_FLOAT_EQ(FrameOf(0), 0.0f);
  platform::SetFixedStep(0);
}

TEST(FrameClock, StaysExactAfterManyHours) {
  // Beyond 2^24 ms (4.7 hours) a float millisecond count can no longer hold odd values.
  platform::SetFixedStep(1001);
  for (int frame = 0; frame < 17000; ++frame) platform::OnFramePresented();
  FrameBegin();
  platform::OnFramePresented();
  FrameEnd();
  EXPECT_FLOAT_EQ(FrameSeconds(), 1.001f);
  platform::SetFixedStep(0);
}

}  // namespace
