#include "engine/platform/clock.h"

#include <chrono>

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct ClockState {
  SteadyClock::time_point start = SteadyClock::now();
  uint32_t fixedStepMs = 0;
  uint64_t virtualMs = 0;
  uint64_t presentedFrames = 0;
  uint64_t skippedFrames = 0;
};

ClockState& State() {
  static ClockState state;
  return state;
}

}  // namespace

uint32_t TickCount() {
  const ClockState& state = State();
  if (state.fixedStepMs != 0) return static_cast<uint32_t>(state.virtualMs);
  const auto elapsed = SteadyClock::now() - state.start;
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SetFixedStep(uint32_t stepMs) {
  ClockState& state = State();
  state = ClockState{};
  state.fixedStepMs = stepMs;
}

uint32_t FixedStep() { return State().fixedStepMs; }

void OnFramePresented() {
  ClockState& state = State();
  ++state.presentedFrames;
  state.virtualMs += state.fixedStepMs;
}

uint64_t PresentedFrames() { return State().presentedFrames; }

void OnFrameSkipped() {
  ClockState& state = State();
  if (state.fixedStepMs == 0) return;
  ++state.skippedFrames;
  state.virtualMs += state.fixedStepMs;
}

uint64_t SkippedFrames() { return State().skippedFrames; }

}  // namespace platform
