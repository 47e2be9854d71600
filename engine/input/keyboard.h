#pragma once
// The game's keyboard: which keys are held, and a "pressed" latch per key that a key
// going down sets (and auto-repeat sets again while the key stays down) and that reading
// clears. Every query polls the buffered keyboard source first, so auto-repeat runs on
// the game clock as fast as the game asks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/platform/keyboard_source.h"

class t4kKeyboard {
public:
  // Scan codes run from 0 to 255.
  static constexpr int kKeyCount = 256;
  // Most buffered events one poll takes; the rest wait for the next poll.
  static constexpr size_t kEventsPerPoll = 99;
  // The first repeat comes this long after the press...
  static constexpr uint32_t kRepeatDelayMs = 200;
  // ...and the next ones this far apart.
  static constexpr uint32_t kRepeatIntervalMs = 100;

  // Opens the keyboard source with an empty buffer and no keys held. 1 on success (also
  // when already open), 0 when the source cannot start.
  int Init();

  // Closes the keyboard source; every query returns 0 until the next Init.
  void Release();

  // Takes the buffered key events into the held keys and latches, then runs the
  // auto-repeat of the most recent key still held. 0 when not open.
  int Poll();

  // Polls, then 1 while the key is held.
  int IsKeyDown(int key);

  // Polls, then 1 (clearing the latch) when the key went down or repeated since the
  // latch was last cleared.
  int WasKeyPressed(int key);

  // Clears every pressed latch without polling; a held key latches again at its next
  // repeat.
  void ClearPressed();

  // Throws away every buffered event and forgets held keys, latches and repeat. 0 when
  // not open.
  int Flush();

private:
  // One key going down or up.
  void TakeEvent(const platform::KeyEvent& event, uint32_t nowMs);

  // True when key is a scan code.
  static bool IsScanCode(int key) { return key >= 0 && key < kKeyCount; }

  std::unique_ptr<platform::KeyboardSource> device_;
  int32_t initialised_ = 0;
  std::array<int32_t, kKeyCount> keyDown_{};
  std::array<int32_t, kKeyCount> keyPressed_{};
  int32_t repeatKey_ = -1;  // the most recent key down and still held; -1 for none
  uint32_t repeatTime_ = 0;  // clock time after which repeatKey_ repeats
};

// The program's keyboard.
t4kKeyboard& GameKeyboard();
