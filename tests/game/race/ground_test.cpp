// The ground under the trucks: a ray straight down from high above against the world's
// real mesh objects, the terrain height below it, and the bridge rule.
#include <gtest/gtest.h>

#include <memory>

#include "game/objects/object_manager.h"
#include "game/race/ground.h"
#include "tests/game/objects/probe_objects.h"
#include "tests/support/temp_dir.h"

namespace {

using objects_test::MeshObject;
using objects_test::Square;
using objects_test::UpwardTriangles;
using quellor::test::TempWorkDir;

constexpr float kTerrain = 100.0f;

class Ground : public testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(world.Init(16), 1); }

  // Adds a flat square surface at height y over x, z in -50..50 from a real text mesh file.
  MeshObject& AddSurface(float y, int32_t objectFlags = 0) {
    const std::string file = "surface" + std::to_string(surfaces++) + ".sco";
    dir.WriteFile(file, UpwardTriangles(Square(-50, -50, 50, 50, y)));
    auto object = std::make_unique<MeshObject>();
    MeshObject& surface = *object;
    EXPECT_TRUE(object->mesh.LoadAscii(file));
    object->UpdateBounds();
    object->flags = objectFlags;
    std::unique_ptr<GameObject> stored = std::move(object);
    EXPECT_EQ(world.Add(stored), 1);
    return surface;
  }

  TempWorkDir dir;
  ObjectManager world;
  int surfaces = 0;
};

TEST_F(Ground, NothingUnderThePointGivesTheTerrain) {
  EXPECT_EQ(GroundHeightOver(world, kTerrain, {0, 150, 0}), kTerrain);
  AddSurface(102.0f);
  EXPECT_EQ(GroundHeightOver(world, kTerrain, {200, 150, 0}), kTerrain);  // beside the surface
}

struct SurfaceCase {
  const char* what;
  float surface;
  float pointY;
  float expected;
};

class GroundSurface : public Ground, public testing::WithParamInterface<SurfaceCase> {};

TEST_P(GroundSurface, BridgeRule) {
  AddSurface(GetParam().surface);
  EXPECT_NEAR(GroundHeightOver(world, kTerrain, {10, GetParam().pointY, 10}), GetParam().expected, 1e-3f)
      << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroundSurface,
    testing::Values(SurfaceCase{"a road just above the terrain", 102.0f, 102.0f, 102.0f},
                    SurfaceCase{"a ramp up to 60 above the point is driven onto", 160.0f, 100.0f, 160.0f},
                    SurfaceCase{"a deck 100 above the truck is passed under", 200.0f, 100.0f, kTerrain},
                    SurfaceCase{"a surface below the terrain never wins", 90.0f, 100.0f, kTerrain},
                    SurfaceCase{"the terrain itself counts", kTerrain, 100.0f, kTerrain}));

TEST_F(Ground, TheRayStopsAtTheDeckSoTheRoadBelowItIsNotFound) {
  AddSurface(102.0f);  // the road
  AddSurface(202.0f);  // a deck over it
  EXPECT_EQ(GroundHeightOver(world, kTerrain, {0, 102, 0}), kTerrain);
  EXPECT_NEAR(GroundHeightOver(world, kTerrain, {0, 190, 0}), 202.0f, 1e-3f);  // up on the deck
}

TEST_F(Ground, TrucksAndBoxOnlyObjectsAreNoGround) {
  AddSurface(120.0f, kObjectIgnoredByRays);  // a truck's roof
  std::unique_ptr<GameObject> box = std::make_unique<GameObject>();
  box->bounds = {{-50, 0, -50}, {100, 110, 100}};  // hit by its box only: no surface
  ASSERT_EQ(world.Add(box), 1);
  EXPECT_EQ(GroundHeightOver(world, kTerrain, {0, 110, 0}), kTerrain);
}

TEST_F(Ground, WithoutTerrainTheFallbackHeightIsUsed) {
  EXPECT_EQ(GroundHeight({0, 0, 0}), -18.0f);
}

}  // namespace
