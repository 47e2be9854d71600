#pragma once
// Which kind of video driver SDL runs on: one with a screen, or a headless one (the
// offscreen and dummy drivers) where nothing drawn is ever seen.

namespace platform {

// True for the names of SDL's drivers with no screen.
bool IsHeadlessVideoDriver(const char* driver);

// True when SDL's video runs headless, or, before it has started, when the environment
// chooses a headless driver.
bool HeadlessVideo();

}  // namespace platform
