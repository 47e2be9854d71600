/*
 * Parses script text into events and frame steps, then replays them as SDL events, and formats
 * single events back into script lines. Load hands the file's text to Parse, which stamps each
 * event with the count of frame lines before it and the current pass. During replay, TakeFrameStep
 * advances framesTaken_, and TakeDueEvents compares the stamps with it to decide what may go out.
 * Events leave strictly in script order through next_, so one that is not yet due holds back those
 * behind it. Button and shift state is tracked along the way, because SDL motion and key events
 * carry it.
 */
#include "engine/platform/input_script.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/scan_codes.h"

namespace platform {
namespace {

// The blank-separated words of a line.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t position = 0;
  while (position < line.size()) {
    // The carriage return counts as a blank, so files with CR LF line ends parse the same although
    // Load reads them in binary mode.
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
  // Only the word is lowered, so the name passed in must already be lower case. The cast keeps
  // bytes above 127 from reaching tolower as negative values, which is undefined behaviour.
  return std::ranges::equal(word, name, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// A whole word as a decimal number of type T; nothing when it is anything else.
template <typename T>
std::optional<T> ParseNumber(std::string_view word) {
  T value{};
  // from_chars takes no leading blank or plus sign, and a minus only for signed types. "12x" fails
  // because end stops at the x, and 4294967296 fails for uint32_t as out of range.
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

// Serves both directions: Parse looks up names here and ActionWord looks up actions. Names must be
// lower case for SameName, and each argument count must cover the indexes ReadArguments uses,
// since that function does not check the size itself.
constexpr ActionName kActions[] = {
    {"keydown", ScriptAction::KeyDown, 1},         {"keyup", ScriptAction::KeyUp, 1},
    {"keyrepeat", ScriptAction::KeyRepeat, 1},     {"mousemove", ScriptAction::MouseMove, 2},
    {"mousemotion", ScriptAction::MouseMotion, 4}, {"mousewheel", ScriptAction::MouseWheel, 1},
    {"mousedown", ScriptAction::MouseDown, 1},     {"mouseup", ScriptAction::MouseUp, 1},
    {"deactivate", ScriptAction::Deactivate, 0},   {"activate", ScriptAction::Activate, 0},
    {"quit", ScriptAction::Quit, 0},
};

// The script's name of an action.
std::string_view ActionWord(ScriptAction action) {
  const auto known = std::ranges::find(kActions, action, &ActionName::action);
  return known != std::end(kActions) ? known->name : std::string_view("quit");
}

// The script's name of a button.
std::string_view ButtonWord(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return "left";
    case MouseButton::Right: return "right";
    case MouseButton::Middle: return "middle";
  }
  return "left";
}

// Reads a signed coordinate or travel into value, or says what is wrong with it.
std::optional<std::string> ReadSigned(std::string_view word, std::string_view what, int32_t& value) {
  const std::optional<int32_t> number = ParseNumber<int32_t>(word);
  // A returned text means failure and nullopt means success, so callers can write "if (auto fault
  // = ...) return fault". On failure value is left as it was.
  if (!number) return "bad " + std::string(what) + " " + Quoted(word);
  value = *number;
  return std::nullopt;
}

// Fills the event's arguments from the words after the event name, or says what is wrong.
std::optional<std::string> ReadArguments(ScriptEvent& event,
                                         std::span<const std::string_view> arguments) {
  // Parse has already matched the number of arguments to the action, so indexing is in range here.
  // A fault may leave the event half filled, but Parse then drops it with the rest of the script.
  switch (event.action) {
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp:
    case ScriptAction::KeyRepeat: {
      const std::optional<unsigned> code = ParseNumber<unsigned>(arguments[0]);
      // The range is checked on the wide number before narrowing, so 256 is reported instead of
      // becoming scan code 0.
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
    case ScriptAction::MouseMotion:
      if (auto fault = ReadSigned(arguments[0], "x coordinate", event.x)) return fault;
      if (auto fault = ReadSigned(arguments[1], "y coordinate", event.y)) return fault;
      if (auto fault = ReadSigned(arguments[2], "x travel", event.dx)) return fault;
      return ReadSigned(arguments[3], "y travel", event.dy);
    case ScriptAction::MouseWheel:
      if (auto fault = ReadSigned(arguments[0], "number of notches", event.notches)) return fault;
      if (event.notches == 0) return std::string("a wheel turn of 0 notches");
      return std::nullopt;
    case ScriptAction::MouseDown:
    case ScriptAction::MouseUp:
      if (SameName(arguments[0], "left")) event.button = MouseButton::Left;
      else if (SameName(arguments[0], "right")) event.button = MouseButton::Right;
      else if (SameName(arguments[0], "middle")) event.button = MouseButton::Middle;
      else return "unknown button " + Quoted(arguments[0]) + " (left, right or middle)";
      return std::nullopt;
    // Deactivate, Activate and Quit take no arguments, so there is nothing to read.
    default:
      return std::nullopt;
  }
}

// True for the words of the lines that are not events: "frame" and "pass".
bool IsMarker(std::string_view word) { return SameName(word, "frame") || SameName(word, "pass"); }

// A frame line adds its step and starts again at the first pass; a pass line sets the
// pass of the events after it. Says what is wrong with a bad one.
std::optional<std::string> ReadMarker(std::span<const std::string_view> words, std::vector<uint32_t>& frameSteps,
                                      uint32_t& pass) {
  // IsMarker has already accepted words[1], so whatever is not "frame" here is "pass".
  const bool frame = SameName(words[1], "frame");
  // The three words are the time, the marker and its number. "16 frame" has two, so the message
  // says 0 given.
  if (words.size() != 3) {
    return std::string(frame ? "frame" : "pass") + " takes 1 argument(s), " + std::to_string(words.size() - 2) +
           " given";
  }
  const std::optional<uint32_t> number = ParseNumber<uint32_t>(words[2]);
  if (!number) {
    std::string fault = frame ? "bad step " : "bad pass ";
    fault += Quoted(words[2]);
    fault += " (0 to 4294967295)";
    return fault;
  }
  if (!frame) {
    pass = *number;
    return std::nullopt;
  }
  // Parse stores the number of frame lines in the 32-bit ScriptEvent::frame, so the list must not
  // outgrow that type.
  if (frameSteps.size() >= std::numeric_limits<uint32_t>::max()) return std::string("too many frames");
  frameSteps.push_back(*number);
  // Mirrors InputRecorder::Frame, which also returns to pass 0. Without this, events after a frame
  // line would inherit the pass of the frame before.
  pass = 0;
  return std::nullopt;
}

// SDL's modifier bit for a shift key, 0 for any other key.
uint16_t ShiftBit(uint8_t scanCode) {
  switch (SdlScancodeFromScanCode(scanCode)) {
    case SDL_SCANCODE_LSHIFT: return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return KMOD_RSHIFT;
    default: return 0;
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

// What the script holds down as an event is made from it.
struct HeldState {
  uint32_t buttons = 0;  // SDL's button mask
  uint16_t shift = 0;    // SDL's modifier bits
};

// The SDL event a script event stands for. The game has one window, and the event pump
// does not look at window ids, so none is filled in. Motion is relative to (fromX, fromY).
SDL_Event ToSdlEvent(const ScriptEvent& scripted, int fromX, int fromY, HeldState held) {
  SDL_Event event{};
  // The timestamp is SDL's tick count at the moment of replay, not the script's own time.
  const uint32_t now = SDL_GetTicks();
  switch (scripted.action) {
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp:
    case ScriptAction::KeyRepeat: {
      const bool down = scripted.action != ScriptAction::KeyUp;
      const auto scancode = static_cast<SDL_Scancode>(SdlScancodeFromScanCode(scripted.scanCode));
      event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.timestamp = now;
      event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      // SDL has no separate repeat event: a repeat is another key-down with this field set to 1.
      event.key.repeat = scripted.action == ScriptAction::KeyRepeat ? 1 : 0;
      event.key.keysym.scancode = scancode;
      // The key symbol comes from SDL's current keyboard layout, so the same scan code can give
      // another symbol on another machine.
      event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
      // Only the shift keys are tracked, so no other modifier bit is set, even while the script
      // holds Ctrl or Alt down.
      event.key.keysym.mod = held.shift;
      break;
    }
    case ScriptAction::MouseMove:
    case ScriptAction::MouseMotion: {
      const bool ownTravel = scripted.action == ScriptAction::MouseMotion;
      event.type = SDL_MOUSEMOTION;
      event.motion.timestamp = now;
      event.motion.state = held.buttons;
      event.motion.x = scripted.x;
      event.motion.y = scripted.y;
      // A plain mousemove derives its travel from the cursor's previous position. A mousemotion
      // carries its own, since at a confined edge the mouse can travel while the cursor stays put.
      event.motion.xrel = ownTravel ? scripted.dx : AxisDifference(scripted.x, fromX);
      event.motion.yrel = ownTravel ? scripted.dy : AxisDifference(scripted.y, fromY);
      break;
    }
    case ScriptAction::MouseWheel:
      event.type = SDL_MOUSEWHEEL;
      event.wheel.timestamp = now;
      event.wheel.y = scripted.notches;
      event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      break;
    case ScriptAction::MouseDown:
    case ScriptAction::MouseUp: {
      const bool down = scripted.action == ScriptAction::MouseDown;
      event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      event.button.timestamp = now;
      event.button.button = SdlButton(scripted.button);
      event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      // Button lines carry no coordinates, so the click lands where the cursor is, including moves
      // already taken in the same TakeDueEvents call.
      event.button.x = fromX;
      event.button.y = fromY;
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
    // Parse does not run on this path, so the previous script's events, steps and notice are
    // dropped here.
    events_.clear();
    frameSteps_.clear();
    notice_.clear();
    next_ = 0;
    error_ = "InputScript: can't open " + fileName;
    t4kLogPrint("%s\n", error_.c_str());
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // The temporary string lives until Parse returns, which is long enough: the string views made
  // while parsing are not stored in the events.
  return Parse(text.str(), fileName);
}

bool InputScript::Parse(std::string_view text, std::string_view name) {
  events_.clear();
  frameSteps_.clear();
  next_ = 0;
  framesTaken_ = 0;
  heldButtons_ = 0;
  heldShift_ = 0;
  error_.clear();
  text = WithoutCutLine(text, name);
  // Results collect in locals and move into the members only after the last line has parsed. The
  // members were emptied above, so a failure at any line leaves no events and no frame steps.
  std::vector<ScriptEvent> events;
  std::vector<uint32_t> frameSteps;
  uint32_t pass = 0;
  uint32_t previousTime = 0;
  size_t lineNumber = 0;
  size_t position = 0;
  while (position < text.size()) {
    const size_t end = std::min(text.find('\n', position), text.size());
    std::string_view line = text.substr(position, end - position);
    position = end + 1;
    // Counted before blank and comment lines are skipped, so error messages give the line number
    // an editor shows.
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
    // Equal times are allowed. Frame and pass lines go through this check as well, so they share
    // one time order with the events.
    if (event.timeMs < previousTime) {
      return Fail(name, lineNumber, "time " + std::to_string(event.timeMs) +
                                        " is before the previous line's " +
                                        std::to_string(previousTime));
    }
    previousTime = event.timeMs;
    if (words.size() < 2) return Fail(name, lineNumber, "no event after the time");
    if (IsMarker(words[1])) {
      if (const std::optional<std::string> fault = ReadMarker(words, frameSteps, pass)) {
        return Fail(name, lineNumber, *fault);
      }
      continue;
    }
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
    // For the lines "0 frame 16", "16 pass 1", "16 keydown 30" the key event gets frame 1 and pass
    // 1. It becomes due once one step has been taken, the clock is at 16 or later and the input is
    // looked at with pass 1 or higher.
    event.frame = static_cast<uint32_t>(frameSteps.size());
    event.pass = pass;
    events.push_back(event);
  }
  events_ = std::move(events);
  frameSteps_ = std::move(frameSteps);
  return true;
}

std::string_view InputScript::WithoutCutLine(std::string_view text, std::string_view name) {
  notice_.clear();
  // The recorder writes whole lines, so only a killed run leaves one without its end.
  if (!text.starts_with(kRecordingFirstLine) || text.ends_with('\n')) return text;
  notice_ = "InputScript: " + std::string(name) + " line " + std::to_string(std::ranges::count(text, '\n') + 1) +
            ": cut short, left out";
  t4kLogPrint("%s\n", notice_.c_str());
  // Keeps everything through the last line feed. If there is none, rfind gives npos, adding 1
  // wraps to 0, and the result is empty.
  return text.substr(0, text.rfind('\n') + 1);
}

size_t InputScript::PushDueEvents(uint32_t nowMs) {
  // Passes only order a recording's events within its frames; here time alone decides.
  return TakeDueEvents(nowMs, std::numeric_limits<uint32_t>::max(), [](const SDL_Event& event) {
    // SDL_PushEvent wants a pointer to a non-const event, hence the copy. It returns 0 when an
    // event filter drops the event, which counts as taken here; only a negative result makes the
    // event wait.
    SDL_Event copy = event;
    return SDL_PushEvent(&copy) >= 0;
  });
}

size_t InputScript::TakeDueEvents(uint32_t nowMs, uint32_t pass, const SdlEventSink& sink) {
  int cursorX = 0;
  int cursorY = 0;
  // Read once per call and then followed locally, so that several moves in one call each measure
  // travel from the move before, whether or not the sink has moved the real cursor yet.
  SystemCursor().Position(cursorX, cursorY);
  size_t taken = 0;
  while (next_ < events_.size()) {
    const ScriptEvent& scripted = events_[next_];
    // Once the clock has stepped beyond an event's frame, the event is overdue and goes out
    // whatever its time and pass. With framesTaken_ at 3, an event of frame 2 is taken at once,
    // while one of frame 4 waits.
    const bool framesPassed = scripted.frame < framesTaken_;
    const bool inItsFrame = scripted.frame == framesTaken_ && scripted.pass <= pass && scripted.timeMs <= nowMs;
    if (!framesPassed && !inItsFrame) break;
    // The held state changes with the event itself, as SDL's modifier state does.
    NoteHeld(scripted);
    const SDL_Event event = ToSdlEvent(scripted, cursorX, cursorY, {heldButtons_, heldShift_});
    // A refused event leaves next_ and the cursor unchanged and is built again on the next call.
    // NoteHeld then runs twice for it, which is harmless because setting or clearing the same bits
    // again changes nothing.
    if (!sink(event)) break;
    if (scripted.action == ScriptAction::MouseMove || scripted.action == ScriptAction::MouseMotion) {
      cursorX = scripted.x;
      cursorY = scripted.y;
    }
    ++next_;
    ++taken;
  }
  return taken;
}

std::optional<uint32_t> InputScript::TakeFrameStep() {
  if (framesTaken_ >= frameSteps_.size()) return std::nullopt;
  // Besides handing out the step, the increment lets the events behind this frame line become due.
  // A script without frame lines never gets here, so its events all stay in frame 0.
  const uint32_t step = frameSteps_[framesTaken_++];
  // Holds only when the last step is taken, so the message is logged once per replay; later calls
  // return above.
  if (framesTaken_ == frameSteps_.size()) {
    t4kLogPrint("InputScript: all %zu frames replayed; the clock goes on by itself\n", frameSteps_.size());
  }
  return step;
}

void InputScript::NoteHeld(const ScriptEvent& event) {
  // SDL_BUTTON turns button number n into bit n - 1, so left (1), middle (2) and right (3) give 1,
  // 2 and 4. For other events the mask comes from the default button and goes unused.
  const uint32_t mask = SDL_BUTTON(SdlButton(event.button));
  if (event.action == ScriptAction::MouseDown) heldButtons_ |= mask;
  if (event.action == ScriptAction::MouseUp) heldButtons_ &= ~mask;
  const uint16_t shift = ShiftBit(event.scanCode);
  // KeyRepeat changes nothing, as the key is already held from its keydown.
  if (event.action == ScriptAction::KeyDown) heldShift_ |= shift;
  if (event.action == ScriptAction::KeyUp) heldShift_ &= static_cast<uint16_t>(~shift);
}

// Writes the form Parse reads, for example "120 mousemotion 0 50 -7 3". The frame and pass fields
// are left out, because InputRecorder writes those as lines of their own.
std::string FormatScriptEvent(const ScriptEvent& event) {
  std::string line = std::to_string(event.timeMs);
  line += ' ';
  line += ActionWord(event.action);
  const auto add = [&line](const auto& value) {
    line += ' ';
    line += std::to_string(value);
  };
  switch (event.action) {
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp:
    case ScriptAction::KeyRepeat:
      add(static_cast<unsigned>(event.scanCode));
      break;
    case ScriptAction::MouseMove:
      add(event.x);
      add(event.y);
      break;
    case ScriptAction::MouseMotion:
      for (const int32_t value : {event.x, event.y, event.dx, event.dy}) add(value);
      break;
    case ScriptAction::MouseWheel:
      add(event.notches);
      break;
    case ScriptAction::MouseDown:
    case ScriptAction::MouseUp:
      line += ' ';
      line += ButtonWord(event.button);
      break;
    default:
      break;
  }
  return line;
}

bool InputScript::Fail(std::string_view name, size_t lineNumber, const std::string& fault) {
  // The result is always false, so Parse can report a fault and leave in one return statement.
  error_ = "InputScript: " + std::string(name) + " line " + std::to_string(lineNumber) + ": " + fault;
  t4kLogPrint("%s\n", error_.c_str());
  return false;
}

}  // namespace platform
