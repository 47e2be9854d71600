/*
 * Pushes synthetic SDL events and checks what the mouse source and the system cursor make of them.
 * The two keep separate accounts: the source adds relative motion and wheel notches to its axes
 * while acquired, and the cursor holds one absolute position. The cursor and the message queue are
 * shared by the whole process, so tests clear the queue and bring the show count to a known value
 * before relying on them.
 */
#include "engine/platform/mouse_source.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/input_script.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/window.h"
#include "tests/input/sdl_test_events.h"

namespace {

using namespace quellor::test;
using platform::MouseButton;
using platform::MouseState;

class MouseSourceTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Create("mouse source", 64, 48)) << window_.Error();
    // Messages left from creating the window or from earlier tests go before the source is
    // acquired, so they can't count as this test's input.
    platform::DiscardMessages();
    ASSERT_TRUE(source_.Started());
    ASSERT_TRUE(source_.Acquire());
  }
  void TearDown() override { platform::DiscardMessages(); }

  // The source's state; fails the test when it cannot be read.
  MouseState Read() {
    MouseState state;
    EXPECT_TRUE(source_.Read(state));
    return state;
  }

  platform::Window window_;
  platform::MouseSource source_;
};

TEST_F(MouseSourceTest, AxesAccumulateRelativeMotionAndWheelNotches) {
  PushMotion(5, 5, 5, 5);
  PushMotion(2, 9, -3, 4);
  PushWheel(1);
  PushWheel(-3);
  const MouseState state = Read();
  // The axes sum the last two arguments of each motion: 5 - 3 = 2 and 5 + 4 = 9. A wheel notch
  // counts 120, so 1 - 3 notches give -240.
  EXPECT_EQ(state.x, 2);
  EXPECT_EQ(state.y, 9);
  EXPECT_EQ(state.wheel, -240);
}

TEST_F(MouseSourceTest, MotionWhileUnacquiredIsLostButButtonsAreStillTracked) {
  source_.Unacquire();
  PushMotion(10, 10, 10, 10);
  PushButton(SDL_BUTTON_MIDDLE, true);
  MouseState untouched;
  // 77 is a marker: a failed read must leave the caller's state as it was.
  untouched.x = 77;
  EXPECT_FALSE(source_.Read(untouched));
  EXPECT_EQ(untouched.x, 77);
  ASSERT_TRUE(source_.Acquire());
  const MouseState state = Read();
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.buttons[static_cast<size_t>(MouseButton::Middle)], 1);
  EXPECT_EQ(state.buttons[static_cast<size_t>(MouseButton::Left)], 0);
}

TEST_F(MouseSourceTest, LosingTheFocusOrMinimisingLosesTheDevice) {
  for (const uint8_t windowEvent : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    // The first pass acquires a source that SetUp already acquired, which must succeed too; the
    // second needs it because the first event lost the device.
    ASSERT_TRUE(source_.Acquire());
    PushWindowEvent(windowEvent);
    MouseState state;
    EXPECT_FALSE(source_.Read(state)) << int{windowEvent};
    EXPECT_FALSE(source_.IsAcquired());
  }
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // gaining it back does not re-acquire
  MouseState state;
  EXPECT_FALSE(source_.Read(state));
}

TEST_F(MouseSourceTest, AWarpMovesTheCursorButNotTheAxes) {
  PushMotion(10, 10, 10, 10);
  EXPECT_EQ(Read().x, 10);
  platform::SystemCursor().Warp(window_, 40, 30);
  int x = 0, y = 0;
  platform::SystemCursor().Position(x, y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  const MouseState afterWarp = Read();
  // The axes keep their total across reads, and the warp's 30 by 20 pixels add nothing to it.
  EXPECT_EQ(afterWarp.x, 10);
  EXPECT_EQ(afterWarp.y, 10);
  // Real motion to the same place, after the warp's echo was taken in, counts.
  PushMotion(40, 30, 1, 1);
  EXPECT_EQ(Read().x, 11);
}

TEST_F(MouseSourceTest, ConfinementGrabsTheWindowUntilFreed) {
  platform::Cursor& cursor = platform::SystemCursor();
  cursor.Confine(window_);
  EXPECT_TRUE(cursor.IsConfined());
  EXPECT_NE(SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
  cursor.Free();
  EXPECT_FALSE(cursor.IsConfined());
  EXPECT_EQ(SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
}

TEST_F(MouseSourceTest, AReplayConfinesTheCursorButLeavesTheLivePointerFree) {
  platform::InputScript script;
  platform::SetInputScript(&script);
  platform::Cursor& cursor = platform::SystemCursor();
  cursor.Confine(window_);
  // IsConfined tells what was asked for, not whether the window holds the grab; during a replay
  // the two differ.
  EXPECT_TRUE(cursor.IsConfined());
  EXPECT_EQ(SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
  cursor.Free();
  // The script is a local held by pointer, so it is taken out before it goes out of scope.
  platform::SetInputScript(nullptr);
  EXPECT_FALSE(cursor.IsConfined());
}

TEST(Cursor, FreeingAfterTheWindowIsGoneIsHarmless) {
  platform::Cursor& cursor = platform::SystemCursor();
  {
    platform::Window window;
    ASSERT_TRUE(window.Create("short-lived", 32, 32)) << window.Error();
    platform::Window other;  // keeps SDL's video up after the first window goes
    ASSERT_TRUE(other.Create("other", 32, 32)) << other.Error();
    cursor.Confine(window);
  }
  // The confinement outlasts its window, so Free has to cope with one that no longer exists.
  EXPECT_TRUE(cursor.IsConfined());
  cursor.Free();
  EXPECT_FALSE(cursor.IsConfined());
}

// One call to Show, the count it must return and whether SDL then shows the cursor.
struct ShowStep {
  bool show;
  int count;
  bool visible;
};

TEST(Cursor, ShowsOnlyWhileTheCounterIsNotNegative) {
  platform::Window window;
  ASSERT_TRUE(window.Create("cursor", 32, 32)) << window.Error();
  platform::Cursor& cursor = platform::SystemCursor();
  // Start from a count of 0 and a shown cursor, whatever earlier tests left.
  while (cursor.ShowCount() < 0) cursor.Show(true);
  while (cursor.ShowCount() > 0) cursor.Show(false);
  // With the count already at 0 neither loop calls Show, so SDL's own state is set directly.
  SDL_ShowCursor(SDL_ENABLE);
  // From -2 a single show only reaches -1 and the cursor stays hidden; the next reaches 0 and
  // brings it back.
  const ShowStep steps[] = {
      {false, -1, false}, {false, -2, false}, {true, -1, false}, {true, 0, true},
      {true, 1, true},    {false, 0, true},   {false, -1, false}, {true, 0, true},
  };
  for (const ShowStep& step : steps) {
    EXPECT_EQ(cursor.Show(step.show), step.count);
    EXPECT_EQ(cursor.ShowCount(), step.count);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), step.visible ? SDL_ENABLE : SDL_DISABLE) << step.count;
  }
}

TEST(Cursor, FollowsMotionEventsInWindowPixels) {
  platform::EventSubsystem events;
  platform::DiscardMessages();
  PushMotion(12, 34, 1, 1);
  PushButton(SDL_BUTTON_LEFT, true, 12, 34);
  PushMotion(56, 7, 1, 1);
  platform::PumpEvents();
  int x = 0, y = 0;
  platform::SystemCursor().Position(x, y);
  // The last motion's position wins; the relative travel of 1, 1 plays no part.
  EXPECT_EQ(x, 56);
  EXPECT_EQ(y, 7);
  platform::DiscardMessages();
}

}  // namespace
