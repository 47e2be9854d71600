/*
 * Checks the platform clock in its modes: a fixed step per frame, wall time, a frame clock that
 * moves only between frames, and steps handed over by a source. Every test drives the same
 * process-wide clock through free functions, so each picks its mode first and switches it back at
 * the end. Frames are reported with OnFramePresented or OnFrameSkipped, and the result is read
 * with TickCount. Where the individual steps matter, an observer records them for comparison with
 * the readings.
 */
#include "engine/platform/clock.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(Clock, FixedStepAdvancesExactlyPerPresentedFrame) {
  platform::SetFixedStep(33);
  EXPECT_EQ(platform::TickCount(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(platform::TickCount(), 0u);  // wall time does not move it
  for (int frame = 0; frame < 5400; ++frame) platform::OnFramePresented();
  // 5400 frames × 33 ms = 178200 ms. The exact total holds because SetFixedStep(33) restarted the
  // count at 0.
  EXPECT_EQ(platform::TickCount(), 178200u);
  EXPECT_EQ(platform::PresentedFrames(), 5400u);
  platform::SetFixedStep(0);
}

TEST(Clock, RealModeFollowsWallTime) {
  platform::SetFixedStep(0);
  const uint32_t before = platform::TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint32_t after = platform::TickCount();
  // A sleep may overrun but not fall short, so only the lower bound is tested. The unsigned
  // difference stays right even if the counter wraps between the readings.
  EXPECT_GE(after - before, 20u);
  platform::OnFramePresented();
  EXPECT_EQ(platform::FixedStep(), 0u);
}

TEST(Clock, FixedStepAlsoAdvancesPerSkippedFrameAndCountsThemApart) {
  platform::SetFixedStep(33);
  platform::OnFramePresented();
  for (int pass = 0; pass < 10; ++pass) platform::OnFrameSkipped();
  platform::OnFramePresented();
  // One presented, ten skipped and one more presented frame make 12 steps, 396 ms.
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

namespace {

// The steps a clock observer heard, as (from, step) pairs.
struct HeardSteps {
  std::vector<std::pair<uint32_t, uint32_t>> steps;
  HeardSteps() {
    // The callback holds this object's address, so the object must stay where it was built while
    // it is registered.
    platform::SetStepObserver([this](uint32_t fromMs, uint32_t stepMs) { steps.emplace_back(fromMs, stepMs); });
  }
  // An empty observer replaces the callback before the vector it writes to is destroyed.
  ~HeardSteps() { platform::SetStepObserver({}); }
};

TEST(Clock, TheFrameClockStandsStillWithinAFrameAndStepsByTheRealTimeBetweenReadings) {
  platform::SetFixedStep(0);
  platform::SetFrameClock(true);
  const HeardSteps heard;
  const uint64_t stepsBefore = platform::ClockSteps();
  EXPECT_EQ(platform::TickCount(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  EXPECT_EQ(platform::TickCount(), 0u) << "no frame was presented";
  platform::OnFramePresented();
  EXPECT_TRUE(heard.steps.empty()) << "the step is taken at its first reading";
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const uint32_t first = platform::TickCount();
  // The step is measured up to this reading, so it takes in both sleeps, 15 + 10 ms, on either
  // side of the frame.
  EXPECT_GE(first, 25u);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(platform::TickCount(), first) << "the clock stands still until the next frame";
  // Two frames with no reading between them: the first step ends at the second frame.
  platform::OnFramePresented();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  platform::OnFramePresented();
  const uint32_t third = platform::TickCount();
  // Stops here on a wrong count, since the checks below index the steps. The third step may be
  // very short, so only its sum is checked.
  ASSERT_EQ(heard.steps.size(), 3u);
  EXPECT_EQ(heard.steps[0], std::make_pair(0u, first));
  EXPECT_EQ(heard.steps[1].first, first);
  EXPECT_GE(heard.steps[1].second, 10u);
  EXPECT_EQ(heard.steps[2].first, first + heard.steps[1].second);
  EXPECT_EQ(third, heard.steps[2].first + heard.steps[2].second);
  EXPECT_EQ(platform::ClockSteps() - stepsBefore, 3u);
  platform::SetFrameClock(false);
}

TEST(Clock, AStepSourceGivesEachStepThenTheFixedStepTakesOver) {
  platform::SetFixedStep(33);
  std::vector<uint32_t> steps = {17, 0, 50};
  size_t next = 0;
  platform::SetStepSource([&]() -> std::optional<uint32_t> {
    if (next >= steps.size()) return std::nullopt;
    return steps[next++];
  });
  const HeardSteps heard;
  const uint64_t stepsBefore = platform::ClockSteps();
  // 0 + 17, + 0, + 50 gives 17, 17, 67; the source is then empty and 33 a frame gives 100 and 133.
  const uint32_t expected[] = {17, 17, 67, 100, 133};
  for (const uint32_t at : expected) {
    platform::OnFramePresented();
    EXPECT_EQ(platform::TickCount(), at);
  }
  platform::StepClock();
  EXPECT_EQ(platform::TickCount(), 166u) << "a step without a frame is a step all the same";
  EXPECT_EQ(platform::PresentedFrames(), 5u);
  EXPECT_EQ(platform::ClockSteps() - stepsBefore, 6u);
  // The zero-length step is reported too, and each pair starts where the one before it ended.
  const std::vector<std::pair<uint32_t, uint32_t>> told = {{0, 17}, {17, 0}, {17, 50}, {67, 33}, {100, 33}, {133, 33}};
  EXPECT_EQ(heard.steps, told);
  // The source refers to locals of this test, so it must be gone before they are.
  platform::SetStepSource({});
  platform::SetFixedStep(0);
}

TEST(Clock, WithoutAFixedStepAnEmptiedStepSourceGoesOnInRealTimeFromItsLastStep) {
  platform::SetFixedStep(0);
  platform::SetFrameClock(true);
  bool given = false;
  platform::SetStepSource([&]() -> std::optional<uint32_t> {
    if (given) return std::nullopt;
    given = true;
    return 100000;
  });
  platform::OnFramePresented();
  EXPECT_EQ(platform::TickCount(), 100000u);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  platform::OnFramePresented();
  const uint32_t after = platform::TickCount();
  // The replayed 100000 ms plus at least the 10 ms slept since that step.
  EXPECT_GE(after, 100010u);
  EXPECT_LT(after, 100000u + 60000u) << "counted from the replayed step, not from the start";
  platform::SetStepSource({});
  platform::SetFrameClock(false);
}

}  // namespace
