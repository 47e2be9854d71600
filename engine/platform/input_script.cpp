#include "engine/platform/input_script.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/game_view.h"
#include "engine/platform/scan_codes.h"

namespace platform {
namespace {

// The blank-separated words of a line.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t position = 0;
  while (position < line.size()) {
    const size_t start = line.find_first_not_of(" \t\r\v\f", position);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(line.find_first_of(" \t\r\v\f", start), line.size());
    words.push_back(line.substr(start, end - start));
    position = end;
  }
  return words;
}

// True when the word spells the name in any letter case.
bool SameName(std::string_view word, std::string_view name) {
  return std::ranges::equal(word, name, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// A whole word as a decimal number of type T; nothing when it is anything else.
template <typename T>
std::optional<T> ParseNumber(std::string_view word) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// A word in quotes for an error message, cut short when it is long.
std::string Quoted(std::string_view word) {
  constexpr size_t kShown = 40;
  std::string text = "\"";
  text += word.substr(0, kShown);
  if (word.size() > kShown) text += "...";
  return text + "\"";
}

// The action an event name stands for, with the number of arguments it takes.
struct ActionName {
  std::string_view name;
  ScriptAction action;
  size_t arguments;
};

constexpr ActionName kActions[] = {
    {"keydown", ScriptAction::KeyDown, 1},       {"keyup", ScriptAction::KeyUp, 1},
    {"mousemove", ScriptAction::MouseMove, 2},   {"mousedown", ScriptAction::MouseDown, 1},
    {"mouseup", ScriptAction::MouseUp, 1},       {"deactivate", ScriptAction::Deactivate, 0},
    {"activate", ScriptAction::Activate, 0},     {"quit", ScriptAction::Quit, 0},
    {"padaxis", ScriptAction::PadAxis, 2},       {"paddown", ScriptAction::PadDown, 1},
    {"padup", ScriptAction::PadUp, 1},
};

// Fills the event's arguments from the words after the event name, or says what is wrong.
std::optional<std::string> ReadArguments(ScriptEvent& event,
                                         std::span<const std::string_view> arguments) {
  switch (event.action) {
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp: {
      const std::optional<unsigned> code = ParseNumber<unsigned>(arguments[0]);
      if (!code || *code > 255) return "bad scan code " + Quoted(arguments[0]) + " (0 to 255)";
      if (SdlScancodeFromScanCode(static_cast<uint8_t>(*code)) == SDL_SCANCODE_UNKNOWN) {
        return "scan code " + std::to_string(*code) + " is no key of the keyboard";
      }
      event.scanCode = static_cast<uint8_t>(*code);
      return std::nullopt;
    }
    case ScriptAction::MouseMove: {
      const std::optional<int32_t> x = ParseNumber<int32_t>(arguments[0]);
      const std::optional<int32_t> y = ParseNumber<int32_t>(arguments[1]);
      if (!x) return "bad x coordinate " + Quoted(arguments[0]);
      if (!y) return "bad y coordinate " + Quoted(arguments[1]);
      event.x = *x;
      event.y = *y;
      return std::nullopt;
    }
    case ScriptAction::MouseDown:
    case ScriptAction::MouseUp:
      if (SameName(arguments[0], "left")) event.button = MouseButton::Left;
      else if (SameName(arguments[0], "right")) event.button = MouseButton::Right;
      else if (SameName(arguments[0], "middle")) event.button = MouseButton::Middle;
      else return "unknown button " + Quoted(arguments[0]) + " (left, right or middle)";
      return std::nullopt;
    case ScriptAction::PadAxis: {
      // SDL's own names: leftx, lefty, rightx, righty, lefttrigger, righttrigger.
      const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(std::string(arguments[0]).c_str());
      if (axis == SDL_CONTROLLER_AXIS_INVALID) return "unknown gamepad axis " + Quoted(arguments[0]);
      const std::optional<int32_t> value = ParseNumber<int32_t>(arguments[1]);
      if (!value || *value < -32768 || *value > 32767) return "bad axis value " + Quoted(arguments[1]) + " (-32768 to 32767)";
      event.padControl = static_cast<uint8_t>(axis);
      event.padValue = *value;
      return std::nullopt;
    }
    case ScriptAction::PadDown:
    case ScriptAction::PadUp: {
      // SDL's own names: a, b, x, y, back, start, dpup, dpdown, dpleft, dpright, ...
      const SDL_GameControllerButton button =
          SDL_GameControllerGetButtonFromString(std::string(arguments[0]).c_str());
      if (button == SDL_CONTROLLER_BUTTON_INVALID) return "unknown gamepad button " + Quoted(arguments[0]);
      event.padControl = static_cast<uint8_t>(button);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// SDL's number for a button.
uint8_t SdlButton(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return SDL_BUTTON_LEFT;
    case MouseButton::Right: return SDL_BUTTON_RIGHT;
    case MouseButton::Middle: return SDL_BUTTON_MIDDLE;
  }
  return SDL_BUTTON_LEFT;
}

// The SDL event a script event stands for. The game has one window, and the event pump
// does not look at window ids, so none is filled in. Motion is relative to (fromX, fromY).
// Scripts name game pixels; the events carry the window's, as the game view shows them.
SDL_Event ToSdlEvent(const ScriptEvent& scripted, int fromX, int fromY, uint32_t heldButtons) {
  SDL_Event event{};
  TheGameView().ToWindow(fromX, fromY, fromX, fromY);
  const uint32_t now = SDL_GetTicks();
  switch (scripted.action) {
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp: {
      const bool down = scripted.action == ScriptAction::KeyDown;
      const auto scancode = static_cast<SDL_Scancode>(SdlScancodeFromScanCode(scripted.scanCode));
      event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.timestamp = now;
      event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.scancode = scancode;
      event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
      break;
    }
    case ScriptAction::MouseMove: {
      int x = scripted.x, y = scripted.y;
      TheGameView().ToWindow(scripted.x, scripted.y, x, y);
      event.type = SDL_MOUSEMOTION;
      event.motion.timestamp = now;
      event.motion.state = heldButtons;
      event.motion.x = x;
      event.motion.y = y;
      event.motion.xrel = AxisDifference(x, fromX);
      event.motion.yrel = AxisDifference(y, fromY);
      break;
    }
    case ScriptAction::MouseDown:
    case ScriptAction::MouseUp: {
      const bool down = scripted.action == ScriptAction::MouseDown;
      event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      event.button.timestamp = now;
      event.button.button = SdlButton(scripted.button);
      event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = fromX;
      event.button.y = fromY;
      break;
    }
    case ScriptAction::PadAxis:
      event.type = SDL_CONTROLLERAXISMOTION;
      event.caxis.timestamp = now;
      event.caxis.axis = scripted.padControl;
      event.caxis.value = static_cast<int16_t>(scripted.padValue);
      break;
    case ScriptAction::PadDown:
    case ScriptAction::PadUp: {
      const bool down = scripted.action == ScriptAction::PadDown;
      event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
      event.cbutton.timestamp = now;
      event.cbutton.button = scripted.padControl;
      event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
      break;
    }
    case ScriptAction::Deactivate:
    case ScriptAction::Activate:
      event.type = SDL_WINDOWEVENT;
      event.window.timestamp = now;
      event.window.event = scripted.action == ScriptAction::Activate ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                                      : SDL_WINDOWEVENT_FOCUS_LOST;
      break;
    case ScriptAction::Quit:
      event.type = SDL_QUIT;
      event.quit.timestamp = now;
      break;
  }
  return event;
}

}  // namespace

bool InputScript::Load(std::string_view path) {
  const std::string fileName(path);
  std::ifstream file(fileName, std::ios::binary);
  if (!file) {
    events_.clear();
    next_ = 0;
    error_ = "InputScript: can't open " + fileName;
    t4kLogPrint("%s\n", error_.c_str());
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return Parse(text.str(), fileName);
}

bool InputScript::Parse(std::string_view text, std::string_view name) {
  events_.clear();
  next_ = 0;
  heldButtons_ = 0;
  error_.clear();
  std::vector<ScriptEvent> events;
  size_t lineNumber = 0;
  size_t position = 0;
  while (position < text.size()) {
    const size_t end = std::min(text.find('\n', position), text.size());
    std::string_view line = text.substr(position, end - position);
    position = end + 1;
    ++lineNumber;
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) continue;

    ScriptEvent event;
    const std::optional<uint32_t> time = ParseNumber<uint32_t>(words[0]);
    if (!time) {
      return Fail(name, lineNumber, "bad time " + Quoted(words[0]) + " (milliseconds, 0 to 4294967295)");
    }
    event.timeMs = *time;
    if (!events.empty() && event.timeMs < events.back().timeMs) {
      return Fail(name, lineNumber, "time " + std::to_string(event.timeMs) +
                                        " is before the previous line's " +
                                        std::to_string(events.back().timeMs));
    }
    if (words.size() < 2) return Fail(name, lineNumber, "no event after the time");
    const auto known = std::ranges::find_if(
        kActions, [&](const ActionName& action) { return SameName(words[1], action.name); });
    if (known == std::end(kActions)) {
      return Fail(name, lineNumber, "unknown event " + Quoted(words[1]));
    }
    event.action = known->action;
    const size_t given = words.size() - 2;
    if (given != known->arguments) {
      return Fail(name, lineNumber, std::string(known->name) + " takes " +
                                        std::to_string(known->arguments) + " argument(s), " +
                                        std::to_string(given) + " given");
    }
    const std::span<const std::string_view> arguments(words.begin() + 2, words.end());
    if (const std::optional<std::string> fault = ReadArguments(event, arguments)) {
      return Fail(name, lineNumber, *fault);
    }
    events.push_back(event);
  }
  events_ = std::move(events);
  return true;
}

size_t InputScript::PushDueEvents(uint32_t nowMs) {
  int cursorX = 0;
  int cursorY = 0;
  SystemCursor().Position(cursorX, cursorY);
  size_t pushed = 0;
  while (next_ < events_.size() && events_[next_].timeMs <= nowMs) {
    const ScriptEvent& scripted = events_[next_];
    SDL_Event event = ToSdlEvent(scripted, cursorX, cursorY, heldButtons_);
    if (SDL_PushEvent(&event) < 0) break;
    if (scripted.action == ScriptAction::MouseMove) {
      cursorX = scripted.x;
      cursorY = scripted.y;
    }
    const uint32_t mask = SDL_BUTTON(SdlButton(scripted.button));
    if (scripted.action == ScriptAction::MouseDown) heldButtons_ |= mask;
    if (scripted.action == ScriptAction::MouseUp) heldButtons_ &= ~mask;
    ++next_;
    ++pushed;
  }
  return pushed;
}

bool InputScript::Fail(std::string_view name, size_t lineNumber, const std::string& fault) {
  error_ = "InputScript: " + std::string(name) + " line " + std::to_string(lineNumber) + ": " + fault;
  t4kLogPrint("%s\n", error_.c_str());
  return false;
}

}  // namespace platform
