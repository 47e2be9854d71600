#include "engine/app/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/frame_monitor.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/input_script.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/mouse_source.h"
#include "tests/input/sdl_test_events.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::PushKey;
using quellor::test::PushQuit;
using quellor::test::PushWindowEvent;

// The main window as start-up leaves it: shown, active, the mouse acquired.
class ShellTest : public testing::Test {
protected:
  void SetUp() override {
    // The count is read at three points, since making the window and acquiring the mouse each hide
    // the cursor one step. Visibility has to be read before Show changes it.
    cursorCountBefore_ = platform::SystemCursor().ShowCount();
    ASSERT_EQ(CreateMainWindow(), 1);
    ASSERT_NE(MainWindow, nullptr);
    windowHidden_ = !MainWindow->IsVisible();
    cursorCountAfterCreate_ = platform::SystemCursor().ShowCount();
    MainWindow->Show();
    mouse_.SetWindow(MainWindow);
    ASSERT_EQ(mouse_.Acquire(), 1);
    AppMouse = &mouse_;
    // Making and showing the window can queue events of their own. Dropped here, they cannot
    // change the state a test starts from.
    platform::DiscardMessages();
    cursorCountActive_ = platform::SystemCursor().ShowCount();
  }

  void TearDown() override {
    AppMouse = nullptr;
    mouse_.Release();
    mouse_.SetWindow(nullptr);
    platform::DiscardMessages();
    DestroyMainWindow();
    // The window's own hiding of the cursor, undone so the next test starts level.
    platform::SystemCursor().Show(true);
    AppInactive = 0;
    platform::SetInputScript(nullptr);
    TheFrameMonitor().SetFrameLimit(0);
    platform::SetFixedStep(0);
  }

  t4kMouse mouse_;
  int cursorCountBefore_ = 0;
  int cursorCountAfterCreate_ = 0;
  int cursorCountActive_ = 0;
  bool windowHidden_ = false;
};

TEST_F(ShellTest, MainWindowIsMadeHiddenCentredAndCaptionedWithTheCursorHidden) {
  EXPECT_TRUE(windowHidden_);
  EXPECT_EQ(MainWindow->Title(), "Quellor Racing");
  EXPECT_EQ(cursorCountAfterCreate_, cursorCountBefore_ - 1);
  EXPECT_EQ(AppInactive, 0);
  const platform::PixelRect bounds = MainWindow->Bounds();
  EXPECT_EQ(bounds.right - bounds.left, kInitialWindowSize);
  EXPECT_EQ(bounds.bottom - bounds.top, kInitialWindowSize);
  const platform::PixelSize screen = MainWindow->ScreenSize();
  // On a smaller screen the halved difference would be negative, so the position is checked where
  // there is room to centre the window.
  if (screen.width > kInitialWindowSize && screen.height > kInitialWindowSize) {
    EXPECT_EQ(bounds.left, (screen.width - kInitialWindowSize) / 2);
    EXPECT_EQ(bounds.top, (screen.height - kInitialWindowSize) / 2);
  }
}

struct ActivationCase {
  const char* name;
  std::vector<uint8_t> windowEvents;  // SDL window events, in order
  int32_t inactive;                   // AppInactive afterwards
  bool mouseHeld;                     // cursor confined and the device acquired
};

class ActivationTest : public ShellTest, public testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, OnlyChangesOfStateReleaseOrAcquireTheMouse) {
  for (const uint8_t event : GetParam().windowEvents) PushWindowEvent(event);
  EXPECT_TRUE(PumpFrameMessage());
  EXPECT_EQ(AppInactive, GetParam().inactive);
  EXPECT_EQ(platform::SystemCursor().IsConfined(), GetParam().mouseHeld);
  // Each release shows the cursor one step, each acquisition hides it one step.
  EXPECT_EQ(platform::SystemCursor().ShowCount(), cursorCountActive_ + (GetParam().mouseHeld ? 0 : 1));
  int dx = 0, dy = 0;
  quellor::test::PushMotion(5, 5, 3, 4);
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, GetParam().mouseHeld ? 3 : 0);
}

// LostTwice and BackTwice repeat a notice, and the second one finds the state already set. If
// LostTwice released the mouse again, the cursor count would end 2 above the active level instead
// of 1.
INSTANTIATE_TEST_SUITE_P(
    Notices, ActivationTest,
    testing::Values(
        ActivationCase{"None", {}, 0, true},
        ActivationCase{"FocusLost", {SDL_WINDOWEVENT_FOCUS_LOST}, 1, false},
        ActivationCase{"Minimised", {SDL_WINDOWEVENT_MINIMIZED}, 1, false},
        ActivationCase{"LostTwice", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, 1, false},
        ActivationCase{"LostAndBack", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, 0, true},
        ActivationCase{"GainedWhileActive", {SDL_WINDOWEVENT_FOCUS_GAINED}, 0, true},
        ActivationCase{"BackTwice",
                       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_GAINED},
                       0, true},
        ActivationCase{"ExposedOnly", {SDL_WINDOWEVENT_EXPOSED}, 0, true}),
    [](const testing::TestParamInfo<ActivationCase>& info) { return info.param.name; });

TEST_F(ShellTest, AltAndF10AloneNeitherOpenAMenuNorDeactivate) {
  for (const SDL_Scancode key : {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, SDL_SCANCODE_F10}) {
    PushKey(key, true);
    PushKey(key, false);
  }
  EXPECT_TRUE(PumpFrameMessage());
  EXPECT_EQ(AppInactive, 0);
  EXPECT_TRUE(platform::SystemCursor().IsConfined());
}

TEST_F(ShellTest, ActivationWithoutInputObjectsOnlySwitchesTheFlag) {
  AppMouse = nullptr;
  OnDeactivate();
  EXPECT_EQ(AppInactive, 1);
  // The fixture's mouse is still acquired, as OnDeactivate had no pointer to reach it by. The
  // cursor therefore stays confined and its count does not move in either direction.
  EXPECT_TRUE(platform::SystemCursor().IsConfined());
  OnActivate();
  EXPECT_EQ(AppInactive, 0);
  EXPECT_EQ(platform::SystemCursor().ShowCount(), cursorCountActive_);
}

TEST_F(ShellTest, PumpMessagesLeavesTheQueueAloneWhileActive) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(AppInactive, 0);  // the notice is still waiting
  EXPECT_TRUE(PumpFrameMessage());
  EXPECT_EQ(AppInactive, 1);
}

TEST_F(ShellTest, PumpMessagesWhileInactiveDispatchesEverythingAndSkipsTheFrame) {
  OnDeactivate();
  PushKey(SDL_SCANCODE_A, true);
  PushKey(SDL_SCANCODE_A, false);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushKey(SDL_SCANCODE_B, true);
  // The focus gain makes the application active half-way through the queue, yet the key press
  // behind it is dispatched in the same call and the result is still 1.
  EXPECT_EQ(PumpMessages(), 1);
  EXPECT_EQ(AppInactive, 0);
  EXPECT_TRUE(platform::SystemCursor().IsConfined());
  platform::Message left;
  EXPECT_FALSE(platform::PeekMessage(left));
}

TEST_F(ShellTest, AQuitMetWhileInactiveIsLeftForTheFramePumpingThatFollows) {
  OnDeactivate();
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  PushQuit();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Not skipped: the loop goes on to its frame pumping, which meets the quit.
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(AppInactive, 1);  // what follows the quit waits
  EXPECT_FALSE(PumpFrameMessage());
  EXPECT_TRUE(PumpFrameMessage());
  EXPECT_EQ(AppInactive, 0);
}

TEST_F(ShellTest, FramePumpingStopsAtTheQuitAndLeavesWhatFollows) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushQuit();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(PumpFrameMessage());
  EXPECT_EQ(AppInactive, 1);  // what came before the quit was dispatched
  EXPECT_TRUE(PumpFrameMessage());
  EXPECT_EQ(AppInactive, 0);  // what came after it is dispatched by the next frame
}

TEST_F(ShellTest, PostedQuitEndsTheFrameLoopToo) {
  platform::PostQuitMessage(0);
  EXPECT_FALSE(PumpFrameMessage());
  EXPECT_TRUE(PumpFrameMessage());
}

TEST_F(ShellTest, FramePumpingEndsTheRunAtTheFrameLimit) {
  platform::SetFixedStep(0);
  TheFrameMonitor().SetFrameLimit(2);
  const FrameLoopScope loop("test");
  platform::OnFramePresented();
  EXPECT_TRUE(PumpFrameMessage());
  platform::OnFramePresented();
  EXPECT_THROW(PumpFrameMessage(), FrameLimitReached);
  TheFrameMonitor().SetFrameLimit(0);
  platform::SetFixedStep(0);
}

struct PumpCase {
  const char* name;
  bool inactive;                   // the application's state before the pass
  std::vector<uint8_t> events;     // SDL window events pushed first, in order
  bool quit;                       // a quit pushed after them
  FramePump result;
  int32_t inactiveAfter;
};

class PumpFrameTest : public ShellTest, public testing::WithParamInterface<PumpCase> {};

TEST_P(PumpFrameTest, OnePassTellsTheLoopWhatToDo) {
  if (GetParam().inactive) OnDeactivate();
  for (const uint8_t event : GetParam().events) PushWindowEvent(event);
  if (GetParam().quit) PushQuit();
  EXPECT_EQ(PumpFrame(), GetParam().result);
  EXPECT_EQ(AppInactive, GetParam().inactiveAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, PumpFrameTest,
    testing::Values(PumpCase{"ActiveDraws", false, {}, false, FramePump::Draw, 0},
                    PumpCase{"ActiveQuits", false, {}, true, FramePump::Quit, 0},
                    PumpCase{"DeactivatedStillDrawsThisFrame", false, {SDL_WINDOWEVENT_FOCUS_LOST}, false,
                             FramePump::Draw, 1},
                    PumpCase{"InactiveSkips", true, {}, false, FramePump::Skip, 1},
                    PumpCase{"InactivePaintedSkips", true, {SDL_WINDOWEVENT_EXPOSED}, false, FramePump::Skip, 1},
                    PumpCase{"InactiveQuits", true, {}, true, FramePump::Quit, 1},
                    PumpCase{"InactiveQuitsAfterWhatCameFirst", true, {SDL_WINDOWEVENT_FOCUS_GAINED}, true,
                             FramePump::Quit, 0},
                    PumpCase{"ActivatedSkipsThisPass", true, {SDL_WINDOWEVENT_FOCUS_GAINED}, false,
                             FramePump::Skip, 0}),
    [](const testing::TestParamInfo<PumpCase>& info) { return info.param.name; });

TEST_F(ShellTest, TheQuitEndsEveryLoopThatPumpsAfterItActiveOrNot) {
  PushQuit();
  EXPECT_EQ(PumpFrame(), FramePump::Quit);  // the innermost loop
  EXPECT_EQ(PumpFrame(), FramePump::Quit);  // the loop around it
  OnDeactivate();
  EXPECT_EQ(PumpFrame(), FramePump::Quit);  // a loop in the background
  EXPECT_FALSE(PumpFrameMessage());         // the frame pumping alone takes it
  EXPECT_EQ(PumpFrame(), FramePump::Skip);
}

TEST_F(ShellTest, AnInactivePassWithNothingPendingWaitsInsteadOfPolling) {
  platform::SetFixedStep(0);
  OnDeactivate();
  constexpr uint32_t kPasses = 5;
  const uint32_t start = platform::TickCount();
  for (uint32_t pass = 0; pass < kPasses; ++pass) EXPECT_EQ(PumpFrame(), FramePump::Skip);
  // Each pass waited out its timeout (less the clock's truncation to whole milliseconds).
  EXPECT_GE(platform::TickCount() - start, kPasses * (kInactiveWaitMs - 1));
}

TEST_F(ShellTest, AnInactivePassAdvancesTheFixedStepClockByOneStep) {
  platform::SetFixedStep(33);
  OnDeactivate();
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(PumpFrame(), FramePump::Skip);
  EXPECT_EQ(platform::TickCount(), 99u);
  EXPECT_EQ(platform::SkippedFrames(), 3u);
  OnActivate();
  EXPECT_EQ(PumpFrame(), FramePump::Draw);
  EXPECT_EQ(platform::TickCount(), 99u);  // an active pass leaves the clock to the presented frames
}

// The two ways a loop may pump: the one call, or its two halves as the race loop once did.
enum class Pumping { OneCall, TwoHalves };

// What a frame loop pumping as the race loop does got to.
struct LoopRun {
  bool quit = false;
  int drawn = 0;
  int skipped = 0;
};

// A frame loop shaped as the race's, presenting each frame it draws; gives up after
// maxPasses passes (a loop that never ends shows as no quit).
LoopRun RunFrameLoop(Pumping pumping, int maxPasses) {
  LoopRun run;
  for (int pass = 0; pass < maxPasses; ++pass) {
    if (pumping == Pumping::OneCall) {
      const FramePump pump = PumpFrame();
      if (pump == FramePump::Quit) {
        run.quit = true;
        return run;
      }
      if (pump == FramePump::Skip) {
        ++run.skipped;
        continue;
      }
    } else {
      if (PumpMessages() == 1) {
        ++run.skipped;
        continue;
      }
      if (!PumpFrameMessage()) {
        run.quit = true;
        return run;
      }
    }
    ++run.drawn;
    platform::OnFramePresented();
  }
  return run;
}

struct LoopCase {
  const char* name;
  Pumping pumping;
  const char* script;
  bool quit;
  int drawn;
  int skipped;
  int32_t inactiveAfter;
};

class FrameLoopTest : public ShellTest, public testing::WithParamInterface<LoopCase> {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    platform::SetFixedStep(33);
    folder_.WriteFile("loop.txt", GetParam().script);
    ASSERT_TRUE(script_.Load((folder_.Path() / "loop.txt").string())) << script_.Error();
    platform::SetInputScript(&script_);
  }

  quellor::test::TempWorkDir folder_;
  platform::InputScript script_;
};

TEST_P(FrameLoopTest, ScriptedEventsReachTheLoopWhileItIsInactive) {
  const LoopRun run = RunFrameLoop(GetParam().pumping, 1000);
  EXPECT_EQ(run.quit, GetParam().quit);
  EXPECT_EQ(run.drawn, GetParam().drawn);
  EXPECT_EQ(run.skipped, GetParam().skipped);
  EXPECT_EQ(AppInactive, GetParam().inactiveAfter);
}

// On the 33 ms clock the deactivation at 100 ms is taken in the fifth frame (at 132 ms),
// which is still drawn; from 165 ms each inactive pass is one step.
INSTANTIATE_TEST_SUITE_P(
    Scripts, FrameLoopTest,
    testing::Values(
        // Steps from 165 ms: the quit is due at the eleventh (528 ms), which ends the loop.
        LoopCase{"QuitWhileInactive", Pumping::OneCall, "100 deactivate\n500 quit\n", true, 5, 10, 1},
        LoopCase{"QuitWhileInactiveTwoHalves", Pumping::TwoHalves, "100 deactivate\n500 quit\n", true, 5, 10, 1},
        // Back at the fifth step (330 ms), which is still skipped; then six frames are drawn
        // until the quit is taken at 528 ms.
        LoopCase{"ActivatedAgain", Pumping::OneCall, "100 deactivate\n300 activate\n500 quit\n", true, 11, 5, 0},
        LoopCase{"ActivatedAgainTwoHalves", Pumping::TwoHalves, "100 deactivate\n300 activate\n500 quit\n", true,
                 11, 5, 0}),
    [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST_F(ShellTest, TheFrameLimitEndsALoopLeftInactiveOnTheFixedStepClock) {
  platform::SetFixedStep(33);
  TheFrameMonitor().SetFrameLimit(20);
  const FrameLoopScope loop("test");
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  for (const Pumping pumping : {Pumping::OneCall, Pumping::TwoHalves}) {
    platform::SetFixedStep(33);
    try {
      RunFrameLoop(pumping, 1000);
      ADD_FAILURE() << "the loop ran past the frame limit";
    } catch (const FrameLimitReached& reached) {
      EXPECT_EQ(reached.presentedFrames + reached.skippedFrames, 20u);
    }
  }
}

}  // namespace
