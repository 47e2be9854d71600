/*
 * Checks how presented frames are credited to named loops and how a frame limit ends a run. The
 * tests drive the platform clock's frame counts by hand, then call Step or StepInactive, where new
 * frames are recorded or the limit throws. The clock is shared by the whole process, so the
 * fixture resets it around each test. Most tests use a monitor of their own, but the scope test
 * needs the shared one.
 */
#include "engine/app/frame_monitor.h"

#include <gtest/gtest.h>

#include "engine/platform/clock.h"

namespace {

// A monitor on a fresh clock; frames are presented as the GPU device does it.
class FrameMonitorTest : public testing::Test {
protected:
  // A step of 0 selects the real clock. Tests that need the fixed-step clock switch it on
  // themselves, and the teardown switches it off again for the next test.
  void SetUp() override { platform::SetFixedStep(0); }
  void TearDown() override { platform::SetFixedStep(0); }

  static void Present(int frames) {
    for (int frame = 0; frame < frames; ++frame) platform::OnFramePresented();
  }

  FrameMonitor monitor_;
};

TEST_F(FrameMonitorTest, RecordsEachPresentedFrameAgainstTheRunningLoop) {
  monitor_.SetStatsEnabled(true);
  // EnterLoop returns the name of the loop that was running, empty for none. The caller must hand
  // that name back to LeaveLoop to resume the outer loop.
  const std::string none = monitor_.EnterLoop("menu");
  EXPECT_TRUE(none.empty());
  for (int frame = 0; frame < 3; ++frame) {
    Present(1);
    monitor_.Step();
  }
  monitor_.Step();  // a step with no new frame adds nothing
  const std::string outer = monitor_.EnterLoop("pause");
  EXPECT_EQ(outer, "menu");
  Present(2);  // two frames between steps share the time
  monitor_.Step();
  monitor_.LeaveLoop(outer);
  Present(1);
  monitor_.Step();
  monitor_.LeaveLoop("");

  const std::vector<FrameSummary> summaries = monitor_.Stats().Summaries();
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0].loop, "menu");
  // Three frames before the pause and one after it, since LeaveLoop("menu") resumed the same entry
  // instead of starting a new one.
  EXPECT_EQ(summaries[0].frames, 4u);
  EXPECT_EQ(summaries[1].loop, "pause");
  EXPECT_EQ(summaries[1].frames, 2u);
  // The real clock gives no predictable times here, so only a lower bound can be checked.
  EXPECT_GE(summaries[1].maxMs, 0.0);
}

TEST_F(FrameMonitorTest, FramesBeforeTheLoopOrOutsideAnyLoopAreNotItsOwn) {
  monitor_.SetStatsEnabled(true);
  Present(5);
  monitor_.Step();  // no loop running: nothing recorded
  monitor_.EnterLoop("race");
  monitor_.Step();  // the frames before the loop began are not the loop's
  Present(1);
  monitor_.Step();
  const std::vector<FrameSummary> summaries = monitor_.Stats().Summaries();
  ASSERT_EQ(summaries.size(), 1u);
  // Six frames were presented, but the first five were used up by a step with no loop running.
  EXPECT_EQ(summaries[0].frames, 1u);
}

TEST_F(FrameMonitorTest, RecordsNothingWithoutStatistics) {
  monitor_.EnterLoop("race");
  Present(3);
  monitor_.Step();
  EXPECT_TRUE(monitor_.Stats().Empty());
}

struct LimitCase {
  // 0 means no limit.
  uint64_t limit;
  int framesBeforeThrow;  // presented frames (one step each) at which the step throws; 0 never
};

class FrameLimitTest : public FrameMonitorTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(FrameLimitTest, StepThrowsOnceTheLimitIsPresented) {
  monitor_.SetFrameLimit(GetParam().limit);
  monitor_.EnterLoop("race");
  int thrownAt = 0;
  // Stops at the first throw or after six frames, so a limit of 6 throws on the very last step,
  // while 7 and 0 both leave thrownAt at 0.
  for (int frame = 1; frame <= 6 && thrownAt == 0; ++frame) {
    Present(1);
    try {
      monitor_.Step();
    } catch (const FrameLimitReached& reached) {
      thrownAt = frame;
      EXPECT_EQ(reached.presentedFrames, GetParam().limit);
    }
  }
  EXPECT_EQ(thrownAt, GetParam().framesBeforeThrow);
}

INSTANTIATE_TEST_SUITE_P(Limits, FrameLimitTest,
                         testing::Values(LimitCase{0, 0}, LimitCase{1, 1}, LimitCase{3, 3}, LimitCase{6, 6},
                                         LimitCase{7, 0}));

// One pass of a loop while the game is inactive, as the message pumping makes it.
void InactivePass(FrameMonitor& monitor) {
  // The skip must reach the clock before the monitor steps, or this pass would not be seen until
  // the next one.
  platform::OnFrameSkipped();
  monitor.StepInactive();
}

TEST_F(FrameMonitorTest, InactivePassesOfTheFixedStepClockCountTowardTheLimit) {
  platform::SetFixedStep(33);
  monitor_.SetFrameLimit(5);
  monitor_.EnterLoop("race");
  Present(2);
  monitor_.Step();
  InactivePass(monitor_);
  InactivePass(monitor_);
  try {
    // Two presented frames and two skipped ones make 4, so this third skip reaches the limit of 5.
    InactivePass(monitor_);
    ADD_FAILURE() << "the fifth frame did not end the run";
  } catch (const FrameLimitReached& reached) {
    EXPECT_EQ(reached.presentedFrames, 2u);
    EXPECT_EQ(reached.skippedFrames, 3u);
  }
}

TEST_F(FrameMonitorTest, InactivePassesOnTheRealClockNeverReachTheLimit) {
  monitor_.SetFrameLimit(2);
  monitor_.EnterLoop("race");
  Present(1);
  monitor_.Step();
  // Skipped passes do not count on the real clock: the total stays at 1 of 2 through all ten, and
  // the next presented frame reaches the limit.
  for (int pass = 0; pass < 10; ++pass) EXPECT_NO_THROW(InactivePass(monitor_));
  Present(1);
  EXPECT_THROW(monitor_.Step(), FrameLimitReached);
}

TEST_F(FrameMonitorTest, AnInactivePassRecordsTheFramesBeforeItButIsNoFrameItself) {
  platform::SetFixedStep(33);
  monitor_.SetStatsEnabled(true);
  monitor_.EnterLoop("race");
  Present(1);
  monitor_.Step();
  Present(1);  // the last frame drawn before the game went to the background
  InactivePass(monitor_);
  InactivePass(monitor_);
  Present(1);
  monitor_.Step();
  const std::vector<FrameSummary> summaries = monitor_.Stats().Summaries();
  ASSERT_EQ(summaries.size(), 1u);
  // One frame before the background, one picked up by the first inactive pass, and one after the
  // return.
  EXPECT_EQ(summaries[0].frames, 3u);
}

TEST_F(FrameMonitorTest, ScopeRestoresTheOuterLoop) {
  // FrameLoopScope takes no monitor and works on the shared one, so monitor_ would see nothing
  // here.
  FrameMonitor& monitor = TheFrameMonitor();
  monitor.SetStatsEnabled(true);
  {
    const FrameLoopScope outer("menu");
    {
      const FrameLoopScope inner("credits");
      Present(1);
      monitor.Step();
    }
    Present(1);
    monitor.Step();
  }
  Present(1);
  monitor.Step();
  // The shared monitor outlives this test, so recording is switched off again; what was gathered
  // can still be read.
  monitor.SetStatsEnabled(false);
  const std::vector<FrameSummary> summaries = monitor.Stats().Summaries();
  ASSERT_EQ(summaries.size(), 2u);
  // The order follows each loop's first recorded frame, not its entry: menu was entered first but
  // drew later.
  EXPECT_EQ(summaries[0].loop, "credits");
  EXPECT_EQ(summaries[0].frames, 1u);
  EXPECT_EQ(summaries[1].loop, "menu");
  EXPECT_EQ(summaries[1].frames, 1u);
}

}  // namespace
