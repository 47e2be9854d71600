// The race's own rules that need no device: the size of the screen target, the finishing
// time, the chase camera, the race a command line sets up (with the real list file), and
// the player's keys read through the real keyboard.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input/keyboard.h"
#include "engine/platform/message_queue.h"
#include "game/race/race.h"
#include "game/race/truck.h"
#include "game/race_selection.h"
#include "tests/input/sdl_test_events.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

struct TargetCase {
  int width;
  int height;
  int side;
};

class ScreenTargetSize : public testing::TestWithParam<TargetCase> {};

// The side is the smallest power of two that holds the larger of width and height, but at least
// 1024. A screen of exactly 1024 stays at 1024, while 1024 x 1025 needs 2048, which shows that the
// height counts too.
TEST_P(ScreenTargetSize, HoldsTheWholeScreen) {
  EXPECT_EQ(ScreenTargetSide(GetParam().width, GetParam().height), GetParam().side)
      << GetParam().width << " x " << GetParam().height;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenTargetSize,
                         testing::Values(TargetCase{320, 240, 1024}, TargetCase{800, 600, 1024},
                                         TargetCase{1024, 768, 1024}, TargetCase{1280, 720, 2048},
                                         TargetCase{1024, 1025, 2048}, TargetCase{1920, 1080, 2048},
                                         TargetCase{2560, 1440, 4096}));

// The arguments are the clock now, the clock at the start and the penalty in milliseconds: 23605 -
// 1000 = 22605, and 22605 + 30123 = 52728.
TEST(FinishingTime, IsTheDriveSinceTheStartPlusThePenalty) {
  EXPECT_EQ(FinishingTime(23605, 1000, 0.0f), 22605);
  EXPECT_EQ(FinishingTime(23605, 1000, 30123.0f), 52728);
  // Unsigned subtraction carries over the wrap at 4294967296: 296 ms before it and 100 after make
  // 396. A signed or wider difference would come out negative.
  EXPECT_EQ(FinishingTime(100, 4294967000u, 0.0f), 396);  // across the clock's wrap
}

// The truck faces along +x, so the camera's x is 1000 - 200 = 800. The point looked at is half the
// height up, 50 + 22 = 72, and the camera is a full height above that, 72 + 44 = 116. The
// direction is the target minus the camera, (200, -44, 0), and is not normalised.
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
  // The truck is a local variable, so the global pointers to it must be cleared before it goes out
  // of scope.
  Trucks = {nullptr, nullptr};
  ActiveTruck = nullptr;
}

// The selection is written to globals, so each test starts with them blank and whatever it then
// reads was set by its own call.
class CommandLineRace : public testing::Test {
protected:
  void SetUp() override {
    std::memset(TruckList, 0, sizeof TruckList);
    std::memset(PlayerTruckName, 0, sizeof PlayerTruckName);
    std::memset(TrackName, 0, sizeof TrackName);
    // No slot has the index -1, so a call that fails to choose a track can't pass for one that
    // chose slot 0.
    CurrentTrackIndex = -1;
  }
  TempWorkDir dir;
};

TEST_F(CommandLineRace, ASlotWithANamedTruck) {
  // The first line gives the number of trucks; after it, the first word of each line is the name
  // that goes into TruckList, in file order, so Grizzly lands at index 3.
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
  // The draw is random, so either listed name is right; what matters is that the truck comes from
  // the list.
  EXPECT_TRUE(std::strcmp(PlayerTruckName, "Marlin") == 0 || std::strcmp(PlayerTruckName, "Bison") == 0)
      << PlayerTruckName;
}

// The track drawn can't be predicted, so the test checks that the index is within 0 to 4 and that
// TrackName is the folder for that index. Only a slot out of range is expected to log a message;
// std::nullopt stands for no slot given.
TEST_F(CommandLineRace, NoSlotOrABadOneIsARandomRace) {
  dir.WriteFile("Data/Cars/wh18.nfo", "4\nMarlin M\nBison B\nFalcon F\nGrizzly G\n");
  SelectRaceFromCommandLine(7, "Falcon");
  EXPECT_GE(CurrentTrackIndex, 0);
  EXPECT_LT(CurrentTrackIndex, 5);
  EXPECT_STREQ(TrackName, TrackFolders[CurrentTrackIndex]);
  const std::string log = dir.ReadFile("t4klog.txt");
  EXPECT_NE(log.find("--race: track slot 7 is not 0 to 4; racing a random track\n"), std::string::npos) << log;
  SelectRaceFromCommandLine(std::nullopt, "");
  EXPECT_STREQ(TrackName, TrackFolders[CurrentTrackIndex]);
  EXPECT_NE(PlayerTruckName[0], '\0');
}

// The keys in held are pushed in the order listed. A steer or throttle of 7 means that no key may
// have changed the field.
struct ControlCase {
  const char* what;
  std::vector<SDL_Scancode> held;
  int32_t steer;
  int32_t throttle;
};

// The player's keys, read from the real keyboard in the order Left, Right, Up, Down,
// Space: a later key overrides an earlier one; keys not held leave the fields alone.
class PlayerKeys : public testing::TestWithParam<ControlCase> {
protected:
  // Messages left by an earlier test are discarded before the keyboard starts, and Flush clears
  // its state, so only the keys pushed by the test count. If an assertion here fails, the test
  // body is skipped but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(events_.Started());
    platform::DiscardMessages();
    ASSERT_EQ(GameKeyboard().Init(), 1);
    GameKeyboard().Flush();
  }
  void TearDown() override {
    GameKeyboard().Release();
    platform::DiscardMessages();
    // The trucks were locals of the test body and no longer exist here, so the globals must not go
    // on pointing at them.
    Trucks = {nullptr, nullptr};
    ActiveTruck = nullptr;
  }
  // As a member it is built before SetUp and destroyed after TearDown, so the event subsystem
  // outlives the keyboard's Init and Release.
  platform::EventSubsystem events_;
};

TEST_P(PlayerKeys, LaterKeysOverrideEarlierOnes) {
  const ControlCase& c = GetParam();
  obj_BasicCarObject player;
  obj_BasicCarObject opponent;
  player.steer = opponent.steer = 7;  // what the truck left: kept unless a key says otherwise
  player.throttle = opponent.throttle = 7;
  Trucks = {&player, &opponent};
  for (const SDL_Scancode key : c.held) quellor::test::PushKey(key, true);
  PlayerControls();
  // The test sets only Trucks; PlayerControls itself has to make the first of them the active
  // truck, and must leave the second one's fields alone.
  EXPECT_EQ(ActiveTruck, &player);
  EXPECT_EQ(player.steer, c.steer);
  EXPECT_EQ(player.throttle, c.throttle);
  EXPECT_EQ(opponent.steer, 7);
  EXPECT_EQ(opponent.throttle, 7);
}

// Several pairs are pushed against the reading order, such as Right before Left and Down before
// Up. Right and Down still win, so the result depends on the order in which the keys are read and
// not on which was pressed last.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerKeys,
    testing::Values(ControlCase{"none", {}, 7, 7},
                    ControlCase{"left", {SDL_SCANCODE_LEFT}, kSteerLeft, 7},
                    ControlCase{"right", {SDL_SCANCODE_RIGHT}, kSteerRight, 7},
                    ControlCase{"left and right steer right", {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT}, kSteerRight, 7},
                    ControlCase{"up", {SDL_SCANCODE_UP}, 7, kThrottleAccelerate},
                    ControlCase{"down", {SDL_SCANCODE_DOWN}, 7, kThrottleBrake},
                    ControlCase{"up and down brake", {SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}, 7, kThrottleBrake},
                    ControlCase{"up and space brake hard", {SDL_SCANCODE_SPACE, SDL_SCANCODE_UP}, 7, kThrottleHardBrake},
                    ControlCase{"down and space brake hard", {SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE}, 7, kThrottleHardBrake},
                    ControlCase{"left with up", {SDL_SCANCODE_LEFT, SDL_SCANCODE_UP}, kSteerLeft, kThrottleAccelerate},
                    ControlCase{"a key of no control", {SDL_SCANCODE_A}, 7, 7}),
    [](const testing::TestParamInfo<ControlCase>& info) {
      // GoogleTest doesn't accept spaces in a parameter name, so only letters and digits are kept:
      // "left with up" becomes "leftwithup". The names must still differ from each other once the
      // spaces are gone.
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
