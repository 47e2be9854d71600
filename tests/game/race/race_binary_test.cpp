// The real game binary racing on the generated reduced data set, headless on the fixed
// 33 ms clock: the autopilot's lap and its high-score entry, driving by a replayed input
// script, F12 screenshots, and Escape leaving the race.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/config.h"
#include "tests/game/race/generated_data.h"
#include "tests/support/temp_dir.h"

#ifdef QUELLOR_GAME_BINARY

namespace {

using quellor::test::TempWorkDir;
using race_test::GeneratedData;

constexpr int kMaxFrames = 5000;

// What a run of the game left behind.
struct GameRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
  std::string log;
};

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A game run in its own copy of the data set's folder (the archive and scene3d.ini).
class RaceBinary : public testing::Test {
protected:
  void SetUp() override {
    const std::filesystem::path set = GeneratedData::Folder("small");
    for (const char* file : {"Vexa.res", "scene3d.ini"}) std::filesystem::copy_file(set / file, work_.Path() / file);
  }

  // Runs the game with the arguments; standard output and error go to files.
  GameRun Run(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--fixed-step", "33", "--max-frames", std::to_string(kMaxFrames)});
    const pid_t child = fork();
    if (child == 0) {
      std::vector<char*> argv{const_cast<char*>(QUELLOR_GAME_BINARY)};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      if (std::freopen("out.txt", "w", stdout) == nullptr || std::freopen("err.txt", "w", stderr) == nullptr) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    GameRun run;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadWhole(work_.Path() / "out.txt");
    run.err = ReadWhole(work_.Path() / "err.txt");
    run.log = ReadWhole(work_.Path() / "t4klog.txt");
    return run;
  }

  // The settings record the run stored.
  GameConfig StoredConfig() const {
    const std::string bytes = work_.ReadFile("config/Tarnwell/Quellor/Config1");
    GameConfig config;
    if (bytes.size() == sizeof config) std::memcpy(&config, bytes.data(), sizeof config);
    return config;
  }

  // Writes an input script and gives its path.
  std::string Script(const std::string& text) const {
    work_.WriteFile("input.txt", text);
    return (work_.Path() / "input.txt").string();
  }

  TempWorkDir work_;
};

// The number after a label in a text, or -1.
long NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.rfind(label);
  return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + label.size(), nullptr, 10);
}

TEST_F(RaceBinary, TheAutopilotFinishesTrackZeroAndEntersItsTime) {
  const GameRun run = Run({"--race", "0", "--autopilot", "--bench"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.log.find("Staring RACE!\nTrack:  001\n"), std::string::npos) << run.log;
  const long frames = NumberAfter(run.log, "Race over after ");
  const long penalty = NumberAfter(run.log, "ms with ");
  ASSERT_GT(frames, 300) << run.log;
  EXPECT_LT(frames, kMaxFrames / 4);  // well inside the frame limit
  EXPECT_EQ(penalty, 0);
  // The race loop's own frame count: all but the last frame are timed.
  EXPECT_EQ(NumberAfter(run.out, "bench: race frames "), frames - 1) << run.out;
  const GameConfig config = StoredConfig();
  ASSERT_EQ(config.highScoreCount, 1);
  EXPECT_STREQ(config.highScores[0].name, "Driver1");
  EXPECT_EQ(config.highScores[0].timeMs, frames * 33 + penalty);
}

TEST_F(RaceBinary, HoldingUpDrivesTheTruckAndF12TakesScreenshots) {
  // Screenshots at about 0.4 s and 2.5 s, then Escape. The keyboard starts afresh once the
  // track has loaded, so the up arrow goes down after that.
  const std::string shots = "400 keydown 88\n450 keyup 88\n2500 keydown 88\n2550 keyup 88\n3000 keydown 1\n";
  const GameRun driven = Run({"--race", "0", "Bison", "--script", Script("200 keydown 200\n" + shots)});
  ASSERT_EQ(driven.exitStatus, 0) << driven.err;
  const std::string drivenEarly = work_.ReadFile("Screen00.BMP");
  const std::string drivenLate = work_.ReadFile("Screen01.BMP");
  EXPECT_GT(NumberAfter(driven.log, "the player's truck drove "), 150) << driven.log;  // about 2.8 s from rest
  for (const char* file : {"Screen00.BMP", "Screen01.BMP"}) std::filesystem::remove(work_.Path() / file);

  const GameRun standing = Run({"--race", "0", "Bison", "--script", Script(shots)});
  ASSERT_EQ(standing.exitStatus, 0) << standing.err;
  EXPECT_EQ(NumberAfter(standing.log, "the player's truck drove "), 0) << standing.log;
  const std::string standingLate = work_.ReadFile("Screen01.BMP");

  // 24-bit bitmaps of the 320 × 240 window.
  for (const std::string* shot : {&drivenEarly, &drivenLate, &standingLate}) {
    ASSERT_EQ(shot->size(), 54u + 320u * 240u * 3u);
    EXPECT_EQ(shot->substr(0, 2), "BM");
  }
  EXPECT_TRUE(drivenEarly != drivenLate);
  EXPECT_TRUE(drivenLate != standingLate);
}

TEST_F(RaceBinary, ATrackWithoutCheckpointsIsNotRacedAndTheRunFails) {
  // An empty scene list on disk shadows the archive's: the track loads without a checkpoint.
  work_.WriteFile("Data/Tracks/001/SCENE/room.dsc", "");
  const GameRun run = Run({"--race", "0", "Bison"});
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_NE(run.log.find("Bad data: Data\\Tracks\\001\\SCENE\\room.dsc: lists no scene file\n"), std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("RunRace: track 001 has no checkpoint"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Race over after"), std::string::npos) << run.log;
  EXPECT_EQ(StoredConfig().highScoreCount, 0);
}

// What the log says of the resource archive in a folder without any other data.
struct ArchiveCase {
  const char* what;
  const char* bytes;  // null: no Vexa.res at all
  const char* logged;
};

class ArchiveFaults : public RaceBinary, public testing::WithParamInterface<ArchiveCase> {};

TEST_P(ArchiveFaults, AreNamedInTheLog) {
  const ArchiveCase& c = GetParam();
  std::filesystem::remove(work_.Path() / "Vexa.res");
  if (c.bytes != nullptr) work_.WriteFile("Vexa.res", c.bytes);
  const GameRun run = Run({"--race", "0", "Bison"});
  EXPECT_EQ(run.exitStatus, 1) << c.what << run.err;  // no track to race
  EXPECT_NE(run.log.find(c.logged), std::string::npos) << c.what << "\n" << run.log;
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ArchiveFaults,
    testing::Values(ArchiveCase{"missing", nullptr, "ZFile: no Vexa.res; only the files on disk are read\n"},
                    ArchiveCase{"empty", "", "Bad data: Vexa.res: not a resource archive; only the files on disk "
                                             "are read\n"},
                    ArchiveCase{"other bytes", "not a zip file at all",
                                "Bad data: Vexa.res: not a resource archive; only the files on disk are read\n"},
                    ArchiveCase{"a bare end record", "PK\x05\x06", "Bad data: Vexa.res: holds no member that can be read\n"}),
    [](const testing::TestParamInfo<ArchiveCase>& info) {
      std::string name = info.param.what;
      for (char& c : name) if (c == ' ') c = '_';
      return name;
    });

TEST_F(RaceBinary, EscapeLeavesTheRaceWithoutAHighScore) {
  const GameRun run = Run({"--race", "2", "--autopilot", "--script", Script("1500 keydown 1\n")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.log.find("Race over after "), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Race finished"), std::string::npos) << run.log;
  EXPECT_LT(NumberAfter(run.log, "Race over after "), 60);
  EXPECT_EQ(StoredConfig().highScoreCount, 0);
}

}  // namespace

#endif
