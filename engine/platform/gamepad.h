#pragma once
// Gamepads as the keyboard and mouse the game already reads. SDL's game controllers are
// opened as they are plugged in and closed as they go; what their sticks, triggers and
// buttons do is turned into the very key and mouse events a player's keyboard and mouse
// would give, so no game code learns a second input path. One mapping serves the race
// and the menus alike:
//
//   left stick, d-pad left/right   Left and Right (steer)
//   right trigger, left trigger    Up (accelerate), Down (brake, then reverse)
//   A (south)                      Space (hard brake) and the left mouse button (click)
//   B (east), Start                Escape (back, pause)
//   Back                           F1 (help)
//   left stick, d-pad              the mouse cursor moves
//
// Several pads act as one; a key held by more than one control is let go by the last.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

class GamepadMapper {
public:
  // How far a stick or trigger must move (of 32767) before it counts.
  static constexpr int kStickDeadZone = 8000;
  static constexpr int kKeyThreshold = 16000;
  static constexpr int kTriggerThreshold = 8000;
  // Game pixels a second the cursor moves with the stick fully over or a d-pad held.
  static constexpr double kCursorSpeed = 600.0;

  GamepadMapper() = default;
  ~GamepadMapper();
  GamepadMapper(const GamepadMapper&) = delete;
  GamepadMapper& operator=(const GamepadMapper&) = delete;

  // True for the controller events this takes.
  static bool IsGamepadEvent(const SDL_Event& event);

  // Takes one controller event: a pad plugged in (opened) or pulled out (closed, and
  // everything it held let go), an axis or a button; appends the key and mouse events it
  // stands for to out.
  void Take(const SDL_Event& event, std::vector<SDL_Event>& out);

  // Moves the cursor for the time since the last call, as far as the stick and d-pad say;
  // appends the motion to out. cursorX, cursorY are where the cursor is, in game pixels.
  void Tick(uint32_t nowMs, int cursorX, int cursorY, std::vector<SDL_Event>& out);

  // Lets go of every key and button held and closes every pad.
  void Reset(std::vector<SDL_Event>& out);

  // Pads open now.
  size_t OpenPads() const { return pads_.size(); }

private:
  // The keys the pad stands in for, each held by a set of controls.
  enum Key : uint8_t { KeyLeft, KeyRight, KeyUp, KeyDown, KeySpace, KeyEscape, KeyF1, KeyCount };
  // The controls that can hold a key.
  enum Control : uint8_t { StickLeft, StickRight, PadLeft, PadRight, TriggerRight, TriggerLeft, ButtonA, ButtonB,
                           ButtonStart, ButtonBack };

  // Holds or lets go of key for one control; a key event when the key changes.
  void Hold(Key key, Control control, bool held, std::vector<SDL_Event>& out);
  void TakeAxis(const SDL_ControllerAxisEvent& axis, std::vector<SDL_Event>& out);
  void TakeButton(const SDL_ControllerButtonEvent& button, std::vector<SDL_Event>& out);
  void Open(int deviceIndex);
  void Close(SDL_JoystickID instance, std::vector<SDL_Event>& out);
  // The click's button event at the cursor.
  void Click(bool down, std::vector<SDL_Event>& out) const;

  std::vector<SDL_GameController*> pads_;
  std::array<uint32_t, KeyCount> holders_{};  // the controls holding each key, one bit each
  int stickX_ = 0;
  int stickY_ = 0;
  std::array<bool, 4> dpad_{};  // up, down, left, right
  bool clickHeld_ = false;
  uint32_t lastTickMs_ = 0;
  bool ticked_ = false;
  double carryX_ = 0.0;  // cursor motion below a whole pixel, carried to the next tick
  double carryY_ = 0.0;
  int cursorX_ = 0;  // where the cursor was at the last tick, for a click's position
  int cursorY_ = 0;
};

// The program's one mapper, which the event pump feeds.
GamepadMapper& TheGamepads();

}  // namespace platform
