/*
 * Owns one SDL window together with the subsystem references it needs, and turns SDL's failures
 * into text for Error(). Until Create succeeds, the other members do nothing or return an empty
 * result. The started flags survive a failed window creation, so a second Create reuses the
 * running subsystems, and the destructor gives back just what was started.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/platform/gamepad.h"
#include "engine/platform/mouse_source.h"

namespace platform {
namespace {

constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// True when SDL picked a driver with no screen although nobody asked for one: SDL falls
// back to its offscreen driver when no display answers, which only a headless run wants.
bool FellBackToNoScreen() {
  // Any value in the variable counts as a request, so only a driver SDL chose by itself can be a
  // fallback.
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

std::string_view NoDisplayMessage() {
  return "can't open a display: no X11 or Wayland display answered (DISPLAY, WAYLAND_DISPLAY). "
         "To run without a screen, set SDL_VIDEODRIVER=offscreen.";
}

void ToggleDesktopFullScreen(SDL_Window* window) {
  if (window == nullptr) return;
  // The desktop full-screen flag contains this bit too, so one test covers both kinds.
  const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Follows the switch because holding the pointer depends on the new state.
  SystemCursor().UpdateGrab();
}

// Undoes Create in reverse order: window, controllers, then video and events.
Window::~Window() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (gamepadsStarted_) {
    std::vector<SDL_Event> letGo;  // no window is left to take what the pads held
    TheGamepads().Reset(letGo);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  if (sdlStarted_) SDL_QuitSubSystem(kSubsystems);
}

bool Window::Create(std::string_view title, int width, int height) {
  error_.clear();
  if (window_ != nullptr) {
    error_ = "the window already exists";
    return false;
  }
  if (!sdlStarted_) {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
      error_ = std::string("SDL video: ") + SDL_GetError();
      return false;
    }
    if (FellBackToNoScreen()) {
      // sdlStarted_ is still false, so the destructor would not give this reference back; a later
      // Create starts SDL afresh.
      SDL_QuitSubSystem(kSubsystems);
      error_ = NoDisplayMessage();
      return false;
    }
    sdlStarted_ = true;
    // Gamepads are a bonus: without SDL's controller support the game still plays.
    gamepadsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  // A string_view need not end in a zero byte, so SDL gets a terminated copy.
  const std::string caption(title);
  window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  // Failing here leaves sdlStarted_ set: the next Create skips the start-up and tries only the
  // window again.
  if (window_ == nullptr) {
    error_ = std::string("SDL window: ") + SDL_GetError();
    return false;
  }
  // The game types no text: no input-method composition over the screen.
  SDL_StopTextInput();
  return true;
}

void Window::SetTitle(std::string_view title) {
  if (window_ == nullptr) return;
  SDL_SetWindowTitle(window_, std::string(title).c_str());
}

std::string Window::Title() const {
  if (window_ == nullptr) return {};
  return SDL_GetWindowTitle(window_);
}

bool Window::SetIcon(std::span<const uint32_t> argbPixels, int width, int height) {
  if (window_ == nullptr || width <= 0 || height <= 0) return false;
  // Widened before multiplying, so the product is not formed in int; a 32 x 32 icon needs exactly
  // 1024 pixels.
  if (argbPixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
  // SDL only reads through the surface: it copies the pixels into its own icon.
  void* pixels = const_cast<uint32_t*>(argbPixels.data());
  // Wraps the caller's pixels without copying them, at width * 4 bytes a row (128 for a width of
  // 32). Freeing the surface leaves the pixels alone.
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                         SDL_PIXELFORMAT_ARGB8888),
      &SDL_FreeSurface);
  if (!surface) return false;
  SDL_SetWindowIcon(window_, surface.get());
  return true;
}

void Window::Show() {
  if (window_ == nullptr) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

void Window::Hide() {
  if (window_ != nullptr) SDL_HideWindow(window_);
}

bool Window::IsVisible() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
}

void Window::Move(int x, int y) {
  if (window_ != nullptr) SDL_SetWindowPosition(window_, x, y);
}

void Window::Resize(int width, int height) {
  if (window_ != nullptr) SDL_SetWindowSize(window_, width, height);
}

PixelRect Window::Bounds() const {
  if (window_ == nullptr) return {};
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  // Right and bottom are sums: a 640 x 480 window at (100, 50) gives {100, 50, 740, 530}.
  return {x, y, x + width, y + height};
}

PixelSize Window::ScreenSize() const {
  if (window_ == nullptr) return {};
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect bounds{};
  // An unknown display and a failed query both yield 0 x 0.
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return {};
  return {bounds.w, bounds.h};
}

}  // namespace platform
