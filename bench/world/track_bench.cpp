// A whole track of the game's own data (build/run, packed in Vexa.res): loading it with
// its objects' first update and unloading it, without and with a render device, and one
// draw pass over its objects from a camera in the middle of the track.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/bench_device.h"
#include "engine/core/file.h"
#include "engine/input/mouse.h"
#include "engine/platform/window.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "game/objects/game_classes.h"
#include "game/objects/object_manager.h"
#include "game/world/terrain.h"
#include "game/world/track_loader.h"
#include "game/world/track_world.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTrack = "001";

// Works inside build/run with its archive mounted; false when the data has not been made.
bool EnterGameData() {
  static const bool entered = [] {
    const fs::path run = fs::path(QUELLOR_BUILD_DIR) / "run";
    std::error_code error;
    if (!fs::exists(run / "Vexa.res", error)) return false;
    fs::current_path(run, error);
    if (error || t4kMountArchive("Vexa.res") != 1) return false;
    RegisterGameClasses();
    return true;
  }();
  return entered;
}


bench::BenchDevice& Device() {
  static bench::BenchDevice device("track bench", 640, 480);
  return device;
}

// The objects of the world manager.
int WorldObjectCount() {
  int count = 0;
  for (int slot = 0; slot < gWorldManager.Capacity(); ++slot) count += gWorldManager.At(slot) != nullptr ? 1 : 0;
  return count;
}

// Loads the track and runs the objects' first update; the number of objects made.
int LoadAndSetUp() {
  LoadTrack(kTrack);
  gWorldManager.UpdateAll();
  return WorldObjectCount();
}

void BM_TrackLoadHeadless(benchmark::State& state) {
  if (!EnterGameData()) {
    state.SkipWithError("build/run holds no Vexa.res");
    return;
  }
  int objects = 0;
  for (auto _ : state) {
    objects = LoadAndSetUp();
    UnloadTrack();
  }
  GameMouse().Release();
  state.counters["objects"] = objects;
}
BENCHMARK(BM_TrackLoadHeadless)->Unit(benchmark::kMillisecond);

void BM_TrackLoadWithDevice(benchmark::State& state) {
  if (!EnterGameData() || !Device().Ready()) {
    state.SkipWithError("no game data or no offscreen OpenGL device");
    return;
  }
  g_renderer = &Device().Renderer();
  int objects = 0;
  for (auto _ : state) {
    objects = LoadAndSetUp();
    UnloadTrack();
  }
  GameMouse().Release();
  g_renderer = nullptr;
  state.counters["objects"] = objects;
}
BENCHMARK(BM_TrackLoadWithDevice)->Unit(benchmark::kMillisecond);

// One draw pass of the world's objects (buildings, roads, poles, lamps, gates), farthest
// first, from a camera above the middle of the track looking along +z.
void BM_TrackObjectDrawPass(benchmark::State& state) {
  if (!EnterGameData() || !Device().Ready()) {
    state.SkipWithError("no game data or no offscreen OpenGL device");
    return;
  }
  t4kRenderer& renderer = Device().Renderer();
  g_renderer = &renderer;
  LoadAndSetUp();
  if (g_terrain == nullptr) {
    state.SkipWithError("the track has no terrain");
    UnloadTrack();
    g_renderer = nullptr;
    return;
  }
  CameraView camera;
  camera.position = {g_terrain->WorldSize() / 2, 0, g_terrain->WorldSize() / 2};
  camera.position.y = g_terrain->HeightAt(camera.position) + 300.0f;
  camera.farPlane = 200000.0f;
  uint64_t drawCalls = 0;
  for (auto _ : state) {
    renderer.BeginFrame(true);
    renderer.SetCamera(camera);
    renderer.device->ResetCounters();
    gWorldManager.ApplyLights(&g_lightSystem);
    gWorldManager.DrawAll(camera, 0);
    renderer.Flush();
    drawCalls = renderer.device->Counters().drawCalls;
    renderer.EndFrame();
  }
  state.counters["draw_calls"] = static_cast<double>(drawCalls);
  state.counters["objects"] = WorldObjectCount();
  UnloadTrack();
  GameMouse().Release();
  g_renderer = nullptr;
}
BENCHMARK(BM_TrackObjectDrawPass)->Unit(benchmark::kMillisecond);

}  // namespace
