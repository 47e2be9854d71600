#include "engine/platform/message_queue.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>
#include <utility>

#include "engine/platform/clock.h"
#include "engine/platform/input_recorder.h"
#include "engine/platform/input_script.h"
#include "engine/platform/keyboard_source.h"
#include "engine/platform/scan_codes.h"

namespace platform {
namespace {

constexpr uint32_t kGetMessageWaitMs = 10;   // GetMessage waits in steps this long
constexpr uint32_t kLongestWaitMs = 0x7FFFFFFF;  // what SDL's wait takes as a timeout

struct QueueState {
  std::deque<Message> pending;
  MessageHandler handler;
  InputScript* script = nullptr;
  InputRecorder* recorder = nullptr;
  // The looks at the input since the clock last stepped: pass 0 is the first.
  uint64_t stepsAtLastPass = std::numeric_limits<uint64_t>::max();
  uint32_t pass = 0;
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

// Writes the event down when a recorder listens, stamped with the clock.
void Record(ScriptAction action, const auto& fill) {
  InputRecorder* recorder = State().recorder;
  if (recorder == nullptr) return;
  ScriptEvent event;
  event.timeMs = TickCount();
  event.action = action;
  fill(event);
  recorder->Event(event, State().pass);
}

// Writes down an event that has no arguments.
void Record(ScriptAction action) {
  Record(action, [](ScriptEvent&) {});
}

// A key event: the keyboard sources get first-time presses and releases, the queue gets
// the message. Keys outside the table are not keys of the game.
void TakeKey(const SDL_KeyboardEvent& event) {
  const uint8_t scanCode = ScanCodeFromSdl(event.keysym.scancode);
  if (scanCode == 0) return;
  const bool down = event.type == SDL_KEYDOWN;
  const bool repeat = event.repeat != 0;
  const ScriptAction action = !down ? ScriptAction::KeyUp : repeat ? ScriptAction::KeyRepeat : ScriptAction::KeyDown;
  Record(action, [&](ScriptEvent& recorded) { recorded.scanCode = scanCode; });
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
  int fromX = 0;
  int fromY = 0;
  SystemCursor().Position(fromX, fromY);
  const bool ownTravel = event.xrel != AxisDifference(event.x, fromX) || event.yrel != AxisDifference(event.y, fromY);
  Record(ownTravel ? ScriptAction::MouseMotion : ScriptAction::MouseMove, [&](ScriptEvent& recorded) {
    recorded.x = event.x;
    recorded.y = event.y;
    recorded.dx = event.xrel;
    recorded.dy = event.yrel;
  });
  const bool warpEcho = SystemCursor().OnMotion(event.x, event.y);
  if (!warpEcho) MouseSource::DeliverMotion(event.xrel, event.yrel);
  Message message = MakeMessage(MessageKind::MouseMove);
  message.x = event.x;
  message.y = event.y;
  State().pending.push_back(message);
}

// A button event, for the sources and the queue.
void TakeButton(const SDL_MouseButtonEvent& event) {
  const std::optional<MouseButton> button = ButtonFromSdl(event.button);
  if (!button) return;
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  Record(down ? ScriptAction::MouseDown : ScriptAction::MouseUp,
         [&](ScriptEvent& recorded) { recorded.button = *button; });
  MouseSource::DeliverButton(*button, down);
  Message message = MakeMessage(down ? MessageKind::MouseButtonDown : MessageKind::MouseButtonUp);
  message.button = *button;
  message.x = event.x;
  message.y = event.y;
  State().pending.push_back(message);
}

// A wheel event in whole notches, for the sources and the queue.
void TakeWheel(const SDL_MouseWheelEvent& event) {
  const bool flipped = event.direction == SDL_MOUSEWHEEL_FLIPPED;
  const int32_t notches = flipped ? AxisDifference(0, event.y) : event.y;
  if (notches == 0) return;
  Record(ScriptAction::MouseWheel, [&](ScriptEvent& recorded) { recorded.notches = notches; });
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
      Record(ScriptAction::Activate);
      State().pending.push_back(MakeMessage(MessageKind::Activate));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      Record(ScriptAction::Deactivate);
      MouseSource::DeliverFocusLost();
      State().pending.push_back(MakeMessage(MessageKind::Deactivate));
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      if (State().script == nullptr && State().recorder == nullptr)
        State().pending.push_back(MakeMessage(MessageKind::Paint));
      break;
    default:
      break;
  }
}

// One SDL event into the sources and the queue; events the game has no use for vanish.
void TakeEvent(const SDL_Event& event) {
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
      Record(ScriptAction::Quit);
      State().pending.push_back(MakeMessage(MessageKind::Quit));
      break;
    default:
      break;
  }
}

// Counts this look at the input: the first since the clock stepped is pass 0.
uint32_t NextPass() {
  QueueState& state = State();
  const uint64_t steps = ClockSteps();
  if (steps != state.stepsAtLastPass) {
    state.stepsAtLastPass = steps;
    state.pass = 0;
  } else if (state.pass != std::numeric_limits<uint32_t>::max()) {
    ++state.pass;
  }
  return state.pass;
}

// A replay's look at the input: of the live events only the quit is taken, then the
// script's due events.
void TakeReplayedEvents(InputScript& script) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) TakeEvent(event);
  }
  script.TakeDueEvents(TickCount(), State().pass, [](const SDL_Event& due) {
    TakeEvent(due);
    return true;
  });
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

bool ScriptedInput() { return State().script != nullptr; }

void SetInputRecorder(InputRecorder* recorder) { State().recorder = recorder; }

void PumpEvents() {
  NextPass();
  // Nothing is taken while SDL is not running: a script's events wait for it.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  if (State().script != nullptr) {
    TakeReplayedEvents(*State().script);
  } else {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) TakeEvent(event);
  }
  SystemCursor().OnEventsDrained();
}

bool PeekMessage(Message& out) {
  PumpEvents();
  if (State().pending.empty()) return false;
  out = State().pending.front();
  return true;
}

bool WaitMessage(uint32_t timeoutMs) {
  PumpEvents();
  if (!State().pending.empty()) return true;
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
  // SDL's own wait leaves the event queued for the pumping to take in.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(timeoutMs, kLongestWaitMs)));
  PumpEvents();
  return !State().pending.empty();
}

bool GetMessage(Message& out) {
  // Short waits, so that the input script's events (pushed by the pumping) are not held up.
  while (!WaitMessage(kGetMessageWaitMs)) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
      out = MakeMessage(MessageKind::Quit);
      return false;
    }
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
