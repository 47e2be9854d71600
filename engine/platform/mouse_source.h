#pragma once
// The mouse, in two parts as the game was designed against them. The mouse source is
// the input device: absolute axes that only ever accumulate relative motion and wheel
// turns, and the button states. The cursor is the system pointer: its position in window
// pixels, warping, confinement to the window, and a show/hide counter.

#include <array>
#include <cstdint>

namespace platform {

class Window;

// The buttons the game reads; the values index MouseState::buttons.
enum class MouseButton : uint8_t { Left = 0, Right = 1, Middle = 2 };

// One wheel notch on the wheel axis, as Windows counts it.
inline constexpr int32_t kWheelNotch = 120;

// The axes are 32-bit counters that wrap around, as a device register does; movement is
// the wrapped difference of two readings, which is right across a wrap.
constexpr int32_t AxisAdd(int32_t axis, int32_t delta) {
  return static_cast<int32_t>(static_cast<uint32_t>(axis) + static_cast<uint32_t>(delta));
}
constexpr int32_t AxisDifference(int32_t now, int32_t before) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(before));
}
// The wheel axis travel of a number of notches, wrapped like the axis.
constexpr int32_t WheelTravel(int32_t notches) {
  return static_cast<int32_t>(static_cast<uint32_t>(notches) * static_cast<uint32_t>(kWheelNotch));
}

// What the device reports: the axes since it was made, and which buttons are held.
struct MouseState {
  int32_t x = 0;
  int32_t y = 0;
  int32_t wheel = 0;
  std::array<uint8_t, 3> buttons{};  // 1 while held, by MouseButton
};

class MouseSource {
public:
  // Brings up SDL's event subsystem and starts listening, not yet acquired.
  MouseSource();
  ~MouseSource();
  MouseSource(const MouseSource&) = delete;
  MouseSource& operator=(const MouseSource&) = delete;

  // False when SDL's event subsystem could not start: the device is unusable.
  bool Started() const { return started_; }

  // Starts (or resumes) collecting movement. False only when the device is unusable.
  bool Acquire();

  // Stops collecting movement; reads fail until the next Acquire.
  void Unacquire();

  // True between Acquire and Unacquire or a loss of focus.
  bool IsAcquired() const { return acquired_; }

  // Takes in pending SDL events, then copies the state. False, with out untouched,
  // while not acquired.
  bool Read(MouseState& out);

  // Event pump: relative motion in pixels, added to the axes of acquired sources.
  static void DeliverMotion(int32_t dx, int32_t dy);
  // Event pump: wheel turns in notches (away from the player positive).
  static void DeliverWheel(int32_t notches);
  // Event pump: a button went down or up; every live source tracks it.
  static void DeliverButton(MouseButton button, bool down);
  // Event pump: the window lost the focus or was minimised; acquired sources are lost,
  // as a foreground device is.
  static void DeliverFocusLost();

private:
  MouseState state_;
  bool started_ = false;
  bool acquired_ = false;
};

// The system cursor. There is one (SystemCursor()); like the Windows cursor it lives for
// the whole program, whether or not a mouse source exists.
class Cursor {
public:
  // The cursor's position in window pixels, from the last motion or warp.
  void Position(int& x, int& y) const;

  // Moves the cursor to (x, y) in the window's pixels. The motion the move itself causes
  // does not reach the mouse sources' axes.
  void Warp(const Window& window, int x, int y);

  // Keeps the cursor inside the window until Free (in a replay of scripted input only
  // as far as IsConfined goes: the live pointer stays free).
  void Confine(const Window& window);

  // Lets the cursor leave the window it was confined to.
  void Free();

  // True while a confinement is in force.
  bool IsConfined() const { return confinedWindowId_ != 0; }

  // Adds one (show) or takes one (hide) from the display counter and returns the new
  // count. The cursor shows over the window only while the count is not negative.
  int Show(bool show);

  // The display counter; 0 at start.
  int ShowCount() const { return showCount_; }

  // Event pump: SDL reports the cursor at (x, y). True when this is the echo of the last
  // warp, which is not movement of the mouse.
  bool OnMotion(int x, int y);

  // Event pump: the SDL queue has been drained; a warp that made no echo by now made none.
  void OnEventsDrained();

private:
  int x_ = 0;
  int y_ = 0;
  int showCount_ = 0;
  uint32_t confinedWindowId_ = 0;
  bool warpPending_ = false;
  int warpX_ = 0;
  int warpY_ = 0;
};

// The program's one cursor.
Cursor& SystemCursor();

}  // namespace platform
