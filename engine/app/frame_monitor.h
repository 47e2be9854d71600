#pragma once
// Watches the frames of the run: which frame loop is running, how long each presented
// frame took (for --bench), and when the run has had as many frames as --max-frames
// allows (presented ones, and the fixed-step clock's steps while the game is inactive).
// Every frame loop opens a FrameLoopScope under its name and calls Step once per frame,
// StepInactive once per inactive pass (the frame-loop message pumping does both).

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/app/frame_stats.h"

// Thrown by FrameMonitor::Step once the frame limit is reached; the entry point catches
// it, shuts down and ends the program with kExitFrameLimit.
struct FrameLimitReached {
  uint64_t presentedFrames = 0;
  uint64_t skippedFrames = 0;  // fixed-step clock steps taken while inactive
};

class FrameMonitor {
public:
  using Clock = std::chrono::steady_clock;

  // Ends the run after this many frames, presented or skipped while inactive; 0 for no limit.
  void SetFrameLimit(uint64_t maxFrames) { frameLimit_ = maxFrames; }

  // Starts or stops recording frame times.
  void SetStatsEnabled(bool enabled) { statsEnabled_ = enabled; }

  // Makes the named loop the running one; returns the loop it replaces.
  std::string EnterLoop(std::string_view loop);

  // Makes the given loop (from EnterLoop) the running one again.
  void LeaveLoop(std::string_view outerLoop);

  // Once per frame: records the frames presented since the last step against the running
  // loop, then throws FrameLimitReached when the limit has been reached.
  void Step();

  // Once per pass in which nothing is drawn (the game is inactive): as Step, and the time
  // spent waiting is no frame's own, so the next frame is timed from now.
  void StepInactive();

  // Records a one-off duration (a track load, a pass of a frame) under its own name
  // when statistics are on.
  void RecordDuration(std::string_view name, double ms) {
    if (statsEnabled_) stats_.Add(name, ms);
  }
  bool StatsEnabled() const { return statsEnabled_; }

  // The frame times recorded so far.
  const FrameStats& Stats() const { return stats_; }

private:
  // Starts timing the running loop's next frame from now.
  void RestartTiming();

  uint64_t frameLimit_ = 0;
  bool statsEnabled_ = false;
  std::string loop_;  // empty while no loop runs
  uint64_t presentedAtLastFrame_ = 0;
  Clock::time_point lastFrameTime_ = Clock::now();
  FrameStats stats_;
};

// The program's frame monitor.
FrameMonitor& TheFrameMonitor();

// A frame loop's lifetime: the loop is the running one while the scope lives.
class FrameLoopScope {
public:
  explicit FrameLoopScope(std::string_view loop) : outer_(TheFrameMonitor().EnterLoop(loop)) {}
  ~FrameLoopScope() { TheFrameMonitor().LeaveLoop(outer_); }
  FrameLoopScope(const FrameLoopScope&) = delete;
  FrameLoopScope& operator=(const FrameLoopScope&) = delete;

private:
  std::string outer_;
};
