/*
 * Runs the race's countdown, pause menu, help page and win screen as blocking loops that pump
 * messages, draw and return once time, a key, a button or a quit ends them. The countdown and the
 * win screen lay sprites over DrawRaceScene; the other two draw over the frame kept in the screen
 * target. Without a renderer each returns at once with the answer that lets the race go on. Images
 * are held by local objects, so each way out of a loop gives them back.
 */
#include "game/race/race_screens.h"

#include <algorithm>

#include "engine/app/frame_monitor.h"
#include "engine/app/shell.h"
#include "engine/core/color.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/scan_codes.h"
#include "engine/render/blend_mode.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprites.h"
#include "engine/render/texture.h"
#include "game/objects/frame_clock.h"
#include "game/objects/object_manager.h"
#include "game/race/race.h"

// Points at a local variable of RunPauseMenu, so a copy of it must not be kept beyond that call.
PauseMenu* ThePauseMenu = nullptr;

PauseMenu::~PauseMenu() {
  cursor.Release();
  // Clears the pointer only when it names this visit, so destroying another PauseMenu leaves the
  // current one registered.
  if (ThePauseMenu == this) ThePauseMenu = nullptr;
}

namespace {

constexpr t4kColor kWhite = 0xFFFFFFFFu;
// Depth test and depth write are for the world only; the overlays set a bare BM_ADD, BM_SUB or
// BM_ALPHA afterwards and so lie over the scene whatever its depth.
constexpr int32_t kWorldBlendWord = BM_ALPHA | BM_ZTEST | BM_ZWRITE;
constexpr uint32_t kAlphaTestOn = 1;
constexpr uint32_t kAlphaTestOff = 0;
constexpr float kMillisecondsToSeconds = 0.001f;
// The countdown: the image grows from one to five widths; its shadow copies are dark
// orange and jump up to 49 pixels sideways and 29 up or down; the face is golden.
constexpr float kReadyGrowth = 4.0f;
constexpr int kReadyJitterX = 50;
constexpr int kReadyJitterY = 30;
constexpr t4kColor kReadyShadow = 0xFF371800u;
constexpr t4kColor kReadyFace = 0xFFFFBE32u;
// The pause menu's cursor: a darkening shadow 37 × 42, then the cursor 32 × 32.
constexpr float kCursorShadowWidth = 37.0f;
constexpr float kCursorShadowHeight = 42.0f;
constexpr float kCursorShadowDepth = 2.0f;
constexpr t4kColor kCursorShadow = 0xFF9B9B9Bu;
constexpr float kCursorDepth = 1.0f;
// The win image: 512 × 512 at (144, 44).
constexpr float kWinLeft = 144.0f;
constexpr float kWinTop = 44.0f;
constexpr float kWinSide = 512.0f;

// Seconds of clock since a tick count.
float SecondsSince(uint32_t startTick) {
  // Subtracts whole ticks before converting: a float holds integers exactly only up to 16777216,
  // so converting a large tick count first would lose milliseconds.
  return static_cast<float>(platform::TickCount() - startTick) * kMillisecondsToSeconds;
}

// The last race frame, the whole screen target, tinted.
void DrawFrozenRaceFrame(t4kColor tint) {
  // The texture's width serves for both sides, so the sprite is a square that may reach past the
  // screen's edges.
  const float side = ScreenTarget.textureWidth;
  DrawSprite(0.0f, 0.0f, side, side, tint, ScreenTarget.Texture());
}

// Drops the mouse movement made while a screen was up, so it does not reach the race.
void DropMouseMovement() {
  int dx = 0;
  int dy = 0;
  GameMouse().GetMovement(dx, dy);
}

// A texture held for one screen's visit.
class ScreenImage {
public:
  ScreenImage(const char* path, const char* alphaPath) {
    // Without a renderer nothing is held: Get gives null and Width gives 0.
    if (t4kRenderer* renderer = DrawingRenderer())
      held_.Hold(renderer->LoadTexture(path, platform::PixelFormat::A8R8G8B8, alphaPath, 1));
  }
  ~ScreenImage() { held_.Release(); }
  ScreenImage(const ScreenImage&) = delete;
  ScreenImage& operator=(const ScreenImage&) = delete;

  const t4kTexture* Get() const { return held_.Get(); }
  float Width() const { return held_.Get() != nullptr ? static_cast<float>(held_.Get()->width) : 0.0f; }

private:
  t4kHeldTexture held_;
};

// One countdown frame's overlay at t (0 to 1 over the countdown).
void DrawReady(const ScreenImage& ready, float t) {
  // s is the drawn width and h, half of it, the height, so the image is centred by going back s /
  // 2 across and s / 4 up. For a 256 pixel image at t = 0.5, s is 3 × 256 = 768 and h is 384, with
  // the corner 384 left of and 192 above the screen's middle.
  const float s = (kReadyGrowth * t + 1.0f) * ready.Width();
  const float h = s / 2.0f;
  const float x = g_renderer->halfWidth - h;
  const float y = g_renderer->halfHeight - s / 4.0f;
  // The caller draws with additive blending, where a colour scaled down to black adds nothing, so
  // the image vanishes as t nears 1.
  const float fade = 1.0f - t;
  t4kColor shadow = kReadyShadow;
  t4kColor face = kReadyFace;
  ScaleColor(shadow, fade);
  ScaleColor(face, fade);
  // One copy strays up and left, the other down and right, by new amounts each frame. The four
  // draws stand in separate statements to fix their order, which a repeatable random sequence
  // depends on.
  const float left1 = x - static_cast<float>(RandomInt(kReadyJitterX));
  const float top1 = y - static_cast<float>(RandomInt(kReadyJitterY));
  DrawSprite(left1, top1, s, h, shadow, ready.Get());
  const float left2 = x + static_cast<float>(RandomInt(kReadyJitterX));
  const float top2 = y + static_cast<float>(RandomInt(kReadyJitterY));
  DrawSprite(left2, top2, s, h, shadow, ready.Get());
  DrawSprite(x, y, s, h, face, ready.Get());
}

// The pause menu's cursor: a darkening shadow, then the cursor itself over it.
void DrawPauseCursor(const PauseMenu& menu) {
  const float x = static_cast<float>(menu.screen.cursorX);
  const float y = static_cast<float>(menu.screen.cursorY);
  const t4kTexture* cursor = menu.cursor.Get();
  // Same corner and same image as the cursor but 5 pixels wider and 10 taller, so the darkening
  // shows at the right and below. It must come first, or it would darken the cursor.
  g_renderer->SetBlendMode(BM_SUB);
  g_renderer->DrawScreenRect(x, y, kCursorShadowWidth, kCursorShadowHeight, kCursorShadowDepth, cursor, 0.0f, 0.0f,
                             1.0f, 1.0f, kCursorShadow);
  g_renderer->SetBlendMode(BM_ALPHA);
  g_renderer->DrawScreenRect(x, y, kCursorSize, kCursorSize, kCursorDepth, cursor, 0.0f, 0.0f, 1.0f, 1.0f, kWhite);
}

}  // namespace

// Opens the frame and leaves it open: the caller adds its overlay and then calls EndFrame. It uses
// g_renderer without a test, so callers check DrawingRenderer first.
void DrawRaceScene() {
  t4kRenderer& renderer = *g_renderer;
  renderer.BeginFrame(true);
  renderer.SetMaterial(nullptr);
  renderer.SetBlendMode(kWorldBlendWord);
  renderer.device->SetRenderState(platform::RenderState::AlphaReference, kAlphaTestOn);
  UpdateChaseCamera();
  DrawWorld();
  renderer.device->SetRenderState(platform::RenderState::AlphaReference, kAlphaTestOff);
}

bool RunCountdown() {
  if (DrawingRenderer() == nullptr) return true;
  const FrameLoopScope scope("countdown");
  const ScreenImage ready(kReadyImage, nullptr);
  // Both managers are updated once here and not again in the loop, which only draws the objects
  // and closes their frames.
  gWorldManager.UpdateAll();
  gOverlayManager.UpdateAll();
  t4kKeyboard& keyboard = GameKeyboard();
  const uint32_t start = platform::TickCount();
  int frames = 0;
  while (SecondsSince(start) < kCountdownSeconds) {
    // As the race loop pumps: the quit stays queued for the loops around this one.
    const FramePump pump = PumpFrame();
    if (pump == FramePump::Quit) return false;
    // A skipped frame still uses up countdown time, since the loop condition reads the clock.
    if (pump == FramePump::Skip) continue;
    // The race has not started: the opponent waits at the start of its recorded path.
    RaceStartTime = platform::TickCount();
    FrameBegin();
    const float t = SecondsSince(start) / kCountdownSeconds;
    DrawRaceScene();
    g_renderer->SetBlendMode(BM_ADD);
    DrawReady(ready, t);
    g_renderer->Flush();
    if (keyboard.WasKeyPressed(platform::key::F12)) TakeScreenshot();
    g_renderer->EndFrame();
    gWorldManager.EndFrame();
    gOverlayManager.EndFrame();
    FrameEnd();
    ++frames;
  }
  t4kLogPrint("Countdown: %d frames from %u ms\n", frames, start);
  return true;
}

int PauseMenuStep(PauseMenu& menu) {
  PauseScreen& screen = menu.screen;
  screen.UpdateInput();
  ++menu.frames;
  menu.frameStart = static_cast<float>(platform::TickCount()) * kMillisecondsToSeconds;
  screen.DrawButtons();
  DrawPauseCursor(menu);
  // On a quit message the step returns before looking at keys or clicks; the 0 does not keep the
  // menu open, because RunPauseMenu's loop also tests QuitRequested.
  if (!PumpMenuMessage()) return 0;
  menu.frameDuration = static_cast<float>(platform::TickCount()) * kMillisecondsToSeconds - menu.frameStart;
  t4kKeyboard& keyboard = GameKeyboard();
  int code = 0;
  if (keyboard.WasKeyPressed(platform::key::Escape)) {
    keyboard.ClearPressed();
    code = kPauseResumeCode;
  }
  // A click outranks Escape: with both in one frame, the quit button's 258 replaces the 257 set
  // above.
  if (screen.clickedCode != kNoRegionCode) code = screen.clickedCode;
  keyboard.ClearPressed();
  return code;
}

int RunPauseMenu() {
  if (DrawingRenderer() == nullptr) return 1;
  const FrameLoopScope scope("pause");
  PauseMenu menu;
  // Through the cache under its own alpha file: the front end's cursor, loaded with
  // another alpha, stays as it is.
  menu.cursor.Hold(g_renderer->LoadTexture(kPauseCursorImage, platform::PixelFormat::Unknown, kPauseCursorImage, 1));
  menu.screen.Run();
  menu.loaded = 1;
  ThePauseMenu = &menu;
  t4kKeyboard& keyboard = GameKeyboard();
  // The Escape press that opened the menu could still be on record, and the first step would take
  // it as the order to resume.
  keyboard.ClearPressed();
  int result = 0;
  while (result == 0 && !QuitRequested()) {
    FrameBegin();
    g_renderer->BeginFrame(true);
    g_renderer->SetMaterial(nullptr);
    g_renderer->SetBlendMode(BM_ALPHA);
    DrawFrozenRaceFrame(kPauseTint);
    result = PauseMenuStep(menu);
    g_renderer->EndFrame();
    // PauseMenuStep has already cleared the recorded presses, so WasKeyPressed would miss F12
    // here; the held state is read instead.
    if (keyboard.IsKeyDown(platform::key::F12)) TakeScreenshot();
    FrameEnd();
  }
  t4kLogPrint("Pause menu: %d frames, %s\n", menu.frames,
              QuitRequested() ? "quit" : (result == kPauseResumeCode ? "resumed" : "race ended"));
  menu.cursor.Release();
  menu.loaded = 0;
  ThePauseMenu = nullptr;
  keyboard.ClearPressed();
  DropMouseMovement();
  // Both the quit button's 258 and the 0 left by a program quit become 0.
  return result == kPauseResumeCode ? 1 : 0;
}

bool RunHelpScreen() {
  if (DrawingRenderer() == nullptr) return true;
  const FrameLoopScope scope("help");
  const ScreenImage help(kHelpImage, nullptr);
  t4kKeyboard& keyboard = GameKeyboard();
  keyboard.ClearPressed();
  bool closed = false;
  int frames = 0;
  while (!closed) {
    const FramePump pump = PumpFrame();
    if (pump == FramePump::Quit) return false;
    if (pump == FramePump::Skip) continue;
    g_renderer->BeginFrame(true);
    g_renderer->SetMaterial(nullptr);
    g_renderer->SetBlendMode(BM_ALPHA);
    DrawFrozenRaceFrame(kHelpTint);
    // Alpha 200 of 255 makes the page about 78% opaque, so the darkened race frame shows through
    // faintly.
    DrawSprite(0.0f, 0.0f, 1024.0f, 1024.0f, kHelpPageColour, help.Get());
    // Tested after drawing, so the page is shown for at least one frame even if a key is already
    // held.
    closed = keyboard.IsKeyDown(platform::key::Escape) != 0 || keyboard.IsKeyDown(platform::key::Space) != 0;
    g_renderer->EndFrame();
    if (keyboard.WasKeyPressed(platform::key::F12)) TakeScreenshot();
    ++frames;
  }
  t4kLogPrint("Help page: %d frames\n", frames);
  // Escape closes this page and also opens the pause menu, so its press must not stay on record
  // for the race.
  keyboard.ClearPressed();
  DropMouseMovement();
  return true;
}

bool RunWinScreen() {
  if (DrawingRenderer() == nullptr) return true;
  const FrameLoopScope scope("win");
  const ScreenImage win(kWinImage, kWinAlphaImage);
  t4kKeyboard& keyboard = GameKeyboard();
  const uint32_t start = platform::TickCount();
  int frames = 0;
  while (SecondsSince(start) < kWinSeconds) {
    const FramePump pump = PumpFrame();
    if (pump == FramePump::Quit) return false;
    if (pump == FramePump::Skip) continue;
    FrameBegin();
    DrawRaceScene();
    g_renderer->SetBlendMode(BM_ALPHA);
    // After 1 second veil is 0.25, giving alpha 63 and the colour 0x3F000000, a quarter-opaque
    // black. From 4 seconds on it stays at 1, so the last second is fully black behind the image.
    const float veil = std::min(SecondsSince(start) / kWinFadeSeconds, 1.0f);
    const t4kColor veilColour = static_cast<t4kColor>(static_cast<uint32_t>(veil * 255.0f) << 24);
    const float width = g_renderer->screenWidth;
    // A square of the screen's width covers the whole picture as long as the screen is no taller
    // than it is wide.
    DrawSprite(0.0f, 0.0f, width, width, veilColour, nullptr);
    // Drawn after the veil so that it keeps its full brightness. Its place is fixed in pixels,
    // with its centre at (144 + 256, 44 + 256) = (400, 300).
    DrawSprite(kWinLeft, kWinTop, kWinSide, kWinSide, kWhite, win.Get());
    g_renderer->Flush();
    g_renderer->EndFrame();
    if (keyboard.WasKeyPressed(platform::key::F12)) TakeScreenshot();
    FrameEnd();
    ++frames;
  }
  t4kLogPrint("Win screen: %d frames from %u ms\n", frames, start);
  return true;
}
