/*
 * Drives the mouse device with synthetic SDL events and checks what its queries report. The tests
 * push events into SDL's queue and then query at once with no pump between, so each result depends
 * on the query itself taking in what is pending. The fixture gives every test a shown window and
 * an acquired mouse. One test without the fixture covers a mouse that was never acquired. Movement
 * and wheel are running totals that a query hands over and resets, while buttons and cursor
 * position are current state that can be read repeatedly.
 */
#include "engine/input/mouse.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/platform/message_queue.h"
#include "engine/platform/mouse_source.h"
#include "engine/platform/window.h"
#include "tests/input/sdl_test_events.h"

namespace {

using quellor::test::PushButton;
using quellor::test::PushMotion;
using quellor::test::PushWheel;
using quellor::test::PushWindowEvent;

class MouseTest : public testing::Test {
protected:
  // The mouse gets its window before Acquire, which confines the cursor to that window. A failed
  // ASSERT here keeps the test body from running. Messages left by creating and showing the window
  // are discarded so that tests counting messages start from none.
  void SetUp() override {
    ASSERT_TRUE(window_.Create("mouse test", 64, 48)) << window_.Error();
    window_.Show();
    platform::DiscardMessages();
    mouse_.SetWindow(&window_);
    ASSERT_EQ(mouse_.Acquire(), 1);
  }
  void TearDown() override {
    mouse_.Release();
    platform::DiscardMessages();
  }

  // True while SDL keeps the cursor inside the window.
  bool WindowGrabbed() const {
    return (SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_MOUSE_GRABBED) != 0;
  }

  // Declared before the mouse, so it is destroyed after it and the pointer given to SetWindow
  // stays valid for the mouse's whole life.
  platform::Window window_;
  t4kMouse mouse_;
};

struct ButtonCase {
  std::vector<uint8_t> held;  // SDL buttons
  // The expected GetButtons value: left is 1, right is 2 and middle is 8, added together.
  int bits;
};

// Names the case in test listings by the bits it expects.
void PrintTo(const ButtonCase& held, std::ostream* out) { *out << "bits " << held.bits; }

class MouseButtonsTest : public MouseTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(MouseButtonsTest, HeldButtonsBecomeBitsWithTheMiddleButtonAs8) {
  for (const uint8_t button : GetParam().held) PushButton(button, true);
  EXPECT_EQ(mouse_.GetButtons(), GetParam().bits);
  for (const uint8_t button : GetParam().held) PushButton(button, false);
  EXPECT_EQ(mouse_.GetButtons(), 0);
}

// Left and middle give 1 + 8 = 9, and all three give 1 + 2 + 8 = 11. The two extra buttons add no
// bits, so holding them reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MouseButtonsTest,
    testing::Values(ButtonCase{{}, 0}, ButtonCase{{SDL_BUTTON_LEFT}, 1},
                    ButtonCase{{SDL_BUTTON_RIGHT}, 2}, ButtonCase{{SDL_BUTTON_MIDDLE}, 8},
                    ButtonCase{{SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE}, 9},
                    ButtonCase{{SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}, 11},
                    ButtonCase{{SDL_BUTTON_X1, SDL_BUTTON_X2}, 0}));

// The two motions add up to 5 + 2 = 7 across and -3 + 2 = -1 down. The second query finds nothing
// new and returns zeros.
TEST_F(MouseTest, MovementIsTheAxisChangeSinceTheLastQuery) {
  PushMotion(10, 10, 5, -3);
  PushMotion(12, 12, 2, 2);
  int dx = -1, dy = -1;
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, 7);
  EXPECT_EQ(dy, -1);
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
}

// Notches pile up between queries: (1 + 2) * 120 = 360. A flipped wheel reverses the sign, so one
// notch gives -120.
TEST_F(MouseTest, WheelCountsANotchAs120) {
  PushWheel(1);
  PushWheel(2);
  int dz = 0;
  mouse_.GetWheel(dz);
  EXPECT_EQ(dz, 360);
  PushWheel(1, /*flipped=*/true);
  mouse_.GetWheel(dz);
  EXPECT_EQ(dz, -120);
  mouse_.GetWheel(dz);
  EXPECT_EQ(dz, 0);
}

TEST_F(MouseTest, AcquireConfinesTheCursorToTheWindowAndPutsItAtTheCorner) {
  // Asked for, and held once the window is full screen; a window leaves the pointer free.
  EXPECT_TRUE(platform::SystemCursor().IsConfined());
  EXPECT_FALSE(WindowGrabbed());
  platform::ToggleDesktopFullScreen(window_.Handle());
  EXPECT_TRUE(WindowGrabbed());
  platform::ToggleDesktopFullScreen(window_.Handle());
  EXPECT_FALSE(WindowGrabbed());
  int x = -1, y = -1;
  mouse_.GetCursorPos(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  const platform::PixelRect bounds = window_.Bounds();
  EXPECT_EQ(mouse_.ClipRect().left, bounds.left);
  EXPECT_EQ(mouse_.ClipRect().top, bounds.top);
  EXPECT_EQ(mouse_.ClipRect().right - mouse_.ClipRect().left, 64);
  EXPECT_EQ(mouse_.ClipRect().bottom - mouse_.ClipRect().top, 48);
}

TEST_F(MouseTest, QueriesAfterReleaseReturnZeroUntilTheNextAcquire) {
  PushButton(SDL_BUTTON_LEFT, true);
  PushMotion(20, 20, 20, 20);
  PushWheel(1);
  mouse_.Release();
  EXPECT_FALSE(platform::SystemCursor().IsConfined());
  // Starting at -1 shows that the queries write zeros themselves instead of leaving their
  // arguments untouched.
  int dx = -1, dy = -1, dz = -1;
  mouse_.GetMovement(dx, dy);
  mouse_.GetWheel(dz);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(dz, 0);
  EXPECT_EQ(mouse_.GetButtons(), 0);

  ASSERT_EQ(mouse_.Acquire(), 1);
  EXPECT_TRUE(platform::SystemCursor().IsConfined());
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, 0);  // movement starts afresh at Acquire
  EXPECT_EQ(dy, 0);
  PushMotion(25, 22, 5, 2);
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, 5);
  EXPECT_EQ(dy, 2);
}

TEST_F(MouseTest, AcquireHidesTheCursorAndReleaseShowsItAgain) {
  // Compared relative to the acquired count, so the test does not depend on the counter's absolute
  // value.
  const int acquiredCount = platform::SystemCursor().ShowCount();
  mouse_.Release();
  EXPECT_EQ(platform::SystemCursor().ShowCount(), acquiredCount + 1);
  ASSERT_EQ(mouse_.Acquire(), 1);
  EXPECT_EQ(platform::SystemCursor().ShowCount(), acquiredCount);
}

TEST_F(MouseTest, CursorFollowsMotionAndSetCursorPosIsNotMovement) {
  PushMotion(30, 40, 30, 40);
  int x = 0, y = 0;
  mouse_.GetCursorPos(x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  int dx = 0, dy = 0;
  mouse_.GetMovement(dx, dy);
  // This query also uses up the motion, so any movement reported after SetCursorPos could come
  // only from that call.
  EXPECT_EQ(dx, 30);

  mouse_.SetCursorPos(5, 6);
  mouse_.GetCursorPos(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  mouse_.GetCursorPos(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
}

// Losing the focus loses the device; the next query sets it up again and goes on from
// there, without the motion that came while it was lost.
TEST_F(MouseTest, ALostDeviceIsSetUpAgainByTheNextQuery) {
  PushMotion(4, 4, 4, 4);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushMotion(9, 9, 5, 5);
  int dx = 0, dy = 0;
  mouse_.GetMovement(dx, dy);
  // Only the motion before the focus loss counts: 4, not 4 + 5 = 9.
  EXPECT_EQ(dx, 4);
  EXPECT_EQ(dy, 4);
  PushMotion(10, 12, 1, 3);
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, 1);
  EXPECT_EQ(dy, 3);
  // The window procedure still hears of the deactivation.
  int deactivations = 0;
  platform::Message message;
  while (platform::PeekMessage(message) && platform::GetMessage(message)) {
    if (message.kind == platform::MessageKind::Deactivate) ++deactivations;
  }
  EXPECT_EQ(deactivations, 1);
}

TEST(MouseClosed, QueriesBeforeAcquireReturnZero) {
  platform::EventSubsystem events;
  t4kMouse mouse;
  PushButton(SDL_BUTTON_LEFT, true);
  PushMotion(3, 3, 3, 3);
  int dx = -1, dy = -1, dz = -1;
  mouse.GetMovement(dx, dy);
  mouse.GetWheel(dz);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(dz, 0);
  EXPECT_EQ(mouse.GetButtons(), 0);
  // Clears leftover messages by hand, since no fixture TearDown runs for this test.
  platform::DiscardMessages();
}

}  // namespace
