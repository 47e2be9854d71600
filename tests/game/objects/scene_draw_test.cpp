// Scene objects drawn on a real context: buildings within 6000 units of the camera and in
// view, with the lights handed over by the object manager, and with their lighting map.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/light.h"
#include "game/objects/building.h"
#include "game/world/track_world.h"
#include "tests/game/world/track_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::FixtureTrack;
using quellor::test::MeshText;

class SceneDraw : public quellor::test::SharedRenderDeviceTest {
protected:
  void SetUp() override {
    SharedRenderDeviceTest::SetUp();
    gTrackWorld.name = "Fix";
  }
  void TearDown() override {
    gTrackWorld.name.clear();
    SharedRenderDeviceTest::TearDown();
  }
  // Draws one frame with the camera `distance` units in front of the point, looking at it,
  // and returns the draw calls made by the object.
  uint64_t DrawCallsAt(GameObject& object, const Vector3& point, float distance) {
    CameraView camera;
    camera.position = {point.x, point.y, point.z - distance};
    camera.fov = 60.0f;
    camera.farPlane = 20000.0f;
    renderer().BeginFrame(true);
    renderer().SetCamera(camera);
    renderer().device->ResetCounters();
    object.Draw(camera, 0);
    const uint64_t calls = gpu().Counters().drawCalls;
    renderer().EndFrame();
    return calls;
  }
};

TEST_F(SceneDraw, ABuildingDrawsUpTo6000UnitsAway) {
  FixtureTrack(dir()).Write("SCENE/House.sco", quellor::test::HouseMesh());
  obj_Building house;
  house.Load("Data\\Tracks\\Fix\\SCENE\\House.sco");
  const Vector3 centre = house.mesh->Centre();
  struct DistanceCase {
    float distance;
    bool drawn;
  };
  for (const DistanceCase c : {DistanceCase{1000.0f, true}, DistanceCase{6000.0f, true},
                               DistanceCase{6000.5f, false}, DistanceCase{9000.0f, false}}) {
    EXPECT_EQ(DrawCallsAt(house, centre, c.distance) > 0, c.drawn) << c.distance;
  }
  // Out of view (the camera looks away) nothing draws, however near.
  CameraView away;
  away.position = {centre.x, centre.y, centre.z - 1000.0f};
  away.direction = {0, 0, -1};
  renderer().BeginFrame(true);
  renderer().SetCamera(away);
  renderer().device->ResetCounters();
  house.Draw(away, 0);
  EXPECT_EQ(gpu().Counters().drawCalls, 0u);
  renderer().EndFrame();
}

TEST_F(SceneDraw, ABuildingIsLitByTheLightsTheManagerHandsItsMesh) {
  FixtureTrack(dir()).Write("SCENE/Wall.sco",
                            MeshText("Wall").Quad({{-100, -100, 0}, {-100, 100, 0}, {100, 100, 0}, {100, -100, 0}},
                                                  {0, 0, -1}, "wall").Build());
  // A library of the wall material so the mesh draws through the default routine.
  gTrackWorld.scene.materials.reset(new t4kMaterial[2]);
  gTrackWorld.scene.materials[0].MakeDefault();
  gTrackWorld.scene.materials[1].SetName("wall");
  gTrackWorld.scene.count = 2;
  obj_Building wall;
  wall.Load("Data\\Tracks\\Fix\\SCENE\\Wall.sco");
  t4kLightSystem lights;
  t4kLight sun;
  sun.SetKind(kLightKindGlobal);
  sun.direction = {0, 0, 1};
  lights.Add(&sun);

  const auto centrePixel = [&](bool lit) {
    CameraView camera;
    camera.position = {0, 0, -500};
    renderer().BeginFrame(true);
    renderer().SetCamera(camera);
    if (lit) wall.mesh->SetLightSystem(&lights);
    wall.Draw(camera, 0);
    renderer().EndFrame();
    return quellor::test::FramePixel(Presented(), 320, 240);
  };
  EXPECT_EQ(centrePixel(false) & 0xFF, 0u);
  EXPECT_GT(centrePixel(true) & 0xFF, 0xF0u);
  wall.mesh.reset();
  gTrackWorld.scene = SceneMaterials{};
}

TEST_F(SceneDraw, ABuildingWithALightingMapDrawsWithIt) {
  FixtureTrack track(dir());
  track.Write("SCENE/House.sco", quellor::test::HouseMesh());
  track.Write("LMaps/House.sco", quellor::test::HouseMesh());
  track.Write("LMaps/HouseLightingMap.bmp", quellor::test::FlatBitmap(4, 4, {0, 0, 255}));
  obj_Building house;
  house.Load("Data\\Tracks\\Fix\\SCENE\\House.sco");
  house.Initialise();
  ASSERT_EQ(house.lightMapResult, 1);
  ASSERT_NE(house.mesh->lightingMap, nullptr);
  t4kLightSystem lights;
  t4kLight sun;
  sun.SetKind(kLightKindGlobal);
  sun.direction = {0, 0, 1};
  lights.Add(&sun);
  const Vector3 centre = house.mesh->Centre();
  CameraView camera;
  camera.position = {centre.x, centre.y, centre.z - 1500.0f};
  renderer().BeginFrame(true);
  renderer().SetCamera(camera);
  house.mesh->SetLightSystem(&lights);
  house.Draw(camera, 0);
  renderer().EndFrame();
  // Lit white by the sun, then twice the red lighting map on stage 1.
  EXPECT_EQ(quellor::test::FramePixel(Presented(), 320, 240), 0xFFFF0000u);
  EXPECT_EQ(gpu().GetRenderState(platform::RenderState::Lighting), 0u);
  EXPECT_EQ(gpu().GetRenderState(platform::RenderState::Ambient), renderer().ambientColor);
  EXPECT_EQ(gpu().GetTextureStageState(1, platform::StageState::ColorOp), platform::GpuTextureOp::Disable);
}

}  // namespace
