/*
 * Small helpers shared by the front-end screens for images, backgrounds, text and frame stepping.
 */
#include "game/frontend/screen_common.h"

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/scan_codes.h"
#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprites.h"

void MenuImage::Load(const char* path, const char* alphaPath) {
  // Released before the renderer check, so without a renderer the image ends up empty instead of
  // keeping the old texture.
  Release();
  if (g_renderer == nullptr) return;
  held_.Hold(g_renderer->LoadTexture(path, platform::PixelFormat::A8R8G8B8, alphaPath, 1));
}

void BeginMenuDraw() {
  if (g_renderer != nullptr) g_renderer->BeginFrame(true);
}

void DrawMenuBackground(const MenuImage& background, int32_t blendWord) {
  SetTextureFiltering(false, -1);
  g_renderer->SetBlendMode(blendWord);
  DrawSprite(0.0f, 0.0f, kMenuBackgroundSide, kMenuBackgroundSide, kMenuWhite, background.Get());
}

void DrawAtRegion(const HitRegion& region, float width, float height, t4kColor colour, const MenuImage& image) {
  DrawSprite(static_cast<float>(region.x), static_cast<float>(region.y), width, height, colour, image.Get());
}

void DrawShadowedText(const t4kFont& font, float x, float y, t4kColor colour, const char* text) {
  // The shadow goes first so that the coloured text covers it. Passing the text through "%s"
  // prints any percent sign in it literally.
  DrawText(font, x + 1.0f, y + 1.0f, kMenuShadowColour, "%s", text);
  DrawText(font, x, y, colour, "%s", text);
}

MenuEvent StepScreenFrame(MenuScreen& screen, const std::function<void()>& draw) {
  const MenuEvent event = screen.StepFrame(draw);
  // Tested after StepFrame, once draw has finished the frame. On Escape, StepFrame has already
  // called ClearPressed by this point.
  if (event != MenuEvent::Quit && GameKeyboard().WasKeyPressed(platform::key::F12)) TakeScreenshot();
  return event;
}

void PlaceMenuCursor(int x, int y) { GameMouse().SetCursorPos(x, y); }
