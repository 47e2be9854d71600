// Whole races in this process on the generated reduced data set: the engine brought up
// as the program does (window, render device, archive), the autopilot driving the
// player's truck on the real track world, and the finishing time in the high scores.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/frame_monitor.h"
#include "engine/app/shell.h"
#include "engine/app/startup.h"
#include "engine/platform/clock.h"
#include "engine/platform/gamepad.h"
#include "engine/platform/input_script.h"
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
  // A race a frame limit stopped is never torn down: the run would end there. This
  // process goes on, so what the race made is cleared away.
  static void ClearAwayTheRaceLeftRunning() {
  UnloadRaceSounds();
  CdStop();
  ScreenTarget.Release();
  UnloadTrack();
  Trucks = {nullptr, nullptr};
  ActiveTruck = nullptr;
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

TEST_F(RaceRun, AQuitDuringTheCountdownEndsTheRaceTornDownAndStaysQueuedForTheLoopsAfter) {
  SelectRaceFromCommandLine(0, "Bison");
  platform::PostQuitMessage(0);
  EXPECT_EQ(RunRace(), RaceEnd::Quit);
  EXPECT_EQ(Log().find("Countdown: "), std::string::npos);
  EXPECT_EQ(TheGameConfig.highScoreCount, 0);
  EXPECT_FALSE(gWorldManager.Initialised());
  EXPECT_EQ(ActiveTruck, nullptr);
  EXPECT_EQ(PlayerEngineSound.IsLoaded(), 0);
  // Behind whatever else the window queued, the quit is still there.
  bool quitQueued = false;
  platform::Message next;
  while (!quitQueued && platform::PeekMessage(next)) {
    quitQueued = next.kind == platform::MessageKind::Quit;
    if (!quitQueued) platform::GetMessage(next);
  }
  EXPECT_TRUE(quitQueued);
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
  ClearAwayTheRaceLeftRunning();
}

// Gamepad events a script injects once the track has loaded (loading forgets held keys),
// as a plugged-in pad delivers them.
class GamepadRace : public RaceRun {
protected:
  void Play(const std::string& lines) {
    work_.WriteFile("pad.txt", lines);
    ASSERT_TRUE(script_.Load((work_.Path() / "pad.txt").string())) << script_.Error();
    platform::SetInputScript(&script_);
  }
  void TearDown() override {
    platform::SetInputScript(nullptr);
    RaceRun::TearDown();
  }
  platform::InputScript script_;
};

TEST_F(GamepadRace, TheRightTriggerAndTheLeftStickDriveThePlayersTruck) {
  SelectRaceFromCommandLine(0, "Bison");
  const uint32_t soon = platform::TickCount() + 3000;
  Play(std::to_string(soon) + " padaxis righttrigger 32767\n" + std::to_string(soon) + " padaxis leftx -32768\n");
  TheFrameMonitor().SetFrameLimit(platform::PresentedFrames() + 200);
  EXPECT_THROW(RunRace(), FrameLimitReached);
  TheFrameMonitor().SetFrameLimit(0);
  ASSERT_NE(ActiveTruck, nullptr);
  EXPECT_GT(ActiveTruck->speed, 0.0f) << "the trigger accelerates";
  EXPECT_LT(ActiveTruck->steerRate, 0.0f) << "the stick steers left";
  std::vector<SDL_Event> letGo;
  platform::TheGamepads().Reset(letGo);
  ClearAwayTheRaceLeftRunning();
}

TEST_F(GamepadRace, StartPausesTheRaceAsEscapeDoesAndResumesIt) {
  SelectRaceFromCommandLine(0, "Bison");
  SetAutopilot(true);
  const uint32_t soon = platform::TickCount() + 3000;
  Play(std::to_string(soon) + " paddown start\n" + std::to_string(soon + 100) + " padup start\n" +
       std::to_string(soon + 1000) + " paddown start\n" + std::to_string(soon + 1100) + " padup start\n");
  TheFrameMonitor().SetFrameLimit(platform::PresentedFrames() + 300);
  EXPECT_THROW(RunRace(), FrameLimitReached);  // resumed, and still racing
  TheFrameMonitor().SetFrameLimit(0);
  EXPECT_NE(Log().find(" frames, resumed\n"), std::string::npos) << Log();
  EXPECT_EQ(TheGameConfig.highScoreCount, 0);
  SetAutopilot(false);
  std::vector<SDL_Event> letGo;
  platform::TheGamepads().Reset(letGo);
  ClearAwayTheRaceLeftRunning();
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceOnEveryTrack, testing::ValuesIn(race_test::kGeneratedTracks),
                         [](const testing::TestParamInfo<race_test::GeneratedTrack>& info) {
                           return std::string("track_") + info.param.folder;
                         });

}  // namespace
