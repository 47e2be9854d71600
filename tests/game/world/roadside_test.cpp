// Roads, poles and lamp posts: roads raised vertex by vertex by the terrain and coloured
// from its colour map, poles placed like buildings then raised, both left alone without a
// terrain; the lamp glow's strength by distance; and on a real context the lamp's two
// drawing distances and the road's states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/objects/object_manager.h"
#include "game/world/lamp.h"
#include "game/world/pole.h"
#include "game/world/road.h"
#include "game/world/terrain.h"
#include "game/world/track_world.h"
#include "tests/game/world/track_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::FixtureGroundHeight;
using quellor::test::FixtureSampleColour;
using quellor::test::FixtureTrack;
using quellor::test::MeshText;
using quellor::test::Occurrences;
using quellor::test::TempWorkDir;

// The fixture's colour-map colour at a sample as ColorAt packs it.
t4kColor PackedSampleColour(int row, int column) {
  const quellor::test::Bgr bytes = FixtureSampleColour(row, column);
  return 0xFF000000u + bytes.blue * 65536u + bytes.green * 256u + bytes.red;
}

class Roadside : public testing::Test {
protected:
  void SetUp() override { gTrackWorld.name = "Fix"; }
  void TearDown() override {
    g_terrain = nullptr;
    gTrackWorld.name.clear();
  }
  std::string Log() const { return dir_.ReadFile("t4klog.txt"); }
  void LoadTerrain() {
    track_.WriteTerrain();
    terrain_ = std::make_unique<Terrain>();
    terrain_->Load("Data\\Tracks\\Fix\\TERRAIN");
    terrain_->SetCellSize(100.0f);
    g_terrain = terrain_.get();
  }
  // Loads a scene file into an object of class T.
  template <typename T>
  std::unique_ptr<T> Loaded(const std::string& file, const std::string& mesh) {
    track_.Write("SCENE/" + file, mesh);
    auto object = std::make_unique<T>();
    object->Load("Data\\Tracks\\Fix\\SCENE\\" + file);
    return object;
  }

  TempWorkDir dir_;
  FixtureTrack track_{dir_};
  std::unique_ptr<Terrain> terrain_;
};

TEST_F(Roadside, ARoadIsRaisedByTheTerrainAndColouredFromItsColourMap) {
  LoadTerrain();
  // Two units above the ground from x = 1300 (ground 100) to 1500 (ground 96).
  auto road = Loaded<obj_Road>("Lane__Road.sco", MeshText("Lane").Strip(1300, 2000, 1500, 2200, 2, "road").Build());
  EXPECT_EQ(road->Initialise(), 1);
  EXPECT_EQ(Occurrences(Log(), "Road created\n"), 1);
  EXPECT_EQ(Occurrences(Log(), "Placing object"), 0);  // no building placement
  const t4kMeshObject& mesh = *road->mesh;
  for (int i = 0; i < mesh.vertexCount; ++i) {
    const Vector3& vertex = mesh.positions[static_cast<size_t>(i)];
    EXPECT_FLOAT_EQ(vertex.y, 2.0f + FixtureGroundHeight(vertex.x)) << i;
  }
  EXPECT_FLOAT_EQ(mesh.boundsMin.y, 2.0f + FixtureGroundHeight(1500.0f));
  EXPECT_FLOAT_EQ(mesh.boundsMin.y + mesh.boundsSize.y, 102.0f);
  // Each corner takes the colour of the sample nearest to it: x 1300 is column 13.
  for (const t4kMeshFace& face : mesh.faces)
    for (int k = 0; k < 3; ++k) {
      const int column = static_cast<int>(face.vertex[k]->x / 100.0f);
      const int row = static_cast<int>(face.vertex[k]->z / 100.0f);
      EXPECT_EQ(face.cornerColour[k], PackedSampleColour(row, column)) << column << " " << row;
    }
  EXPECT_EQ(mesh.normalMode, kNormalsPerVertex);
  EXPECT_EQ(mesh.position.y, 0.0f);
  EXPECT_NEAR(mesh.faces[0].normal.y, 1.0f, 0.01f);
}

TEST_F(Roadside, WithoutATerrainRoadsAndPolesKeepTheirMeshes) {
  auto road = Loaded<obj_Road>("Lane__Road.sco", MeshText("Lane").Strip(1300, 2000, 1500, 2200, 2, "road").Build());
  auto pole = Loaded<obj_Stolb>("Fence__Stolb.sco", quellor::test::FenceMesh());
  EXPECT_EQ(road->Initialise(), 1);
  EXPECT_EQ(pole->Initialise(), 1);
  EXPECT_FLOAT_EQ(road->mesh->positions[0].y, 2.0f);
  EXPECT_EQ(road->mesh->faces[0].cornerColour[0], kMeshWhite);
  EXPECT_FLOAT_EQ(pole->mesh->boundsMin.y, 0.0f);
  const std::string log = Log();
  EXPECT_EQ(Occurrences(log, "Road created"), 0);
  EXPECT_EQ(Occurrences(log, "Stolb created"), 0);
}

TEST_F(Roadside, APoleIsPlacedLikeABuildingThenFollowsTheGround) {
  LoadTerrain();
  // From x = 4000 to 4500 the ground falls from 46 to 36: the building placement lifts the
  // whole fence by the lower corner's height, then every vertex is set on the ground under
  // it, so the fence, modelled with its base at 0, stands on the ground along its length.
  auto pole = Loaded<obj_Stolb>("Fence__Stolb.sco", quellor::test::FenceMesh());
  const std::vector<Vector3> modelled(pole->mesh->positions.begin(), pole->mesh->positions.end() - 1);
  const float placed = std::min(g_terrain->HeightAt({4000, 0, 2000}), g_terrain->HeightAt({4500, 0, 2010}));
  EXPECT_EQ(pole->Initialise(), 1);
  EXPECT_FLOAT_EQ(pole->placementLift, placed);
  const std::string log = Log();
  EXPECT_EQ(Occurrences(log, "Placing object Fence_00 at"), 1) << log;
  EXPECT_EQ(Occurrences(log, "Stolb created\n"), 1);
  EXPECT_LT(log.find("Placing object"), log.find("Stolb created"));
  const t4kMeshObject& mesh = *pole->mesh;
  ASSERT_EQ(modelled.size(), static_cast<size_t>(mesh.vertexCount));
  float lowest = 1e9f;
  for (size_t i = 0; i < modelled.size(); ++i) {
    const Vector3& vertex = mesh.positions[i];
    const float expected = modelled[i].y + g_terrain->HeightAt(modelled[i]);
    EXPECT_FLOAT_EQ(vertex.x, modelled[i].x) << i;
    EXPECT_NEAR(vertex.y, expected, 1e-3f) << i;
    lowest = std::min(lowest, expected);
  }
  EXPECT_NEAR(mesh.boundsMin.y, lowest, 1e-3f);
  // The fence's low end stands on the ground there, not that height again above it.
  EXPECT_NEAR(lowest, FixtureGroundHeight(4500.0f), 0.5f);
  EXPECT_EQ(mesh.normalMode, kNormalsPerCorner);
}

TEST_F(Roadside, APoleSetUpByTheObjectManagerStaysOnTheGround) {
  LoadTerrain();
  ObjectManager objects;
  ASSERT_EQ(objects.Init(8), 1);
  std::unique_ptr<GameObject> pole = Loaded<obj_Stolb>("Fence__Stolb.sco", quellor::test::FenceMesh());
  pole->alive = 1;
  pole->flags |= kObjectAwaitingInit;  // as CreateObject leaves a new object
  const t4kMeshObject& mesh = *static_cast<obj_Stolb&>(*pole).mesh;
  ASSERT_GE(objects.Add(pole), 0);
  objects.UpdateAll();  // set-up on the first update, then the movement check
  const float setUpLow = mesh.boundsMin.y;
  const Vector3 setUpCentre = mesh.Centre();
  objects.UpdateAll();
  EXPECT_FLOAT_EQ(mesh.boundsMin.y, setUpLow);
  EXPECT_FLOAT_EQ(mesh.Centre().y, setUpCentre.y);
  // Every vertex is drawn where the set-up raised it: no translation is left on the mesh.
  EXPECT_FLOAT_EQ(mesh.position.y, 0.0f);
  EXPECT_NEAR(setUpLow, FixtureGroundHeight(4500.0f), 0.5f);
  objects.Clear();
}

struct GlowCase {
  float distance;
  std::optional<t4kColor> colour;
};

TEST(LampGlow, IsFullNearThePostAndFadesToBlackAt2000) {
  const GlowCase cases[] = {
      {0.0f, 0xFF646496},    {181.8f, 0xFF646496}, {1200.0f, 0xFF2C2C42},
      {1600.0f, 0xFF161621}, {2000.0f, 0xFF000000}, {2000.5f, std::nullopt},
      {5000.0f, std::nullopt},
  };
  for (const GlowCase& c : cases) EXPECT_EQ(LampGlowColour(c.distance), c.colour) << c.distance;
  // Just past 181.8 units the strength is below 1.
  const t4kColor fainter = *LampGlowColour(190.0f);
  EXPECT_LT(fainter & 0xFF, 0x96u);
}

class LampDraw : public quellor::test::SharedRenderDeviceTest {};

struct LampDistanceCase {
  float distance;
  uint64_t drawCalls;
  bool glow;
};

TEST_F(LampDraw, ThePostWithin3000AndTheGlowWithin2000) {
  FixtureTrack track(dir());
  track.Write("SCENE/LampStand_000.sco", quellor::test::LampMesh());
  const LampDistanceCase cases[] = {{1000.0f, 2, true}, {2500.0f, 1, false}, {3500.0f, 0, false}};
  for (const LampDistanceCase& c : cases) {
    obj_Lamp lamp;
    lamp.Load("Data\\Tracks\\Fix\\SCENE\\LampStand_000.sco");
    const Vector3 centre = lamp.mesh->Centre();
    lamp.position = {};
    CameraView camera;
    camera.position = {centre.x, centre.y, centre.z - c.distance};
    camera.fov = 90.0f;
    camera.farPlane = 10000.0f;
    renderer().fogColor = 0xFF000000;
    renderer().BeginFrame(true);
    renderer().SetCamera(camera);
    renderer().device->ResetCounters();
    lamp.Draw(camera, 0);
    renderer().EndFrame();
    EXPECT_EQ(gpu().Counters().drawCalls, c.drawCalls) << c.distance;
    EXPECT_FLOAT_EQ(lamp.position.z, centre.z) << c.distance;
    // The glow is a square of 250 units 40 above the centre: beside the post it shows.
    const platform::GpuFrame frame = Presented();
    const int besidePost = 320 + static_cast<int>(60.0f * 240.0f / c.distance);
    const int glowRow = 240 - static_cast<int>(40.0f * 240.0f / c.distance);
    const uint32_t pixel = quellor::test::FramePixel(frame, besidePost, glowRow);
    if (c.glow) {
      EXPECT_GT(pixel & 0xFF, 0x30u) << c.distance << std::hex << " " << pixel;
    } else {
      EXPECT_EQ(pixel, 0xFF000000u) << c.distance << std::hex << " " << pixel;
    }
  }
  EXPECT_EQ(gpu().GetRenderState(platform::RenderState::FogEnable), static_cast<uint32_t>(renderer().fogEnabled));
}

TEST_F(LampDraw, TheRoadDrawsWithDepthBiasAndPutsTheStatesBack) {
  FixtureTrack track(dir());
  track.Write("SCENE/Lane__Road.sco", MeshText("Lane").Strip(-10, 5, 10, 15, 0, "road").Build());
  obj_Road road;
  road.Load("Data\\Tracks\\Fix\\SCENE\\Lane__Road.sco");
  CameraView camera;
  camera.position = {0, 5, 0};
  camera.LookAt({0, 0, 10});
  camera.fov = 90.0f;
  renderer().fogColor = 0xFF000000;
  renderer().BeginFrame(true);
  renderer().SetCamera(camera);
  renderer().device->ResetCounters();
  road.Draw(camera, 0);
  renderer().EndFrame();
  EXPECT_EQ(gpu().Counters().drawCalls, 1u);
  EXPECT_EQ(gpu().GetRenderState(platform::RenderState::DepthBias), 0u);
  EXPECT_EQ(renderer().blendWord, 0x80C);
  // Stage 1 keeps its coordinates from the camera-space position, as set for the road.
  EXPECT_EQ(gpu().GetTextureStageState(1, platform::StageState::TexCoordIndex),
            platform::GpuTexCoordGen::CameraSpacePosition);
  // Without a colour map stage 1 passes the white road through.
  EXPECT_EQ(quellor::test::FramePixel(Presented(), 320, 240), 0xFFFFFFFFu);
}

}  // namespace
