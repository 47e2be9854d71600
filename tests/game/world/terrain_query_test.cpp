// The terrain's queries on a real loaded terrain: HeightAt on and between samples and
// outside the terrain, NearestSample's rounding and clamping, ColorAt's byte order, and
// SetCellSize.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/world/terrain.h"
#include "tests/game/world/terrain_fixture.h"

namespace {

using quellor::test::kTerrainFolder;
using quellor::test::TempWorkDir;
using quellor::test::TerrainGrid;

constexpr int kSide = 64;
constexpr float kHeightScale = 10.0f;

// Heights whose every sample the loading keeps: each edge midpoint of the finest squares
// (an odd column plus row) stands at least 51 bytes off the line between its corners.
uint8_t PatternHeight(int column, int row) {
  return static_cast<uint8_t>((column + row) % 2 != 0 ? 100 + (column * 7 + row * 13) % 100 : (column * 3 + row * 5 + 7) % 50);
}

// The height the terrain holds for sample (column, row); past the last column or row the
// last one repeats.
float SampleHeight(int column, int row) {
  return static_cast<float>(PatternHeight(std::min(column, kSide - 1), std::min(row, kSide - 1))) * kHeightScale;
}

class TerrainQuery : public testing::Test {
protected:
  void Load(float cellSize) {
    TerrainGrid grid(kSide);
    for (int row = 0; row < kSide; ++row)
      for (int column = 0; column < kSide; ++column) {
        grid.Height(row, column) = PatternHeight(column, row);
        grid.Colour(row, column) = {static_cast<uint8_t>(10 + column), static_cast<uint8_t>(100 + row),
                                    static_cast<uint8_t>(200 + (column + row) % 50)};
      }
    quellor::test::WriteTerrain(dir, grid, cellSize, kHeightScale);
    terrain.Load(kTerrainFolder);
    ASSERT_TRUE(terrain.loaded);
  }
  std::string Log() const { return dir.ReadFile("t4klog.txt"); }

  TempWorkDir dir;
  Terrain terrain;
};

class TerrainHeightOnSamples : public TerrainQuery, public testing::WithParamInterface<float> {};

TEST_P(TerrainHeightOnSamples, IsTheSampleOnASampleAndTheMeanBetweenTwo) {
  const float cell = GetParam();
  Load(cell);
  // Exact where the cell size makes tree units whole numbers of world units.
  const float tolerance = cell == 64.0f ? 0.0f : 0.05f;
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column) {
      const float x = static_cast<float>(column) * cell, z = static_cast<float>(row) * cell;
      ASSERT_NEAR(terrain.HeightAt({x, 0.0f, z}), SampleHeight(column, row), tolerance) << column << "," << row;
      const float alongX = (SampleHeight(column, row) + SampleHeight(column + 1, row)) / 2.0f;
      ASSERT_NEAR(terrain.HeightAt({x + cell / 2.0f, 0.0f, z}), alongX, tolerance) << column << "," << row;
      const float alongZ = (SampleHeight(column, row) + SampleHeight(column, row + 1)) / 2.0f;
      ASSERT_NEAR(terrain.HeightAt({x, 9999.0f, z + cell / 2.0f}), alongZ, tolerance) << column << "," << row;
    }
  // A quarter of the way across a cell: bilinear between its four samples.
  const float expected = (SampleHeight(5, 9) * 0.75f + SampleHeight(6, 9) * 0.25f) * 0.5f +
                         (SampleHeight(5, 10) * 0.75f + SampleHeight(6, 10) * 0.25f) * 0.5f;
  EXPECT_NEAR(terrain.HeightAt({5.25f * cell, 0.0f, 9.5f * cell}), expected, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, TerrainHeightOnSamples, testing::Values(64.0f, 100.0f));

// Outside the terrain the nearest edge is extended flat.
struct OutsideCase {
  const char* what;
  float x, z;
  int column, row;  // the sample whose height comes back
};

class TerrainHeightOutside : public TerrainQuery, public testing::WithParamInterface<OutsideCase> {};

TEST_P(TerrainHeightOutside, IsTheNearestEdgeValue) {
  Load(64.0f);
  const OutsideCase& c = GetParam();
  EXPECT_FLOAT_EQ(terrain.HeightAt({c.x, 0.0f, c.z}), SampleHeight(c.column, c.row)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, TerrainHeightOutside,
    testing::Values(OutsideCase{"west", -500.0f, 7 * 64.0f, 0, 7}, OutsideCase{"far west", -1.0e9f, 30 * 64.0f, 0, 30},
                    OutsideCase{"east", 5000.0f, 12 * 64.0f, 64, 12}, OutsideCase{"north", 9 * 64.0f, -70.0f, 9, 0},
                    OutsideCase{"south", 33 * 64.0f, 1.0e6f, 33, 64}, OutsideCase{"south-east", 1.0e6f, 1.0e6f, 64, 64},
                    OutsideCase{"north-west corner", -3.0e4f, -3.0e4f, 0, 0},
                    OutsideCase{"not a number in x", std::nanf(""), 3 * 64.0f, 0, 3},
                    OutsideCase{"infinite in z", 3 * 64.0f, INFINITY, 3, 64}));

// NearestSample with a cell size of 100: the remainder is truncated before it is compared
// with half a cell, and the result is held to the map at both ends.
struct NearestCase {
  float position;
  int index;
};

class TerrainNearestSample : public TerrainQuery, public testing::WithParamInterface<NearestCase> {};

TEST_P(TerrainNearestSample, RoundsHalfUpAfterTruncatingAndClampsBothEnds) {
  Load(100.0f);
  const NearestCase& c = GetParam();
  int column = -1, row = -1;
  const TerrainSample byX = terrain.NearestSample({c.position, 0.0f, 1000.0f}, &column, &row);
  EXPECT_EQ(column, c.index) << c.position;
  EXPECT_EQ(row, 10) << c.position;
  EXPECT_EQ(byX.height, static_cast<uint16_t>(SampleHeight(c.index, 10)));
  terrain.NearestSample({300.0f, 0.0f, c.position}, &column, &row);
  EXPECT_EQ(column, 3) << c.position;
  EXPECT_EQ(row, c.index) << c.position;
}

INSTANTIATE_TEST_SUITE_P(Positions, TerrainNearestSample,
                         testing::Values(NearestCase{0.0f, 0}, NearestCase{49.9f, 0}, NearestCase{50.0f, 1},
                                         NearestCase{149.9f, 1}, NearestCase{150.0f, 2}, NearestCase{-30.0f, 0},
                                         NearestCase{-250.0f, 0}, NearestCase{-1.0e30f, 0}, NearestCase{6349.0f, 63},
                                         NearestCase{6350.0f, 63}, NearestCase{1.0e9f, 63},
                                         NearestCase{std::nanf(""), 0}));

TEST_F(TerrainQuery, ColorAtPacksTheStoredBytesBlueHighRedLow) {
  Load(100.0f);
  for (const auto& [column, row] : {std::pair{0, 0}, {17, 3}, {63, 40}, {5, 63}}) {
    const uint32_t blue = 10 + column, green = 100 + row, red = 200 + (column + row) % 50;
    const Vector3 at{column * 100.0f + 20.0f, 0.0f, row * 100.0f - 20.0f};
    EXPECT_EQ(terrain.ColorAt(at), 0xFF000000u + blue * 65536 + green * 256 + red) << column << "," << row;
    const TerrainSample sample = terrain.NearestSample(at);
    EXPECT_EQ(sample.blue, blue);
    EXPECT_EQ(sample.green, green);
    EXPECT_EQ(sample.red, red);
  }
}

TEST_F(TerrainQuery, SetCellSizeRescalesTheQueriesAndRefusesNonsense) {
  Load(64.0f);
  terrain.SetCellSize(32.0f);
  EXPECT_FLOAT_EQ(terrain.cellSize, 32.0f);
  EXPECT_FLOAT_EQ(terrain.widthSamples, 64.0f);
  EXPECT_FLOAT_EQ(terrain.treePerWorld, 32.0f);
  EXPECT_FLOAT_EQ(terrain.worldPerTree, 1.0f / 32.0f);
  EXPECT_FLOAT_EQ(terrain.WorldSize(), 2048.0f);
  EXPECT_FLOAT_EQ(terrain.HeightAt({21 * 32.0f, 0.0f, 40 * 32.0f}), SampleHeight(21, 40));
  int column = 0;
  terrain.NearestSample({21 * 32.0f + 16.0f, 0.0f, 0.0f}, &column);
  EXPECT_EQ(column, 22);

  for (const float bad : {0.0f, -5.0f, std::nanf(""), INFINITY}) {
    terrain.SetCellSize(bad);
    EXPECT_FLOAT_EQ(terrain.cellSize, 32.0f) << bad;
    EXPECT_FLOAT_EQ(terrain.treePerWorld, 32.0f) << bad;
  }
  EXPECT_NE(Log().find("Terrain: cell size -5.000000 refused, 32.000000 kept\n"), std::string::npos) << Log();
}

TEST(TerrainUnloaded, AnswersFlatBlackGround) {
  TempWorkDir dir;
  Terrain terrain;
  EXPECT_EQ(terrain.HeightAt({100.0f, 0.0f, 100.0f}), 0.0f);
  EXPECT_EQ(terrain.ColorAt({100.0f, 0.0f, 100.0f}), 0xFF000000u);
  int column = 5, row = 5;
  EXPECT_EQ(terrain.NearestSample({100.0f, 0.0f, 100.0f}, &column, &row).height, 0);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  terrain.Draw(CameraView({0.0f, 0.0f, 0.0f}), true);
  terrain.Update();
  terrain.Rebuild();
  EXPECT_EQ(terrain.buffer.IndexCount(), 0u);
}

}  // namespace
