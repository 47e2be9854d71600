/*
 * Recognises SDL's two screenless drivers by name, asking SDL once its video runs and the
 * environment before that; no name counts as not headless.
 */
#include "engine/platform/video_driver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace platform {

bool IsHeadlessVideoDriver(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool HeadlessVideo() {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
  return IsHeadlessVideoDriver(driver);
}

}  // namespace platform
