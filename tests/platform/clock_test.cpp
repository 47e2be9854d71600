#include "engine/platform/clock.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Clock, FixedStepAdvancesExactlyPerPresentedFrame) {
  platform::SetFixedStep(33);
  EXPECT_EQ(platform::TickCount(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(platform::TickCount(), 0u);  // wall time does not move it
  for (int frame = 0; frame < 5400; ++frame) platform::OnFramePresented();
  EXPECT_EQ(platform::TickCount(), 178200u);
  EXPECT_EQ(platform::PresentedFrames(), 5400u);
  platform::SetFixedStep(0);
}

TEST(Clock, RealModeFollowsWallTime) {
  platform::SetFixedStep(0);
  const uint32_t before = platform::TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint32_t after = platform::TickCount();
  EXPECT_GE(after - before, 20u);
  platform::OnFramePresented();
  EXPECT_EQ(platform::FixedStep(), 0u);
}

TEST(Clock, FixedStepAlsoAdvancesPerSkippedFrameAndCountsThemApart) {
  platform::SetFixedStep(33);
  platform::OnFramePresented();
  for (int pass = 0; pass < 10; ++pass) platform::OnFrameSkipped();
  platform::OnFramePresented();
  EXPECT_EQ(platform::TickCount(), 12u * 33u);
  EXPECT_EQ(platform::PresentedFrames(), 2u);
  EXPECT_EQ(platform::SkippedFrames(), 10u);
  platform::SetFixedStep(33);  // a restart forgets them
  EXPECT_EQ(platform::SkippedFrames(), 0u);
  platform::SetFixedStep(0);
}

TEST(Clock, RealModeSkippedFramesChangeNothing) {
  platform::SetFixedStep(0);
  for (int pass = 0; pass < 10; ++pass) platform::OnFrameSkipped();
  EXPECT_EQ(platform::SkippedFrames(), 0u);
  EXPECT_EQ(platform::PresentedFrames(), 0u);
}

}  // namespace
