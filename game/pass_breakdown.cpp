#include "game/pass_breakdown.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/app/frame_monitor.h"
#include "engine/render/renderer.h"
#include "game/objects/game_object.h"
#include "game/objects/object_manager.h"

namespace {

// Each drawn object's pass is its class.
void MarkDrawnObject(const GameObject& object) {
  const std::string_view name = object.classInfo != nullptr ? std::string_view(object.classInfo->name) : "object";
  ThePassBreakdown().MarkObject(name);
}

// The CPU time the calling thread has used, in milliseconds. Waiting for the renderer's
// threads to finish does not count: the pass's own work on this thread does (the game,
// and the driver's vertex work, clipping and binning).
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

}  // namespace

void PassBreakdown::Configure() {
  const char* const asked = std::getenv("QUELLOR_BENCH_BREAKDOWN");
  on_ = TheFrameMonitor().StatsEnabled() && asked != nullptr && std::strcmp(asked, "1") == 0;
  gWorldManager.SetDrawObserver(on_ ? &MarkDrawnObject : nullptr);
  gOverlayManager.SetDrawObserver(on_ ? &MarkDrawnObject : nullptr);
}

void PassBreakdown::BeginFrame() {
  if (!on_) return;
  frame_.clear();
  last_ = std::chrono::steady_clock::now();
  lastCpuMs_ = ThreadCpuMs();
}

void PassBreakdown::Mark(std::string_view name) {
  if (!on_ || g_renderer == nullptr || !g_renderer->device) return;
  g_renderer->Flush();
  g_renderer->device->Finish();
  drawsAtLastMark_ = g_renderer->device->Counters().drawCalls;
  AddTime(name);
}

void PassBreakdown::MarkObject(std::string_view name) {
  if (!on_ || g_renderer == nullptr || !g_renderer->device) return;
  g_renderer->Flush();
  // An object that drew nothing has nothing to finish: hundreds of culled objects would
  // otherwise each pay for a finish that a normal frame never makes.
  const uint64_t draws = g_renderer->device->Counters().drawCalls;
  if (draws != drawsAtLastMark_) g_renderer->device->Finish();
  drawsAtLastMark_ = draws;
  AddTime(name);
}

void PassBreakdown::AddTime(std::string_view name) {
  const auto now = std::chrono::steady_clock::now();
  const double cpuNow = ThreadCpuMs();
  const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
  const double cpuMs = cpuNow - lastCpuMs_;
  last_ = now;
  lastCpuMs_ = cpuNow;
  auto found = std::find_if(frame_.begin(), frame_.end(), [&](const PassTime& pass) { return pass.name == name; });
  if (found == frame_.end()) {
    frame_.push_back({std::string(name), 0.0, 0.0});
    found = frame_.end() - 1;
  }
  found->ms += ms;
  found->cpuMs += cpuMs;
}

void PassBreakdown::EndFrame() {
  if (!on_) return;
  for (const PassTime& pass : frame_) {
    TheFrameMonitor().RecordDuration("pass " + pass.name, pass.ms);
    TheFrameMonitor().RecordDuration("pass cpu " + pass.name, pass.cpuMs);
  }
}

PassBreakdown& ThePassBreakdown() {
  static PassBreakdown breakdown;
  return breakdown;
}
