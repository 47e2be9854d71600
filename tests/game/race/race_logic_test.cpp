// The race's own rules that need no device: the size of the screen target, the finishing
// time, the chase camera, and the race a command line sets up (with the real list file).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/race/race.h"
#include "game/race/truck.h"
#include "game/race_selection.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

struct TargetCase {
  int width;
  int height;
  int side;
};

class ScreenTargetSize : public testing::TestWithParam<TargetCase> {};

// In each listed case the side is the smallest power of two from 1024 up that is no less than
// either dimension. 320 x 240 would fit in 512 and still gets 1024, while 1024 x 1025 needs 2048
// for a single extra row.
TEST_P(ScreenTargetSize, HoldsTheWholeScreen) {
  EXPECT_EQ(ScreenTargetSide(GetParam().width, GetParam().height), GetParam().side)
      << GetParam().width << " x " << GetParam().height;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenTargetSize,
                         testing::Values(TargetCase{320, 240, 1024}, TargetCase{800, 600, 1024},
                                         TargetCase{1024, 768, 1024}, TargetCase{1280, 720, 2048},
                                         TargetCase{1024, 1025, 2048}, TargetCase{1920, 1080, 2048},
                                         TargetCase{2560, 1440, 4096}));

// The unsigned subtraction carries over the 32-bit wrap: a start at 4294967000 lies 296 ms before
// it, and the 100 ms after it make 396.
TEST(FinishingTime, IsTheDriveSinceTheStartPlusThePenalty) {
  EXPECT_EQ(FinishingTime(23605, 1000, 0.0f), 22605);
  EXPECT_EQ(FinishingTime(23605, 1000, 30123.0f), 52728);
  EXPECT_EQ(FinishingTime(100, 4294967000u, 0.0f), 396);  // across the clock's wrap
}

// The camera stands 200 behind along forward (1000 - 200 = 800) and one and a half truck heights
// up (50 + 66 = 116). It looks at 50 + 22 = 72, so the direction's y is 72 - 116 = -44; the vector
// is left at full length, not normalised.
TEST(ChaseCamera, SitsOneTruckLengthBehindAndLooksAtHalfItsHeight) {
  obj_BasicCarObject truck;
  truck.position = {1000, 50, 2000};
  truck.forward = {1, 0, 0};
  truck.bounds.size = {200, 44, 200};
  Trucks = {&truck, nullptr};
  ActiveTruck = &truck;
  UpdateChaseCamera();
  EXPECT_EQ(RaceCameraView.position.x, 800.0f);
  EXPECT_EQ(RaceCameraView.position.y, 116.0f);
  EXPECT_EQ(RaceCameraView.position.z, 2000.0f);
  EXPECT_EQ(RaceCameraView.direction.x, 200.0f);
  EXPECT_EQ(RaceCameraView.direction.y, -44.0f);
  EXPECT_EQ(RaceCameraView.direction.z, 0.0f);
  EXPECT_EQ(RaceCameraView.fov, 85.0f);
  // Both globals point at the local truck, so they are cleared before it goes out of scope.
  Trucks = {nullptr, nullptr};
  ActiveTruck = nullptr;
}

class CommandLineRace : public testing::Test {
protected:
  // The selection lives in globals that outlast a test. Slot -1 is no real slot, so a valid index
  // afterwards must come from the call under test.
  void SetUp() override {
    std::memset(TruckList, 0, sizeof TruckList);
    std::memset(PlayerTruckName, 0, sizeof PlayerTruckName);
    std::memset(TrackName, 0, sizeof TrackName);
    CurrentTrackIndex = -1;
  }
  TempWorkDir dir;
};

TEST_F(CommandLineRace, ASlotWithANamedTruck) {
  // The count comes first, then a line for each truck, whose first word is the name that lands in
  // TruckList.
  dir.WriteFile("Data/Cars/wh18.nfo", "4\nMarlin MARLIN\nBison BISON\nFalcon FALCON\nGrizzly GRIZZLY\n");
  SelectRaceFromCommandLine(3, "Falcon");
  EXPECT_STREQ(TrackName, "002");  // slot 3 races folder 002 again
  EXPECT_EQ(CurrentTrackIndex, 3);
  EXPECT_STREQ(PlayerTruckName, "Falcon");
  EXPECT_STREQ(TruckList[3], "Grizzly");  // the opponent is drawn from the list
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("Staring RACE!\nTrack:  002\nCar:   Falcon\n\n"), std::string::npos);
}

TEST_F(CommandLineRace, ASlotAloneDrawsTheTruckFromTheList) {
  dir.WriteFile("Data/Cars/wh18.nfo", "2\nMarlin MARLIN\nBison BISON\n");  // a short list
  SelectRaceFromCommandLine(0, "");
  EXPECT_STREQ(TrackName, "001");
  EXPECT_STREQ(TruckList[2], "Bison");  // the last line read stands in for the missing ones
  EXPECT_STREQ(TruckList[3], "Bison");
  // The draw is random, so either listed name is right.
  EXPECT_TRUE(std::strcmp(PlayerTruckName, "Marlin") == 0 || std::strcmp(PlayerTruckName, "Bison") == 0)
      << PlayerTruckName;
}

TEST_F(CommandLineRace, NoSlotOrABadOneIsARandomRace) {
  dir.WriteFile("Data/Cars/wh18.nfo", "4\nMarlin M\nBison B\nFalcon F\nGrizzly G\n");
  SelectRaceFromCommandLine(7, "Falcon");
  EXPECT_GE(CurrentTrackIndex, 0);
  EXPECT_LT(CurrentTrackIndex, 5);
  // The slot is random, so the folder name is checked against whichever index was drawn.
  EXPECT_STREQ(TrackName, TrackFolders[CurrentTrackIndex]);
  const std::string log = dir.ReadFile("t4klog.txt");
  EXPECT_NE(log.find("--race: track slot 7 is not 0 to 4; racing a random track\n"), std::string::npos) << log;
  SelectRaceFromCommandLine(std::nullopt, "");
  EXPECT_STREQ(TrackName, TrackFolders[CurrentTrackIndex]);
  EXPECT_NE(PlayerTruckName[0], '\0');
}

}  // namespace
