// libFuzzer target: the opponent path reader on arbitrary bytes as a track's AI.pth, then
// the replay at a spread of times and the autopilot's planning and one drive over what
// was read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/platform/clock.h"
#include "game/race/autopilot.h"
#include "game/race/opponent_path.h"
#include "game/race/race.h"
#include "game/race/truck.h"
#include "game/race_selection.h"

namespace {

constexpr const char* kInputPath = "Data/Tracks/fz/AI.pth";

// Writes the input where the loader reads it.
void WriteInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(kInputPath, "wb");
  if (file == nullptr) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quellor-fuzz-opponent-path";
  std::filesystem::create_directories(folder / "Data" / "Tracks" / "fz");
  std::filesystem::current_path(folder);
  std::strcpy(TrackName, "fz");
  platform::SetFixedStep(997);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(data, size);
  std::remove("t4klog.txt");
  const int count = LoadOpponentPath();
  if (count < 0 || count > kMaxPathRecords) __builtin_trap();
  obj_BasicCarObject truck;
  for (int slot = -1; slot <= 5; ++slot) {
    CurrentTrackIndex = slot;
    RaceStartTime = platform::TickCount() - static_cast<uint32_t>(slot) * 40000u;
    ReplayStep(truck);
  }
  Autopilot pilot({OpponentPath.records.data(), static_cast<size_t>(count)});
  pilot.Drive(truck);
  truck.DriveStep(0.033f);
  pilot.Drive(truck);
  return 0;
}
