// The race's sounds on OpenAL Soft's null output: the engine's pitch from the truck's
// speed (and the sound device left alone at a steady speed), the hard brake following
// Space, the opponent's engine fading with distance, and what loads, plays and is let go
// when the files are there, missing or damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "game/race/race_sound.h"
#include "game/race/truck.h"
#include "tests/game/audio/support/signals.h"
#include "tests/game/audio/support/wave_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// A one-second mono tone as a 16-bit WAVE file at a rate.
std::string ToneWave(std::uint32_t rate) {
  const std::vector<float> tone = quellor::test::SineTone(static_cast<int>(rate), 1, 1.0, 110.0);
  return quellor::test::PcmWave(1, 16, rate, quellor::test::PcmBytes(tone, 16));
}

// Sets what the sound rules read of a truck; returns it.
obj_BasicCarObject& Drive(obj_BasicCarObject& truck, float speed, int32_t throttle = kThrottleNone,
                          float maxSpeed = 250.0f) {
  truck.speed = speed;
  truck.maxSpeed = maxSpeed;
  truck.throttle = throttle;
  return truck;
}

struct PitchCase {
  float base;
  float speed;
  float maxSpeed;
  int32_t pitch;
};

class EnginePitches : public testing::TestWithParam<PitchCase> {};

TEST_P(EnginePitches, RunFromTheBaseAtAStandstillToTwoAndAHalfTimesItAtTopSpeed) {
  const PitchCase& c = GetParam();
  EXPECT_EQ(EnginePitch(c.base, c.speed, c.maxSpeed), c.pitch);
}

INSTANTIATE_TEST_SUITE_P(Speeds, EnginePitches,
                         testing::Values(PitchCase{22050.0f, 0.0f, 250.0f, 22050},       // standstill
                                         PitchCase{22050.0f, 250.0f, 250.0f, 55125},     // top speed
                                         PitchCase{22050.0f, 125.0f, 250.0f, 38587},     // half: truncated
                                         PitchCase{22050.0f, -125.0f, 250.0f, 38587},    // reversing
                                         PitchCase{22050.0f, 500.0f, 250.0f, 88200},     // beyond the top
                                         PitchCase{11025.0f, 83.3f, 250.0f, 16535},      // another base
                                         PitchCase{22050.0f, 100.0f, 0.0f, 22050},       // no top speed
                                         PitchCase{0.0f, 100.0f, 250.0f, 0},             // a silent engine
                                         PitchCase{22050.0f, 1.0e30f, 250.0f, 200000}));  // held to the device's range

class RaceSoundTest : public testing::Test {
protected:
  void TearDown() override { UnloadRaceSounds(); }

  // Writes the race's three sound files into the work folder.
  void WriteSounds() const {
    for (const char* name : {"CarEngine.wav", "hardbrake.wav", "crash.wav"})
      dir_.WriteFile(std::string("Data/Sounds/") + name, ToneWave(22050));
  }

  quellor::test::TempWorkDir dir_;
};

TEST_F(RaceSoundTest, SetUpLoadsAllFourAndTheEnginesAtMinusFifteenDecibels) {
  WriteSounds();
  LoadRaceSounds();
  for (const SoundEffect* sound : {&HardBrakeSound, &CrashSound, &PlayerEngineSound, &OpponentEngineSound})
    EXPECT_EQ(sound->IsLoaded(), 1);
  EXPECT_EQ(PlayerEngineBase, 22050.0f);
  EXPECT_EQ(OpponentEngineBase, 22050.0f);
  EXPECT_EQ(PlayerEngineLast, 0);
  ASSERT_NE(PlayerEngineSound.Voice(), nullptr);
  ASSERT_NE(OpponentEngineSound.Voice(), nullptr);
  EXPECT_EQ(PlayerEngineSound.Voice()->Volume(), kEngineVolume);
  EXPECT_EQ(OpponentEngineSound.Voice()->Volume(), kEngineVolume);
  EXPECT_EQ(HardBrakeSound.Voice()->Volume(), 0);
}

TEST_F(RaceSoundTest, TheStartPlaysBothEnginesLoopedAndTeardownLetsEverythingGo) {
  WriteSounds();
  LoadRaceSounds();
  obj_BasicCarObject player;
  obj_BasicCarObject opponent;
  Drive(player, 0.0f);
  Drive(opponent, 0.0f);
  StartRaceSounds(&player, &opponent);
  EXPECT_EQ(PlayerEngineSound.IsSounding(), 1);
  EXPECT_EQ(OpponentEngineSound.IsSounding(), 1);
  EXPECT_EQ(HardBrakeSound.IsPlaying(), 0);
  EXPECT_EQ(CrashSound.IsPlaying(), 0);
  UnloadRaceSounds();
  for (const SoundEffect* sound : {&HardBrakeSound, &CrashSound, &PlayerEngineSound, &OpponentEngineSound}) {
    EXPECT_EQ(sound->IsPlaying(), 0);
    EXPECT_EQ(sound->IsLoaded(), 0);
  }
}

TEST_F(RaceSoundTest, ThePitchIsGivenToTheSoundOnlyWhenItsWholeValueChanges) {
  WriteSounds();
  LoadRaceSounds();
  int32_t last = 0;
  obj_BasicCarObject truck;
  UpdateEnginePitch(PlayerEngineSound, PlayerEngineBase, last, Drive(truck, 250.0f));
  EXPECT_EQ(last, 55125);
  EXPECT_EQ(PlayerEngineSound.GetFrequency(), 55125u);
  EXPECT_NEAR(PlayerEngineSound.Voice()->SourcePitch(), 2.5f, 1e-4f);
  // Someone else moves the frequency; at the same pitch the race does not call the sound again.
  PlayerEngineSound.SetFrequency(30000);
  UpdateEnginePitch(PlayerEngineSound, PlayerEngineBase, last, Drive(truck, 250.0f));
  UpdateEnginePitch(PlayerEngineSound, PlayerEngineBase, last, Drive(truck, 250.001f));  // the same whole Hz
  EXPECT_EQ(PlayerEngineSound.GetFrequency(), 30000u);
  // A new speed is a new pitch.
  UpdateEnginePitch(PlayerEngineSound, PlayerEngineBase, last, Drive(truck, 0.0f));
  EXPECT_EQ(last, 22050);
  EXPECT_EQ(PlayerEngineSound.GetFrequency(), 22050u);
}

// One frame of the brake rule: the truck's throttle and speed, and whether the brake
// sound plays afterwards.
struct BrakeFrame {
  int32_t throttle;
  float speed;
  int playing;
};

TEST_F(RaceSoundTest, TheHardBrakeStartsAboveAThirdOfTopSpeedAndStopsWhenSpaceIsLetGo) {
  WriteSounds();
  LoadRaceSounds();
  // Top speed 300: a third is 100.
  const BrakeFrame frames[] = {
      {kThrottleHardBrake, 90.0f, 0},    // too slow to squeal
      {kThrottleHardBrake, 100.0f, 0},   // a third exactly is not above it
      {kThrottleAccelerate, 200.0f, 0},  // fast but not braking hard
      {kThrottleBrake, 200.0f, 0},       // the ordinary brake is silent
      {kThrottleHardBrake, 200.0f, 1},   // starts
      {kThrottleHardBrake, 150.0f, 1},   // goes on
      {kThrottleHardBrake, 10.0f, 1},    // held below a third: goes on
      {kThrottleHardBrake, 0.0f, 1},     // ... even at a standstill
      {kThrottleNone, 0.0f, 0},          // Space let go: stops
      {kThrottleHardBrake, 50.0f, 0},    // held again at low speed: does not start
      {kThrottleHardBrake, 101.0f, 1},   // above a third again: starts
      {kThrottleBrake, 101.0f, 0},       // Down instead of Space: stops
  };
  int frameNumber = 0;
  obj_BasicCarObject truck;
  for (const BrakeFrame& frame : frames) {
    UpdateHardBrake(HardBrakeSound, Drive(truck, frame.speed, frame.throttle, 300.0f));
    EXPECT_EQ(HardBrakeSound.IsPlaying(), frame.playing) << "frame " << frameNumber;
    EXPECT_EQ(HardBrakeSound.IsSounding(), frame.playing) << "frame " << frameNumber;
    ++frameNumber;
  }
}

struct VolumeCase {
  float distance;
  float worldScale;
  int32_t volume;
};

class OpponentVolumes : public testing::TestWithParam<VolumeCase> {};

TEST_P(OpponentVolumes, FallSixDecibelsWithEveryDoublingBeyondTenMetres) {
  const VolumeCase& c = GetParam();
  EXPECT_EQ(OpponentEngineVolume(c.distance, c.worldScale), c.volume);
}

INSTANTIATE_TEST_SUITE_P(Distances, OpponentVolumes,
                         testing::Values(VolumeCase{0.0f, 10.0f, -1500},          // side by side
                                         VolumeCase{100.0f, 10.0f, -1500},        // ten metres
                                         VolumeCase{200.0f, 10.0f, -2100},        // twice: -6 dB
                                         VolumeCase{1000.0f, 10.0f, -3500},       // ten times: -20 dB
                                         VolumeCase{20.0f, 1.0f, -2100},          // a track of 1 unit a metre
                                         VolumeCase{1.0e12f, 10.0f, -10000},      // out of earshot
                                         VolumeCase{-5.0f, 10.0f, -1500}));       // no distance at all

TEST_F(RaceSoundTest, TheOpponentsEngineFollowsItsOwnSpeedAndFadesWithDistance) {
  WriteSounds();
  LoadRaceSounds();
  obj_BasicCarObject player;
  obj_BasicCarObject opponent;
  Drive(player, 0.0f);
  Drive(opponent, 125.0f);
  opponent.position = {player.position.x + 1000.0f, player.position.y, player.position.z};
  StartRaceSounds(&player, &opponent);
  UpdateRaceSounds(&player, &opponent);
  EXPECT_EQ(OpponentEngineLast, 38587);
  EXPECT_EQ(OpponentEngineSound.GetFrequency(), 38587u);
  EXPECT_EQ(PlayerEngineSound.GetFrequency(), 22050u);
  EXPECT_EQ(OpponentEngineSound.Voice()->Volume(), -3500);
  opponent.position = player.position;
  UpdateRaceSounds(&player, &opponent);
  EXPECT_EQ(OpponentEngineSound.Voice()->Volume(), -1500);
}

TEST_F(RaceSoundTest, MissingSoundFilesLeaveEverySoundSilentAndTheRulesHarmless) {
  // An archive an earlier test in this process mounted would still hold the sounds.
  if (const t4kFileHandle mounted{t4kFileOpen("Data\\Sounds\\CarEngine.wav", "rb")})
    GTEST_SKIP() << "a mounted archive holds the race's sounds";
  LoadRaceSounds();  // the work folder holds no Data\Sounds
  for (const SoundEffect* sound : {&HardBrakeSound, &CrashSound, &PlayerEngineSound, &OpponentEngineSound})
    EXPECT_EQ(sound->IsLoaded(), 0);
  EXPECT_EQ(PlayerEngineBase, 0.0f);
  obj_BasicCarObject player;
  obj_BasicCarObject opponent;
  Drive(player, 200.0f, kThrottleHardBrake);
  Drive(opponent, 100.0f);
  StartRaceSounds(&player, &opponent);
  UpdateRaceSounds(&player, &opponent);
  EXPECT_EQ(PlayerEngineSound.IsSounding(), 0);
  EXPECT_EQ(PlayerEngineSound.GetFrequency(), 0u);
  EXPECT_EQ(HardBrakeSound.IsSounding(), 0);
}

TEST_F(RaceSoundTest, DamagedSoundFilesAreSilentWhileTheGoodOnesPlay) {
  dir_.WriteFile("Data/Sounds/CarEngine.wav", ToneWave(22050).substr(0, 30));  // cut inside "fmt "
  dir_.WriteFile("Data/Sounds/hardbrake.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
  dir_.WriteFile("Data/Sounds/crash.wav", ToneWave(11025));
  LoadRaceSounds();
  EXPECT_EQ(PlayerEngineSound.IsLoaded(), 0);
  EXPECT_EQ(OpponentEngineSound.IsLoaded(), 0);
  EXPECT_EQ(HardBrakeSound.IsLoaded(), 0);
  EXPECT_EQ(CrashSound.IsLoaded(), 1);
  EXPECT_EQ(CrashSound.GetFrequency(), 11025u);
  obj_BasicCarObject player;
  Drive(player, 200.0f, kThrottleHardBrake);
  StartRaceSounds(&player, nullptr);
  UpdateRaceSounds(&player, nullptr);
  EXPECT_EQ(HardBrakeSound.IsSounding(), 0);
  EXPECT_EQ(PlayerEngineSound.IsSounding(), 0);
}

}  // namespace
