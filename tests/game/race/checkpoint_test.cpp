// Checkpoint objects made by class name from real gate meshes, set up by the world's
// first update pass and tested in the draw pass against the player's truck.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/render/camera_view.h"
#include "engine/render/texture.h"
#include "game/objects/create_object.h"
#include "game/objects/game_classes.h"
#include "game/objects/object_manager.h"
#include "game/race/checkpoint.h"
#include "game/race/race.h"
#include "game/race/race_progress.h"
#include "game/race/truck.h"
#include "game/world/lamp.h"
#include "tests/game/world/terrain_fixture.h"
#include "tests/render/render_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

// A gate mesh: a box from (x, 0, 0) to (x + 200, 100, 20) named as the scene names it.
std::string GateMesh(const std::string& name, float x) {
  std::ostringstream text;
  const float x1 = x + 200;
  text << "[ObjectBegin]\nName= " << name << "\nCentralPoint= 0 0 0\nVerts= 4\n"
       << x << " 0 0\n" << x1 << " 0 0\n" << x << " 100 20\n" << x1 << " 100 20\n"
       << "Faces= 2\n3 0 2 1 gate 0 0 0 0 0 0\n3 1 2 3 gate 0 0 0 0 0 0\n";
  return text.str();
}

class Checkpoints : public testing::Test {
protected:
  void SetUp() override {
    RegisterGameClasses();
    ASSERT_EQ(gWorldManager.Init(16), 1);
    ASSERT_EQ(gOverlayManager.Init(16), 1);
    TheRaceProgress = {};
    truck.bounds = {{0, 0, 5000}, {200, 44, 200}};  // far from every gate
    Trucks = {&truck, nullptr};
    ActiveTruck = &truck;
  }
  void TearDown() override {
    gWorldManager.Clear();
    gOverlayManager.Clear();
    Trucks = {nullptr, nullptr};
    ActiveTruck = nullptr;
  }
  // A checkpoint of a gate mesh written into the scene folder.
  obj_CheckPoint* MakeGate(const std::string& file, const std::string& name, float x) {
    dir.WriteFile("Data/Tracks/T/SCENE/" + file, GateMesh(name, x));
    GameObject* made =
        CreateObject("obj_CheckPoint", "Data\\Tracks\\T\\SCENE\\" + file, {-1, -1, -1}, kCreateKeepPosition);
    return dynamic_cast<obj_CheckPoint*>(made);
  }
  // Moves the player's truck over the gate starting at x, then runs a draw pass.
  void DriveThrough(float x) {
    truck.bounds.minimum = {x, 0, -50};
    gWorldManager.DrawAll(CameraView{{0, 50, -500}}, 0);
  }
  TempWorkDir dir;
  obj_BasicCarObject truck;
};

TEST_F(Checkpoints, SetUpFromTheirMeshNamesAndPassedInTheDrawPass) {
  obj_CheckPoint* start = MakeGate("Gate__StartFinish.sco", "__StartFinish", 0);
  obj_CheckPoint* one = MakeGate("Gate__CHK_01.sco", "__CHK_1", 1000);
  obj_CheckPoint* two = MakeGate("Gate__CHK_02.sco", "__CHK_2", 2000);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  TheRaceProgress.raceStarted = 1;  // left from an earlier race
  gWorldManager.UpdateAll();
  EXPECT_EQ(TheRaceProgress.checkpointCount, 3);
  EXPECT_EQ(TheRaceProgress.raceStarted, 0);
  EXPECT_EQ(start->isStartFinish, 1);
  EXPECT_EQ(two->number, 2);
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("CHECKPOINT CREATED __CHK_2  2\n"), std::string::npos);

  DriveThrough(0);
  EXPECT_EQ(TheRaceProgress.lapInProgress, 1);
  DriveThrough(1000);
  DriveThrough(2000);
  EXPECT_FALSE(TheRaceProgress.LapComplete());
  DriveThrough(0);
  EXPECT_TRUE(TheRaceProgress.LapComplete());
  EXPECT_EQ(truck.penaltyMs, 0.0f);
}

// The gates test the player's truck only: the opponent driving through every gate passes
// none of them and costs nobody a penalty.
TEST_F(Checkpoints, OnlyThePlayersTruckCounts) {
  MakeGate("Gate__StartFinish.sco", "__StartFinish", 0);
  MakeGate("Gate__CHK_01.sco", "__CHK_1", 1000);
  gWorldManager.UpdateAll();
  ASSERT_EQ(TheRaceProgress.checkpointCount, 2);
  obj_BasicCarObject opponent;
  Trucks = {&truck, &opponent};
  for (const float x : {0.0f, 1000.0f, 0.0f}) {
    opponent.bounds = {{x, 0, -50}, {200, 44, 200}};
    gWorldManager.DrawAll(CameraView{{0, 50, -500}}, 0);
  }
  EXPECT_EQ(TheRaceProgress.raceStarted, 0);
  EXPECT_EQ(TheRaceProgress.passed[0] + TheRaceProgress.passed[1], 0);
  EXPECT_EQ(truck.penaltyMs + opponent.penaltyMs, 0.0f);
  // The player through checkpoint 1 alone: passed, with the start it skipped.
  DriveThrough(1000);
  EXPECT_EQ(TheRaceProgress.passed[1], 1);
  EXPECT_GE(truck.penaltyMs, 30000.0f);
  EXPECT_EQ(opponent.penaltyMs, 0.0f);
}

TEST_F(Checkpoints, ANumberPastTheFlagsIsRefusedAndTakesNoPart) {
  MakeGate("Gate__StartFinish.sco", "__StartFinish", 0);
  obj_CheckPoint* wild = MakeGate("Gate__CHK_40.sco", "__CHK_40", 1000);
  gWorldManager.UpdateAll();
  EXPECT_EQ(TheRaceProgress.checkpointCount, 1);
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("CHECKPOINT REFUSED __CHK_40: number 40 is outside 1 to 31\n"),
            std::string::npos);
  ASSERT_NE(wild, nullptr);
  EXPECT_FALSE(wild->inRace);
  DriveThrough(0);
  DriveThrough(1000);  // through the refused gate: nothing happens
  EXPECT_EQ(truck.penaltyMs, 0.0f);
  DriveThrough(0);
  EXPECT_TRUE(TheRaceProgress.LapComplete());  // the start/finish gate alone makes the lap
}

// The glow is drawn with "Data\Images\CheckGlow.bmp" when it is there and untextured when
// it is missing: the cache's placeholder is held but never drawn.
TEST(CheckpointGlow, AMissingGlowBitmapIsDrawnUntextured) {
  RegisterGameClasses();
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present);
    const TempWorkDir dir;
    if (present) dir.WriteFile("Data/Images/CheckGlow.bmp", quellor::test::FlatBitmap(4, 4, {200, 60, 0}));
    dir.WriteFile("Data/Tracks/T/SCENE/Gate__StartFinish.sco", GateMesh("__StartFinish", 0));
    quellor::test::RenderDevice device(64, 64, 32);
    ASSERT_TRUE(device.ModeSet());
    ASSERT_EQ(gWorldManager.Init(16), 1);
    ASSERT_NE(CreateObject("obj_CheckPoint", "Data\\Tracks\\T\\SCENE\\Gate__StartFinish.sco", {-1, -1, -1},
                           kCreateKeepPosition),
              nullptr);
    gWorldManager.UpdateAll();
    const t4kTexture* held = gCheckpointGlowTexture.Get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(IsPlaceholderTexture(held), !present);
    EXPECT_EQ(CheckpointGlowForDrawing(), present ? held : nullptr);
    gWorldManager.Clear();
    gCheckpointGlowTexture.Release();
  }
}

}  // namespace
