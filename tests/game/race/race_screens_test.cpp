// The pause menu's step on a real 800 × 600 device with real SDL events: Escape resumes,
// the buttons give their codes (a click outranks Escape in the same step), the pressed
// latches are cleared every step, and a quit message ends the step with 0 and is remembered.
#include "game/race/race_screens.h"

#include <gtest/gtest.h>

#include "engine/platform/clock.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/message_queue.h"
#include "tests/input/sdl_test_events.h"
#include "tests/render/render_fixture.h"

namespace {

class PauseStep : public quellor::test::SharedRenderDeviceTestOf<800, 600> {
protected:
  void SetUp() override {
    SharedRenderDeviceTestOf::SetUp();
    ASSERT_EQ(GameMouse().Acquire(), 1);
    platform::DiscardMessages();
    GameKeyboard().Flush();
    ClearQuitRequest();
    menu_.screen.Run();
  }
  void TearDown() override {
    GameMouse().Release();
    platform::DiscardMessages();
    ClearQuitRequest();
    SharedRenderDeviceTestOf::TearDown();
  }
  // One frame of the pause menu as RunPauseMenu draws it; the step's code.
  int Step() {
    renderer().BeginFrame(true);
    const int code = PauseMenuStep(menu_);
    renderer().EndFrame();
    return code;
  }
  // A left click at (x, y): pressed in one step, released in the next; the second's code.
  int ClickAt(int x, int y) {
    quellor::test::PushMotion(x, y, 0, 0);
    quellor::test::PushButton(SDL_BUTTON_LEFT, true, x, y);
    EXPECT_EQ(Step(), 0);
    quellor::test::PushButton(SDL_BUTTON_LEFT, false, x, y);
    return Step();
  }

  PauseMenu menu_;
};

TEST_F(PauseStep, NothingGoesOnAndEachStepIsCounted) {
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(menu_.frames, 2);
}

TEST_F(PauseStep, EscapeResumes) {
  quellor::test::PushKey(SDL_SCANCODE_ESCAPE, true);
  EXPECT_EQ(Step(), kPauseResumeCode);
}

TEST_F(PauseStep, EachButtonGivesItsCodeAndAClickElsewhereNothing) {
  EXPECT_EQ(ClickAt(400, 290), kPauseResumeCode);
  EXPECT_EQ(ClickAt(20, 390), kPauseQuitRaceCode);  // the regions run the screen's width
  EXPECT_EQ(ClickAt(400, 200), 0);
  EXPECT_EQ(ClickAt(400, 327), 0);  // between the two
}

TEST_F(PauseStep, AClickInTheStepOfEscapeOutranksIt) {
  quellor::test::PushMotion(400, 360, 0, 0);
  quellor::test::PushButton(SDL_BUTTON_LEFT, true, 400, 360);
  EXPECT_EQ(Step(), 0);
  quellor::test::PushButton(SDL_BUTTON_LEFT, false, 400, 360);
  quellor::test::PushKey(SDL_SCANCODE_ESCAPE, true);
  EXPECT_EQ(Step(), kPauseQuitRaceCode);
}

TEST_F(PauseStep, EveryStepClearsThePressedLatches) {
  // On a clock that moves only with frames: a slow machine must not reach the held key's
  // first repeat between the step and the checks.
  platform::SetFixedStep(33);
  quellor::test::PushKey(SDL_SCANCODE_F1, true);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(GameKeyboard().WasKeyPressed(59), 0);  // F1's press went with the step
  EXPECT_EQ(GameKeyboard().IsKeyDown(59), 1);
  platform::SetFixedStep(0);
}

TEST_F(PauseStep, AQuitMessageEndsTheStepWithNothingAndIsRemembered) {
  quellor::test::PushKey(SDL_SCANCODE_ESCAPE, true);
  ASSERT_EQ(GameKeyboard().IsKeyDown(1), 1);  // the keyboard has the press...
  platform::DiscardMessages();                // ...and its window message goes
  platform::PostQuitMessage(0);
  EXPECT_EQ(Step(), 0);  // not even the Escape is acted on
  EXPECT_TRUE(QuitRequested());
  platform::Message left;
  EXPECT_FALSE(platform::PeekMessage(left));
}

}  // namespace
