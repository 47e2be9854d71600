#include "game/objects/frame_clock.h"

#include <cstdint>

#include "engine/platform/clock.h"

float WorldScale = 10.0f;

namespace {

uint32_t frameStart = 0;
float frameSeconds = 1.0f;

}  // namespace

void FrameBegin() { frameStart = platform::TickCount(); }

void FrameEnd() {
  // Unsigned difference of whole milliseconds: exact however long the game has run, and
  // right across the clock's wrap.
  const uint32_t elapsedMs = platform::TickCount() - frameStart;
  frameSeconds = static_cast<float>(elapsedMs) * 0.001f;
}

float FrameSeconds() { return frameSeconds; }
