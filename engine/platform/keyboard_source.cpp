/*
 * Buffers key events in a ring for each source. The event pump calls Deliver, which appends to
 * every listed source; Read and Discard run that pump first, so they also cover events that were
 * still pending.
 */
#include "engine/platform/keyboard_source.h"

#include <SDL.h>

#include <algorithm>

#include "engine/platform/live_sources.h"
#include "engine/platform/message_queue.h"

namespace platform {

KeyboardSource::KeyboardSource() : started_(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
  if (started_) LiveSources<KeyboardSource>::Add(this);
}

KeyboardSource::~KeyboardSource() {
  if (!started_) return;
  LiveSources<KeyboardSource>::Remove(this);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

size_t KeyboardSource::Read(std::span<KeyEvent> out) {
  PumpEvents();
  const size_t taken = std::min(out.size(), count_);
  // With first_ 98 and count_ 5, a full read copies slots 98, 99, 0, 1 and 2, and leaves first_ at
  // 3.
  for (size_t i = 0; i < taken; ++i) out[i] = buffer_[(first_ + i) % kBufferSize];
  first_ = (first_ + taken) % kBufferSize;
  count_ -= taken;
  return taken;
}

void KeyboardSource::Discard() {
  PumpEvents();
  first_ = 0;
  count_ = 0;
}

void KeyboardSource::Deliver(const KeyEvent& event) {
  for (KeyboardSource* source : LiveSources<KeyboardSource>::All()) source->Append(event);
}

void KeyboardSource::Append(const KeyEvent& event) {
  if (count_ == kBufferSize) {
    first_ = (first_ + 1) % kBufferSize;
    --count_;
    ++dropped_;
  }
  buffer_[(first_ + count_) % kBufferSize] = event;
  ++count_;
}

}  // namespace platform
