// libFuzzer target: the race's two track files on arbitrary bytes. As a track's AI.pth:
// the opponent path reader, the replay at a spread of times and track slots, and the
// autopilot's planning and two drives over what was read. As its Cars.pos: the start
// positions of both trucks.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/platform/clock.h"
#include "fuzz/fuzz_support.h"
#include "game/race/autopilot.h"
#include "game/race/opponent_path.h"
#include "game/race/race.h"
#include "game/race/truck.h"
#include "game/race_selection.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("opponent-path");
  static const quellor::fuzz::QuietLog log;
  std::strcpy(TrackName, "fz");
  platform::SetFixedStep(997);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("Data/Tracks/fz/AI.pth", data, size)) return 0;
  if (!quellor::fuzz::WriteInputFile("Data/Tracks/fz/Cars.pos", data, size)) return 0;
  const int count = LoadOpponentPath();
  if (count < 0 || count > kMaxPathRecords || count != OpponentPath.count) __builtin_trap();
  obj_BasicCarObject truck;
  obj_BasicCarObject opponent;
  ReadCarPositions("Data\\Tracks\\fz\\Cars.pos", &truck, &opponent);
  for (int slot = -1; slot <= 5; ++slot) {
    CurrentTrackIndex = slot;
    RaceStartTime = platform::TickCount() - static_cast<uint32_t>(slot) * 40000u;
    platform::OnFramePresented();
    ReplayStep(truck);
  }
  Autopilot pilot({OpponentPath.records.data(), static_cast<size_t>(count)});
  for (int frame = 0; frame < 2; ++frame) {
    pilot.Drive(truck);
    if (pilot.Progress() >= count && count > 0) __builtin_trap();
    truck.DriveStep(0.033f);
  }
  return 0;
}
