/*
 * Turns buffered key events into held states and pressed latches. Both queries poll first, and
 * Poll applies the events in order before it checks the auto-repeat, so a key released in the same
 * batch doesn't repeat. Init must succeed before the queries report anything.
 */
#include "engine/input/keyboard.h"

#include "engine/platform/clock.h"

int t4kKeyboard::Init() {
  if (initialised_ != 0) return 1;
  auto device = std::make_unique<platform::KeyboardSource>();
  if (!device->Started()) return 0;
  device_ = std::move(device);
  // Set before Flush, which does nothing while this is 0.
  initialised_ = 1;
  Flush();
  return 1;
}

void t4kKeyboard::Release() {
  if (initialised_ == 0) return;
  device_.reset();
  initialised_ = 0;
}

int t4kKeyboard::Poll() {
  if (initialised_ == 0) return 0;
  std::array<platform::KeyEvent, kEventsPerPoll> events;
  const size_t count = device_->Read(events);
  const uint32_t now = platform::TickCount();
  for (size_t i = 0; i < count; ++i) TakeEvent(events[i], now);
  // At most one repeat per poll, timed from that poll: a press taken at 1000 repeats at the first
  // poll after 1200, and if that is 1216, next after 1316.
  if (repeatKey_ != -1 && now > repeatTime_) {
    keyPressed_[static_cast<size_t>(repeatKey_)] = 1;
    repeatTime_ = now + kRepeatIntervalMs;
  }
  return 1;
}

void t4kKeyboard::TakeEvent(const platform::KeyEvent& event, uint32_t nowMs) {
  const int key = event.scanCode;
  if (event.down) {
    keyDown_[key] = 1;
    keyPressed_[key] = 1;
    repeatKey_ = key;
    repeatTime_ = nowMs + kRepeatDelayMs;
    return;
  }
  keyDown_[key] = 0;
  // Letting go of another key leaves the repeat running; an older key still held doesn't take it
  // over.
  if (key == repeatKey_) repeatKey_ = -1;
}

int t4kKeyboard::IsKeyDown(int key) {
  if (initialised_ == 0) return 0;
  Poll();
  return IsScanCode(key) ? keyDown_[static_cast<size_t>(key)] : 0;
}

int t4kKeyboard::WasKeyPressed(int key) {
  if (initialised_ == 0) return 0;
  Poll();
  if (!IsScanCode(key) || keyPressed_[static_cast<size_t>(key)] == 0) return 0;
  keyPressed_[static_cast<size_t>(key)] = 0;
  return 1;
}

void t4kKeyboard::ClearPressed() { keyPressed_.fill(0); }

int t4kKeyboard::Flush() {
  if (initialised_ == 0) return 0;
  device_->Discard();
  keyDown_.fill(0);
  keyPressed_.fill(0);
  // With the held keys forgotten nothing may go on repeating: the key-up that would
  // have stopped it may be among the discarded events.
  repeatKey_ = -1;
  return 1;
}

t4kKeyboard& GameKeyboard() {
  static t4kKeyboard keyboard;
  return keyboard;
}
