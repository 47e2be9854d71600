// The menu framework: hit regions, hover, hold, click and double click worked out from
// the mouse, the order of a screen's frame (Escape before the click), one window message
// a frame with the quit message used up, the shared cursor drawn with its own alpha, and
// the pause screen's buttons, on a real 800 × 600 device fed with real SDL events.
#include "game/frontend/menu_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/message_queue.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/frontend/pause_screen.h"
#include "tests/input/sdl_test_events.h"
#include "tests/render/bitmap_bytes.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::Bgr;
using quellor::test::BitmapBytes;
using quellor::test::FramePixel;

// A screen with nothing of its own, to hold regions.
class PlainScreen : public MenuScreen {
public:
  int Run() override { return 0; }
};

// ---- Regions and input worked out from given mouse states --------------------------

TEST(HitRegion, TheFarEdgesAreInsideAndOnePixelBeyondIsNot) {
  const HitRegion region{kHitRectangle, 10, 20, 100, 50, 300, 1};
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {{10, 20, true},  {110, 70, true},  {110, 20, true},  {10, 70, true}, {60, 45, true},
                        {9, 20, false},  {111, 70, false}, {110, 71, false}, {10, 19, false}};
  for (const Case& c : cases) EXPECT_EQ(region.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST(MenuScreenInput, AddRegionStopsAtTwoHundred) {
  PlainScreen screen;
  for (int i = 0; i < kMaxHitRegions; ++i) ASSERT_EQ(screen.AddRegion(i, i, 0, 1, 1), 1) << i;
  EXPECT_EQ(screen.AddRegion(999, 0, 0, 10, 10), 0);
  EXPECT_EQ(screen.regionCount, kMaxHitRegions);
  EXPECT_EQ(screen.regions[kMaxHitRegions - 1].code, kMaxHitRegions - 1);
  EXPECT_EQ(screen.regions[0].enabled, 1);
  EXPECT_EQ(screen.regions[0].kind, kHitRectangle);
}

TEST(MenuScreenInput, TheFirstOfOverlappingRegionsWinsAndADisabledOneIsSkipped) {
  PlainScreen screen;
  screen.AddRegion(301, 0, 0, 100, 100);
  screen.AddRegion(302, 50, 50, 100, 100);
  screen.TakeInput(0, 75, 75, 0, 1.0f);
  EXPECT_EQ(screen.hoveredIndex, 0);
  EXPECT_EQ(screen.hoveredCode, 301);
  screen.TakeInput(0, 125, 125, 0, 1.1f);
  EXPECT_EQ(screen.hoveredCode, 302);
  screen.regions[0].enabled = 0;
  screen.TakeInput(0, 75, 75, 0, 1.2f);
  EXPECT_EQ(screen.hoveredIndex, 1);
  EXPECT_EQ(screen.hoveredCode, 302);
  screen.TakeInput(0, 300, 300, 0, 1.3f);
  EXPECT_EQ(screen.hoveredIndex, -1);
  EXPECT_EQ(screen.hoveredCode, kNoRegionCode);
}

TEST(MenuScreenInput, APressOverOneRegionReleasedOverAnotherClicksTheSecond) {
  PlainScreen screen;
  screen.AddRegion(257, 0, 0, 100, 50);
  screen.AddRegion(258, 0, 100, 100, 50);
  screen.TakeInput(MenuScreen::kLeftButton, 20, 20, 0, 1.0f);
  EXPECT_EQ(screen.leftDown, 1);
  EXPECT_EQ(screen.heldCode, 257);
  EXPECT_EQ(screen.clickedCode, kNoRegionCode);
  screen.TakeInput(MenuScreen::kLeftButton, 20, 70, 0, 1.1f);  // dragged between the two
  EXPECT_EQ(screen.heldCode, kNoRegionCode);
  screen.TakeInput(0, 20, 120, 0, 1.2f);
  EXPECT_EQ(screen.leftReleased, 1);
  EXPECT_EQ(screen.leftDown, 0);
  EXPECT_EQ(screen.clickedCode, 258);
  EXPECT_EQ(screen.heldCode, kNoRegionCode);
  screen.TakeInput(0, 20, 120, 0, 1.3f);  // the click lasts one frame
  EXPECT_EQ(screen.leftReleased, 0);
  EXPECT_EQ(screen.clickedCode, kNoRegionCode);
}

TEST(MenuScreenInput, AReleaseOutsideEveryRegionAndTheRightButtonClickNothing) {
  PlainScreen screen;
  screen.AddRegion(257, 0, 0, 100, 50);
  screen.TakeInput(MenuScreen::kLeftButton, 20, 20, 0, 1.0f);
  screen.TakeInput(0, 300, 300, 0, 1.1f);
  EXPECT_EQ(screen.leftReleased, 1);
  EXPECT_EQ(screen.clickedCode, kNoRegionCode);
  screen.TakeInput(MenuScreen::kRightButton, 20, 20, 0, 1.2f);
  EXPECT_EQ(screen.rightDown, 1);
  EXPECT_EQ(screen.heldCode, kNoRegionCode);
  screen.TakeInput(0, 20, 20, 0, 1.3f);
  EXPECT_EQ(screen.rightReleased, 1);
  EXPECT_EQ(screen.rightDown, 0);
  EXPECT_EQ(screen.clickedCode, kNoRegionCode);
  EXPECT_EQ(screen.previousButtons, MenuScreen::kRightButton);
  EXPECT_EQ(screen.buttons, 0);
}

// Clicks (press then release) at the given times; whether each was a double click.
std::vector<int> DoubleClicksAt(const std::vector<float>& times) {
  PlainScreen screen;
  std::vector<int> doubles;
  for (const float at : times) {
    screen.TakeInput(MenuScreen::kLeftButton, 0, 0, 0, at - 0.05f);
    screen.TakeInput(0, 0, 0, 0, at);
    doubles.push_back(screen.doubleClick);
  }
  return doubles;
}

TEST(MenuScreenInput, ASecondClickWithinThreeTenthsIsADoubleClickButAThirdIsNot) {
  EXPECT_EQ(DoubleClicksAt({1.0f, 1.25f, 1.5f}), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(DoubleClicksAt({1.0f, 1.25f, 1.5f, 1.75f}), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(DoubleClicksAt({1.0f, 1.35f, 1.7f}), (std::vector<int>{0, 0, 0}));
}

TEST(MenuScreenInput, TheDoubleClickFlagLastsOneFrameAndTheWheelIsTaken) {
  PlainScreen screen;
  screen.TakeInput(MenuScreen::kLeftButton, 0, 0, 0, 1.0f);
  screen.TakeInput(0, 0, 0, 0, 1.05f);
  screen.TakeInput(MenuScreen::kLeftButton, 0, 0, 0, 1.1f);
  screen.TakeInput(0, 0, 0, 240, 1.15f);
  EXPECT_EQ(screen.doubleClick, 1);
  EXPECT_EQ(screen.lastClickTime, 0.0f);
  EXPECT_EQ(screen.wheel, 240);
  screen.TakeInput(0, 0, 0, 0, 1.2f);
  EXPECT_EQ(screen.doubleClick, 0);
  EXPECT_EQ(screen.wheel, 0);
}

// ---- On the real device with real events ---------------------------------------------

// A white 32 × 32 bitmap, or one whose left half is white and right half black.
std::string SquareBitmap(int side, bool leftHalfOnly) {
  std::vector<Bgr> pixels(static_cast<size_t>(side) * static_cast<size_t>(side));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (!leftHalfOnly || x < side / 2) pixels[static_cast<size_t>(y * side + x)] = Bgr{255, 255, 255};
  BitmapBytes bitmap;
  bitmap.width = side;
  bitmap.height = side;
  return bitmap.Build(pixels);
}

// A width × height bitmap of one colour.
std::string PlainBitmap(int width, int height, Bgr colour) {
  BitmapBytes bitmap;
  bitmap.width = width;
  bitmap.height = height;
  return bitmap.Build(std::vector<Bgr>(static_cast<size_t>(width) * static_cast<size_t>(height), colour));
}

class MenuScreenDevice : public quellor::test::SharedRenderDeviceTestOf<800, 600> {
protected:
  void SetUp() override {
    SharedRenderDeviceTestOf::SetUp();
    ASSERT_EQ(GameMouse().Acquire(), 1);
    platform::DiscardMessages();  // what acquiring the mouse queued too
    GameKeyboard().Flush();
    ClearQuitRequest();
  }
  void TearDown() override {
    GameMouse().Release();
    platform::DiscardMessages();
    ClearQuitRequest();
    platform::SetFixedStep(0);
    SharedRenderDeviceTestOf::TearDown();
  }
  // A frame of a screen: cleared, nothing drawn, ended as screens end theirs.
  static void DrawEmptyFrame(MenuScreen& screen) {
    renderer().BeginFrame(true);
    screen.EndMenuFrame();
  }
};

TEST_F(MenuScreenDevice, UpdateInputReadsTheRealMouseAndItsClickAndDoubleClickOnTheClock) {
  platform::SetFixedStep(250);  // each presented frame: a quarter of a second
  PlainScreen screen;
  screen.AddRegion(260, 100, 100, 200, 100);
  quellor::test::PushMotion(150, 120, 150, 120);
  screen.UpdateInput();
  EXPECT_EQ(screen.cursorX, 150);
  EXPECT_EQ(screen.cursorY, 120);
  EXPECT_EQ(screen.hoveredCode, 260);
  DrawEmptyFrame(screen);  // half a second in: well clear of the clock's start
  DrawEmptyFrame(screen);
  std::vector<int> clicked;
  std::vector<int> doubles;
  for (int click = 0; click < 3; ++click) {
    quellor::test::PushButton(SDL_BUTTON_LEFT, true, 150, 120);
    screen.UpdateInput();
    EXPECT_EQ(screen.heldCode, 260);
    quellor::test::PushButton(SDL_BUTTON_LEFT, false, 150, 120);
    screen.UpdateInput();
    clicked.push_back(screen.clickedCode);
    doubles.push_back(screen.doubleClick);
    DrawEmptyFrame(screen);  // a quarter of a second to the next click
  }
  EXPECT_EQ(clicked, (std::vector<int>{260, 260, 260}));
  EXPECT_EQ(doubles, (std::vector<int>{0, 1, 0}));
}

TEST_F(MenuScreenDevice, EscapeInTheFrameOfAClickWinsAndAClickAloneIsReported) {
  PlainScreen screen;
  screen.AddRegion(258, 0, 0, 200, 200);
  quellor::test::PushMotion(50, 50, 50, 50);
  quellor::test::PushButton(SDL_BUTTON_LEFT, true, 50, 50);
  const auto draw = [&] { DrawEmptyFrame(screen); };
  EXPECT_EQ(screen.StepFrame(draw), MenuEvent::None);
  quellor::test::PushButton(SDL_BUTTON_LEFT, false, 50, 50);
  quellor::test::PushKey(SDL_SCANCODE_ESCAPE, true);
  EXPECT_EQ(screen.StepFrame(draw), MenuEvent::Escape);
  EXPECT_EQ(screen.clickedCode, 258);  // the click was there, and lost to Escape
  quellor::test::PushKey(SDL_SCANCODE_ESCAPE, false);
  EXPECT_EQ(GameKeyboard().WasKeyPressed(1), 0);  // Escape's latch was cleared
  quellor::test::PushButton(SDL_BUTTON_LEFT, true, 50, 50);
  EXPECT_EQ(screen.StepFrame(draw), MenuEvent::None);
  quellor::test::PushButton(SDL_BUTTON_LEFT, false, 50, 50);
  EXPECT_EQ(screen.StepFrame(draw), MenuEvent::Click);
  EXPECT_EQ(screen.clickedCode, 258);
}

TEST_F(MenuScreenDevice, TheInputOfAFrameIsReadBeforeItIsDrawn) {
  PlainScreen screen;
  screen.AddRegion(261, 0, 0, 100, 100);
  quellor::test::PushMotion(40, 40, 40, 40);
  int hoveredWhileDrawing = 0;
  screen.StepFrame([&] {
    hoveredWhileDrawing = screen.hoveredCode;
    DrawEmptyFrame(screen);
  });
  EXPECT_EQ(hoveredWhileDrawing, 261);
}

TEST_F(MenuScreenDevice, AFrameTakesOneMessageAndAQuitItTakesIsUsedUp) {
  PlainScreen screen;
  platform::PostQuitMessage(0);
  platform::PostQuitMessage(0);
  EXPECT_FALSE(QuitRequested());
  DrawEmptyFrame(screen);
  EXPECT_TRUE(QuitRequested());
  platform::Message next;
  ASSERT_TRUE(platform::PeekMessage(next));  // the second quit is still waiting...
  EXPECT_EQ(next.kind, platform::MessageKind::Quit);
  DrawEmptyFrame(screen);
  EXPECT_FALSE(platform::PeekMessage(next));  // ...and the first was not put back
  // A screen's frame after the quit ends the screen at once.
  EXPECT_EQ(screen.StepFrame([&] { DrawEmptyFrame(screen); }), MenuEvent::Quit);
}

TEST_F(MenuScreenDevice, AnOrdinaryMessageIsDispatchedAndTheScreenGoesOn) {
  PlainScreen screen;
  quellor::test::PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  platform::Message pending;
  ASSERT_TRUE(platform::PeekMessage(pending));
  DrawEmptyFrame(screen);
  EXPECT_FALSE(QuitRequested());
  EXPECT_FALSE(platform::PeekMessage(pending));
}

TEST_F(MenuScreenDevice, TheCursorIsDrawnAtTheMouseWithTheAlphaOfItsOwnBitmap) {
  dir().WriteFile("data/Menu/cursor.bmp", SquareBitmap(32, false));
  dir().WriteFile("data/Menu/cursor_a.bmp", SquareBitmap(32, true));  // only the left half shows
  ASSERT_TRUE(LoadFrontEnd());
  ASSERT_NE(MenuCursorTexture(), nullptr);
  EXPECT_EQ(MenuCursorTexture()->hasAlpha, 1);
  EXPECT_NE(MenuTitleFont().texture, nullptr);
  EXPECT_NE(MenuSmallFont().texture, nullptr);
  PlainScreen screen;
  screen.TakeInput(0, 100, 200, 0, 1.0f);
  DrawEmptyFrame(screen);
  const platform::GpuFrame frame = Presented();
  EXPECT_EQ(FramePixel(frame, 105, 210), 0xFFFFFFFFu);  // left half: opaque white
  EXPECT_EQ(FramePixel(frame, 125, 210), 0xFF000000u);  // right half: transparent
  EXPECT_EQ(FramePixel(frame, 105, 195), 0xFF000000u);  // above the cursor
  EXPECT_EQ(FramePixel(frame, 105, 233), 0xFF000000u);  // below its 32 rows
  ASSERT_TRUE(ReleaseFrontEnd());
  EXPECT_EQ(MenuCursorTexture(), nullptr);
  EXPECT_EQ(MenuTitleFont().texture, nullptr);
}

TEST_F(MenuScreenDevice, TheFrontEndOpensWithoutItsImages) {
  ASSERT_TRUE(LoadFrontEnd());
  ASSERT_NE(MenuCursorTexture(), nullptr);  // the cache's placeholder
  int x = 0, y = 0;
  GameMouse().GetCursorPos(x, y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  ReleaseFrontEnd();
}

TEST_F(MenuScreenDevice, ThePauseScreenHasItsTwoButtonsWhereTheMenuPutsThem) {
  PauseScreen pause;
  EXPECT_EQ(pause.Run(), 1);
  ASSERT_EQ(pause.regionCount, 2);
  const HitRegion& resume = pause.regions[0];
  const HitRegion& quit = pause.regions[1];
  EXPECT_EQ(resume.code, kPauseResumeCode);
  EXPECT_EQ(quit.code, kPauseQuitRaceCode);
  EXPECT_EQ(resume.x, 0);
  EXPECT_EQ(resume.y, 260);
  EXPECT_EQ(quit.y, 330);
  EXPECT_EQ(resume.width, 800);
  EXPECT_EQ(quit.height, 64);
  EXPECT_NE(pause.ButtonTexture(0), nullptr);  // placeholders without the images
  EXPECT_NE(pause.ButtonTexture(1), nullptr);
  EXPECT_EQ(pause.Run(), 1);  // set up again: still two
  EXPECT_EQ(pause.regionCount, 2);
}

TEST_F(MenuScreenDevice, AHoveredPauseButtonGlowsAndShimmersWhileTheOtherRestsDimmed) {
  for (const char* file : {"Data/Menu/GButton1.bmp", "Data/Menu/GButton2.bmp"})
    dir().WriteFile(file, PlainBitmap(512, 64, Bgr{255, 255, 255}));
  PauseScreen pause;
  pause.Run();
  pause.TakeInput(0, 400, 350, 0, 1.0f);  // over the second button
  ASSERT_EQ(pause.hoveredIndex, 1);
  int jitteredLeft = 0;
  const int frames = 30;
  for (int frame = 0; frame < frames; ++frame) {
    renderer().BeginFrame(true);
    pause.DrawButtons();
    renderer().EndFrame();
    const platform::GpuFrame shown = Presented();
    // The resting button: dim, blue over red, at the fixed place only.
    const uint32_t resting = FramePixel(shown, 400, 290);
    EXPECT_GT(resting & 0xFF, (resting >> 16) & 0xFF);
    EXPECT_LT(resting & 0xFF, 0x80u);
    EXPECT_EQ(FramePixel(shown, 143, 290), 0xFF000000u);
    // The hovered one: additive orange copies saturate to yellow in the middle.
    EXPECT_EQ(FramePixel(shown, 400, 360), 0xFFFFFF00u);
    // Its copies move by at most four pixels each way.
    EXPECT_EQ(FramePixel(shown, 139, 360), 0xFF000000u);
    EXPECT_EQ(FramePixel(shown, 400, 325), 0xFF000000u);
    if (FramePixel(shown, 142, 360) != 0xFF000000u) ++jitteredLeft;
  }
  // A copy reaches two pixels left of the image in some frames and not in others.
  EXPECT_GT(jitteredLeft, 0);
  EXPECT_LT(jitteredLeft, frames);
}

}  // namespace
