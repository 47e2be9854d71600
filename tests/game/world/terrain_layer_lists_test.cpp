// Which triangles a terrain layer pass needs: the cover of a mask's non-zero texels, the
// texels a triangle's texture footprint can sample, and the per-layer lists built from a
// mesh, checked against a brute-force sampling of every triangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "game/world/terrain_layer_lists.h"
#include "game/world/terrain_mask_cover.h"

namespace {

constexpr int kMaskSide = 16;
constexpr float kWorld = 1600.0f;  // 100 units a texel
constexpr int kCells = 32;         // the test mesh: 32 × 32 squares of 50 units, two triangles each
constexpr float kCellSize = kWorld / kCells;

// A mask of alpha bytes, rows top first.
struct Mask {
  int width = kMaskSide;
  int height = kMaskSide;
  std::vector<uint8_t> alpha = std::vector<uint8_t>(static_cast<size_t>(kMaskSide * kMaskSide), 0);
  uint8_t& At(int column, int row) { return alpha[static_cast<size_t>(row * width + column)]; }
  uint8_t At(int column, int row) const { return alpha[static_cast<size_t>(row * width + column)]; }
  TerrainMaskCover Cover() const { return TerrainMaskCover(width, height, alpha); }
};

// A flat grid mesh over the terrain, as the terrain buffer holds one.
struct Mesh {
  std::vector<float> positions;
  std::vector<uint16_t> indices;
  Mesh() {
    for (int row = 0; row <= kCells; ++row)
      for (int column = 0; column <= kCells; ++column)
        positions.insert(positions.end(), {column * kCellSize, 7.0f, row * kCellSize});
    const auto vertex = [](int column, int row) { return static_cast<uint16_t>(row * (kCells + 1) + column); };
    for (int row = 0; row < kCells; ++row)
      for (int column = 0; column < kCells; ++column) {
        indices.insert(indices.end(), {vertex(column, row), vertex(column + 1, row), vertex(column + 1, row + 1)});
        indices.insert(indices.end(), {vertex(column, row), vertex(column + 1, row + 1), vertex(column, row + 1)});
      }
  }
  size_t Triangles() const { return indices.size() / 3; }
  // Corner k (0..2) of triangle t: x and z.
  float X(size_t t, int k) const { return positions[indices[t * 3 + k] * 3u]; }
  float Z(size_t t, int k) const { return positions[indices[t * 3 + k] * 3u + 2]; }
};

int Wrap(int value, int size) { return ((value % size) + size) % size; }

// Brute force: does any point of the triangle sample a non-zero texel, with nearest or
// bilinear filtering and repeating coordinates (u = x / size, v = −z / size)?
bool SamplesNonZero(const Mesh& mesh, size_t t, const Mask& mask) {
  constexpr int kSteps = 40;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; i + j <= kSteps; ++j) {
      const float a = static_cast<float>(i) / kSteps;
      const float b = static_cast<float>(j) / kSteps;
      const float x = mesh.X(t, 0) * (1 - a - b) + mesh.X(t, 1) * a + mesh.X(t, 2) * b;
      const float z = mesh.Z(t, 0) * (1 - a - b) + mesh.Z(t, 1) * a + mesh.Z(t, 2) * b;
      const double u = x / kWorld * mask.width;
      const double v = -z / kWorld * mask.height;
      const int column = static_cast<int>(std::floor(u - 0.5));
      const int row = static_cast<int>(std::floor(v - 0.5));
      for (const int c : {column, column + 1, static_cast<int>(std::floor(u))})
        for (const int r : {row, row + 1, static_cast<int>(std::floor(v))})
          if (mask.At(Wrap(c, mask.width), Wrap(r, mask.height)) != 0) return true;
    }
  return false;
}

// The triangles (by number) a layer list holds, checked to be whole mesh triangles in mesh order.
std::vector<size_t> ListedTriangles(const TerrainLayerLists& lists, int layer, const Mesh& mesh) {
  std::vector<size_t> listed;
  const auto all = lists.Indices();
  size_t next = 0;
  for (uint32_t i = lists.Start(layer); i < lists.Start(layer) + lists.Count(layer); i += 3) {
    while (next < mesh.Triangles() && !std::equal(all.begin() + i, all.begin() + i + 3, mesh.indices.begin() + next * 3))
      ++next;
    EXPECT_LT(next, mesh.Triangles()) << "listed triangle " << i / 3 << " is not a later mesh triangle";
    if (next >= mesh.Triangles()) break;
    listed.push_back(next++);
  }
  return listed;
}

// Lists built for a mesh with one mask per layer.
void BuildWith(TerrainLayerLists& lists, const std::vector<Mask>& masks, const Mesh& mesh) {
  for (size_t i = 0; i < masks.size(); ++i) lists.SetCover(static_cast<int>(i), masks[i].Cover());
  lists.Build(mesh.positions, mesh.indices, kWorld);
}

TEST(TerrainMaskCover, AnswersRectanglesThatWrapRoundTheMask) {
  Mask mask;
  mask.At(5, 9) = 1;
  const TerrainMaskCover cover = mask.Cover();
  EXPECT_TRUE(cover.AnyNonZero());
  struct Case {
    int64_t x0, y0, x1, y1;
    bool expected;
  };
  const Case cases[] = {
      {5, 9, 5, 9, true},          // the texel itself
      {0, 0, 4, 15, false},        // every column left of it
      {6, 0, 15, 15, false},       // every column right of it
      {0, 10, 15, 15, false},      // the rows below it
      {0, 0, 15, 8, false},        // the rows above it
      {-11, 9, -11, 9, true},      // column 5 one mask to the left
      {21, -7, 21, -7, true},      // column 5 and row 9 a mask to the right and above
      {14, 9, 21, 9, true},        // a range wrapping past the last column
      {14, 9, 20, 9, false},       // wrapping, but ending at column 4
      {7, 9, 20, 9, false},        // 14 columns from 7 round to 4: all but 5 and 6
      {6, 9, 21, 9, true},         // 16 columns: the whole row
      {-100, -100, -100 + 15, -100 + 15, true},  // a whole mask anywhere
      {5, 9, 4, 9, false},         // an empty range
      {INT64_MIN / 2, 9, INT64_MAX / 2, 9, true},  // far beyond any mask
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cover.AnyNonZero(c.x0, c.y0, c.x1, c.y1), c.expected) << c.x0 << "," << c.y0 << " .. " << c.x1 << "," << c.y1;
  }
}

TEST(TerrainMaskCover, MatchesEveryTexelOfRandomMasks) {
  std::mt19937 random(19);
  // Narrower than a word, several words with a part word at the end, and exactly two.
  for (const auto [width, height] : {std::array{40, 24}, std::array{1000, 60}, std::array{128, 7}}) {
    Mask mask;
    mask.width = width;
    mask.height = height;
    mask.alpha.assign(static_cast<size_t>(width * height), 0);
    for (int i = 0; i < width * height / 200 + 3; ++i)
      mask.At(static_cast<int>(random() % width), static_cast<int>(random() % height)) = 255;
    const TerrainMaskCover cover = mask.Cover();
    for (int trial = 0; trial < 3000; ++trial) {
      const int64_t x0 = static_cast<int64_t>(random() % (3 * width)) - width;
      const int64_t y0 = static_cast<int64_t>(random() % (3 * height)) - height;
      const int64_t x1 = x0 + static_cast<int64_t>(random() % (width / 3));
      const int64_t y1 = y0 + static_cast<int64_t>(random() % (height / 3));
      bool expected = false;  // a texel of the rectangle is non-zero
      for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x)
          if (mask.At(Wrap(static_cast<int>(x), width), Wrap(static_cast<int>(y), height)) != 0) expected = true;
      EXPECT_EQ(cover.AnyNonZero(x0, y0, x1, y1), expected)
          << width << ": " << x0 << "," << y0 << " .. " << x1 << "," << y1;
    }
  }
}

TEST(TerrainMaskCover, RefusesSizesItsBytesCannotFill) {
  const std::vector<uint8_t> bytes(15, 255);
  for (const auto [width, height] : {std::array{4, 4}, std::array{0, 4}, std::array{4, -1}}) {
    const TerrainMaskCover cover(width, height, bytes);
    EXPECT_FALSE(cover.AnyNonZero()) << width << " x " << height;
    EXPECT_FALSE(cover.AnyNonZero(0, 0, 100, 100)) << width << " x " << height;
  }
}

TEST(TerrainFootprint, ReachesEveryTexelAFilterCanReadWithOneMore) {
  struct Case {
    float minX, maxX, minZ, maxZ;
    TerrainTexelBox expected;
  };
  // 100 units a texel. x = 250 is texel coordinate 2.5: nearest reads column 2, linear
  // columns 2 and 3 (2.5 − 0.5 = 2.0); one more each side gives 1..4. z = 250 is v =
  // −0.15625, t = −3.0: rows −3 and −2, which are rows 13 and 14 of the mask (16 up),
  // widened to 12..15.
  const Case cases[] = {
      {250, 250, 250, 250, {1, 12, 4, 15}},
      {0, 1600, 0, 1600, {-2, -2, 17, 17}},
      {149.9f, 150.1f, 0, 0, {-1, 14, 3, 17}},  // either side of a texel centre; z = 0 wraps to the top row
  };
  for (const Case& c : cases) {
    const TerrainTexelBox box = TerrainFootprint(c.minX, c.maxX, c.minZ, c.maxZ, kWorld, kMaskSide, kMaskSide);
    EXPECT_EQ(box.x0, c.expected.x0) << c.minX;
    EXPECT_EQ(box.y0, c.expected.y0) << c.minX;
    EXPECT_EQ(box.x1, c.expected.x1) << c.minX;
    EXPECT_EQ(box.y1, c.expected.y1) << c.minX;
  }
  // No usable size or position: the whole mask.
  for (const TerrainTexelBox box : {TerrainFootprint(0, 1, 0, 1, 0.0f, 16, 8),
                                    TerrainFootprint(0, NAN, 0, 1, kWorld, 16, 8),
                                    TerrainFootprint(0, 1, -INFINITY, 1, kWorld, 16, 8)}) {
    EXPECT_EQ(box.x0, 0);
    EXPECT_EQ(box.y0, 0);
    EXPECT_EQ(box.x1, 15);
    EXPECT_EQ(box.y1, 7);
  }
}

TEST(TerrainLayerLists, AnAllZeroMaskListsNothingAndAnAllOnesMaskTheWholeMesh) {
  const Mesh mesh;
  Mask zero;
  Mask ones;
  std::fill(ones.alpha.begin(), ones.alpha.end(), 1);
  TerrainLayerLists lists;
  BuildWith(lists, {zero, ones}, mesh);
  ASSERT_TRUE(lists.HasList(0, kWorld));
  ASSERT_TRUE(lists.HasList(1, kWorld));
  EXPECT_EQ(lists.Count(0), 0u);
  EXPECT_EQ(lists.Start(1), 0u);
  ASSERT_EQ(lists.Count(1), mesh.indices.size());
  EXPECT_TRUE(std::equal(mesh.indices.begin(), mesh.indices.end(), lists.Indices().begin()));
  // A layer without a cover, or a terrain of another size, has no list.
  EXPECT_FALSE(lists.HasList(2, kWorld));
  EXPECT_FALSE(lists.HasList(1, kWorld * 2));
  EXPECT_FALSE(lists.HasList(-1, kWorld));
  EXPECT_FALSE(lists.HasList(kTerrainMaxLayers, kWorld));
}

TEST(TerrainLayerLists, ASingleTexelKeepsTheTrianglesWhoseFilteredFootprintReachesIt) {
  const Mesh mesh;
  struct Case {
    int column, row;
  };
  // Inside, and in corners where the bilinear pairs wrap round both edges.
  for (const Case texel : {Case{5, 9}, Case{0, 0}, Case{15, 15}}) {
    Mask mask;
    mask.At(texel.column, texel.row) = 200;
    TerrainLayerLists lists;
  BuildWith(lists, {mask}, mesh);
    const std::vector<size_t> listed = ListedTriangles(lists, 0, mesh);
    EXPECT_FALSE(listed.empty());
    for (size_t t = 0; t < mesh.Triangles(); ++t) {
      const bool kept = std::binary_search(listed.begin(), listed.end(), t);
      if (SamplesNonZero(mesh, t, mask)) {
        EXPECT_TRUE(kept) << "triangle " << t << " can show texel " << texel.column;
      }
      // Kept triangles lie within three texels of it (wrapping).
      if (!kept) continue;
      const auto distance = [](float from, float to, int texelNumber) {
        // Texel n spans texel coordinates n .. n + 1; wrapped distance from the span.
        float best = 1e9f;
        for (const float shift : {-16.0f, 0.0f, 16.0f}) {
          const float lo = static_cast<float>(texelNumber) + shift, hi = lo + 1.0f;
          best = std::min(best, std::max({0.0f, lo - to, from - hi}));
        }
        return best;
      };
      const float u0 = std::min({mesh.X(t, 0), mesh.X(t, 1), mesh.X(t, 2)}) / 100.0f;
      const float u1 = std::max({mesh.X(t, 0), mesh.X(t, 1), mesh.X(t, 2)}) / 100.0f;
      // Row n holds v in n / 16 .. (n + 1) / 16 of 16 − z / 100 (v = −z / size, wrapped).
      const float v0 = 16.0f - std::max({mesh.Z(t, 0), mesh.Z(t, 1), mesh.Z(t, 2)}) / 100.0f;
      const float v1 = 16.0f - std::min({mesh.Z(t, 0), mesh.Z(t, 1), mesh.Z(t, 2)}) / 100.0f;
      EXPECT_LE(distance(u0, u1, texel.column), 3.0f) << "triangle " << t;
      EXPECT_LE(distance(v0, v1, texel.row), 3.0f) << "triangle " << t;
    }
  }
}

TEST(TerrainLayerLists, AZeroRegionIsLeftOutOfItsLayerOnly) {
  const Mesh mesh;
  // Layer 0 shows in the west half of the mask (x < 800), layer 1 in its top half (z > 800).
  Mask west;
  Mask top;
  for (int row = 0; row < kMaskSide; ++row)
    for (int column = 0; column < kMaskSide; ++column) {
      west.At(column, row) = column < kMaskSide / 2 ? 255 : 0;
      top.At(column, row) = row < kMaskSide / 2 ? 255 : 0;
    }
  TerrainLayerLists lists;
  BuildWith(lists, {west, top}, mesh);
  EXPECT_EQ(lists.Start(1), lists.Count(0));
  for (int layer = 0; layer < 2; ++layer) {
    const Mask& mask = layer == 0 ? west : top;
    const std::vector<size_t> listed = ListedTriangles(lists, layer, mesh);
    size_t far = 0;
    for (size_t t = 0; t < mesh.Triangles(); ++t) {
      const bool kept = std::binary_search(listed.begin(), listed.end(), t);
      if (SamplesNonZero(mesh, t, mask)) {
        EXPECT_TRUE(kept) << layer << ": triangle " << t;
      }
      // More than three texels inside the zero half (and off the wrapping edge): left out.
      float nearest = 1e9f;
      for (int k = 0; k < 3; ++k) {
        const float along = layer == 0 ? mesh.X(t, k) : kWorld - mesh.Z(t, k);
        nearest = std::min({nearest, std::fabs(along - 800.0f), std::fabs(along - kWorld), along});
      }
      if (nearest > 300.0f && !SamplesNonZero(mesh, t, mask)) {
        EXPECT_FALSE(kept) << layer << ": triangle " << t;
        ++far;
      }
    }
    EXPECT_GE(far, mesh.Triangles() / 16) << layer;  // the band 1100..1300 at least
    EXPECT_LT(listed.size(), mesh.Triangles()) << layer;
  }
}

TEST(TerrainLayerLists, RebuildingReplacesTheListsAndClearForgetsTheCovers) {
  Mesh mesh;
  Mask mask;
  mask.At(3, 3) = 1;
  TerrainLayerLists lists;
  BuildWith(lists, {mask}, mesh);
  const uint32_t first = lists.Count(0);
  EXPECT_GT(first, 0u);
  // The same mesh with half its triangles: no more than before, nothing left over.
  mesh.indices.resize(mesh.indices.size() / 2);
  lists.Build(mesh.positions, mesh.indices, kWorld);
  EXPECT_LE(lists.Count(0), first);
  EXPECT_EQ(lists.Indices().size(), lists.Count(0));
  lists.Clear();
  EXPECT_FALSE(lists.HasList(0, kWorld));
  lists.Build(mesh.positions, mesh.indices, kWorld);
  EXPECT_FALSE(lists.HasList(0, kWorld));
  EXPECT_TRUE(lists.Indices().empty());
}

}  // namespace
