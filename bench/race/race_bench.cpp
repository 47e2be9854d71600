// The race's per-frame work on the game's own data (build/run, packed in Vexa.res), track
// "001" loaded headless with its objects set up: a truck's ground following (five ground
// queries, each a downward ray cast into the world and a terrain height), one ground
// query alone, and one autopilot decision over the track's recorded path.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "engine/core/file.h"
#include "engine/input/mouse.h"
#include "game/objects/game_classes.h"
#include "game/objects/object_manager.h"
#include "game/race/autopilot.h"
#include "game/race/ground.h"
#include "game/race/opponent_path.h"
#include "game/race/truck.h"
#include "game/race_selection.h"
#include "game/world/track_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTrack = "001";
constexpr const char* kTruck = "Bison";

// The track loaded and set up once, with a truck of the data set beside it (not in the
// world, as the race's trucks are ignored by the ground's rays anyway).
struct LoadedTrack {
  bool ready = false;
  obj_BasicCarObject truck;

  LoadedTrack() {
    const fs::path run = fs::path(QUELLOR_BUILD_DIR) / "run";
    std::error_code error;
    if (!fs::exists(run / "Vexa.res", error)) return;
    fs::current_path(run, error);
    if (error || t4kMountArchive("Vexa.res") != 1) return;
    RegisterGameClasses();
    std::strcpy(TrackName, kTrack);
    LoadTrack(kTrack);
    gWorldManager.UpdateAll();
    truck.Load(kTruck);
    truck.isPlayer = 1;
    ready = OpponentPath.count > 0;
  }
  ~LoadedTrack() {
    truck.Shutdown();
    UnloadTrack();
    GameMouse().Release();
  }

  // Stands the truck on the path record after the last one used.
  void NextPlace() {
    const PathRecord& record = OpponentPath.records[static_cast<size_t>(next % OpponentPath.count)];
    truck.position = record.position;
    truck.heading = record.heading;
    next += 97;
  }
  int next = 0;
};

LoadedTrack& Track() {
  static LoadedTrack track;
  return track;
}

// The loaded track, or none with the benchmark marked skipped.
LoadedTrack* ReadyTrack(benchmark::State& state) {
  LoadedTrack& track = Track();
  if (track.ready) return &track;
  state.SkipWithError("build/run holds no Vexa.res");
  return nullptr;
}

void BM_FollowGround(benchmark::State& state) {
  LoadedTrack* loaded = ReadyTrack(state);
  if (loaded == nullptr) return;
  LoadedTrack& track = *loaded;
  for (auto _ : state) {
    track.NextPlace();
    benchmark::DoNotOptimize(track.truck.FollowGround());
  }
  state.SetLabel("five ground queries");
}
BENCHMARK(BM_FollowGround);

void BM_GroundHeight(benchmark::State& state) {
  LoadedTrack* loaded = ReadyTrack(state);
  if (loaded == nullptr) return;
  LoadedTrack& track = *loaded;
  for (auto _ : state) {
    track.NextPlace();
    benchmark::DoNotOptimize(GroundHeight(track.truck.position));
  }
}
BENCHMARK(BM_GroundHeight);

void BM_AutopilotDrive(benchmark::State& state) {
  LoadedTrack* loaded = ReadyTrack(state);
  if (loaded == nullptr) return;
  LoadedTrack& track = *loaded;
  Autopilot pilot({OpponentPath.records.data(), static_cast<size_t>(OpponentPath.count)});
  track.truck.position = OpponentPath.records[0].position;
  track.truck.heading = OpponentPath.records[0].heading;
  for (auto _ : state) {
    pilot.Drive(track.truck);
    track.truck.DriveStep(0.033f);
  }
  state.SetLabel("one decision and one driving step");
}
BENCHMARK(BM_AutopilotDrive);

}  // namespace
