#pragma once
// The game's one millisecond clock. In real mode it is monotonic wall time since
// start-up; in fixed-step mode every presented frame advances it by exactly the step,
// so the same inputs give the same race however fast the machine is. While the game is
// inactive nothing is presented, so each of its pump passes advances a stepped clock by
// one step instead: scripted input and the frame limit go on.
//
// Two more ways of stepping serve recording and replaying a run. The frame clock reads
// real time once per presented frame (at the first reading after the frame), so the
// clock stands still within a frame and every step can be written down; a step source
// (a replayed recording) gives each presented frame's step instead. Whatever moves the
// clock at a presented frame is one step, and a step observer hears of each.

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// Milliseconds of clock time since the clock started.
uint32_t TickCount();

// Switches to the fixed-step virtual clock (stepMs > 0) or back to real time (0).
// The clock restarts at 0 either way, as a plain clock (no frame clock).
void SetFixedStep(uint32_t stepMs);

// The fixed step in milliseconds, 0 in real mode.
uint32_t FixedStep();

// Switches real time to being read once per presented frame (on) or at every reading (off).
// The clock restarts at 0. The fixed step, while set, still decides each step.
void SetFrameClock(bool on);

// Gives the step of a presented frame; nothing when it has no more steps (the clock then
// steps as it would without it).
using StepSource = std::function<std::optional<uint32_t>()>;
// Hears of every step: the clock time before it and the milliseconds it moved.
using StepObserver = std::function<void(uint32_t fromMs, uint32_t stepMs)>;

// Installs the step source; an empty one removes it. While one is installed the clock
// only moves by steps.
void SetStepSource(StepSource source);

// Installs the step observer; an empty one removes it.
void SetStepObserver(StepObserver observer);

// Called by the GPU device once per presented frame: advances the virtual clock.
void OnFramePresented();

// One step of the clock that no presented frame makes (pumping that stands in for a
// frame), taken, told and replayed exactly as a presented frame's.
void StepClock();

// Number of frames presented since the clock started.
uint64_t PresentedFrames();

// Number of steps the clock has taken since the program started (one per presented frame
// and one per StepClock); restarting the clock does not restart the count.
uint64_t ClockSteps();

// Called once per pump pass in which nothing is drawn (the game is inactive): a stepped
// clock takes one step as a presented frame would. Real time goes on by itself: on the
// plain real clock nothing changes.
void OnFrameSkipped();

// Number of steps the virtual clock took without a presented frame since it started;
// always 0 in real mode.
uint64_t SkippedFrames();

}  // namespace platform
