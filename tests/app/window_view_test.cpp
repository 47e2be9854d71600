// The game in a window of any size: the picture keeps its shape between black bars, the
// race's mouse state reads game pixels wherever the window's own pointer is, scripted
// positions land on the same game pixels, Alt+Enter and F11 switch desktop full screen,
// and the pointer is held only in full screen.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/app/shell.h"
#include "engine/app/startup.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/game_view.h"
#include "engine/platform/input_script.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/mouse_source.h"
#include "engine/render/renderer.h"
#include "tests/input/sdl_test_events.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::PixelRect;
using platform::PixelSize;

struct FitCase {
  const char* name;
  PixelSize outer;
  PixelSize inner;
  PixelRect expected;
};

class FitKeepingShapeTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitKeepingShapeTest, CentresTheLargestPictureOfTheSameShape) {
  const PixelRect got = platform::FitKeepingShape(GetParam().outer, GetParam().inner);
  const PixelRect& want = GetParam().expected;
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right, want.right);
  EXPECT_EQ(got.bottom, want.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FitKeepingShapeTest,
    testing::Values(FitCase{"SameSize", {800, 600}, {800, 600}, {0, 0, 800, 600}},
                    FitCase{"WideWindowBarsLeftAndRight", {1920, 1080}, {800, 600}, {240, 0, 1680, 1080}},
                    FitCase{"TallWindowBarsAboveAndBelow", {800, 1000}, {800, 600}, {0, 200, 800, 800}},
                    FitCase{"SmallerWindow", {400, 300}, {800, 600}, {0, 0, 400, 300}},
                    FitCase{"OddSizesRoundDown", {1001, 601}, {800, 600}, {100, 0, 901, 601}},
                    FitCase{"NoWindow", {0, 0}, {800, 600}, {0, 0, 0, 0}},
                    FitCase{"NoPicture", {800, 600}, {0, 600}, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

class WindowViewTest : public testing::Test {
protected:
  void SetUp() override {
    platform::SetFixedStep(0);
    ASSERT_EQ(CreateMainWindow(), 1);
    StartUpSettings settings;
    settings.load = [] {};
    settings.readDisplayMode = [] { return DisplayModeRequest{640, 480, 32, 12}; };
    settings.apply = [] { return platform::PixelFormat::A1R5G5B5; };
    std::string error;
    ASSERT_TRUE(StartUp(settings, error)) << error;
  }
  void TearDown() override {
    ShutDown();
    platform::DiscardMessages();
    DestroyMainWindow();
    platform::SystemCursor().Show(true);
  }

  // Resizes the window's drawing area and lets SDL take the change in.
  static void ResizeWindow(int width, int height) {
    MainWindow->Resize(width, height);
    SDL_PumpEvents();
    platform::DiscardMessages();
  }

  // The race's view of the pointer after the window reports it at (x, y).
  static std::pair<int, int> CursorAfterMotionTo(int x, int y) {
    quellor::test::PushMotion(x, y, 1, 1);
    int gameX = -1, gameY = -1;
    GameMouse().GetCursorPos(gameX, gameY);
    return {gameX, gameY};
  }

  quellor::test::TempWorkDir work_;
};

TEST_F(WindowViewTest, AtTheModesSizeWindowAndGamePixelsAreTheSame) {
  const PixelRect view = platform::TheGameView().InWindow();
  EXPECT_EQ(view.right - view.left, 640);
  EXPECT_EQ(view.bottom - view.top, 480);
  for (const auto& [x, y] : {std::pair{0, 0}, {639, 479}, {123, 321}}) EXPECT_EQ(CursorAfterMotionTo(x, y), std::pair(x, y));
}

TEST_F(WindowViewTest, AResizedWindowMapsThePointerBackIntoGamePixels) {
  ResizeWindow(1280, 720);
  // The 640 x 480 picture fills 960 x 720 from x = 160.
  const PixelRect view = platform::TheGameView().InWindow();
  ASSERT_EQ(view.left, 160);
  ASSERT_EQ(view.right, 1120);
  EXPECT_EQ(CursorAfterMotionTo(640, 360), std::pair(320, 240));
  EXPECT_EQ(CursorAfterMotionTo(160, 0), std::pair(0, 0));
  EXPECT_EQ(CursorAfterMotionTo(1119, 719), std::pair(639, 479));
  // On the bars the pointer stands at the picture's edge.
  EXPECT_EQ(CursorAfterMotionTo(20, 360), std::pair(0, 240));
  EXPECT_EQ(CursorAfterMotionTo(1270, 100), std::pair(639, 67));
  // A button's message carries game pixels too.
  quellor::test::PushButton(SDL_BUTTON_LEFT, true, 400, 300);
  platform::Message message;
  bool sawButton = false;
  while (platform::PeekMessage(message) && platform::GetMessage(message)) {
    if (message.kind != platform::MessageKind::MouseButtonDown) continue;
    sawButton = true;
    EXPECT_EQ(message.x, 160);
    EXPECT_EQ(message.y, 200);
  }
  EXPECT_TRUE(sawButton);
}

TEST_F(WindowViewTest, ScriptedPositionsAndWarpsNameGamePixelsAtAnyWindowSize) {
  ResizeWindow(1280, 720);
  work_.WriteFile("moves.txt", "0 mousemove 100 50\n");
  platform::InputScript script;
  ASSERT_TRUE(script.Load((work_.Path() / "moves.txt").string())) << script.Error();
  platform::SetInputScript(&script);
  int x = -1, y = -1;
  GameMouse().GetCursorPos(x, y);
  platform::SetInputScript(nullptr);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  GameMouse().SetCursorPos(320, 240);
  GameMouse().GetCursorPos(x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(320, 240));
}

TEST_F(WindowViewTest, AltEnterAndF11SwitchDesktopFullScreenAndOnlyFullScreenHoldsThePointer) {
  SDL_Window* window = MainWindow->Handle();
  ASSERT_TRUE(platform::SystemCursor().IsConfined());
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_GRABBED, 0u) << "a window leaves the pointer free";
  quellor::test::PushKey(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
  quellor::test::PushKey(SDL_SCANCODE_RETURN, false, false, KMOD_LALT);
  platform::PumpEvents();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_GRABBED, 0u);
  quellor::test::PushKey(SDL_SCANCODE_F11, true);
  quellor::test::PushKey(SDL_SCANCODE_F11, false);
  platform::PumpEvents();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_GRABBED, 0u);
  // The switch keys are the window system's: the game's queue never sees them.
  platform::Message message;
  while (platform::PeekMessage(message) && platform::GetMessage(message))
    EXPECT_NE(message.kind, platform::MessageKind::KeyDown) << int(message.scanCode);
  // Enter alone is still the game's.
  quellor::test::PushKey(SDL_SCANCODE_RETURN, true);
  ASSERT_TRUE(platform::PeekMessage(message));
  EXPECT_EQ(message.kind, platform::MessageKind::KeyDown);
}

}  // namespace
