/*
 * Turns absolute device readings into differences: each movement or wheel query reads the device
 * afresh into the shared state_, subtracts its own last value and stores the new one. Movement and
 * wheel keep separate last values, so asking for one does not use up the other's change. Acquire
 * must succeed before the device queries give anything but 0, and Release ends that; the cursor
 * calls work without the device.
 */
#include "engine/input/mouse.h"

#include "engine/platform/message_queue.h"

int t4kMouse::Acquire() {
  if (!device_) {
    auto device = std::make_unique<platform::MouseSource>();
    if (!device->Started()) return 0;
    device_ = std::move(device);
  }
  if (acquired_ == 0) {
    SetUpDevice();
    acquired_ = 1;
  }
  // The results are thrown away: these calls bring lastX_, lastY_ and lastWheel_ up to the present
  // reading, so the first real query does not report travel from before.
  int dx = 0, dy = 0, dz = 0;
  GetMovement(dx, dy);
  GetWheel(dz);
  if (window_ != nullptr) ClipToWindow(*window_);
  platform::SystemCursor().Show(false);
  return 1;
}

void t4kMouse::Release() {
  platform::SystemCursor().Free();
  if (acquired_ != 0) {
    // acquired_ is set only once device_ exists, so the pointer needs no test here.
    device_->Unacquire();
    acquired_ = 0;
  }
  device_.reset();
  platform::SystemCursor().Show(true);
}

bool t4kMouse::SetUpDevice() { return device_ != nullptr && device_->Acquire(); }

bool t4kMouse::ReadState() {
  if (device_ == nullptr) return false;
  if (device_->Read(state_)) return true;
  return SetUpDevice() && device_->Read(state_);
}

void t4kMouse::GetMovement(int& dx, int& dy) {
  dx = 0;
  dy = 0;
  if (acquired_ == 0 || !ReadState()) return;
  dx = platform::AxisDifference(state_.x, lastX_);
  dy = platform::AxisDifference(state_.y, lastY_);
  lastX_ = state_.x;
  lastY_ = state_.y;
}

void t4kMouse::GetWheel(int& dz) {
  dz = 0;
  if (acquired_ == 0 || !ReadState()) return;
  dz = platform::AxisDifference(state_.wheel, lastWheel_);
  lastWheel_ = state_.wheel;
}

int t4kMouse::GetButtons() {
  if (acquired_ == 0 || !ReadState()) return 0;
  using platform::MouseButton;
  const auto held = [&](MouseButton button) { return state_.buttons[static_cast<size_t>(button)] != 0; };
  int bits = 0;
  if (held(MouseButton::Left)) bits |= kLeftButton;
  if (held(MouseButton::Right)) bits |= kRightButton;
  if (held(MouseButton::Middle)) bits |= kMiddleButton;
  return bits;
}

void t4kMouse::GetCursorPos(int& x, int& y) const {
  platform::PumpEvents();
  platform::SystemCursor().Position(x, y);
}

void t4kMouse::SetCursorPos(int x, int y) {
  if (window_ != nullptr) platform::SystemCursor().Warp(*window_, x, y);
}

void t4kMouse::ClipToWindow(const platform::Window& window) {
  platform::SystemCursor().Confine(window);
  platform::SystemCursor().Warp(window, 0, 0);
  clipRect_ = window.Bounds();
}

t4kMouse& GameMouse() {
  static t4kMouse mouse;
  return mouse;
}
