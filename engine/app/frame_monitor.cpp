/*
 * Turns the platform's running count of presented frames into frame times per loop, and ends the
 * run at the frame limit. Step works on the difference from the count and time kept at the last
 * recorded frame.
 */
#include "engine/app/frame_monitor.h"

#include "engine/platform/clock.h"

std::string FrameMonitor::EnterLoop(std::string_view loop) {
  // Copied before loop_ is overwritten; handing it back to LeaveLoop is what lets loops nest.
  std::string outer = loop_;
  loop_ = loop;
  RestartTiming();
  return outer;
}

void FrameMonitor::LeaveLoop(std::string_view outerLoop) {
  loop_ = outerLoop;
  RestartTiming();
}

void FrameMonitor::Step() {
  const uint64_t presented = platform::PresentedFrames();
  if (presented > presentedAtLastFrame_) {
    const Clock::time_point now = Clock::now();
    if (statsEnabled_ && !loop_.empty()) {
      // Frames presented together (without a step between them) share the time.
      const uint64_t frames = presented - presentedAtLastFrame_;
      // Three frames presented over 30 ms become three samples of 10 ms.
      const double elapsedMs = std::chrono::duration<double, std::milli>(now - lastFrameTime_).count();
      for (uint64_t frame = 0; frame < frames; ++frame) stats_.Add(loop_, elapsedMs / static_cast<double>(frames));
    }
    presentedAtLastFrame_ = presented;
    lastFrameTime_ = now;
  }
  const uint64_t skipped = platform::SkippedFrames();
  // Checked last, so the frame that reaches the limit is still recorded.
  if (frameLimit_ != 0 && presented + skipped >= frameLimit_) throw FrameLimitReached{presented, skipped};
}

void FrameMonitor::StepInactive() {
  // Comes before the restart, which would otherwise drop frames presented but not yet recorded.
  Step();
  RestartTiming();
}

void FrameMonitor::RestartTiming() {
  presentedAtLastFrame_ = platform::PresentedFrames();
  lastFrameTime_ = Clock::now();
}

FrameMonitor& TheFrameMonitor() {
  static FrameMonitor monitor;
  return monitor;
}
