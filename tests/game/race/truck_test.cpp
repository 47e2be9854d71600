// The truck object: loading a generated truck folder through the file layer (and a
// missing one), its bounds, the body tilted by the wheels' ground points, steered front
// wheels, and the tail lights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/render/camera_view.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/objects/frame_clock.h"
#include "game/race/opponent_path.h"
#include "game/race/truck.h"
#include "game/race_selection.h"
#include "tests/game/race/generated_data.h"
#include "tests/render/render_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;
using race_test::GeneratedData;

// Horizontal distance between two points.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

TEST(TruckLoad, TakesItsPartsAndGeometryFromTheTruckFolder) {
  const TempWorkDir work;
  std::filesystem::current_path(GeneratedData::Folder("small"));
  std::strcpy(TrackName, "001");
  WorldScale = 10.0f;
  obj_BasicCarObject truck;
  ASSERT_EQ(truck.Load("Marlin"), 1);
  EXPECT_NE(truck.flags & kObjectIgnoredByRays, 0);
  EXPECT_GT(OpponentPath.count, 0);  // the track's opponent path is read with the truck
  ASSERT_NE(truck.body.flags & kMeshValid, 0u);
  EXPECT_NEAR(truck.wheelRadius, 5.5f, 0.05f);
  EXPECT_GT(truck.axleWidth, 10.0f);
  EXPECT_GT(truck.wheelBase, 60.0f);
  EXPECT_EQ(truck.maxSpeed, 250.0f);
  // Front wheels ahead of the rear ones, wheel 2 right of wheel 1, offsets level.
  EXPECT_GT(truck.wheelOffsets[0].z, truck.wheelOffsets[3].z);
  EXPECT_GT(truck.wheelOffsets[1].x, truck.wheelOffsets[0].x);
  for (const Vector3& offset : truck.wheelOffsets) EXPECT_EQ(offset.y, 0.0f);
  EXPECT_NEAR(Flat(truck.wheelOffsets[0], truck.wheelOffsets[1]), truck.axleWidth, 0.01f);
  // Every part is centred on the origin.
  for (const t4kMeshObject* part : {&truck.body, &truck.wheels[0], &truck.wheels[3]}) {
    EXPECT_NEAR(part->Centre().x, 0.0f, 0.01f);
    EXPECT_NEAR(part->Centre().y, 0.0f, 0.01f);
    EXPECT_NEAR(part->Centre().z, 0.0f, 0.01f);
  }
  // Bounds: a square footprint of the body's length, from the position up by its height.
  truck.position = {1000, 50, 2000};
  truck.UpdateBounds();
  const float length = truck.body.boundsSize.z;
  EXPECT_GT(length, 150.0f);
  EXPECT_EQ(truck.bounds.size.x, length);
  EXPECT_EQ(truck.bounds.size.z, length);
  EXPECT_EQ(truck.bounds.size.y, truck.body.boundsSize.y);
  EXPECT_EQ(truck.bounds.minimum.x, 1000.0f - length / 2);
  EXPECT_EQ(truck.bounds.minimum.y, 50.0f);
  EXPECT_EQ(truck.Shutdown(), 1);
  EXPECT_EQ(truck.body.flags & kMeshValid, 0u);
}

TEST(TruckLoad, AMissingFolderLeavesEmptyPartsAndStillLoads) {
  const TempWorkDir work;
  std::strcpy(TrackName, "none");
  obj_BasicCarObject truck;
  EXPECT_EQ(truck.Load("NoSuchTruck"), 1);
  EXPECT_EQ(truck.body.flags & kMeshValid, 0u);
  EXPECT_EQ(truck.wheelRadius, 0.0f);
  EXPECT_EQ(OpponentPath.count, 0);
  const std::string log = work.ReadFile("t4klog.txt");
  EXPECT_NE(log.find("Data\\Cars\\NoSuchTruck\\NoSuchTruck_Body.sco"), std::string::npos) << log;
  EXPECT_NE(log.find("Data\\Cars\\NoSuchTruck\\NoSuchTruck_W4.sco"), std::string::npos) << log;
  truck.UpdateBounds();
  EXPECT_EQ(truck.bounds.size.x, 0.0f);
}

// Draw calls of one frame drawing the truck "LightTest" of the working folder's Data\Cars;
// whether its light texture is the missing file's placeholder goes to placeholder.
uint64_t TruckDrawCalls(quellor::test::RenderDevice& device, bool& placeholder) {
  std::strcpy(TrackName, "none");
  obj_BasicCarObject truck;
  truck.Load("LightTest");
  placeholder = IsPlaceholderTexture(truck.lightTexture);
  truck.position = {0, 0, 0};
  device.Renderer().BeginFrame(true);
  device.Renderer().device->ResetCounters();
  truck.Draw(CameraView{{0, 100, -400}}, 0);
  device.Renderer().Flush();
  const uint64_t calls = device.Renderer().device->Counters().drawCalls;
  device.Renderer().EndFrame();
  truck.Shutdown();
  return calls;
}

// A truck folder without its _LT.bmp draws no light pass over the body. The truck is the
// generated Marlin under a name no mounted archive holds.
TEST(TruckDraw, WithoutItsLightTextureTheLightPassIsSkipped) {
  const TempWorkDir work;
  namespace fs = std::filesystem;
  const fs::path from = GeneratedData::Folder("small") / "Data" / "Cars" / "Marlin";
  const fs::path to = work.Path() / "Data" / "Cars" / "LightTest";
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("Marlin", 0) == 0) name = "LightTest" + name.substr(6);
    fs::copy_file(entry.path(), to / name);
  }
  quellor::test::RenderDevice device(320, 240, 32);
  ASSERT_TRUE(device.ModeSet());
  bool placeholder = true;
  const uint64_t withLight = TruckDrawCalls(device, placeholder);
  EXPECT_FALSE(placeholder);
  ASSERT_TRUE(fs::remove(to / "LightTest_LT.bmp"));
  const uint64_t withoutLight = TruckDrawCalls(device, placeholder);
  EXPECT_TRUE(placeholder);
  // The body once more for the light pass: at least one call more with the texture.
  EXPECT_GT(withLight, 0u);
  EXPECT_LT(withoutLight, withLight);
}

// A truck out of view costs no draw call: camera looking at the truck, along its side,
// away from it, and looking away while it is behind the camera's back.
TEST(TruckDraw, OnlyATruckInViewSendsItsParts) {
  const TempWorkDir work;
  namespace fs = std::filesystem;
  const fs::path from = GeneratedData::Folder("small") / "Data" / "Cars" / "Marlin";
  const fs::path to = work.Path() / "Data" / "Cars" / "ViewTest";
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("Marlin", 0) == 0) name = "ViewTest" + name.substr(6);
    fs::copy_file(entry.path(), to / name);
  }
  quellor::test::RenderDevice device(320, 240, 32);
  ASSERT_TRUE(device.ModeSet());
  std::strcpy(TrackName, "none");
  obj_BasicCarObject truck;
  truck.Load("ViewTest");
  struct Case {
    const char* what;
    Vector3 eye, target;
    bool drawn;
  };
  // The truck stands at the origin; the generated trucks are about 100 long.
  const Case cases[] = {{"looking at it", {0, 100, -400}, {0, 0, 0}, true},
                        {"from close behind it", {0, 20, -100}, {0, 20, 0}, true},
                        {"looking away from it", {0, 100, -400}, {0, 100, -800}, false},
                        {"looking far to the side", {0, 100, -400}, {4000, 100, -400}, false}};
  for (const Case& c : cases) {
    CameraView camera(c.eye);
    camera.LookAt(c.target);
    truck.position = {0, 0, 0};
    device.Renderer().BeginFrame(true);
    device.Renderer().SetCamera(camera);
    device.Renderer().device->ResetCounters();
    truck.Draw(camera, 0);
    device.Renderer().Flush();
    const uint64_t calls = device.Renderer().device->Counters().drawCalls;
    device.Renderer().EndFrame();
    if (c.drawn)
      EXPECT_GE(calls, 6u) << c.what;  // the body, its light pass and four wheels at least
    else
      EXPECT_EQ(calls, 0u) << c.what;
  }
  truck.Shutdown();
}

// Makes the truck 26 wide with 120 between the axles, at a heading.
void ShapeTruck(obj_BasicCarObject& truck, float heading) {
  truck.heading = heading;
  truck.axleWidth = 26.0f;
  truck.wheelBase = 120.0f;
}

struct TiltCase {
  const char* what;
  std::array<float, 4> wheelHeights;  // W1 front left, W2 front right, W3 rear right, W4 rear left
  float forwardY;                     // sign of the driving axis' rise: 1 up, -1 down, 0 level
  float rightY;                       // sign of the side axis' rise
};

class TruckTilt : public testing::TestWithParam<TiltCase> {};

TEST_P(TruckTilt, TheBodyLiesOnTheGroundUnderItsWheels) {
  obj_BasicCarObject truck;
  ShapeTruck(truck, 0.0f);
  const auto& h = GetParam().wheelHeights;
  const WheelContact contact =
      ContactFromWheels({{{-13, h[0], 60}, {13, h[1], 60}, {13, h[2], -60}, {-13, h[3], -60}}});
  truck.PoseMeshes(contact);
  const auto sign = [](float value) { return std::fabs(value) < 1e-4f ? 0.0f : std::copysign(1.0f, value); };
  EXPECT_EQ(sign(truck.forward.y), GetParam().forwardY) << GetParam().what;
  EXPECT_EQ(sign(truck.right.y), GetParam().rightY) << GetParam().what;
  EXPECT_NEAR(truck.forward.Length(), 1.0f, 1e-5f);
  EXPECT_NEAR(Dot(truck.forward, truck.right), 0.0f, 1e-5f);
  EXPECT_GT(truck.up.y, 0.9f) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Slopes, TruckTilt,
                         testing::Values(TiltCase{"level", {0, 0, 0, 0}, 0, 0},
                                         TiltCase{"uphill ahead", {12, 12, 0, 0}, 1, 0},
                                         TiltCase{"downhill ahead", {0, 0, 12, 12}, -1, 0},
                                         TiltCase{"right side higher", {0, 3, 3, 0}, 0, 1},
                                         TiltCase{"left side higher", {3, 0, 0, 3}, 0, -1}));

TEST(TruckPose, UphillPitchMatchesTheSlope) {
  obj_BasicCarObject truck;
  ShapeTruck(truck, 900.0f);  // facing +x
  // Wheel 1 front left at +x; rear wheels 120 further back along -x and 12 lower.
  const WheelContact contact = ContactFromWheels({{{60, 12, 13}, {60, 12, -13}, {-60, 0, -13}, {-60, 0, 13}}});
  truck.PoseMeshes(contact);
  EXPECT_NEAR(std::asin(truck.forward.y), std::atan2(12.0f, 120.0f), 1e-4f);
  EXPECT_GT(truck.forward.x, 0.99f);
}

TEST(TruckPose, FullSteeringTurnsTheFrontWheelsFortyDegrees) {
  obj_BasicCarObject truck;
  ShapeTruck(truck, 0.0f);
  truck.steerRate = kMaxSteerRate;
  truck.PoseMeshes(ContactFromWheels({}));
  const auto& front = truck.wheels[0].orientation.m[2];
  EXPECT_NEAR(std::atan2(front[0], front[2]) * 180.0f / 3.14159265f, 40.0f, 1e-3f);
  const auto& rear = truck.wheels[2].orientation.m[2];
  EXPECT_NEAR(rear[0], 0.0f, 1e-6f);  // rear wheels only roll
}

struct LightCase {
  const char* what;
  float speed;
  int32_t throttle;
  t4kColor colour;
  float size;
  float spacing;  // distance between the two lights
};

class TailLights : public testing::TestWithParam<LightCase> {};

TEST_P(TailLights, ShowBrakingReversingAndIdle) {
  const TailLightLook look = TailLightLookFor(GetParam().speed, GetParam().throttle);
  EXPECT_EQ(look.colour, GetParam().colour) << GetParam().what;
  EXPECT_EQ(look.size, GetParam().size) << GetParam().what;
  EXPECT_EQ(2.0f * look.halfSpacing, GetParam().spacing) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    States, TailLights,
    testing::Values(LightCase{"idle", 0.0f, kThrottleNone, 0xFF9B1414, 10.0f, 20.0f},
                    LightCase{"accelerating", 100.0f, kThrottleAccelerate, 0xFF9B1414, 10.0f, 20.0f},
                    LightCase{"braking", 100.0f, kThrottleBrake, 0xFFFF0000, 14.0f, 20.0f},
                    LightCase{"hard braking at rest", 0.0f, kThrottleHardBrake, 0xFFFF0000, 14.0f, 20.0f},
                    LightCase{"reversing", -10.0f, kThrottleBrake, 0xFFC8C8C8, 12.0f, 18.0f},
                    LightCase{"rolling back with no throttle", -1.0f, kThrottleAccelerate, 0xFFC8C8C8, 12.0f,
                              18.0f}));

}  // namespace
