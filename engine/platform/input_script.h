#pragma once
// Replayed input for headless runs (--script FILE). Each line is "MS EVENT ARGS": at MS
// milliseconds of clock time after start-up the event enters SDL's event queue as the
// matching SDL event, and from there takes the same path as the player's own input.
//
//   keydown CODE, keyup CODE         a key by its scan code (decimal)
//   keyrepeat CODE                   the system's typematic repeat of a held key
//   mousemove X Y                    the cursor to (X, Y) in window pixels
//   mousemotion X Y DX DY            the same, with the mouse's own travel (DX, DY) where
//                                    it differs from the cursor's (at a confined edge)
//   mousewheel N                     the wheel turned N notches (away from the player > 0)
//   mousedown B, mouseup B           B is left, right or middle
//   deactivate, activate             the window loses or gains the focus
//   quit                             the program is asked to end
//
// A recorded run (--record) adds two kinds of line that are not events:
//
//   frame STEP                       a presented frame moved the clock by STEP ms
//   pass N                           the events that follow, up to the next frame line,
//                                    were taken at the N-th look at the input since the
//                                    clock last stepped (0 is the first)
//
// A script with frame lines drives the clock: each presented frame takes the next step,
// and an event is not taken before the frames listed ahead of it have been presented.
//
// "#" starts a comment; blank lines are skipped; event and button names may be written
// in any letter case. Times must not go backwards from one line to the next. A recording
// (it starts with kRecordingFirstLine) that a killed run left with its last line cut
// short is read without that line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/mouse_source.h"

union SDL_Event;

namespace platform {

// The first line of every recording.
inline constexpr std::string_view kRecordingFirstLine = "# quellor recording";

enum class ScriptAction : uint8_t {
  KeyDown,
  KeyUp,
  KeyRepeat,
  MouseMove,
  MouseMotion,
  MouseWheel,
  MouseDown,
  MouseUp,
  Deactivate,
  Activate,
  Quit,
};

// One line of a script.
struct ScriptEvent {
  uint32_t timeMs = 0;
  ScriptAction action = ScriptAction::Quit;
  uint8_t scanCode = 0;                    // KeyDown, KeyUp, KeyRepeat
  int32_t x = 0;                           // MouseMove, MouseMotion
  int32_t y = 0;
  int32_t dx = 0;                          // MouseMotion: the mouse's own travel
  int32_t dy = 0;
  int32_t notches = 0;                     // MouseWheel
  MouseButton button = MouseButton::Left;  // MouseDown, MouseUp
  uint32_t frame = 0;  // frame lines ahead of the event in the script
  uint32_t pass = 0;   // the look at the input since the last frame it is taken at
};

// The script line of an event, without its line end ("120 keydown 200").
std::string FormatScriptEvent(const ScriptEvent& event);

// Hands an SDL event on; false when it could not be taken (it is offered again later).
using SdlEventSink = std::function<bool(const ::SDL_Event&)>;

class InputScript {
public:
  // Reads a script file. On a bad line nothing is kept, Error() names the file, the line
  // and the fault, the log gets the same text, and the result is false.
  bool Load(std::string_view path);

  // Why the last Load failed; empty after a success.
  const std::string& Error() const { return error_; }

  // What the last Load left out (a recording's last line cut short); empty when nothing.
  const std::string& Notice() const { return notice_; }

  // The events read, in order.
  std::span<const ScriptEvent> Events() const { return events_; }

  // The steps of the frame lines, in order.
  std::span<const uint32_t> FrameSteps() const { return frameSteps_; }

  // Pushes into SDL's event queue every event due at nowMs (time <= nowMs) that has not
  // been pushed yet. Returns how many went in; an event SDL refuses (its queue full or
  // not running) waits for the next call.
  size_t PushDueEvents(uint32_t nowMs);

  // Hands sink, as SDL events, every event due at nowMs on the pass-th look at the input
  // since the clock last stepped: its time has come and so have the frames ahead of it
  // (at their pass). Returns how many were taken; one the sink refuses waits.
  size_t TakeDueEvents(uint32_t nowMs, uint32_t pass, const SdlEventSink& sink);

  // The next frame line's step, used up; nothing when none is left.
  std::optional<uint32_t> TakeFrameStep();

  // True when every event has been pushed.
  bool Finished() const { return next_ >= events_.size(); }

private:
  // Reads script text; name stands for its origin in error messages.
  bool Parse(std::string_view text, std::string_view name);

  // A recording's text without a last line a killed run left cut short (noted in
  // Notice()); any other text as it is.
  std::string_view WithoutCutLine(std::string_view text, std::string_view name);

  // Records a failure of line lineNumber of name and returns false.
  bool Fail(std::string_view name, size_t lineNumber, const std::string& fault);

  // Keeps track of the buttons and shift keys the event leaves held.
  void NoteHeld(const ScriptEvent& event);

  std::vector<ScriptEvent> events_;
  std::vector<uint32_t> frameSteps_;
  size_t next_ = 0;
  size_t framesTaken_ = 0;
  uint32_t heldButtons_ = 0;  // SDL's button mask of the buttons the script holds down
  uint16_t heldShift_ = 0;    // SDL's modifier bits of the shift keys the script holds down
  std::string error_;
  std::string notice_;
};

}  // namespace platform
