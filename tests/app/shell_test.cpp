/*
 * Drives the main window with pushed SDL events and watches what they do to AppInactive, the
 * system cursor and the mouse. Events wait in the queue until a pump takes them: PumpFrameMessage
 * dispatches in either state and reports a quit, while PumpMessages acts when the application is
 * inactive and then has the frame skipped. The window, the flag, the cursor count and AppMouse are
 * shared by the whole program, so the fixture sets them up and puts them back around each test.
 */
#include "engine/app/shell.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/frame_monitor.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/mouse_source.h"
#include "tests/input/sdl_test_events.h"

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
    // Activation reaches the mouse through AppMouse, so the pointer is cleared before the mouse
    // lets go of its window and the window is destroyed.
    AppMouse = nullptr;
    mouse_.Release();
    mouse_.SetWindow(nullptr);
    platform::DiscardMessages();
    DestroyMainWindow();
    // The window's own hiding of the cursor, undone so the next test starts level.
    platform::SystemCursor().Show(true);
    AppInactive = 0;
  }

  // Dispatches everything pending through the frame-loop pumping; false at a quit.
  static bool PumpFrame() { return PumpFrameMessage(); }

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
  EXPECT_TRUE(PumpFrame());
  EXPECT_EQ(AppInactive, GetParam().inactive);
  EXPECT_EQ(platform::SystemCursor().IsConfined(), GetParam().mouseHeld);
  // Each release shows the cursor one step, each acquisition hides it one step.
  EXPECT_EQ(platform::SystemCursor().ShowCount(), cursorCountActive_ + (GetParam().mouseHeld ? 0 : 1));
  int dx = 0, dy = 0;
  // The motion is at (5, 5) with a relative step of (3, 4). An acquired mouse reports the step of
  // 3, a released one reports 0.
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
  EXPECT_TRUE(PumpFrame());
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
  EXPECT_TRUE(PumpFrame());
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

TEST_F(ShellTest, AQuitTakenWhileInactiveStillReachesTheFrameLoop) {
  OnDeactivate();
  PushQuit();
  EXPECT_EQ(PumpMessages(), 1);
  EXPECT_EQ(AppInactive, 1);
  // PumpMessages met the quit but its result of 1 does not tell a quit from any other skipped
  // frame, so the quit has to remain visible to the next frame pumping.
  EXPECT_FALSE(PumpFrame());
}

TEST_F(ShellTest, FramePumpingStopsAtTheQuitAndLeavesWhatFollows) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushQuit();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(PumpFrame());
  EXPECT_EQ(AppInactive, 1);  // what came before the quit was dispatched
  EXPECT_TRUE(PumpFrame());
  EXPECT_EQ(AppInactive, 0);  // what came after it is dispatched by the next frame
}

TEST_F(ShellTest, PostedQuitEndsTheFrameLoopToo) {
  platform::PostQuitMessage(0);
  EXPECT_FALSE(PumpFrame());
  // The first call used the quit up, so the next one carries on.
  EXPECT_TRUE(PumpFrame());
}

TEST_F(ShellTest, FramePumpingEndsTheRunAtTheFrameLimit) {
  platform::SetFixedStep(0);
  TheFrameMonitor().SetFrameLimit(2);
  const FrameLoopScope loop("test");
  platform::OnFramePresented();
  EXPECT_TRUE(PumpFrame());
  platform::OnFramePresented();
  // With a limit of 2, pumping goes on after one presented frame and throws after the second. The
  // exception is a different way out from the false that a quit gives.
  EXPECT_THROW(PumpFrame(), FrameLimitReached);
  // Back to 0, so that a limit of 2 does not end the pumping in later tests.
  TheFrameMonitor().SetFrameLimit(0);
  platform::SetFixedStep(0);
}

}  // namespace
