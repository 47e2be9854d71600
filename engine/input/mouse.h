#pragma once
// The game's mouse: movement and wheel as differences of the device's absolute axes
// between queries, the held buttons as bits, and the system cursor for pointing in
// menus. The device exists between Acquire and Release; the program releases it while
// it is in the background and acquires it again on return.

#include <cstdint>
#include <memory>

#include "engine/platform/mouse_source.h"
#include "engine/platform/window.h"

class t4kMouse {
public:
  // Button bits of GetButtons.
  static constexpr int kLeftButton = 0x1;
  static constexpr int kRightButton = 0x2;
  static constexpr int kMiddleButton = 0x8;

  // The game window that Acquire confines the cursor to and the cursor calls work in.
  // It must outlive the mouse's use of it; null forgets it.
  void SetWindow(const platform::Window* window) { window_ = window; }

  // Creates the device if there is none and sets it up, starts movement and wheel from
  // here, confines the cursor to the game window and hides it (one step of the show
  // counter). 0 when the device cannot be created.
  int Acquire();

  // Frees the cursor, closes the device and shows the cursor (one step of the counter).
  // Movement and buttons read 0 until the next Acquire.
  void Release();

  // Movement of the axes since the last movement query; 0, 0 unless acquired.
  void GetMovement(int& dx, int& dy);

  // Wheel movement since the last wheel query (120 a notch); 0 unless acquired.
  void GetWheel(int& dz);

  // The held buttons: kLeftButton, kRightButton, kMiddleButton; 0 unless acquired.
  int GetButtons();

  // The cursor position in window pixels, after every event so far.
  void GetCursorPos(int& x, int& y) const;

  // Moves the cursor to (x, y) in the game window's pixels.
  void SetCursorPos(int x, int y);

  // Confines the cursor to the window, moves it to the window's top-left corner and
  // remembers the window's rectangle.
  void ClipToWindow(const platform::Window& window);

  // The rectangle the cursor was last confined to, in screen pixels.
  const platform::PixelRect& ClipRect() const { return clipRect_; }

private:
  // Acquires the device again when it was lost; false when that fails.
  bool SetUpDevice();

  // Reads the device into state_, setting it up again once if it was lost.
  bool ReadState();

  const platform::Window* window_ = nullptr;
  std::unique_ptr<platform::MouseSource> device_;
  int32_t acquired_ = 0;
  platform::MouseState state_;
  int32_t lastX_ = 0;
  int32_t lastY_ = 0;
  int32_t lastWheel_ = 0;
  platform::PixelRect clipRect_;
};

// The program's mouse.
t4kMouse& GameMouse();
