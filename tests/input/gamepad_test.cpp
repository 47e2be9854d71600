// Gamepads through the game's own keyboard and mouse: controller events injected into
// SDL's queue, as a plugged-in pad would deliver them, steer, brake, pause and ask for
// help through the keys the race reads, move and click the menus' cursor, and let go of
// everything when the pad is pulled out. SDL's virtual joystick stands in for a real pad
// being plugged in.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/gamepad.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/mouse_source.h"
#include "engine/platform/scan_codes.h"
#include "engine/platform/window.h"
#include "tests/input/sdl_test_events.h"

namespace {

namespace keys = platform::key;
using platform::GamepadMapper;

using quellor::test::PushPadButton;

// A controller axis moved to value.
void PushAxis(SDL_GameControllerAxis axis, int value) { quellor::test::PushPadAxis(axis, value); }

class GamepadTest : public testing::Test {
protected:
  void SetUp() override {
    platform::SetFixedStep(10);
    ASSERT_TRUE(window_.Create("gamepad test", 640, 480)) << window_.Error();
    ASSERT_EQ(keyboard_.Init(), 1);
    window_.Show();
    mouse_.SetWindow(&window_);
    ASSERT_EQ(mouse_.Acquire(), 1);
    platform::DiscardMessages();
  }
  void TearDown() override {
    mouse_.Release();
    keyboard_.Release();
    platform::DiscardMessages();
    platform::SetFixedStep(0);
  }

  // Takes in the pending events and reads the keyboard as the race does each frame.
  void Poll() {
    platform::PumpEvents();
    keyboard_.Poll();
  }

  platform::Window window_;
  t4kKeyboard keyboard_;
  t4kMouse mouse_;
};

struct HoldCase {
  const char* name;
  bool isAxis;
  int control;  // an SDL_GameControllerAxis or SDL_GameControllerButton
  int value;    // the axis value (buttons go down)
  int key;      // the key the race sees held
};

class GamepadHoldTest : public GamepadTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(GamepadHoldTest, HoldsTheRacesKeyUntilLetGo) {
  const HoldCase& c = GetParam();
  if (c.isAxis) PushAxis(static_cast<SDL_GameControllerAxis>(c.control), c.value);
  else PushPadButton(static_cast<SDL_GameControllerButton>(c.control), true);
  Poll();
  EXPECT_EQ(keyboard_.IsKeyDown(c.key), 1);
  EXPECT_EQ(keyboard_.WasKeyPressed(c.key), 1);
  if (c.isAxis) PushAxis(static_cast<SDL_GameControllerAxis>(c.control), 0);
  else PushPadButton(static_cast<SDL_GameControllerButton>(c.control), false);
  Poll();
  EXPECT_EQ(keyboard_.IsKeyDown(c.key), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, GamepadHoldTest,
    testing::Values(HoldCase{"StickLeftSteersLeft", true, SDL_CONTROLLER_AXIS_LEFTX, -30000, keys::Left},
                    HoldCase{"StickRightSteersRight", true, SDL_CONTROLLER_AXIS_LEFTX, 30000, keys::Right},
                    HoldCase{"RightTriggerAccelerates", true, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000, keys::Up},
                    HoldCase{"LeftTriggerBrakes", true, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000, keys::Down},
                    HoldCase{"DpadLeftSteersLeft", false, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, keys::Left},
                    HoldCase{"DpadRightSteersRight", false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, keys::Right},
                    HoldCase{"SouthBrakesHard", false, SDL_CONTROLLER_BUTTON_A, 0, keys::Space},
                    HoldCase{"StartPauses", false, SDL_CONTROLLER_BUTTON_START, 0, keys::Escape},
                    HoldCase{"EastGoesBack", false, SDL_CONTROLLER_BUTTON_B, 0, keys::Escape},
                    HoldCase{"BackShowsTheHelp", false, SDL_CONTROLLER_BUTTON_BACK, 0, keys::F1}),
    [](const testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

TEST_F(GamepadTest, SmallStickAndTriggerMovesAreNoKeys) {
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, -GamepadMapper::kKeyThreshold);
  PushAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, GamepadMapper::kTriggerThreshold);
  Poll();
  EXPECT_EQ(keyboard_.IsKeyDown(keys::Left), 0);
  EXPECT_EQ(keyboard_.IsKeyDown(keys::Up), 0);
}

TEST_F(GamepadTest, AKeyHeldByTwoControlsIsLetGoByTheLast) {
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  PushPadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Poll();
  EXPECT_EQ(keyboard_.IsKeyDown(keys::Left), 1);
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Poll();
  EXPECT_EQ(keyboard_.IsKeyDown(keys::Left), 1);
  PushPadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  Poll();
  EXPECT_EQ(keyboard_.IsKeyDown(keys::Left), 0);
}

TEST_F(GamepadTest, TheStickMovesTheCursorAndSouthClicksWhereItIs) {
  mouse_.SetCursorPos(100, 100);
  platform::PumpEvents();
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  PushAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  // Ten pumps of 10 ms on the fixed-step clock: a tenth of a second at full speed.
  for (int frame = 0; frame < 10; ++frame) {
    platform::PumpEvents();
    platform::OnFramePresented();
  }
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  PushAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  platform::PumpEvents();
  int x = 0, y = 0;
  mouse_.GetCursorPos(x, y);
  const int travel = static_cast<int>(GamepadMapper::kCursorSpeed / 10);
  EXPECT_NEAR(x, 100 + travel, 6);
  EXPECT_NEAR(y, 100 + travel, 6);
  PushPadButton(SDL_CONTROLLER_BUTTON_A, true);
  platform::PumpEvents();
  EXPECT_NE(mouse_.GetButtons() & t4kMouse::kLeftButton, 0);
  // The click is a real button message at the cursor, as a menu looks for one.
  platform::Message message;
  bool clicked = false;
  while (platform::PeekMessage(message) && platform::GetMessage(message)) {
    if (message.kind != platform::MessageKind::MouseButtonDown) continue;
    clicked = true;
    EXPECT_EQ(message.x, x);
    EXPECT_EQ(message.y, y);
  }
  EXPECT_TRUE(clicked);
  PushPadButton(SDL_CONTROLLER_BUTTON_A, false);
  platform::PumpEvents();
  EXPECT_EQ(mouse_.GetButtons() & t4kMouse::kLeftButton, 0);
}

TEST_F(GamepadTest, TheDpadMovesTheCursorUpAndDownWithoutKeys) {
  mouse_.SetCursorPos(300, 300);
  platform::PumpEvents();
  PushPadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  for (int frame = 0; frame < 10; ++frame) {
    Poll();
    platform::OnFramePresented();
  }
  EXPECT_EQ(keyboard_.IsKeyDown(keys::Up), 0) << "the d-pad does not accelerate";
  PushPadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  platform::PumpEvents();
  int x = 0, y = 0;
  mouse_.GetCursorPos(x, y);
  EXPECT_EQ(x, 300);
  EXPECT_LT(y, 300 - 40);
}

// A virtual pad plugged in is opened; pulled out while held, its keys are let go.
TEST_F(GamepadTest, APadPluggedInIsOpenedAndPulledOutLetsGoOfItsKeys) {
  // A headless window never has the focus, without which SDL drops a real pad's input.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  platform::PumpEvents();
  if (platform::TheGamepads().OpenPads() == 0) {
    SDL_JoystickDetachVirtual(index);
    GTEST_SKIP() << "this SDL gives its virtual joystick no game-controller mapping";
  }
  EXPECT_EQ(platform::TheGamepads().OpenPads(), 1u);
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr);
  // The virtual pad's own right trigger, through SDL's controller mapping.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 0) << SDL_GetError();
  Poll();
  EXPECT_EQ(keyboard_.IsKeyDown(keys::Up), 1);
  SDL_JoystickDetachVirtual(index);
  Poll();
  EXPECT_EQ(platform::TheGamepads().OpenPads(), 0u);
  EXPECT_EQ(keyboard_.IsKeyDown(keys::Up), 0);
}

}  // namespace
