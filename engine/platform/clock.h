#pragma once
// The game's one millisecond clock. In real mode it is monotonic wall time since
// start-up; in fixed-step mode every presented frame advances it by exactly the step,
// so the same inputs give the same race however fast the machine is. While the game is
// inactive nothing is presented, so each of its pump passes advances it by one step
// instead: scripted input and the frame limit go on.

#include <cstdint>

namespace platform {

// Milliseconds of clock time since the clock started.
uint32_t TickCount();

// Switches to the fixed-step virtual clock (stepMs > 0) or back to real time (0).
// The clock restarts at 0 either way.
void SetFixedStep(uint32_t stepMs);

// The fixed step in milliseconds, 0 in real mode.
uint32_t FixedStep();

// Called by the GPU device once per presented frame: advances the virtual clock.
void OnFramePresented();

// Number of frames presented since the clock started.
uint64_t PresentedFrames();

// Called once per pump pass in which nothing is drawn (the game is inactive): advances
// the virtual clock by one step as a presented frame would. Real time goes on by itself:
// in real mode nothing changes.
void OnFrameSkipped();

// Number of steps the virtual clock took without a presented frame since it started;
// always 0 in real mode.
uint64_t SkippedFrames();

}  // namespace platform
