// The autopilot over the real generated tracks: with the truck's real body, its recorded
// opponent path read by LoadOpponentPath, the start from Cars.pos and the real gate
// meshes of the scene, it drives the lap on flat ground and passes every checkpoint in
// order without penalty. Also the controller's own rules on a made-up path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <array>
#include <span>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/platform/clock.h"
#include "engine/render/mesh.h"
#include "game/objects/bounding_box.h"
#include "game/objects/frame_clock.h"
#include "game/race/autopilot.h"
#include "game/race/opponent_path.h"
#include "game/race/race_progress.h"
#include "game/race/truck.h"
#include "game/race_selection.h"
#include "tests/game/race/generated_data.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;
using race_test::GeneratedData;
using race_test::GeneratedTrack;

constexpr float kStep = 0.033f;  // seconds per frame

// One checkpoint gate of the scene, as its mesh's box.
struct Gate {
  CheckpointMark mark;
  BoundingBox box;
};

// The track's gates, read from the scene list with the real mesh loader. The scene's
// meshes are written lowered by the terrain height the game's placement adds, so on flat
// ground only their footprint is meaningful: the boxes reach from far below to far above.
std::vector<Gate> LoadGates(const std::string& track) {
  std::vector<Gate> gates;
  const std::string scene = "Data\\Tracks\\" + track + "\\SCENE\\";
  const t4kFileHandle list(t4kFileOpen((scene + "room.dsc").c_str(), "rt"));
  char line[128];
  while (list && t4kFileReadLine(line, sizeof line, list.get()) != nullptr) {
    line[std::strcspn(line, "\r\n")] = '\0';
    const std::string file(line);
    if (file.find("__CHK") == std::string::npos && file.find("__StartFinish") == std::string::npos) continue;
    t4kMeshObject mesh;
    if (!mesh.LoadAscii(scene + file)) continue;
    const auto mark = ReadCheckpointMark(mesh.name);
    if (!mark) continue;
    BoundingBox box{mesh.boundsMin, mesh.boundsSize};
    box.minimum.y = -1.0e6f;
    box.size.y = 2.0e6f;
    gates.push_back({*mark, box});
  }
  return gates;
}

// The player's start from the track's Cars.pos.
void PlaceAtStart(obj_BasicCarObject& truck, const std::string& track) {
  const t4kFileHandle file(t4kFileOpen(("Data\\Tracks\\" + track + "\\Cars.pos").c_str(), "rt"));
  ASSERT_TRUE(file);
  char line[128];
  ASSERT_NE(t4kFileReadLine(line, sizeof line, file.get()), nullptr);
  ASSERT_EQ(std::sscanf(line, "%f %f %f %f", &truck.position.x, &truck.position.y, &truck.position.z, &truck.heading),
            4);
}

struct TrackCase {
  const char* set;
  GeneratedTrack track;
};

class AutopilotLap : public testing::TestWithParam<TrackCase> {};

TEST_P(AutopilotLap, PassesEveryCheckpointInOrderAndFinishes) {
  const TempWorkDir work;  // restores the working folder afterwards
  std::filesystem::current_path(GeneratedData::Folder(GetParam().set));
  const std::string track = GetParam().track.folder;
  std::strcpy(TrackName, track.c_str());
  CurrentTrackIndex = GetParam().track.slot;
  WorldScale = 10.0f;

  obj_BasicCarObject truck;
  ASSERT_EQ(truck.Load("Bison"), 1);  // reads the track's opponent path too
  ASSERT_GT(OpponentPath.count, 100);
  ASSERT_GT(truck.body.boundsSize.z, 100.0f);  // the real body gives the real footprint
  truck.isPlayer = 1;
  PlaceAtStart(truck, track);
  truck.UpdateBounds();

  const std::vector<Gate> gates = LoadGates(track);
  ASSERT_GE(gates.size(), 9u);
  RaceProgress progress;
  for (size_t n = 0; n < gates.size(); ++n) progress.AddCheckpoint();

  Autopilot pilot({OpponentPath.records.data(), static_cast<size_t>(OpponentPath.count)});
  std::vector<int> passOrder;
  const int frameLimit = static_cast<int>(OpponentLapMs(CurrentTrackIndex) / 1000.0f / kStep) * 2;
  int frame = 0;
  platform::SetFixedStep(33);  // every frame lasts one 33 ms step, as under --fixed-step 33
  FrameBegin();
  platform::OnFramePresented();
  FrameEnd();
  for (; frame < frameLimit && !progress.LapComplete(); ++frame) {
    FrameBegin();
    pilot.Drive(truck);
    truck.DriveStep(FrameSeconds());
    truck.throttle = kThrottleNone;
    for (const Gate& gate : gates) {
      const bool before = progress.passed[static_cast<size_t>(gate.mark.number)] != 0;
      TestCheckpointPass(gate.box, gate.mark, &truck, progress);
      if (!before && progress.passed[static_cast<size_t>(gate.mark.number)] != 0) passOrder.push_back(gate.mark.number);
    }
    platform::OnFramePresented();
    FrameEnd();
  }
  platform::SetFixedStep(0);
  ASSERT_TRUE(progress.LapComplete()) << "stopped at " << truck.position.x << " " << truck.position.z
                                      << " after " << passOrder.size() << " checkpoints";
  EXPECT_EQ(truck.penaltyMs, 0.0f);
  ASSERT_EQ(passOrder.size(), gates.size());
  for (size_t n = 0; n < passOrder.size(); ++n) EXPECT_EQ(passOrder[n], static_cast<int>(n));
  RecordProperty("lap_seconds", std::to_string(static_cast<float>(frame) * kStep));
  RecordProperty("odometer", std::to_string(truck.odometer));
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, AutopilotLap,
    testing::Values(TrackCase{"small", {"001", 0}}, TrackCase{"small", {"002", 1}},
                    TrackCase{"small", {"003", 2}}, TrackCase{"small", {"005", 4}},
                    TrackCase{"full", {"001", 0}}, TrackCase{"full", {"002", 1}},
                    TrackCase{"full", {"003", 2}}, TrackCase{"full", {"005", 4}}),
    [](const testing::TestParamInfo<TrackCase>& info) {
      return std::string(info.param.set) + "_" + info.param.track.folder;
    });

// A made-up path: a straight along +z, then a right-hand circle of the given radius,
// back round to the start; records about 5 units apart.
std::vector<PathRecord> StraightThenBend(float straight, float radius) {
  std::vector<PathRecord> path;
  for (float z = 0.0f; z < straight; z += 5.0f) path.push_back({{0.0f, 0.0f, z}, 0.0f});
  const float steps = 2.0f * 3.14159265f * radius / 5.0f;
  for (int k = 0; k < static_cast<int>(steps); ++k) {
    const float angle = 6.2831853f * static_cast<float>(k) / steps;  // turning right, towards +x
    path.push_back({{radius - radius * std::cos(angle), 0.0f, straight + radius * std::sin(angle)}, 0.0f});
  }
  return path;
}

class AutopilotRules : public testing::Test {
protected:
  void SetUp() override {
    WorldScale = 10.0f;
    platform::SetFixedStep(33);
    FrameBegin();
    platform::OnFramePresented();
    FrameEnd();  // frames of 33 ms
  }
  void TearDown() override { platform::SetFixedStep(0); }
  obj_BasicCarObject truck;
};

TEST_F(AutopilotRules, PlansBendSpeedsAndBrakesInTimeForThem) {
  const std::vector<PathRecord> path = StraightThenBend(4000.0f, 600.0f);
  const Autopilot pilot(path);
  const int bendStart = 800;  // the record at z = 4000
  const float bendSpeed = Autopilot::kCorneringTurnRate * 600.0f;
  EXPECT_NEAR(pilot.AllowedSpeed(bendStart + 200), bendSpeed, 0.05f * bendSpeed);
  // 2000 units before the bend the plan allows what braking from there can shed.
  const float early = std::sqrt(bendSpeed * bendSpeed + 2.0f * Autopilot::kPlannedBraking * 2000.0f);
  EXPECT_NEAR(pilot.AllowedSpeed(bendStart - 400), early, 0.05f * early);
  EXPECT_GT(pilot.AllowedSpeed(bendStart - 400), pilot.AllowedSpeed(bendStart - 100));
}

struct ControlCase {
  const char* what;
  Vector3 position;
  float heading;
  float speed;
  int32_t throttle;
  int32_t steer;
};

class AutopilotControls : public AutopilotRules, public testing::WithParamInterface<ControlCase> {};

TEST_P(AutopilotControls, FromWhereTheTruckIs) {
  Autopilot pilot(StraightThenBend(4000.0f, 600.0f));
  truck.position = GetParam().position;
  truck.heading = GetParam().heading;
  truck.speed = GetParam().speed;
  pilot.Drive(truck);
  EXPECT_EQ(truck.throttle, GetParam().throttle) << GetParam().what;
  EXPECT_EQ(truck.steer, GetParam().steer) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutopilotControls,
    testing::Values(ControlCase{"at rest on the line", {0, 0, 10}, 0, 0, kThrottleAccelerate, kSteerNone},
                    ControlCase{"left of the line", {-60, 0, 1000}, 0, 300, kThrottleAccelerate, kSteerRight},
                    ControlCase{"right of the line", {60, 0, 1000}, 0, 300, kThrottleAccelerate, kSteerLeft},
                    ControlCase{"fast just before the bend", {0, 0, 3800}, 0, 560, kThrottleBrake, kSteerRight},
                    ControlCase{"in the bend at its speed", {600, 0, 4600}, 900, 300, kThrottleNone, kSteerRight},
                    ControlCase{"barely rolling before the bend", {0, 0, 3900}, 0, 20, kThrottleAccelerate,
                                kSteerRight}),
    [](const testing::TestParamInfo<ControlCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(AutopilotRules, AnEmptyPathLeavesTheControlsAlone) {
  Autopilot pilot(std::span<const PathRecord>{});
  truck.throttle = kThrottleBrake;
  truck.steer = kSteerLeft;
  pilot.Drive(truck);
  EXPECT_EQ(truck.throttle, kThrottleBrake);
  EXPECT_EQ(truck.steer, kSteerLeft);
}

TEST_F(AutopilotRules, OutlandishNumbersFromADamagedPathStillGiveControls) {
  std::vector<PathRecord> path = StraightThenBend(1000.0f, 500.0f);
  path[10].position = {3.0e38f, 0.0f, -3.0e38f};
  path[11].position = {std::nanf(""), 0.0f, 1.0f};
  Autopilot pilot(path);
  truck.heading = 3.0e38f;
  truck.speed = 200.0f;
  pilot.Drive(truck);
  EXPECT_GE(truck.steer, kSteerLeft);
  EXPECT_LE(truck.steer, kSteerRight);
  EXPECT_GE(truck.throttle, kThrottleHardBrake);
  EXPECT_LE(truck.throttle, kThrottleAccelerate);
  EXPECT_GE(pilot.Progress(), 0);
  EXPECT_LT(pilot.Progress(), static_cast<int>(path.size()));
}

TEST_F(AutopilotRules, TheSamePathAndStepsGiveTheSameDrive) {
  const std::vector<PathRecord> path = StraightThenBend(2000.0f, 700.0f);
  std::array<Vector3, 2> ends;
  for (Vector3& end : ends) {
    obj_BasicCarObject driven;
    Autopilot pilot(path);
    for (int frame = 0; frame < 600; ++frame) {
      pilot.Drive(driven);
      driven.DriveStep(FrameSeconds());
    }
    end = driven.position;
    EXPECT_GT(driven.odometer, 2000.0f);
  }
  EXPECT_EQ(ends[0].x, ends[1].x);
  EXPECT_EQ(ends[0].z, ends[1].z);
}

}  // namespace
