#include "engine/platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/mouse_source.h"
#include "engine/platform/video_driver.h"
#include "engine/platform/window.h"

namespace platform {
namespace {

// True when a box could appear on a screen: SDL's video is not headless, and a display
// server is named.
bool DisplayAvailable() {
  if (HeadlessVideo()) return false;
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

bool ShowMessageBox(std::string_view title, std::string_view text, const Window* owner) {
  const std::string titleText(title);
  const std::string bodyText(text);
  std::fprintf(stderr, "%s: %s\n", titleText.c_str(), bodyText.c_str());
  std::fflush(stderr);
  if (!DisplayAvailable()) return false;
  SystemCursor().Free();
  SDL_Window* parent = owner != nullptr ? owner->Handle() : nullptr;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, titleText.c_str(), bodyText.c_str(),
                                  parent) == 0;
}

}  // namespace platform
