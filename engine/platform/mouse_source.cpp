/*
 * Turns the pump's mouse events into axis and button state for each source, and keeps the one
 * cursor's position, grab and show count. Read pumps first, which can itself clear acquired_
 * through DeliverFocusLost, so the flag is tested only afterwards. Warp, OnMotion and
 * OnEventsDrained share the pending warp, so that a motion the program caused stays off the axes.
 */
#include "engine/platform/mouse_source.h"

#include <SDL.h>

#include "engine/platform/live_sources.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/window.h"

namespace platform {

MouseSource::MouseSource() : started_(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
  if (started_) LiveSources<MouseSource>::Add(this);
}

MouseSource::~MouseSource() {
  if (!started_) return;
  LiveSources<MouseSource>::Remove(this);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool MouseSource::Acquire() {
  // The axes keep their old totals here, so a caller measures movement from a fresh reading.
  acquired_ = started_;
  return acquired_;
}

void MouseSource::Unacquire() { acquired_ = false; }

bool MouseSource::Read(MouseState& out) {
  PumpEvents();
  if (!acquired_) return false;
  out = state_;
  return true;
}

void MouseSource::DeliverMotion(int32_t dx, int32_t dy) {
  for (MouseSource* source : LiveSources<MouseSource>::All()) {
    if (!source->acquired_) continue;
    source->state_.x = AxisAdd(source->state_.x, dx);
    source->state_.y = AxisAdd(source->state_.y, dy);
  }
}

void MouseSource::DeliverWheel(int32_t notches) {
  for (MouseSource* source : LiveSources<MouseSource>::All()) {
    if (source->acquired_) source->state_.wheel = AxisAdd(source->state_.wheel, WheelTravel(notches));
  }
}

void MouseSource::DeliverButton(MouseButton button, bool down) {
  for (MouseSource* source : LiveSources<MouseSource>::All()) {
    // Unlike the axes, buttons are tracked while unacquired too, so a release delivered then still
    // clears its entry.
    source->state_.buttons[static_cast<size_t>(button)] = down ? 1 : 0;
  }
}

void MouseSource::DeliverFocusLost() {
  for (MouseSource* source : LiveSources<MouseSource>::All()) source->acquired_ = false;
}

void Cursor::Position(int& x, int& y) const {
  x = x_;
  y = y_;
}

void Cursor::Warp(const Window& window, int x, int y) {
  x_ = x;
  y_ = y;
  if (window.Handle() == nullptr) return;
  warpPending_ = true;
  warpX_ = x;
  warpY_ = y;
  SDL_WarpMouseInWindow(window.Handle(), x, y);
}

void Cursor::Confine(const Window& window) {
  if (window.Handle() == nullptr) return;
  // Drops an earlier grab first, since only one window id is remembered.
  Free();
  // A replay has no use for the live pointer, so it leaves it free to leave the window.
  if (!ScriptedInput()) SDL_SetWindowGrab(window.Handle(), SDL_TRUE);
  confinedWindowId_ = SDL_GetWindowID(window.Handle());
}

void Cursor::Free() {
  if (confinedWindowId_ == 0) return;
  // The window may be gone already; SDL let its grab go with it.
  if (SDL_Window* confined = SDL_GetWindowFromID(confinedWindowId_)) {
    SDL_SetWindowGrab(confined, SDL_FALSE);
  }
  confinedWindowId_ = 0;
}

int Cursor::Show(bool show) {
  // Two hides take the count from 0 to -2, so one show gives -1 and the cursor stays hidden, with
  // no call to SDL.
  const bool wasVisible = showCount_ >= 0;
  showCount_ += show ? 1 : -1;
  const bool visible = showCount_ >= 0;
  if (visible != wasVisible && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
  return showCount_;
}

bool Cursor::OnMotion(int x, int y) {
  x_ = x;
  y_ = y;
  // Only an exact hit on the warp target counts; another motion leaves the warp pending.
  const bool echo = warpPending_ && x == warpX_ && y == warpY_;
  if (echo) warpPending_ = false;
  return echo;
}

void Cursor::OnEventsDrained() { warpPending_ = false; }

Cursor& SystemCursor() {
  static Cursor cursor;
  return cursor;
}

}  // namespace platform
