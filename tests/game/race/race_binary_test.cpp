// The real game binary racing on the generated reduced data set, headless on the fixed
// 33 ms clock: the autopilot's lap and its high-score entry, driving by a replayed input
// script, F12 screenshots, and the pause menu's second button leaving the race.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/config.h"
#include "tests/game/race/race_binary.h"

#ifdef QUELLOR_GAME_BINARY

namespace {

using race_test::GameRun;
using race_test::NumberAfter;
using race_test::RaceBinary;
using race_test::kMaxFrames;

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
  UseMenuScreenSize();
  // Screenshots at about 0.4 s (in the countdown) and 2.5 s (just after it), then the pause
  // menu's second button. The keyboard starts afresh once the track has loaded, so the up
  // arrow goes down after that.
  const std::string shots =
      "400 keydown 88\n450 keyup 88\n2500 keydown 88\n2550 keyup 88\n5000 keydown 1\n5033 keyup 1\n"
      "5100 mousemove 400 360\n5200 mousedown left\n5233 mouseup left\n";
  const GameRun driven = Run({"--race", "0", "Bison", "--script", Script("200 keydown 200\n" + shots)});
  ASSERT_EQ(driven.exitStatus, 0) << driven.err;
  const std::string drivenEarly = work_.ReadFile("Screen00.BMP");
  const std::string drivenLate = work_.ReadFile("Screen01.BMP");
  EXPECT_GT(NumberAfter(driven.log, "the player's truck drove "), 150) << driven.log;  // about 2.9 s from rest
  for (const char* file : {"Screen00.BMP", "Screen01.BMP"}) std::filesystem::remove(work_.Path() / file);

  const GameRun standing = Run({"--race", "0", "Bison", "--script", Script(shots)});
  ASSERT_EQ(standing.exitStatus, 0) << standing.err;
  EXPECT_EQ(NumberAfter(standing.log, "the player's truck drove "), 0) << standing.log;
  const std::string standingLate = work_.ReadFile("Screen01.BMP");

  // 24-bit bitmaps of the 800 × 600 window.
  for (const std::string* shot : {&drivenEarly, &drivenLate, &standingLate}) {
    ASSERT_EQ(shot->size(), 54u + 800u * 600u * 3u);
    EXPECT_EQ(shot->substr(0, 2), "BM");
  }
  EXPECT_TRUE(drivenEarly != drivenLate);
  EXPECT_TRUE(drivenLate != standingLate);
}

TEST_F(RaceBinary, ThePauseMenusSecondButtonLeavesTheRaceWithoutAHighScore) {
  UseMenuScreenSize();
  // Escape opens the pause menu 1.5 s into the race; the cursor goes to the second button
  // (y 330 to 394) and clicks it.
  const GameRun run = Run({"--race", "2", "--autopilot", "--script",
                           Script("3500 keydown 1\n3533 keyup 1\n3600 mousemove 400 360\n3700 mousedown left\n"
                                  "3733 mouseup left\n")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.log.find("Pause menu: "), std::string::npos) << run.log;
  EXPECT_NE(run.log.find(" frames, race ended\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Race over after "), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Race finished"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Win screen"), std::string::npos) << run.log;
  EXPECT_LT(NumberAfter(run.log, "Race over after "), 60);
  EXPECT_EQ(StoredConfig().highScoreCount, 0);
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
  // A Data folder beside it, so the folder counts as holding game data (without any, the
  // game says so and stops before it starts its log).
  std::filesystem::create_directory(work_.Path() / "Data");
  const GameRun run = Run({"--race", "0"});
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

}  // namespace

#endif
