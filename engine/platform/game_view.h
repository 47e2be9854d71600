#pragma once
// The game's picture in its window. The game draws at its configured size; presenting
// scales the picture to the window keeping its shape, centred between black bars. Mouse
// positions from the window are mapped back into game pixels (and warps and scripted
// positions the other way), so clicks land where the game drew, whatever the window's size.

#include "engine/platform/window.h"

struct SDL_Window;

namespace platform {

// Where a picture of inner pixels, scaled as large as fits and keeping its shape, sits
// centred in outer pixels. Nothing (all zero) when either size is not positive.
PixelRect FitKeepingShape(PixelSize outer, PixelSize inner);

class GameView {
public:
  // From now on the window shows a picture of gameWidth x gameHeight pixels.
  void Show(SDL_Window* window, int gameWidth, int gameHeight);
  // No picture: positions pass unchanged (before a device, or once it has gone).
  void Clear();
  // True while a picture is shown.
  bool Active() const { return window_ != nullptr; }
  // The window the picture is shown in; null without one.
  SDL_Window* Window() const { return window_; }

  // The picture's rectangle in the window's own pixels (SDL's window coordinates).
  PixelRect InWindow() const;
  // A window position as a game pixel, held to the picture (a point on a bar gives its edge).
  void ToGame(int windowX, int windowY, int& gameX, int& gameY) const;
  // A game pixel as the window position at its centre.
  void ToWindow(int gameX, int gameY, int& windowX, int& windowY) const;

private:
  SDL_Window* window_ = nullptr;
  int gameWidth_ = 0;
  int gameHeight_ = 0;
};

// The program's one view.
GameView& TheGameView();

}  // namespace platform
