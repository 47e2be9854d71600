// Whole tracks on a real context: the fixture track and a generated one load completely,
// with the loading picture and the loading log lines, their objects set themselves up at
// the first update, and a frame draws the sky, the terrain and the objects on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/input/mouse.h"
#include "engine/platform/gpu_toolkit.h"
#include "engine/render/light.h"
#include "game/objects/game_classes.h"
#include "game/objects/object_manager.h"
#include "game/world/sky.h"
#include "game/world/sun.h"
#include "game/world/terrain.h"
#include "game/world/track_loader.h"
#include "game/world/track_world.h"
#include "tests/game/race/generated_data.h"
#include "tests/game/world/track_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::FixtureTrack;
using quellor::test::FramePixel;
using quellor::test::Occurrences;

// Runs on the shared render device, but the track, the sun, the mouse and the world settings are
// globals, so SetUp and TearDown have to bring them back to a known state around each test.
class TrackDraw : public quellor::test::SharedRenderDeviceTest {
protected:
  void SetUp() override {
    SharedRenderDeviceTest::SetUp();
    RegisterGameClasses();
    gWorldSettings = WorldFileSettings{};
  }
  void TearDown() override {
    // UnloadTrack also empties the light system, to which the first test hands pointers to gSun's
    // lights, so the sun is released after it.
    UnloadTrack();
    GameMouse().Release();  // LoadTrack acquired it
    gSun.Release();
    SharedRenderDeviceTest::TearDown();
  }

  // One race frame: the sky, then the terrain, then the objects, farthest first.
  platform::GpuFrame DrawWorld(const CameraView& camera, bool withObjects) {
    renderer().BeginFrame(true);
    // Without fog the pixels read back keep the colours of the sky, terrain and objects, unmixed
    // with the fog colour.
    renderer().SetFog(false);
    if (gTrackWorld.sky) gTrackWorld.sky->Draw(camera, 0xFFFFFFFF);
    // The camera is set after the sky has been drawn, so the view and projection that ScreenOf
    // reads later belong to this camera.
    renderer().SetCamera(camera);
    if (g_terrain != nullptr) g_terrain->Draw(camera, true);
    if (withObjects) {
      gWorldManager.ApplyLights(&g_lightSystem);
      gWorldManager.DrawAll(camera, 0);
    }
    renderer().EndFrame();
    return Presented();
  }

  // The pixel a world point lands on through the camera last set.
  static std::pair<int, int> ScreenOf(const Vector3& point) {
    // Dividing by w gives −1..1 across the picture, and y is flipped because rows count downwards:
    // x/w = 0 lands on column kWidth / 2, y/w = 1 on row 0. The point has to lie in front of the
    // camera.
    const platform::Vector4 clip = platform::TransformVector4(point, renderer().view * renderer().projection);
    return {static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWidth),
            static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kHeight)};
  }
};

TEST_F(TrackDraw, TheFixtureTrackLoadsAndDrawsSkyTerrainAndObjects) {
  FixtureTrack track(dir());
  track.WriteAll(quellor::test::kFixtureWorld);
  // Flat green of 200, which is C8 in hex, so the loading picture is recognised below as
  // 0xFF00C800.
  dir().WriteFile("Data/Images/LoadLogo1.bmp", quellor::test::FlatBitmap(16, 16, {0, 200, 0}));
  LoadTrack("Fix");
  // The loading picture stays on screen while the track loads.
  EXPECT_EQ(FramePixel(Presented(), 10, 10), 0xFF00C800u);
  ASSERT_TRUE(gTrackWorld.loadingScreen.loaded);
  ReleaseLoadingScreen();
  EXPECT_EQ(gTrackWorld.loadingScreen.logo, nullptr);
  // env.dat is read after Sun.ini, so its Sun line has the last word on the sun's direction.
  gSun.Load("Data\\Tracks\\Fix\\Sun.ini");
  ReadEnvironment("Fix");
  g_lightSystem.Add(&gSun.mainLight);
  g_lightSystem.Add(&gSun.skyLight);
  // Replaces the 176 196 214 that env.dat has just set with black, the colour the terrain pixel is
  // checked against.
  renderer().fogColor = 0xFF000000;

  gWorldManager.UpdateAll();  // the objects set themselves up on the terrain
  const std::string log = dir().ReadFile("t4klog.txt");
  for (const char* line : {"Placing object House at 1000.000000 1000.000000 1400.000000 1400.000000 \n",
                           "Road created\n", "Stolb created\n", "Placing object LampStand_000 at"}) {
    EXPECT_EQ(Occurrences(log, line), 1) << line << "\n" << log;
  }
  EXPECT_EQ(Occurrences(log, "Huge Object detected"), 0);

  CameraView camera;
  camera.position = {2600, 350, 4200};
  camera.LookAt({2600, 0, 1500});
  // The sky box reaches 100000 along each axis and about 173205 at its corners, so this far plane
  // keeps it whole.
  camera.farPlane = 200000.0f;
  const platform::GpuFrame ground = DrawWorld(camera, false);
  // Sky above the horizon, terrain below it.
  const uint32_t sky = FramePixel(ground, 320, 2);
  // The sky bitmap's blue 230, green 120 and red 40 are E6, 78 and 28 in hex; the cloud layer over
  // it has alpha 0 and changes nothing.
  EXPECT_EQ(sky, 0xFF2878E6u);
  const uint32_t terrain = FramePixel(ground, 320, 470);
  EXPECT_NE(terrain, sky);
  EXPECT_NE(terrain, 0xFF000000u);

  // Same camera as the frame before, so a pixel that differs between the two was changed by an
  // object.
  const platform::GpuFrame world = DrawWorld(camera, true);
  // On the wall facing the camera, at half its height of 300: the ground at x = 1400 is 126 − 28 =
  // 98, so y is 248.
  const Vector3 houseBack{1200, 150 + quellor::test::FixtureGroundHeight(1400), 1400};
  const Vector3 roadMiddle{2500, 2 + g_terrain->HeightAt({2500, 0, 3050}), 3050};
  // Slots follow the order of room.dsc: house 0, road 1, fence 2, lamp 3.
  GameObject* const fence = gWorldManager.At(2);
  GameObject* const lamp = gWorldManager.At(3);
  ASSERT_NE(fence, nullptr);
  ASSERT_NE(lamp, nullptr);
  // The fence follows the ground: its middle lies just above the terrain under it.
  const Vector3 fenceMiddle = fence->Mesh()->Centre();
  EXPECT_LT(fenceMiddle.y - g_terrain->HeightAt(fenceMiddle), 2.0f * quellor::test::FixtureGroundHeight(4000) + 25.0f);
  // 60 to the side of a post only 10 wide, so the post itself cannot account for a change here.
  const Vector3 glow{lamp->position.x + 60.0f, lamp->position.y + 40.0f, lamp->position.z};
  for (const auto& [what, point] : {std::pair{"house", houseBack}, std::pair{"road", roadMiddle},
                                    std::pair{"fence", fenceMiddle}, std::pair{"lamp glow", glow}}) {
    const auto [x, y] = ScreenOf(point);
    ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << what << " " << x << " " << y;
    EXPECT_NE(FramePixel(world, x, y), FramePixel(ground, x, y)) << what << " " << x << " " << y;
  }
}

#ifdef QUELLOR_DATAGEN_BINARY
// Restores the working folder when it goes.
class WorkingFolder {
public:
  explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // Runs on an early return from a failed ASSERT too, and before TearDown, since the object is
  // local to the test body.
  ~WorkingFolder() { std::filesystem::current_path(previous_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
  std::filesystem::path previous_;
};

TEST_F(TrackDraw, AGeneratedTrackLoadsEveryPartTheEngineReads) {
  const std::filesystem::path data = race_test::GeneratedData::Folder("small");
  const WorkingFolder inside(data);
  // Started after the change of folder, because t4klog.txt is opened below by its relative name,
  // and the counts of exactly one need a log of this load alone.
  t4kLogStart();
  LoadTrack("001");
  gWorldManager.UpdateAll();
  std::ifstream file("t4klog.txt");
  std::stringstream text;
  text << file.rdbuf();
  const std::string log = text.str();
  for (const char* fault : {"Cant load", "Invalid SCO", "Huge Object detected", "can't open", "cannot be loaded",
                            "no usable height map", "Bad data"}) {
    EXPECT_EQ(Occurrences(log, fault), 0) << fault << "\n" << log;
  }
  EXPECT_EQ(Occurrences(log, "TERRA START: Data\\Tracks\\001\\TERRAIN\n"), 1);
  EXPECT_EQ(Occurrences(log, "World loaded\n"), 1);
  std::ifstream list("Data/Tracks/001/SCENE/room.dsc");
  int roads = 0, poles = 0, files = 0;
  for (std::string line; std::getline(list, line); ++files) {
    EXPECT_EQ(Occurrences(log, "Data\\Tracks\\001\\SCENE\\" + line + "\n"), 1) << line;
    roads += line.find("__Road") != std::string::npos ? 1 : 0;
    poles += line.find("__Stolb") != std::string::npos ? 1 : 0;
  }
  // A list that could not be opened would skip the loop and let the comparisons below pass with
  // zeros.
  EXPECT_GT(files, 0);
  EXPECT_EQ(Occurrences(log, "Road created\n"), roads);
  EXPECT_EQ(Occurrences(log, "Stolb created\n"), poles);
  ASSERT_NE(g_terrain, nullptr);
  ASSERT_NE(gTrackWorld.sky, nullptr);
  EXPECT_EQ(gTrackWorld.sky->layerCount, 2);

  CameraView camera;
  camera.position = {g_terrain->WorldSize() / 2, 0, g_terrain->WorldSize() / 2};
  camera.position.y = g_terrain->HeightAt(camera.position) + 400.0f;
  camera.farPlane = 200000.0f;
  const platform::GpuFrame frame = DrawWorld(camera, true);
  EXPECT_NE(FramePixel(frame, 320, 2), FramePixel(frame, 320, 470));
  EXPECT_NE(FramePixel(frame, 320, 470), 0xFF000000u);
}
#endif

}  // namespace
