#pragma once
// The keyboard as a buffered device: every key going down or up becomes one event with
// the game's scan code, kept in order in a buffer of fixed size until the game reads it.
// The event pump fills every live source as it takes SDL's events, so the game sees
// every key even when it only peeks at its messages.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// One key going down or up.
struct KeyEvent {
  uint8_t scanCode = 0;
  bool down = false;
  uint32_t timeMs = 0;  // clock time when the event was taken from SDL
};

class KeyboardSource {
public:
  // Events the buffer holds; when it is full the oldest event makes room for the new.
  static constexpr size_t kBufferSize = 100;

  // Brings up SDL's event subsystem and starts listening with an empty buffer.
  KeyboardSource();
  ~KeyboardSource();
  KeyboardSource(const KeyboardSource&) = delete;
  KeyboardSource& operator=(const KeyboardSource&) = delete;

  // False when SDL's event subsystem could not start: the device is unusable.
  bool Started() const { return started_; }

  // Takes in pending SDL events, then moves up to out.size() of the oldest buffered
  // events into out, in order. Returns how many were moved.
  size_t Read(std::span<KeyEvent> out);

  // Takes in pending SDL events and throws every buffered event away.
  void Discard();

  // Events lost to a full buffer since the source was made.
  uint32_t DroppedEvents() const { return dropped_; }

  // Event pump: appends the event to every live source.
  static void Deliver(const KeyEvent& event);

private:
  // Appends one event, dropping the oldest when the buffer is full.
  void Append(const KeyEvent& event);

  std::array<KeyEvent, kBufferSize> buffer_{};
  size_t first_ = 0;
  size_t count_ = 0;
  uint32_t dropped_ = 0;
  bool started_ = false;
};

}  // namespace platform
