#pragma once
// What the front-end screens share beyond the menu framework: their colours, loading and
// giving back their own images, the full-screen background, and one frame of a screen's
// loop with the F12 screenshot after it.

#include <functional>

#include "engine/core/color.h"
#include "engine/render/font.h"
#include "game/frontend/menu_screen.h"

// Colours of the front end.
inline constexpr t4kColor kMenuIdleColour = 0xFFFFA800u;       // an idle button, orange
inline constexpr t4kColor kMenuHoverColour = 0xFF00FF00u;      // a hovered button, green
inline constexpr t4kColor kMenuBackHoverColour = 0xFFFF0000u;  // a hovered "back" button, red
inline constexpr t4kColor kMenuShadowColour = 0xFF000000u;     // shadows and frames
inline constexpr t4kColor kMenuWhite = 0xFFFFFFFFu;

// Backgrounds are this square, drawn from the screen's top-left corner.
inline constexpr float kMenuBackgroundSide = 1024.0f;

// One image a screen loads for itself (A8R8G8B8, one level, with an alpha bitmap when
// named) and gives back when it leaves, or when it goes.
class MenuImage {
public:
  MenuImage() = default;
  ~MenuImage() { Release(); }
  MenuImage(const MenuImage&) = delete;
  MenuImage& operator=(const MenuImage&) = delete;

  // Takes the image (and its alpha bitmap, when alphaPath is not null) from the cache.
  void Load(const char* path, const char* alphaPath = nullptr);
  // Gives it back; safe to call twice.
  void Release() { held_.Release(); }
  const t4kTexture* Get() const { return held_.Get(); }

private:
  t4kHeldTexture held_;
};

// Begins a screen's frame with clearing.
void BeginMenuDraw();
// A background from the top-left corner, 1024 × 1024, white, with point filtering and the
// blend word given; the filtering stays point.
void DrawMenuBackground(const MenuImage& background, int32_t blendWord);
// An image over a region's rectangle at its own corner, width × height, in colour.
void DrawAtRegion(const HitRegion& region, float width, float height, t4kColor colour, const MenuImage& image);
// Text in colour at (x, y) over its black shadow one pixel right and down.
void DrawShadowedText(const t4kFont& font, float x, float y, t4kColor colour, const char* text);

// One frame of a screen's loop (MenuScreen::StepFrame), then F12 writes a screenshot of
// the frame just shown.
MenuEvent StepScreenFrame(MenuScreen& screen, const std::function<void()>& draw);

// Puts the cursor at (x, y) of the screen.
void PlaceMenuCursor(int x, int y);
