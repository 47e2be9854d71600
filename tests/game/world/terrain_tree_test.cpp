// The quadtree on real terrains loaded from files: its depth, the level of detail around
// the viewer, the emitted mesh (its triangles, the buffer's limits, no cracks) and the
// two level-of-detail tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "game/world/terrain.h"
#include "tests/game/world/terrain_fixture.h"

namespace {

using quellor::test::CheckMesh;
using quellor::test::kTerrainFolder;
using quellor::test::MeshFaults;
using quellor::test::MeshTriangles;
using quellor::test::RandomGrid;
using quellor::test::TempWorkDir;
using quellor::test::TerrainGrid;
using quellor::test::TerrainTriangle;

// Levels of the nodes in a tree: the lowest level of a static node and of any node.
struct TreeLevels {
  int lowestStatic = 99;
  int lowest = 99;
  int staticAtLowest = 0;
};

TreeLevels Levels(const TerrainNode& root) {
  TreeLevels levels;
  const std::function<void(const TerrainNode&, int)> walk = [&](const TerrainNode& node, int level) {
    levels.lowest = std::min(levels.lowest, level);
    if (node.isStatic) {
      if (level < levels.lowestStatic) levels.staticAtLowest = 0;
      levels.lowestStatic = std::min(levels.lowestStatic, level);
      if (level == levels.lowestStatic) ++levels.staticAtLowest;
    }
    for (const auto& child : node.child)
      if (child) walk(*child, level - 1);
  };
  walk(root, kTerrainRootLevel);
  return levels;
}

// Refines the tree for a viewer in world units and rebuilds the mesh.
void RefineAt(Terrain& terrain, float x, float y, float z, int updates = 1) {
  terrain.viewer = {x * terrain.treePerWorld, y, z * terrain.treePerWorld};
  for (int i = 0; i < updates; ++i) terrain.Update();
  terrain.Rebuild();
}

class TerrainTree : public testing::Test {
protected:
  void Load(const TerrainGrid& grid, float cellSize, float heightScale) {
    quellor::test::WriteTerrain(dir, grid, cellSize, heightScale);
    terrain.Load(kTerrainFolder);
    ASSERT_TRUE(terrain.loaded);
  }
  TempWorkDir dir;
  Terrain terrain;
};

TEST_F(TerrainTree, A512MapHoldsDataDownToLevelSevenAndRefinesOnlyToLevelSix) {
  Load(RandomGrid(512, 11), 100.0f, 10.0f);
  EXPECT_EQ(terrain.heightMap.shift, 7);
  TreeLevels levels = Levels(*terrain.root);
  EXPECT_EQ(levels.lowestStatic, 7);
  EXPECT_GT(levels.staticAtLowest, 60000);  // nearly all 256 × 256 squares of two samples
  RefineAt(terrain, 25600.0f, 500.0f, 25600.0f);
  levels = Levels(*terrain.root);
  EXPECT_EQ(levels.lowestStatic, 7);
  EXPECT_EQ(levels.lowest, 6);
}

// The finest triangles have legs of a quarter of a level-six square (64 tree units).
struct NearCase {
  const char* what;
  bool flat;
  float x, z;
};

class TerrainNearViewer : public TerrainTree, public testing::WithParamInterface<NearCase> {};

TEST_P(TerrainNearViewer, IsAtFullResolutionWhateverTheError) {
  const NearCase& near = GetParam();
  TerrainGrid grid = RandomGrid(512, 5);
  if (near.flat) std::fill(grid.heights.begin(), grid.heights.end(), uint8_t{0});
  Load(grid, 100.0f, 1.0f);
  terrain.detailThreshold = 1;  // errors alone would enable almost nothing
  terrain.nearDistance = 1000;
  RefineAt(terrain, near.x, 5000.0f, near.z, 3);

  const float finest = 64.0f * terrain.worldPerTree;
  const float reach = (static_cast<float>(terrain.nearDistance) - 256.0f) * terrain.worldPerTree;
  int nearTriangles = 0;
  for (const TerrainTriangle& t : MeshTriangles(terrain.buffer)) {
    bool inside = true;
    for (const Vector3& v : t) inside = inside && std::fabs(v.x - near.x) < reach && std::fabs(v.z - near.z) < reach;
    // Along the west and north borders nothing lies beyond to enable the midpoints of the
    // finest squares' outer edges, so those triangles keep a whole side on the border.
    for (const Vector3& v : t) inside = inside && v.x > 0.0f && v.z > 0.0f;
    if (!inside) continue;
    ++nearTriangles;
    for (int k = 0; k < 3; ++k) {
      ASSERT_LE(std::fabs(t[k].x - t[(k + 1) % 3].x), finest) << near.what;
      ASSERT_LE(std::fabs(t[k].z - t[(k + 1) % 3].z), finest) << near.what;
    }
  }
  // The square of 2 × reach around the viewer holds up to (2 × reach / finest)² × 2 = 1081
  // of them (fewer by the border).
  EXPECT_GT(nearTriangles, near.x < 1000.0f ? 600 : 900) << near.what;
}

INSTANTIATE_TEST_SUITE_P(Viewers, TerrainNearViewer,
                         testing::Values(NearCase{"rough, centre", false, 25600.0f, 25600.0f},
                                         NearCase{"flat, centre", true, 25600.0f, 25600.0f},
                                         NearCase{"flat, off a corner", true, 31337.0f, 10111.0f},
                                         NearCase{"rough, by the edge", false, 300.0f, 40000.0f}));

TEST_F(TerrainTree, AnUnsplitSquareEmitsItsFourTriangles) {
  Load(TerrainGrid(16), 100.0f, 1.0f);  // flat at 0: no node holds data
  terrain.StaticCull(kTerrainStaticCullDetail);  // drops what the loading updates enabled
  terrain.Rebuild();
  EXPECT_EQ(terrain.NodeCount(), 1);
  EXPECT_EQ(terrain.root->enabledFlags, 0);
  const std::vector<uint16_t> indices(terrain.buffer.Indices().begin(), terrain.buffer.Indices().end());
  // Vertices in order of first use: centre (0), then 8, 2, 4, 6 of the square.
  EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}));
  const std::vector<float> positions(terrain.buffer.Positions().begin(), terrain.buffer.Positions().end());
  EXPECT_EQ(positions, (std::vector<float>{800, 0, 800, 1600, 0, 1600, 1600, 0, 0, 0, 0, 0, 0, 0, 1600}));
}

// The mesh stays a closed, consistently wound cover of the terrain wherever the viewer goes.
struct CrackCase {
  const char* what;
  int side;
  float heightScale;
  int detailThreshold;
  std::vector<Vector3> path;  // viewer positions, world units
};

class TerrainMeshClosed : public TerrainTree, public testing::WithParamInterface<CrackCase> {};

TEST_P(TerrainMeshClosed, EveryInnerEdgeIsSharedByTwoTriangles) {
  const CrackCase& c = GetParam();
  Load(RandomGrid(c.side, 77), 100.0f, c.heightScale);
  terrain.detailThreshold = c.detailThreshold;
  const float size = terrain.WorldSize();
  for (const Vector3& at : c.path) {
    RefineAt(terrain, at.x, at.y, at.z);
    const std::vector<TerrainTriangle> triangles = MeshTriangles(terrain.buffer);
    ASSERT_GT(triangles.size(), 4u) << c.what;
    // A full buffer leaves squares out on purpose; these cases must all fit.
    ASSERT_LT(terrain.buffer.IndexCount(), terrain.buffer.IndexCapacity() - 24) << c.what;
    const MeshFaults faults = CheckMesh(triangles, size);
    EXPECT_EQ(faults.unmatchedEdges, 0) << c.what << " at " << at.x << "," << at.z;
    EXPECT_EQ(faults.duplicateEdges, 0) << c.what << " at " << at.x << "," << at.z;
    EXPECT_EQ(faults.wrongWinding, 0) << c.what << " at " << at.x << "," << at.z;
    EXPECT_NEAR(faults.coveredArea, double(size) * size, 1e-3 * size * size) << c.what << " at " << at.x << "," << at.z;
  }
}

// A walk across (and off) the terrain in steps of a few hundred units.
std::vector<Vector3> Walk(Vector3 from, Vector3 to, int steps) {
  std::vector<Vector3> path;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    path.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
  }
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Viewers, TerrainMeshClosed,
    testing::Values(CrackCase{"small map, corners and outside", 32, 4.0f, 140,
                              {{0, 0, 0}, {3200, 50, 3200}, {-500, 10, 1600}, {1600, 800, 4000}, {1234, 3, 2345}}},
                    CrackCase{"walk over a 128 map", 128, 3.0f, 40, Walk({-300, 200, 600}, {13000, 900, 11000}, 40)},
                    CrackCase{"low detail, high above", 128, 6.0f, 20, Walk({6400, 9000, 0}, {6400, 100, 12800}, 12)},
                    CrackCase{"512 map, near the middle", 512, 1.0f, 10, Walk({25000, 400, 25000}, {27000, 400, 24000}, 6)}));

TEST_F(TerrainTree, AMeshLargerThanTheBufferLeavesSquaresOutWithinItsLimits) {
  Load(RandomGrid(512, 9), 100.0f, 20.0f);
  terrain.detailThreshold = 100000;  // every square wanted everywhere
  RefineAt(terrain, 25600.0f, 100.0f, 25600.0f, 2);
  const TerrainBuffer& buffer = terrain.buffer;
  EXPECT_GT(buffer.IndexCount(), buffer.IndexCapacity() - 24);
  EXPECT_LT(buffer.IndexCount(), buffer.IndexCapacity());
  EXPECT_LT(buffer.VertexCount(), TerrainBuffer::kIndexableVertices);
  EXPECT_EQ(buffer.IndexCount() % 3, 0u);
  for (const uint16_t index : buffer.Indices()) ASSERT_LT(index, buffer.VertexCount());
}

// EmitTriangles on a buffer of a given capacity.
struct EmitCase {
  const char* what;
  uint32_t capacity;
  std::vector<std::vector<uint8_t>> squares;  // the index list of each square, in order
  uint32_t vertices;                          // counts after all of them
  uint32_t indices;
};

class TerrainEmit : public testing::TestWithParam<EmitCase> {};

TEST_P(TerrainEmit, SquaresThatDoNotFitAreLeftOut) {
  const EmitCase& c = GetParam();
  TerrainBuffer buffer(c.capacity);
  buffer.Begin(0.5f);
  std::array<TerrainTreeVertex, TerrainBuffer::kSquareVertices> square;
  for (int i = 0; i < 9; ++i) square[static_cast<size_t>(i)] = {i * 10, i, i * 100};
  for (const auto& list : c.squares) buffer.EmitTriangles(square, list);
  EXPECT_EQ(buffer.VertexCount(), c.vertices) << c.what;
  EXPECT_EQ(buffer.IndexCount(), c.indices) << c.what;
}

const std::vector<uint8_t> kPlain = {0, 8, 2, 0, 2, 4, 0, 4, 6, 0, 6, 8};  // 5 vertices, 12 indices
const std::vector<uint8_t> kHalf = {0, 2, 3, 0, 3, 4};                      // 4 vertices, 6 indices

INSTANTIATE_TEST_SUITE_P(
    Capacities, TerrainEmit,
    testing::Values(EmitCase{"room for both", 40, {kPlain, kPlain}, 10, 24},
                    EmitCase{"index count would reach the capacity", 24, {kPlain, kPlain}, 5, 12},
                    EmitCase{"a smaller square still fits after one left out", 20, {kPlain, kPlain, kHalf}, 9, 18},
                    EmitCase{"nine vertex slots must stay free", 9, {kHalf}, 0, 0},
                    EmitCase{"ten slots take one square", 10, {kHalf, kHalf}, 4, 6}));

TEST(TerrainEmitOrder, VerticesAreNumberedByFirstUseAndScaledToWorldUnits) {
  TerrainBuffer buffer(100);
  buffer.Begin(0.25f);
  std::array<TerrainTreeVertex, TerrainBuffer::kSquareVertices> square;
  for (int i = 0; i < 9; ++i) square[static_cast<size_t>(i)] = {i * 8, 100 + i, i * 4};
  buffer.EmitTriangles(square, kHalf);
  buffer.EmitTriangles(square, std::vector<uint8_t>{7, 0, 8});
  EXPECT_EQ(std::vector<uint16_t>(buffer.Indices().begin(), buffer.Indices().end()),
            (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
  EXPECT_EQ(std::vector<float>(buffer.Positions().begin(), buffer.Positions().end()),
            (std::vector<float>{0, 100, 0, 4, 102, 2, 6, 103, 3, 8, 104, 4, 14, 107, 7, 0, 100, 0, 16, 108, 8}));
}

// The two level-of-detail tests, viewer at (1000, 5000, 2000), near distance 100, threshold 10.
struct LodCase {
  const char* what;
  bool box;
  int x, y, z, size, h, error;  // y for vertices, size and h for boxes
  bool expected;
};

TerrainLod ViewerAt(int x, int y, int z, int threshold) {
  TerrainLod lod;
  lod.detailThreshold = threshold;
  lod.nearDistance = 100;
  lod.viewerX = x;
  lod.viewerY = y;
  lod.viewerZ = z;
  return lod;
}

class TerrainLodTests : public testing::TestWithParam<LodCase> {};

TEST_P(TerrainLodTests, CompareErrorTimesThresholdWithTheDistance) {
  const LodCase& c = GetParam();
  const TerrainLod lod = ViewerAt(1000, 5000, 2000, 10);
  const bool result = c.box ? lod.BoxTest(c.x, c.z, c.size, c.h, c.error) : lod.VertexTest(c.x, c.y, c.z, c.error);
  EXPECT_EQ(result, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainLodTests,
    testing::Values(LodCase{"vertex within the near square, no error", false, 1099, 9999, 1901, 0, 0, 0, true},
                    LodCase{"vertex at the near distance in x", false, 1100, 5000, 2000, 0, 0, 0, false},
                    LodCase{"vertex far, error just enough", false, 1500, 5000, 2000, 0, 0, 51, true},
                    LodCase{"vertex far, error just short", false, 1500, 5000, 2000, 0, 0, 50, false},
                    LodCase{"vertex: height counts in the distance", false, 1000, 5800, 2300, 0, 0, 70, false},
                    LodCase{"vertex: the largest axis decides", false, 1000, 5800, 2300, 0, 0, 81, true},
                    LodCase{"box around the viewer", true, 0, 0, 0, 65536, 0, 0, true},
                    LodCase{"box edge within the near distance", true, 1090, 0, 1000, 2000, 0, 0, true},
                    LodCase{"box edge at the near distance", true, 1100, 0, 1000, 2000, 2500, 0, false},
                    LodCase{"box far, spanning the viewer's height", true, 1500, 0, 0, 4000, 2500, 51, true},
                    LodCase{"box far and low", true, 1500, 0, 0, 4000, 0, 51, false},
                    LodCase{"box heights are measured from 0, not from its lowest point", true, 1500, 0, 0, 4000, 5, 51,
                            false}));

TEST(TerrainLodLimits, LargeErrorsAndThresholdsDoNotOverflow) {
  const TerrainLod lod = ViewerAt(0, 0, 0, 100000);
  EXPECT_TRUE(lod.VertexTest(2000000000, 0, 0, 65535));
  EXPECT_FALSE(lod.VertexTest(2000000000, 0, 0, 1));
  EXPECT_TRUE(lod.BoxTest(-2000000000, 0, 65536, 30000, 65535));
}

TEST(TerrainTreeCoordinate, TruncatesAndHoldsFarValues) {
  EXPECT_EQ(TerrainTreeCoordinate(12.9f), 12);
  EXPECT_EQ(TerrainTreeCoordinate(-12.9f), -12);
  EXPECT_EQ(TerrainTreeCoordinate(1e20f), 268435456);
  EXPECT_EQ(TerrainTreeCoordinate(-INFINITY), -268435456);
  EXPECT_EQ(TerrainTreeCoordinate(std::nanf("")), 0);
}

}  // namespace
