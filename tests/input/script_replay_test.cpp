// A replayed script drives the game's keyboard and mouse through SDL's queue, exactly
// as the player's hands would.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/input_script.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/scan_codes.h"
#include "engine/platform/window.h"
#include "tests/support/temp_dir.h"

namespace {

// Replays scripts on a fixed clock: the time moves 10 ms for each presented frame, so a script
// line for 100 ms comes due after ten frames, however fast the test runs.
class ScriptReplayTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Create("replay", 64, 48)) << window_.Error();
    platform::DiscardMessages();
    platform::SetFixedStep(10);
    ASSERT_EQ(keyboard_.Init(), 1);
    mouse_.SetWindow(&window_);
    ASSERT_EQ(mouse_.Acquire(), 1);
  }
  void TearDown() override {
    // The script is uninstalled first, because the pump holds a pointer to a member of this
    // fixture and the later calls must not draw more events from it.
    platform::SetInputScript(nullptr);
    mouse_.Release();
    keyboard_.Release();
    // The clock is shared by the whole process, so it goes back to wall time for the tests that
    // follow.
    platform::SetFixedStep(0);
    platform::DiscardMessages();
  }

  // Loads the script from a real file and installs it in the message pump.
  void Install(const char* text) {
    dir_.WriteFile("race.script", text);
    ASSERT_TRUE(script_.Load((dir_.Path() / "race.script").string())) << script_.Error();
    platform::SetInputScript(&script_);
  }

  quellor::test::TempWorkDir dir_;
  platform::Window window_;
  t4kKeyboard keyboard_;
  t4kMouse mouse_;
  platform::InputScript script_;
};

TEST_F(ScriptReplayTest, AHeldKeyRepeatsOnTheGameClock) {
  // Key 1 is Escape, held from 0 to 350 ms. The first repeat comes 210 ms after the press and the
  // next 110 ms later. Another at that spacing would fall at 430, after the key is up.
  Install("0 keydown 1\n350 keyup 1\n");
  std::vector<uint32_t> presses;
  // Running on to 800 ms shows that the repeats stop with the release.
  while (platform::TickCount() <= 800) {
    if (keyboard_.WasKeyPressed(platform::key::Escape) == 1) presses.push_back(platform::TickCount());
    platform::OnFramePresented();
  }
  EXPECT_EQ(presses, std::vector<uint32_t>({0, 210, 320}));
  EXPECT_EQ(keyboard_.IsKeyDown(platform::key::Escape), 0);
}

TEST_F(ScriptReplayTest, TheRaceControlsAreHeldForTheirScriptedSpan) {
  Install("100 keydown 200\n100 keydown 203\n300 keyup 203\n400 keyup 200\n");
  struct Sample {
    uint32_t timeMs;
    int up;
    int left;
  };
  // Samples lie on both sides of the changes: a key counts as down on the very tick of its keydown
  // and as up on the tick of its keyup. They must be in ascending order, since the loop below can
  // only move the clock forward.
  const Sample samples[] = {{90, 0, 0}, {100, 1, 1}, {290, 1, 1}, {300, 1, 0}, {400, 0, 0}};
  for (const Sample& sample : samples) {
    while (platform::TickCount() < sample.timeMs) platform::OnFramePresented();
    EXPECT_EQ(keyboard_.IsKeyDown(platform::key::Up), sample.up) << sample.timeMs;
    EXPECT_EQ(keyboard_.IsKeyDown(platform::key::Left), sample.left) << sample.timeMs;
  }
}

TEST_F(ScriptReplayTest, TheMouseMovesPointsAndClicks) {
  Install("0 mousemove 40 30\n10 mousedown middle\n10 mousedown left\n20 mousemove 50 20\n"
          "30 mouseup middle\n30 mouseup left\n");
  int dx = 0, dy = 0, x = 0, y = 0;
  mouse_.GetMovement(dx, dy);
  mouse_.GetCursorPos(x, y);
  EXPECT_EQ(dx, 40);  // from the corner where Acquire put the cursor
  EXPECT_EQ(dy, 30);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  platform::OnFramePresented();
  EXPECT_EQ(mouse_.GetButtons(), t4kMouse::kMiddleButton | t4kMouse::kLeftButton);
  platform::OnFramePresented();
  // Movement is counted from the previous query: 50 - 40 = 10 and 20 - 30 = -10.
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, 10);
  EXPECT_EQ(dy, -10);
  platform::OnFramePresented();
  EXPECT_EQ(mouse_.GetButtons(), 0);
}

// Script coordinates may lie anywhere in the 32-bit range; movement is the net change
// of position however far apart the points are.
TEST_F(ScriptReplayTest, MovesBetweenTheEndsOfTheCoordinateRangeAddUp) {
  // The second move alone spans 4294967295, which does not fit in an int, but the sum does:
  // -2147483648 + 4294967295 = 2147483647. On the other axis -5 + 12 = 7.
  Install("0 mousemove -2147483648 -5\n0 mousemove 2147483647 7\n");
  int dx = 0, dy = 0, x = 0, y = 0;
  mouse_.GetMovement(dx, dy);
  mouse_.GetCursorPos(x, y);
  EXPECT_EQ(dx, 2147483647);
  EXPECT_EQ(dy, 7);
  EXPECT_EQ(x, 2147483647);
  EXPECT_EQ(y, 7);
}

TEST_F(ScriptReplayTest, DeactivationLosesTheMouseUntilTheNextQuery) {
  Install("0 mousemove 10 10\n10 deactivate\n10 mousemove 20 20\n20 activate\n"
          "20 mousemove 25 21\n");
  int dx = 0, dy = 0;
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, 10);
  platform::OnFramePresented();
  // The device was lost before the move to 20, 20, so that move is not reported. This query sets
  // it up again.
  mouse_.GetMovement(dx, dy);
  EXPECT_EQ(dx, 0) << "the motion while the device was lost";
  platform::OnFramePresented();
  mouse_.GetMovement(dx, dy);
  // Counted from the unreported position: 25 - 20 = 5, and 21 - 20 = 1 on the other axis.
  EXPECT_EQ(dx, 5) << "the motion after the device was set up again";
  EXPECT_EQ(dy, 1);
  // The mouse queries above must have left the focus messages in the queue, in their order, for
  // the window to receive.
  std::vector<platform::MessageKind> focus;
  platform::Message message;
  while (platform::PeekMessage(message) && platform::GetMessage(message)) {
    if (message.kind == platform::MessageKind::Activate ||
        message.kind == platform::MessageKind::Deactivate) {
      focus.push_back(message.kind);
    }
  }
  EXPECT_EQ(focus, std::vector<platform::MessageKind>(
                       {platform::MessageKind::Deactivate, platform::MessageKind::Activate}));
}

}  // namespace
