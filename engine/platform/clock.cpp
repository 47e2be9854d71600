#include "engine/platform/clock.h"

#include <chrono>
#include <utility>

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct ClockState {
  SteadyClock::time_point start = SteadyClock::now();
  uint32_t fixedStepMs = 0;
  bool frameClock = false;
  uint64_t virtualMs = 0;
  uint64_t presentedFrames = 0;
  uint64_t skippedFrames = 0;
  // Frame clock: real time up to here has been counted; a step waits for its reading.
  SteadyClock::time_point counted = start;
  bool readingDue = false;
};

// What the clock is told from outside, and its steps; restarting the clock keeps them.
struct ClockHooks {
  StepSource source;
  StepObserver observer;
  uint64_t steps = 0;
};

ClockState& State() {
  static ClockState state;
  return state;
}

ClockHooks& Hooks() {
  static ClockHooks hooks;
  return hooks;
}

// True while the clock moves only by steps.
bool Stepped(const ClockState& state) {
  return state.fixedStepMs != 0 || state.frameClock || Hooks().source;
}

// Moves the clock by a step and tells the observer.
void Advance(ClockState& state, uint32_t stepMs) {
  const auto from = static_cast<uint32_t>(state.virtualMs);
  state.virtualMs += stepMs;
  if (Hooks().observer) Hooks().observer(from, stepMs);
}

// The frame clock's waiting step: the whole milliseconds of real time since the last one
// (the part of a millisecond left over counts towards the next).
void TakeRealStep(ClockState& state) {
  state.readingDue = false;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - state.counted);
  state.counted += elapsed;
  Advance(state, static_cast<uint32_t>(elapsed.count()));
}

}  // namespace

uint32_t TickCount() {
  ClockState& state = State();
  if (state.readingDue) TakeRealStep(state);
  if (Stepped(state)) return static_cast<uint32_t>(state.virtualMs);
  const auto elapsed = SteadyClock::now() - state.start;
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SetFixedStep(uint32_t stepMs) {
  ClockState& state = State();
  // A fresh state takes a new start time and also zeroes the frame count.
  state = ClockState{};
  state.fixedStepMs = stepMs;
}

uint32_t FixedStep() { return State().fixedStepMs; }

void SetFrameClock(bool on) {
  ClockState& state = State();
  const uint32_t stepMs = state.fixedStepMs;
  state = ClockState{};
  state.fixedStepMs = stepMs;
  state.frameClock = on;
}

void SetStepSource(StepSource source) { Hooks().source = std::move(source); }

void SetStepObserver(StepObserver observer) { Hooks().observer = std::move(observer); }

void OnFramePresented() {
  ++State().presentedFrames;
  StepClock();
}

void StepClock() {
  ClockState& state = State();
  ++Hooks().steps;
  // A frame clock step nothing has read yet ends here, with the time up to now.
  if (state.readingDue) TakeRealStep(state);
  if (Hooks().source) {
    if (const std::optional<uint32_t> stepMs = Hooks().source()) {
      Advance(state, *stepMs);
      // Real time after the replayed steps is counted from the last of them.
      state.counted = SteadyClock::now();
      return;
    }
  }
  if (state.fixedStepMs != 0) {
    Advance(state, state.fixedStepMs);
  } else if (state.frameClock || Hooks().source) {
    state.readingDue = true;
  }
}

uint64_t PresentedFrames() { return State().presentedFrames; }

uint64_t ClockSteps() { return Hooks().steps; }

void OnFrameSkipped() {
  ClockState& state = State();
  // On the plain real clock time goes on by itself; every stepped clock takes a step, so
  // a recording writes it down and a replay takes the recorded one.
  if (!Stepped(state)) return;
  ++state.skippedFrames;
  StepClock();
}

uint64_t SkippedFrames() { return State().skippedFrames; }

}  // namespace platform
