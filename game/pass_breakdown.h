#pragma once
// The breakdown of race frames for --bench with QUELLOR_BENCH_BREAKDOWN=1: the drawing of
// each pass (sky, terrain, each class of scene object, overlays, the copy to the screen,
// the HUD) is finished on the GPU before the next one starts, and each pass's time in a
// frame is recorded as the loop "pass <name>", and the main thread's own CPU time in it
// (the game's work and the driver's vertex work, clipping and binning, without the wait
// for the fill) as "pass cpu <name>". Finishing every pass makes the whole
// frame slower than a normal one: the figures compare passes, not frames.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GameObject;

class PassBreakdown {
public:
  // Turns the breakdown on when --bench runs and the environment asks for it.
  void Configure();
  bool On() const { return on_; }

  // Starts a frame's timing.
  void BeginFrame();
  // Ends the pass running since the last mark: its drawing is finished and its time added
  // to the frame's figure for name.
  void Mark(std::string_view name);
  // The same for one scene object's drawing, finished only when it issued a draw call.
  void MarkObject(std::string_view name);
  // Records the frame's figure of every pass.
  void EndFrame();

private:
  struct PassTime {
    std::string name;
    double ms = 0.0;
    double cpuMs = 0.0;  // of it, the calling thread's own CPU time
  };
  bool on_ = false;
  // Adds the time since the last mark to the frame's figure for name.
  void AddTime(std::string_view name);

  std::chrono::steady_clock::time_point last_;
  double lastCpuMs_ = 0.0;  // the calling thread's CPU time at the last mark
  uint64_t drawsAtLastMark_ = 0;  // the device's draw calls when the last pass ended
  std::vector<PassTime> frame_;
};

// The race's breakdown.
PassBreakdown& ThePassBreakdown();
