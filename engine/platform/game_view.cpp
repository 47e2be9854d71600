/*
 * Scales the game's picture into a window and converts positions between game pixels and window
 * coordinates. Both conversions ask InWindow for the picture's rectangle, which FitKeepingShape
 * works out from the window's present size, so a resize needs no extra call. Show must come first:
 * without a window the rectangle is empty and positions pass through unchanged.
 */
#include "engine/platform/game_view.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace platform {

PixelRect FitKeepingShape(PixelSize outer, PixelSize inner) {
  if (outer.width <= 0 || outer.height <= 0 || inner.width <= 0 || inner.height <= 0) return {};
  // Compare the shapes in whole numbers: outer wider than inner means bars left and right.
  const int64_t outerByInner = int64_t{outer.width} * inner.height;
  const int64_t innerByOuter = int64_t{inner.width} * outer.height;
  int width = outer.width;
  int height = outer.height;
  // One side fills outer and the other is scaled. For inner 640 x 480 in outer 1920 x 1080, 921600
  // is compared with 691200, so the width becomes 691200 / 480 = 1440 and the picture runs from
  // 240 to 1680.
  if (outerByInner > innerByOuter) width = static_cast<int>(innerByOuter / inner.height);
  else height = static_cast<int>(outerByInner / inner.width);
  const int left = (outer.width - width) / 2;
  const int top = (outer.height - height) / 2;
  return {left, top, left + width, top + height};
}

void GameView::Show(SDL_Window* window, int gameWidth, int gameHeight) {
  window_ = window;
  gameWidth_ = gameWidth;
  gameHeight_ = gameHeight;
}

void GameView::Clear() { *this = GameView{}; }

PixelRect GameView::InWindow() const {
  if (window_ == nullptr) return {};
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return FitKeepingShape({width, height}, {gameWidth_, gameHeight_});
}

void GameView::ToGame(int windowX, int windowY, int& gameX, int& gameY) const {
  gameX = windowX;
  gameY = windowY;
  const PixelRect view = InWindow();
  const int64_t viewWidth = view.right - view.left;
  const int64_t viewHeight = view.bottom - view.top;
  if (viewWidth <= 0 || viewHeight <= 0) return;
  // The game pixel whose scaled square holds the window pixel's centre.
  const int64_t x = ((int64_t{windowX - view.left} * 2 + 1) * gameWidth_) / (viewWidth * 2);
  const int64_t y = ((int64_t{windowY - view.top} * 2 + 1) * gameHeight_) / (viewHeight * 2);
  // With 640 game pixels across 1440, offset 1439 gives 2879 * 640 / 2880 = 639, the last column;
  // larger offsets are clamped to it.
  gameX = static_cast<int>(std::clamp<int64_t>(windowX < view.left ? 0 : x, 0, gameWidth_ - 1));
  gameY = static_cast<int>(std::clamp<int64_t>(windowY < view.top ? 0 : y, 0, gameHeight_ - 1));
}

void GameView::ToWindow(int gameX, int gameY, int& windowX, int& windowY) const {
  windowX = gameX;
  windowY = gameY;
  const PixelRect view = InWindow();
  const int64_t viewWidth = view.right - view.left;
  const int64_t viewHeight = view.bottom - view.top;
  // A rectangle that isn't empty also means both game sizes are positive, so the divisions below
  // can't meet zero.
  if (viewWidth <= 0 || viewHeight <= 0) return;
  windowX = view.left + static_cast<int>(((int64_t{gameX} * 2 + 1) * viewWidth) / (int64_t{gameWidth_} * 2));
  windowY = view.top + static_cast<int>(((int64_t{gameY} * 2 + 1) * viewHeight) / (int64_t{gameHeight_} * 2));
}

GameView& TheGameView() {
  static GameView view;
  return view;
}

}  // namespace platform
