#pragma once
// The game's one top-level window, an SDL window made for OpenGL. Creating it brings up
// SDL's video and event subsystems (reference counted, so other users of SDL may come
// and go); destroying it lets them go again.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct SDL_Window;

namespace platform {

// A width and height in pixels.
struct PixelSize {
  int width = 0;
  int height = 0;
};

// A rectangle in screen pixels: left and top inclusive, right and bottom exclusive.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Why Create fails when no display can be opened and no headless driver was asked for.
std::string_view NoDisplayMessage();

// Switches the window between a window and desktop full screen (either kind of full
// screen goes back to a window), then holds the pointer only in full screen. Nothing
// without a window.
void ToggleDesktopFullScreen(SDL_Window* window);

class Window {
public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window hidden and resizable, centred on the screen, width x height pixels. False (with
  // Error() saying why) when SDL's video cannot start or the window cannot be made, and
  // when no display answers: SDL's offscreen driver is used only when SDL_VIDEODRIVER
  // asks for it, never as a silent fallback.
  bool Create(std::string_view title, int width, int height);

  // Why the last Create failed.
  const std::string& Error() const { return error_; }

  // Replaces the caption.
  void SetTitle(std::string_view title);

  // The caption as the window system holds it; empty before Create.
  std::string Title() const;

  // Sets the window's icon from width x height pixels, row by row from the top, each
  // 0xAARRGGBB. False when the sizes do not match the pixels or there is no window.
  bool SetIcon(std::span<const uint32_t> argbPixels, int width, int height);

  // Makes the window visible and raises it so it takes the keyboard.
  void Show();

  // Hides the window.
  void Hide();

  // True while the window is shown.
  bool IsVisible() const;

  // Places the window's top-left corner at (x, y) on the screen.
  void Move(int x, int y);

  // Sets the size of the window's drawing area.
  void Resize(int width, int height);

  // Where the window is and how big its drawing area is, in screen pixels.
  PixelRect Bounds() const;

  // The size of the screen (the display the window is on); 0 x 0 before Create.
  PixelSize ScreenSize() const;

  // SDL's window, for the GPU device and the input sources; null before Create.
  SDL_Window* Handle() const { return window_; }

private:
  SDL_Window* window_ = nullptr;
  bool sdlStarted_ = false;
  bool gamepadsStarted_ = false;  // SDL's game controllers, hot-plugged (see gamepad.h)
  std::string error_;
};

}  // namespace platform
