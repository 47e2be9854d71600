/*
 * Turns raw mouse state into hover, hold and click on a screen's regions, and steps the frames
 * that screens are made of. StepFrame reads the input, calls the screen's draw callback and then
 * picks the event. The callback must end in EndMenuFrame, since that is where window messages are
 * pumped and a quit is noticed. The quit flag, the cursor texture and the two fonts are shared by
 * the screens.
 */
#include "game/frontend/menu_screen.h"

#include "engine/app/frame_monitor.h"
#include "engine/app/shell.h"
#include "engine/core/log.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/scan_codes.h"
#include "engine/render/blend_mode.h"
#include "engine/render/font.h"
#include "engine/render/held_texture.h"
#include "engine/render/renderer.h"

namespace {

constexpr t4kColor kWhite = 0xFFFFFFFFu;
constexpr float kCursorDepth = 1.0f;
constexpr float kMillisecondsToSeconds = 0.001f;

// Stays set until ClearQuitRequest, so nested screen loops end one after another; a screen opened
// meanwhile gets Quit from its first frame.
bool quitRequested = false;
t4kHeldTexture cursorTexture;

}  // namespace

// Both edges count: x 272 with width 256 accepts 272 to 528. Where two regions share an edge, the
// one added first wins in TakeInput.
bool HitRegion::Contains(int px, int py) const {
  return x <= px && px <= x + width && y <= py && py <= y + height;
}

MenuScreen::MenuScreen() {
  t4kMouse& mouse = GameMouse();
  // Both states start equal, so a button already held when the screen opens is not seen as a new
  // press; letting it go still counts as a release.
  buttons = mouse.GetButtons();
  previousButtons = buttons;
  mouse.GetCursorPos(cursorX, cursorY);
  int dropped = 0;
  mouse.GetWheel(dropped);
}

MenuScreen::~MenuScreen() { regionCount = 0; }

int MenuScreen::AddRegion(int code, int x, int y, int width, int height) {
  if (regionCount >= kMaxHitRegions) return 0;
  HitRegion& region = regions[static_cast<size_t>(regionCount)];
  region = HitRegion{kHitRectangle, x, y, width, height, code, 1};
  ++regionCount;
  return 1;
}

int MenuScreen::UpdateInput() {
  t4kMouse& mouse = GameMouse();
  const int32_t held = mouse.GetButtons();
  int x = 0;
  int y = 0;
  mouse.GetCursorPos(x, y);
  int wheelMovement = 0;
  mouse.GetWheel(wheelMovement);
  TakeInput(held, x, y, wheelMovement, static_cast<float>(platform::TickCount()) * kMillisecondsToSeconds);
  return 1;
}

void MenuScreen::TakeInput(int32_t heldButtons, int x, int y, int wheelMovement, float nowSeconds) {
  // The old state must be saved before it is overwritten, because the edge tests below compare the
  // two. The released flags last a single frame, while the down flags persist until the button
  // goes up.
  previousButtons = buttons;
  buttons = heldButtons;
  leftReleased = 0;
  rightReleased = 0;
  const auto wentUp = [&](int32_t mask) { return (buttons & mask) == 0 && (previousButtons & mask) != 0; };
  const auto wentDown = [&](int32_t mask) { return (buttons & mask) != 0 && (previousButtons & mask) == 0; };
  if (wentUp(leftMask)) {
    leftReleased = 1;
    leftDown = 0;
  }
  if (wentUp(rightMask)) {
    rightReleased = 1;
    rightDown = 0;
  }
  if (wentDown(leftMask)) {
    leftDown = 1;
    leftReleased = 0;
  }
  if (wentDown(rightMask)) {
    rightDown = 1;
    rightReleased = 0;
  }

  doubleClick = 0;
  if (leftReleased) {
    // Timed from release to release. With releases at 10.0 and 10.2 seconds, 10.3 > 10.2 makes a
    // double click; the time is then reset to 0, so a third release at 10.35 starts a new pair
    // instead of making a second double click.
    if (lastClickTime + kDoubleClickSeconds > nowSeconds) {
      doubleClick = 1;
      lastClickTime = 0.0f;
    } else {
      lastClickTime = nowSeconds;
    }
  }
  cursorX = x;
  cursorY = y;
  wheel = wheelMovement;

  hoveredIndex = -1;
  hoveredCode = kNoRegionCode;
  for (int i = 0; i < regionCount; ++i) {
    const HitRegion& region = regions[static_cast<size_t>(i)];
    if (region.enabled && region.Contains(cursorX, cursorY)) {
      hoveredIndex = i;
      hoveredCode = region.code;
      break;
    }
  }
  clickedCode = kNoRegionCode;
  heldCode = kNoRegionCode;
  if (hoveredIndex < 0) return;
  // Only the release position matters: the press may have begun outside the region. On that frame
  // leftDown is already 0, so heldCode stays kNoRegionCode.
  if (leftReleased) clickedCode = hoveredCode;
  if (leftDown) heldCode = hoveredCode;
}

void MenuScreen::DrawCursor() const {
  if (g_renderer == nullptr) return;
  g_renderer->SetBlendMode(BM_ALPHA);
  g_renderer->DrawScreenRect(static_cast<float>(cursorX), static_cast<float>(cursorY), kCursorSize, kCursorSize,
                             kCursorDepth, MenuCursorTexture(), 0.0f, 0.0f, 1.0f, 1.0f, kWhite);
}

void MenuScreen::EndMenuFrame() {
  // Drawn last so that the cursor lies over the whole screen. The pumping below runs even without
  // a renderer, so a quit is still noticed.
  DrawCursor();
  if (g_renderer != nullptr) {
    g_renderer->Flush();
    g_renderer->EndFrame();
  }
  PumpMenuMessage();
}

MenuEvent MenuScreen::StepFrame(const std::function<void()>& draw) {
  UpdateInput();
  draw();
  // Checked straight after draw, whose EndMenuFrame may just have taken the quit message; this
  // puts quit ahead of Escape and clicks.
  if (QuitRequested()) return MenuEvent::Quit;
  t4kKeyboard& keyboard = GameKeyboard();
  if (keyboard.WasKeyPressed(platform::key::Escape)) {
    keyboard.ClearPressed();
    return MenuEvent::Escape;
  }
  return clickedCode != kNoRegionCode ? MenuEvent::Click : MenuEvent::None;
}

bool LoadFrontEnd() {
  if (g_renderer == nullptr) return true;
  const int width = static_cast<int>(g_renderer->screenWidth);
  const int height = static_cast<int>(g_renderer->screenHeight);
  if (MainWindow != nullptr) {
    MainWindow->Move(0, 0);
    MainWindow->Resize(width, height);
    GameMouse().ClipToWindow(*MainWindow);
  }
  GameMouse().SetCursorPos(static_cast<int>(g_renderer->halfWidth), static_cast<int>(g_renderer->halfHeight));
  // Through the cache under its own alpha file, so a cursor loaded with another alpha
  // (the pause menu's) is a texture of its own and never changes this one.
  cursorTexture.Release();
  cursorTexture.Hold(g_renderer->LoadTexture(kCursorImage, platform::PixelFormat::Unknown, kCursorAlphaImage, 1));
  // A font that can't be made is only logged, and the front end still starts.
  if (MenuTitleFont().Create() != kFontCreated) t4kLogPrint("LoadFrontEnd: no font for %s\n", kMenuTitleFace);
  if (MenuSmallFont().Create() != kFontCreated) t4kLogPrint("LoadFrontEnd: no font for %s\n", kMenuSmallFace);
  return true;
}

bool ReleaseFrontEnd() {
  MenuTitleFont().Release();
  MenuSmallFont().Release();
  cursorTexture.Release();
  return true;
}

t4kTexture* MenuCursorTexture() { return cursorTexture.Get(); }

t4kFont& MenuTitleFont() {
  static t4kFont font(kMenuTitleFace, kMenuTitleSize, 0);
  return font;
}

t4kFont& MenuSmallFont() {
  static t4kFont font(kMenuSmallFace, kMenuSmallSize, 0);
  return font;
}

bool PumpMenuMessage() {
  TheFrameMonitor().Step();
  // In the background nothing is drawn: every frame loop's pumping waits for the window
  // system there (and steps a fixed-step clock), until the game is active again or quits.
  while (AppInactive != 0) {
    if (PumpFrame() == FramePump::Quit) {
      quitRequested = true;
      return false;
    }
  }
  platform::Message message;
  // An empty queue ends the frame's pumping here, before GetMessage is called; further waiting
  // messages are left for later frames.
  if (!platform::PeekMessage(message)) return true;
  if (!platform::GetMessage(message)) {
    quitRequested = true;
    return false;
  }
  platform::TranslateMessage(message);
  platform::DispatchMessage(message);
  return true;
}

bool QuitRequested() { return quitRequested; }

void ClearQuitRequest() { quitRequested = false; }
