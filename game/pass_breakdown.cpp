#include "game/pass_breakdown.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
  // Finishing costs the calling thread even when there is nothing to finish: an object
  // that drew nothing is timed without it, or hundreds of culled objects would add up to
  // milliseconds that a normal frame never spends.
  const uint64_t draws = g_renderer->device->Counters().drawCalls;
  if (draws != drawsAtLastMark_) g_renderer->device->Finish();
  drawsAtLastMark_ = draws;
  AddTime(name);
}

void PassBreakdown::AddTime(std::string_view name) {
  const auto now = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
  last_ = now;
  auto found = std::find_if(frame_.begin(), frame_.end(), [&](const PassTime& pass) { return pass.name == name; });
  if (found == frame_.end()) {
    frame_.push_back({std::string(name), 0.0});
    found = frame_.end() - 1;
  }
  found->ms += ms;
}

void PassBreakdown::EndFrame() {
  if (!on_) return;
  for (const PassTime& pass : frame_) TheFrameMonitor().RecordDuration("pass " + pass.name, pass.ms);
}

PassBreakdown& ThePassBreakdown() {
  static PassBreakdown breakdown;
  return breakdown;
}
