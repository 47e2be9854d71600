// Damaged data through the real loaders: one file of the generated reduced set at a time
// is cut to half its size, emptied or filled with random bytes, a race is set up on it in
// this process as the program does, and the log must hold a line naming that file, and
// only a few such lines, however the file was damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/frame_monitor.h"
#include "engine/app/shell.h"
#include "engine/app/startup.h"
#include "engine/platform/clock.h"
#include "engine/platform/message_queue.h"
#include "game/config.h"
#include "game/objects/game_classes.h"
#include "engine/render/renderer.h"
#include "game/world/lamp.h"
#include "game/race/race.h"
#include "game/race/race_sound.h"
#include "game/race_selection.h"
#include "game/audio/cd_audio.h"
#include "engine/render/render_target.h"
#include "game/world/sun.h"
#include "game/world/track_loader.h"
#include "tests/game/race/generated_data.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using quellor::test::TempWorkDir;
using race_test::GeneratedData;

enum class Damage { Truncated, Empty, RandomBytes };

// A file of the data set to damage (paths below the data folder; several when the game
// picks one of them at random) and the name the game asks for it by.
struct DamageCase {
  const char* label;
  std::vector<const char*> files;
  const char* askedFor;
  Damage damage;
  size_t truncatedSize;  // 0 for half the file
};

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The damaged form of a file's bytes.
std::string Damaged(const std::string& original, const DamageCase& c) {
  switch (c.damage) {
    case Damage::Truncated:
      return original.substr(0, c.truncatedSize != 0 ? c.truncatedSize : original.size() / 2);
    case Damage::Empty:
      return {};
    case Damage::RandomBytes: {
      std::mt19937 generator(1234);
      std::string bytes(std::max<size_t>(original.size(), 64), '\0');
      for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
      return bytes;
    }
  }
  return original;
}

// The game's own settings steps, as the program's entry point hands them to start-up.
StartUpSettings GameSettings() {
  StartUpSettings settings;
  settings.load = [] { TheGameConfig.Load(); };
  settings.readDisplayMode = [] {
    const DisplaySettings display = DisplaySettings::Read();
    return DisplayModeRequest{display.width, display.height, display.depth, display.flags};
  };
  settings.apply = [] { return TheGameConfig.Apply(); };
  return settings;
}

class DamagedData : public testing::TestWithParam<DamageCase> {
protected:
  void SetUp() override {
    data_ = GeneratedData::Folder("small");
    fs::current_path(data_);
    for (const char* file : GetParam().files) {
      const std::string original = Contents(data_ / file);
      ASSERT_FALSE(original.empty()) << file;
      originals_[file] = original;
      Write(data_ / file, Damaged(original, GetParam()));
    }
    platform::SetFixedStep(33);
    RegisterGameClasses();
    ASSERT_EQ(CreateMainWindow(), 1);
    std::string error;
    ASSERT_TRUE(StartUp(GameSettings(), error)) << error;
  }
  void TearDown() override {
    gSun.Release();  // its images belong to this render device
    ShutDown();
    platform::DiscardMessages();
    DestroyMainWindow();
    platform::SetFixedStep(0);
    for (const auto& [file, bytes] : originals_) Write(data_ / file, bytes);
  }

  // Sets up the race on track 001 with the Bison and drives a few frames of it.
  void RaceBriefly() {
    SelectRaceFromCommandLine(0, "Bison");
    // Past the two-second countdown, after which the race music starts.
    TheFrameMonitor().SetFrameLimit(platform::PresentedFrames() + 70);
    try {
      RunRace();
    } catch (const FrameLimitReached&) {
      // The race was still on: clear it away as the run's end would.
      UnloadRaceSounds();
      CdStop();
      ScreenTarget.Release();
      UnloadTrack();  // gives the checkpoints' glow back too
      Trucks = {nullptr, nullptr};
      ActiveTruck = nullptr;
    }
    TheFrameMonitor().SetFrameLimit(0);
  }

  fs::path data_;
  std::map<std::string, std::string> originals_;
  TempWorkDir work_;  // the settings record lands in its config folder
};

// The lines of the log that name the file as a fault.
int FaultLines(const std::string& log, const std::string& askedFor) {
  std::istringstream lines(log);
  int count = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Bad data: " + askedFor, 0) == 0) ++count;
  return count;
}

TEST_P(DamagedData, TheLogNamesTheFileOnceOrTwice) {
  RaceBriefly();
  const std::string log = Contents(data_ / "t4klog.txt");
  // Once per load: the opponent's path is read by both trucks.
  const int lines = FaultLines(log, GetParam().askedFor);
  EXPECT_GE(lines, 1) << log;
  EXPECT_LE(lines, 2) << log;
}

// Every damaged form of every file.
std::vector<DamageCase> AllCases() {
  struct File {
    const char* label;
    std::vector<const char*> files;
    const char* askedFor;
    size_t truncatedSize = 0;
  };
  const std::vector<File> files = {
      {"world_dat", {"Data/Tracks/001/world.dat"}, "Data\\Tracks\\001\\world.dat: "},
      {"world_lit", {"Data/Tracks/001/world.lit"}, "Data\\Tracks\\001\\world.lit: "},
      {"env_dat", {"Data/Tracks/001/env.dat"}, "Data\\Tracks\\001\\env.dat: "},
      {"objects_mat", {"Data/Objects/objects.mat"}, "DATA\\Objects\\objects.mat: "},
      {"truck_mat", {"Data/Cars/Bison/Bison.mat"}, "Data\\Cars\\Bison\\Bison.mat: "},
      {"room_mat", {"Data/Tracks/001/SCENE/room.mat"}, "Data\\Tracks\\001\\SCENE\\room.mat: "},
      {"room_dsc", {"Data/Tracks/001/SCENE/room.dsc"}, "Data\\Tracks\\001\\SCENE\\room.dsc: "},
      {"patch", {"Data/Tracks/001/WPatches/WaterTower_01.pat"}, "Data\\Tracks\\001\\WPatches\\WaterTower_01.pat: ",
       5},  // "20 0 ": half of it would be a whole line
      {"sun_ini", {"Data/Tracks/001/Sun.ini"}, "Data\\Tracks\\001\\Sun.ini: "},
      {"ai_pth", {"Data/Tracks/001/AI.pth"}, "Data\\Tracks\\001\\AI.pth: ", 12},  // inside the first record
      {"engine_wav", {"Data/Sounds/CarEngine.wav"}, "Data\\Sounds\\CarEngine.wav: "},
      {"crash_wav", {"Data/Sounds/crash.wav"}, "Data\\Sounds\\crash.wav: "},
      {"brake_wav", {"Data/Sounds/hardbrake.wav"}, "Data\\Sounds\\hardbrake.wav: "},
      {"race_music",
       {"Data/Music/Track03.ogg", "Data/Music/Track04.ogg", "Data/Music/Track05.ogg", "Data/Music/Track06.ogg"},
       "Data\\Music\\Track0"},
      {"grass_shader", {"Data/Grass.vs"}, "Data\\Grass.vs: "},
      {"truck_list", {"Data/Cars/wh18.nfo"}, "Data\\Cars\\wh18.nfo: "},
  };
  std::vector<DamageCase> cases;
  for (const File& file : files)
    for (Damage damage : {Damage::Truncated, Damage::Empty, Damage::RandomBytes})
      cases.push_back({file.label, file.files, file.askedFor, damage, file.truncatedSize});
  return cases;
}

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.label; }

std::string CaseName(const testing::TestParamInfo<DamageCase>& info) {
  static const char* const kDamageNames[] = {"truncated", "empty", "random"};
  return std::string(info.param.label) + "_" + kDamageNames[static_cast<int>(info.param.damage)];
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedData, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
