#include "engine/platform/message_queue.h"

#include <SDL.h>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/game_view.h"
#include "engine/platform/gamepad.h"
#include "engine/platform/input_script.h"
#include "engine/platform/keyboard_source.h"
#include "engine/platform/scan_codes.h"
#include "engine/platform/mouse_source.h"
#include "engine/platform/window.h"

namespace platform {
namespace {

struct QueueState {
  std::deque<Message> pending;
  MessageHandler handler;
  InputScript* script = nullptr;
};

QueueState& State() {
  static QueueState state;
  return state;
}

// A message of the kind, stamped with the clock.
Message MakeMessage(MessageKind kind) {
  Message message;
  message.kind = kind;
  message.timeMs = TickCount();
  return message;
}

// The game's button for an SDL button; none for the extra buttons.
std::optional<MouseButton> ButtonFromSdl(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return std::nullopt;
  }
}

// A key event: the keyboard sources get first-time presses and releases, the queue gets
// the message. Keys outside the table are not keys of the game.
// True for the keys that switch between a window and desktop full screen, Alt+Enter and
// F11; they are the window system's, not the game's.
bool IsFullScreenToggle(const SDL_KeyboardEvent& event) {
  const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
  return event.keysym.scancode == SDL_SCANCODE_F11 ||
         (alt && (event.keysym.scancode == SDL_SCANCODE_RETURN || event.keysym.scancode == SDL_SCANCODE_KP_ENTER));
}

void TakeKey(const SDL_KeyboardEvent& event) {
  if (IsFullScreenToggle(event)) {
    if (event.type == SDL_KEYDOWN && event.repeat == 0) {
      SDL_Window* window = SDL_GetWindowFromID(event.windowID);
      ToggleDesktopFullScreen(window != nullptr ? window : TheGameView().Window());
    }
    return;
  }
  const uint8_t scanCode = ScanCodeFromSdl(event.keysym.scancode);
  if (scanCode == 0) return;
  const bool down = event.type == SDL_KEYDOWN;
  const bool repeat = event.repeat != 0;
  if (!repeat) KeyboardSource::Deliver({scanCode, down, TickCount()});
  Message message = MakeMessage(down ? MessageKind::KeyDown : MessageKind::KeyUp);
  message.scanCode = scanCode;
  message.repeat = repeat;
  message.shift = (event.keysym.mod & KMOD_SHIFT) != 0;
  State().pending.push_back(message);
}

// A motion event: the cursor follows it; the axes move unless the cursor's own warp
// caused it.
void TakeMotion(const SDL_MouseMotionEvent& event) {
  const bool warpEcho = SystemCursor().OnMotion(event.x, event.y);
  if (!warpEcho) MouseSource::DeliverMotion(event.xrel, event.yrel);
  Message message = MakeMessage(MessageKind::MouseMove);
  SystemCursor().Position(message.x, message.y);
  State().pending.push_back(message);
}

// A button event, for the sources and the queue.
void TakeButton(const SDL_MouseButtonEvent& event) {
  const std::optional<MouseButton> button = ButtonFromSdl(event.button);
  if (!button) return;
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  MouseSource::DeliverButton(*button, down);
  Message message = MakeMessage(down ? MessageKind::MouseButtonDown : MessageKind::MouseButtonUp);
  message.button = *button;
  TheGameView().ToGame(event.x, event.y, message.x, message.y);
  State().pending.push_back(message);
}

// A wheel event in whole notches, for the sources and the queue.
void TakeWheel(const SDL_MouseWheelEvent& event) {
  const bool flipped = event.direction == SDL_MOUSEWHEEL_FLIPPED;
  const int32_t notches = flipped ? AxisDifference(0, event.y) : event.y;
  if (notches == 0) return;
  MouseSource::DeliverWheel(notches);
  Message message = MakeMessage(MessageKind::MouseWheel);
  message.wheel = WheelTravel(notches);
  SystemCursor().Position(message.x, message.y);
  State().pending.push_back(message);
}

// Focus and exposure: activation, deactivation and painting.
void TakeWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      State().pending.push_back(MakeMessage(MessageKind::Activate));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      MouseSource::DeliverFocusLost();
      State().pending.push_back(MakeMessage(MessageKind::Deactivate));
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      State().pending.push_back(MakeMessage(MessageKind::Paint));
      break;
    default:
      break;
  }
}

void TakeEvent(const SDL_Event& event);

// The key and mouse events a gamepad's controls stand for, taken as the real ones are.
void TakeStandIns(const std::vector<SDL_Event>& standIns) {
  for (const SDL_Event& standIn : standIns) TakeEvent(standIn);
}

// One SDL event into the sources and the queue; events the game has no use for vanish.
void TakeEvent(const SDL_Event& event) {
  if (GamepadMapper::IsGamepadEvent(event)) {
    std::vector<SDL_Event> standIns;
    TheGamepads().Take(event, standIns);
    TakeStandIns(standIns);
    return;
  }
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TakeKey(event.key);
      break;
    case SDL_MOUSEMOTION:
      TakeMotion(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TakeButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      TakeWheel(event.wheel);
      break;
    case SDL_WINDOWEVENT:
      TakeWindowEvent(event.window);
      break;
    case SDL_QUIT:
      State().pending.push_back(MakeMessage(MessageKind::Quit));
      break;
    default:
      break;
  }
}

// The character a key types on the current layout, 0 for none.
char CharacterOfKey(uint8_t scanCode, bool shift) {
  const auto sdlScancode = static_cast<SDL_Scancode>(SdlScancodeFromScanCode(scanCode));
  const SDL_Keycode keycode = SDL_GetKeyFromScancode(sdlScancode);
  if (keycode >= 'a' && keycode <= 'z') return static_cast<char>(shift ? keycode - 'a' + 'A' : keycode);
  const bool typesItself = (keycode >= ' ' && keycode <= '~') || keycode == SDLK_RETURN ||
                           keycode == SDLK_BACKSPACE || keycode == SDLK_TAB ||
                           keycode == SDLK_ESCAPE;
  return typesItself ? static_cast<char>(keycode) : 0;
}

}  // namespace

EventSubsystem::EventSubsystem() : started_(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {}

EventSubsystem::~EventSubsystem() {
  if (started_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SetMessageHandler(MessageHandler handler) { State().handler = std::move(handler); }

void SetInputScript(InputScript* script) { State().script = script; }

void PumpEvents() {
  if (State().script != nullptr) State().script->PushDueEvents(TickCount());
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) TakeEvent(event);
  // A stick or d-pad held moves the cursor a little further at every pump.
  int cursorX = 0, cursorY = 0;
  SystemCursor().Position(cursorX, cursorY);
  std::vector<SDL_Event> standIns;
  TheGamepads().Tick(TickCount(), cursorX, cursorY, standIns);
  TakeStandIns(standIns);
  SystemCursor().OnEventsDrained();
}

bool PeekMessage(Message& out) {
  PumpEvents();
  if (State().pending.empty()) return false;
  out = State().pending.front();
  return true;
}

bool GetMessage(Message& out) {
  PumpEvents();
  while (State().pending.empty()) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
      out = MakeMessage(MessageKind::Quit);
      return false;
    }
    SDL_WaitEventTimeout(nullptr, 10);
    PumpEvents();
  }
  out = State().pending.front();
  State().pending.pop_front();
  return out.kind != MessageKind::Quit;
}

bool TranslateMessage(const Message& message) {
  if (message.kind != MessageKind::KeyDown) return false;
  const char character = CharacterOfKey(message.scanCode, message.shift);
  if (character == 0) return false;
  Message typed = message;
  typed.kind = MessageKind::Char;
  typed.character = character;
  State().pending.push_front(typed);
  return true;
}

bool DispatchMessage(const Message& message) {
  // A copy, so a handler that replaces itself does not pull the rug from under its call.
  const MessageHandler handler = State().handler;
  if (!handler) return false;
  handler(message);
  return true;
}

void PostQuitMessage(int exitCode) {
  Message message = MakeMessage(MessageKind::Quit);
  message.exitCode = exitCode;
  State().pending.push_back(message);
}

void DiscardMessages() {
  State().pending.clear();
  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace platform
