#pragma once
// Replayed input for headless runs (--script FILE). Each line is "MS EVENT ARGS": at MS
// milliseconds of clock time after start-up the event enters SDL's event queue as the
// matching SDL event, and from there takes the same path as the player's own input.
//
//   keydown CODE, keyup CODE         a key by its scan code (decimal)
//   mousemove X Y                    the cursor to (X, Y) in game pixels
//   mousedown B, mouseup B           B is left, right or middle
//   padaxis AXIS V                   a gamepad axis (SDL's names: leftx, lefty, rightx,
//                                    righty, lefttrigger, righttrigger) to V, -32768..32767
//   paddown P, padup P               a gamepad button (SDL's names: a, b, x, y, back,
//                                    start, dpup, dpdown, dpleft, dpright, ...)
//   deactivate, activate             the window loses or gains the focus
//   quit                             the program is asked to end
//
// "#" starts a comment; blank lines are skipped; event and button names may be written
// in any letter case. Times must not go backwards from one line to the next.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/mouse_source.h"

namespace platform {

enum class ScriptAction : uint8_t {
  KeyDown,
  KeyUp,
  MouseMove,
  MouseDown,
  MouseUp,
  PadAxis,
  PadDown,
  PadUp,
  Deactivate,
  Activate,
  Quit,
};

// One line of a script.
struct ScriptEvent {
  uint32_t timeMs = 0;
  ScriptAction action = ScriptAction::Quit;
  uint8_t scanCode = 0;                    // KeyDown, KeyUp
  int32_t x = 0;                           // MouseMove
  int32_t y = 0;
  MouseButton button = MouseButton::Left;  // MouseDown, MouseUp
  uint8_t padControl = 0;                  // PadAxis: SDL's axis; PadDown, PadUp: SDL's button
  int32_t padValue = 0;                    // PadAxis: -32768 to 32767
};

class InputScript {
public:
  // Reads a script file. On a bad line nothing is kept, Error() names the file, the line
  // and the fault, the log gets the same text, and the result is false.
  bool Load(std::string_view path);

  // Why the last Load failed; empty after a success.
  const std::string& Error() const { return error_; }

  // The events read, in order.
  std::span<const ScriptEvent> Events() const { return events_; }

  // Pushes into SDL's event queue every event due at nowMs (time <= nowMs) that has not
  // been pushed yet. Returns how many went in; an event SDL refuses (its queue full or
  // not running) waits for the next call.
  size_t PushDueEvents(uint32_t nowMs);

  // True when every event has been pushed.
  bool Finished() const { return next_ >= events_.size(); }

private:
  // Reads script text; name stands for its origin in error messages.
  bool Parse(std::string_view text, std::string_view name);

  // Records a failure of line lineNumber of name and returns false.
  bool Fail(std::string_view name, size_t lineNumber, const std::string& fault);

  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  uint32_t heldButtons_ = 0;  // SDL's button mask of the buttons the script holds down
  std::string error_;
};

}  // namespace platform
