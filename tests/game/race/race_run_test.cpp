// Whole races in this process on the generated reduced data set: the engine brought up
// as the program does (window, render device, archive), the autopilot driving the
// player's truck on the real track world, and the finishing time in the high scores.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/app/frame_monitor.h"
#include "engine/app/shell.h"
#include "engine/app/startup.h"
#include "engine/platform/clock.h"
#include "engine/platform/message_queue.h"
#include "game/config.h"
#include "game/objects/game_classes.h"
#include "game/objects/object_manager.h"
#include "game/race/race.h"
#include "game/audio/cd_audio.h"
#include "game/race/race_progress.h"
#include "game/race/race_sound.h"
#include "game/race/truck.h"
#include "game/race_selection.h"
#include "engine/render/render_target.h"
#include "game/world/sun.h"
#include "game/world/track_loader.h"
#include "tests/game/race/generated_data.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;
using race_test::GeneratedData;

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

class RaceRun : public testing::Test {
protected:
  void SetUp() override {
    std::filesystem::current_path(GeneratedData::Folder("small"));
    std::filesystem::remove("t4klog.txt");
    platform::SetFixedStep(33);
    RegisterGameClasses();
    ASSERT_EQ(CreateMainWindow(), 1);
    std::string error;
    ASSERT_TRUE(StartUp(GameSettings(), error)) << error;
  }
  void TearDown() override {
    SetAutopilot(false);
    gSun.Release();  // its images belong to this render device
    ShutDown();
    platform::DiscardMessages();
    DestroyMainWindow();
    platform::SetFixedStep(0);
  }
  std::string Log() const {
    std::FILE* file = std::fopen("t4klog.txt", "rb");
    std::string text;
    if (file == nullptr) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
  }
  TempWorkDir work_;  // the settings record lands in its config folder
};

// How often text occurs in a log.
int Occurrences(const std::string& log, const std::string& text) {
  int count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
  return count;
}

// The number logged in "Race over after N frames".
int FramesDriven(const std::string& log) {
  const size_t at = log.rfind("Race over after ");
  return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + std::strlen("Race over after "));
}

class RaceOnEveryTrack : public RaceRun, public testing::WithParamInterface<race_test::GeneratedTrack> {};

TEST_P(RaceOnEveryTrack, TheAutopilotFinishesWithoutPenaltyAndTheTimeIsEntered) {
  const race_test::GeneratedTrack track = GetParam();
  SelectRaceFromCommandLine(track.slot, "Bison");
  SetAutopilot(true);
  EXPECT_EQ(RunRace(), RaceEnd::Finished) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find(std::string("Staring RACE!\nTrack:  ") + track.folder + "\nCar:   Bison\n\n"), std::string::npos);
  EXPECT_NE(log.find("CHECKPOINT CREATED __CHK_8  8\n"), std::string::npos) << log;
  EXPECT_NE(log.find("with 0 ms of penalties"), std::string::npos) << log;
  // Every frame of the race is one 33 ms step of the clock, and nothing after the finish counts.
  const int frames = FramesDriven(log);
  ASSERT_GT(frames, 300) << log;
  ASSERT_EQ(TheGameConfig.highScoreCount, 1);
  EXPECT_STREQ(TheGameConfig.highScores[0].name, "Driver1");
  EXPECT_EQ(TheGameConfig.highScores[0].timeMs, frames * 33);
  // The record on disk holds it too.
  const std::string stored = work_.ReadFile("config/Tarnwell/Quellor/Config1");
  ASSERT_EQ(stored.size(), sizeof(GameConfig));
  GameConfig read;
  std::memcpy(&read, stored.data(), sizeof read);
  EXPECT_EQ(read.highScoreCount, 1);
  EXPECT_EQ(read.highScores[0].timeMs, frames * 33);
  // The race is torn down.
  EXPECT_FALSE(gWorldManager.Initialised());
  EXPECT_EQ(ActiveTruck, nullptr);
  EXPECT_EQ(Trucks[1], nullptr);
  // Its sounds are let go and its music stopped.
  for (const SoundEffect* sound : {&HardBrakeSound, &CrashSound, &PlayerEngineSound, &OpponentEngineSound})
    EXPECT_EQ(sound->IsLoaded(), 0);
  EXPECT_EQ(CdIsPlaying(), 0);
}

TEST_F(RaceRun, ATrackWithoutCheckpointsIsRefusedAndNotFinishedByAnEarlierLap) {
  std::strcpy(TrackName, "Nowhere");  // no such folder: no scene, no checkpoints
  std::strcpy(PlayerTruckName, "Bison");
  std::strcpy(TruckList[0], "Bison");
  CurrentTrackIndex = 0;
  TheRaceProgress.raceStarted = 1;  // as an earlier race's finish leaves it
  TheRaceProgress.lapInProgress = 0;
  const uint32_t framesBefore = platform::PresentedFrames();
  TheFrameMonitor().SetFrameLimit(framesBefore + 40);
  EXPECT_EQ(RunRace(), RaceEnd::NoCheckpoints);  // at once, not 40 frames later
  TheFrameMonitor().SetFrameLimit(0);
  EXPECT_EQ(TheGameConfig.highScoreCount, 0);
  EXPECT_EQ(TheRaceProgress.checkpointCount, 0);
  EXPECT_EQ(Occurrences(Log(), "RunRace: track Nowhere has no checkpoint; a lap could never end, so the race does "
                               "not start\n"),
            1)
      << Log();
  EXPECT_EQ(Log().find("Race over after"), std::string::npos);
  // It is torn down as a finished race is.
  EXPECT_FALSE(gWorldManager.Initialised());
  EXPECT_EQ(ActiveTruck, nullptr);
  EXPECT_EQ(Trucks[1], nullptr);
  for (const SoundEffect* sound : {&HardBrakeSound, &CrashSound, &PlayerEngineSound, &OpponentEngineSound})
    EXPECT_EQ(sound->IsLoaded(), 0);
}

TEST_F(RaceRun, WhileTheRaceRunsTheEnginesAndTheMusicPlay) {
  SelectRaceFromCommandLine(0, "Bison");
  SetAutopilot(true);
  ASSERT_EQ(CdPlayTrack(99), 0);  // no such track: the music device is closed
  ASSERT_EQ(CdIsOpen(), 0);
  TheFrameMonitor().SetFrameLimit(platform::PresentedFrames() + 120);
  EXPECT_THROW(RunRace(), FrameLimitReached);
  TheFrameMonitor().SetFrameLimit(0);
  // 120 frames in: both engines loop, the player's pitched up from its own rate by its speed.
  EXPECT_EQ(PlayerEngineSound.IsSounding(), 1);
  EXPECT_EQ(OpponentEngineSound.IsSounding(), 1);
  EXPECT_EQ(PlayerEngineBase, 22050.0f);
  EXPECT_GT(PlayerEngineLast, 22050);
  EXPECT_EQ(static_cast<int32_t>(PlayerEngineSound.GetFrequency()), PlayerEngineLast);
  EXPECT_EQ(CrashSound.IsPlaying(), 0);
  // The race's music opened the device (the reduced set's five-second track may be over).
  EXPECT_EQ(CdIsOpen(), 1);
  UnloadRaceSounds();
  CdStop();
  ScreenTarget.Release();
  UnloadTrack();
  Trucks = {nullptr, nullptr};
  ActiveTruck = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceOnEveryTrack, testing::ValuesIn(race_test::kGeneratedTracks),
                         [](const testing::TestParamInfo<race_test::GeneratedTrack>& info) {
                           return std::string("track_") + info.param.folder;
                         });

}  // namespace
