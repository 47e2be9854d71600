#pragma once
// Real SDL events for tests, pushed into SDL's own queue the way the video driver would
// deliver them, so they travel the whole input path.

#include <SDL.h>

#include <cstdint>

namespace quellor::test {

// A key going down (repeat marks the system's typematic repeat) or up.
inline void PushKey(SDL_Scancode scancode, bool down, bool repeat = false,
                    uint16_t modifiers = KMOD_NONE) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

// The cursor at (x, y) after moving by (dx, dy).
inline void PushMotion(int x, int y, int dx, int dy) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  SDL_PushEvent(&event);
}

// An SDL button (SDL_BUTTON_LEFT...) going down or up at (x, y).
inline void PushButton(uint8_t sdlButton, bool down, int x = 0, int y = 0) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = sdlButton;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
}

// The wheel turned by notches (away from the player positive unless flipped).
inline void PushWheel(int notches, bool flipped = false) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&event);
}

// A window event such as SDL_WINDOWEVENT_FOCUS_LOST.
inline void PushWindowEvent(uint8_t windowEvent) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = windowEvent;
  SDL_PushEvent(&event);
}

// SDL's quit event.
inline void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// A game controller's axis moved to value, as a plugged-in pad delivers it.
inline void PushPadAxis(SDL_GameControllerAxis axis, int value) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.axis = static_cast<uint8_t>(axis);
  event.caxis.value = static_cast<int16_t>(value);
  SDL_PushEvent(&event);
}

// A game controller's button going down or up.
inline void PushPadButton(SDL_GameControllerButton button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.button = static_cast<uint8_t>(button);
  event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

}  // namespace quellor::test
