// Loading a terrain from real files: terrain.def, the height and colour bitmaps, the log
// lines, and what malformed definitions and bitmaps leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/file.h"
#include "game/world/terrain.h"
#include "tests/game/world/terrain_fixture.h"

namespace {

using quellor::test::Bgr;
using quellor::test::BitmapBytes;
using quellor::test::ColourBitmap;
using quellor::test::HeightBitmap;
using quellor::test::kTerrainDiskFolder;
using quellor::test::kTerrainFolder;
using quellor::test::RandomGrid;
using quellor::test::TempWorkDir;
using quellor::test::TerrainGrid;

class TerrainLoad : public testing::Test {
protected:
  // Reads the whole log file anew at each call, so a test must call it after the step whose lines
  // it looks for.
  std::string Log() const { return dir.ReadFile("t4klog.txt"); }
  void Write(const std::string& name, const std::string& bytes) const { dir.WriteFile(kTerrainDiskFolder + name, bytes); }

  TempWorkDir dir;
};

TEST_F(TerrainLoad, BuildsTheTreeFromBothBitmapsAndLogsIt) {
  const TerrainGrid grid = RandomGrid(16, 3);
  quellor::test::WriteTerrain(dir, grid, 100.0f, 2.0f);
  Terrain terrain;
  terrain.Load(kTerrainFolder);

  ASSERT_TRUE(terrain.loaded);
  EXPECT_EQ(terrain.heightMap.width, 16);
  // The tree's units divide the terrain's side into 65536: 16 samples leave 4096 units a sample,
  // which is 1 << 12.
  EXPECT_EQ(terrain.heightMap.shift, 12);
  EXPECT_FLOAT_EQ(terrain.heightMap.step, 4096.0f);
  EXPECT_FLOAT_EQ(terrain.widthSamples, 16.0f);
  EXPECT_FLOAT_EQ(terrain.cellSize, 100.0f);
  // One sample is 4096 tree units and 100 world units, so a world unit is 40.96 tree units;
  // worldPerTree is the inverse.
  EXPECT_FLOAT_EQ(terrain.treePerWorld, 40.96f);
  EXPECT_FLOAT_EQ(terrain.worldPerTree, 100.0f / 4096.0f);
  EXPECT_FLOAT_EQ(terrain.detailRepeat, 4.0f);
  EXPECT_EQ(terrain.detailThreshold, 140);
  EXPECT_EQ(terrain.nearDistance, 400);
  EXPECT_EQ(terrain.minLevel, 6);
  // The grid keeps the bitmaps' bytes, bottom row first, with the last column and row repeated.
  for (int row = 0; row <= 16; ++row)
    for (int column = 0; column <= 16; ++column) {
      // The map answers for 17 rows and columns, one more than the bitmap has. Index 16 must give
      // the values of index 15, so the expected index is held at 15.
      const int r = std::min(row, 15), c = std::min(column, 15);
      const TerrainSample& sample = terrain.heightMap.At(row, column);
      // The height scale is 2, so the stored height is twice the byte, at most 510 and far from
      // the upper limit.
      ASSERT_EQ(sample.height, 2 * grid.heights[static_cast<size_t>(r * 16 + c)]) << row << "," << column;
      ASSERT_EQ(sample.blue, grid.colours[static_cast<size_t>(r * 16 + c)].blue);
      ASSERT_EQ(sample.red, grid.colours[static_cast<size_t>(r * 16 + c)].red);
    }

  // The order of the log lines shows the order of the work: sizes first, then the full tree's
  // figures, then the removal of nodes, then the figures of what is left.
  const std::string log = Log();
  const size_t vertexLine = log.find("TerraVertex 12\n");
  const size_t sizeLine = log.find("Terrain Size:  16 x 16 \n");
  const size_t removing = log.find("Removing unnecessary terrain nodes (detail factor = 25)...\n");
  // The colon matters: "Terrain: Using " is the line after the removal, while "Terrain Using "
  // further down is the one before it.
  const size_t after = log.find("Terrain: Using ");
  ASSERT_NE(vertexLine, std::string::npos) << log;
  ASSERT_NE(sizeLine, std::string::npos) << log;
  ASSERT_NE(removing, std::string::npos) << log;
  ASSERT_NE(after, std::string::npos) << log;
  EXPECT_LT(vertexLine, sizeLine);
  EXPECT_LT(sizeLine, log.find("Terrain Nodes    = "));
  EXPECT_LT(log.find("Terrain MaxError = "), removing);
  EXPECT_LT(log.find("Terrain Using "), removing);
  EXPECT_LT(removing, after);
  // Searching from the later line finds the second set of figures; a search from the start would
  // stop at the first set.
  EXPECT_NE(log.find("Terrain Nodes    = ", after), std::string::npos);
  EXPECT_NE(log.find("Terrain MaxError = ", after), std::string::npos);
  EXPECT_EQ(log.find("Terrain: can't"), std::string::npos) << log;
}

// With a scale of 1000 the byte 255 would become 255000, which 16 bits cannot hold, so it stops at
// the maximum instead of wrapping round. The byte 10 becomes 10000 and is kept as it is.
TEST_F(TerrainLoad, HeightsAboveSixteenBitsAreHeldAtTheTop) {
  TerrainGrid grid(4);
  grid.Height(1, 1) = 255;
  grid.Height(2, 2) = 10;
  quellor::test::WriteTerrain(dir, grid, 100.0f, 1000.0f);
  Terrain terrain;
  terrain.Load(kTerrainFolder);
  ASSERT_TRUE(terrain.loaded);
  EXPECT_EQ(terrain.heightMap.At(1, 1).height, kTerrainMaxHeight);
  EXPECT_EQ(terrain.heightMap.At(2, 2).height, 10000);
  // With a cell size of 100 this position falls exactly on sample (1, 1).
  EXPECT_NEAR(terrain.HeightAt({100.0f, 0.0f, 100.0f}), 65535.0f, 0.5f);
}

TEST(TerrainHeightScale, ScaledBytesAreTruncatedAndHeld) {
  struct Case {
    uint8_t pixel;
    float scale;
    uint16_t height;
  };
  // 3 times 0.9 is 2.7 and is cut to 2, not rounded. 255 times 257 is exactly 65535, the largest
  // height that needs no holding. Negative products give 0, and so does not-a-number, which is
  // also what 0 times infinity yields.
  const Case cases[] = {{10, 2.5f, 25},   {3, 0.9f, 2},        {255, 257.0f, 65535}, {255, 300.0f, 65535},
                        {200, -1.0f, 0}, {7, std::nanf(""), 0}, {9, INFINITY, 65535}, {0, INFINITY, 0}};
  // The cast prints the byte as a number; a uint8_t would be streamed as a character.
  for (const Case& c : cases) EXPECT_EQ(ScaledTerrainHeight(c.pixel, c.scale), c.height) << int(c.pixel) << " " << c.scale;
}

// A malformed terrain.def: what the log says, and whether the terrain still loads.
struct BadDefinition {
  const char* what;
  const char* text;  // nullptr: no terrain.def at all
  // A part of the log that must appear, not the whole log; other lines may stand around it.
  const char* logLine;
  bool loads;
  float cellSize;     // when it loads
  uint16_t sample;    // height of sample (1, 1), whose byte is 50
};

// TerrainLoad already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class TerrainBadDefinition : public TerrainLoad, public testing::WithParamInterface<BadDefinition> {};

TEST_P(TerrainBadDefinition, LogsAndKeepsDefaults) {
  const BadDefinition& bad = GetParam();
  TerrainGrid grid(8);
  // The byte 50 shows which height scale was in force: 50 means the default of 1, 100 a scale of 2
  // and 150 a scale of 3.
  grid.Height(1, 1) = 50;
  // Both bitmaps are good in every case, so a failure to load comes from the definition.
  Write("height.bmp", HeightBitmap(grid));
  Write("colour.bmp", ColourBitmap(grid));
  // An empty text still writes a file, which is a different case from having none.
  if (bad.text != nullptr) Write("terrain.def", bad.text);
  Terrain terrain;
  terrain.Load(kTerrainFolder);
  EXPECT_NE(Log().find(bad.logLine), std::string::npos) << bad.what << "\n" << Log();
  EXPECT_EQ(terrain.loaded, bad.loads) << bad.what;
  if (bad.loads) {
    EXPECT_FLOAT_EQ(terrain.cellSize, bad.cellSize) << bad.what;
    EXPECT_EQ(terrain.heightMap.At(1, 1).height, bad.sample) << bad.what;
  } else {
    EXPECT_EQ(terrain.HeightAt({100.0f, 0.0f, 100.0f}), 0.0f) << bad.what;
    EXPECT_EQ(terrain.ColorAt({100.0f, 0.0f, 100.0f}), 0xFF000000u) << bad.what;
    // Drawing a terrain that did not load must be harmless and leave the index buffer empty.
    terrain.Draw(CameraView({0.0f, 0.0f, 0.0f}), true);
    EXPECT_EQ(terrain.buffer.IndexCount(), 0u) << bad.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TerrainBadDefinition,
    testing::Values(
        BadDefinition{"missing", nullptr, "t4kFile: Can't open Data\\Tracks\\T\\TERRAIN\\terrain.def\n", false, 0, 0},
        BadDefinition{"empty", "", "names no height map\n", false, 0, 0},
        BadDefinition{"no colour line", "height.bmp 100 1\n", "names no colour map on line 2\n", false, 0, 0},
        BadDefinition{"blank colour line", "height.bmp 100 1\n  \ndetail.bmp 1\n", "names no colour map on line 2\n",
                      false, 0, 0},
        BadDefinition{"name only", "height.bmp\ncolour.bmp\ndetail.bmp 1\n", "line 1 wants a height map", true, 100.0f,
                      50},
        BadDefinition{"zero cell size", "height.bmp 0 2\ncolour.bmp\ndetail.bmp 1\n", "cell size 0.000000 refused",
                      true, 100.0f, 100},
        BadDefinition{"negative cell size", "height.bmp -64 2\ncolour.bmp\n", "cell size -64.000000 refused", true,
                      100.0f, 100},
        BadDefinition{"cell size not a number", "height.bmp nan 3\ncolour.bmp\n", "refused", true, 100.0f, 150},
        BadDefinition{"words for numbers", "height.bmp wide tall\ncolour.bmp\n", "line 1 wants a height map", true,
                      100.0f, 50},
        BadDefinition{"no detail line", "height.bmp 64 1\ncolour.bmp\n", "names no detail texture on line 3\n", true,
                      64.0f, 50},
        BadDefinition{"windows line ends", "height.bmp 64 2\r\ncolour.bmp\r\ndetail.bmp 3\r\n", "Terrain Size:  8 x 8",
                      true, 64.0f, 100},
        BadDefinition{"unknown height bitmap", "nothere.bmp 100 1\ncolour.bmp\n",
                      "Terrain: can't read height map Data\\Tracks\\T\\TERRAIN\\nothere.bmp\n", false, 0, 0}));

// Reading terrain.def itself: names, numbers, layers.
class TerrainDefinitionFile : public testing::Test {
protected:
  // Calls the reader directly, so the bitmaps a text names need not exist. The second argument is
  // the file's name.
  TerrainDefinition Read(const std::string& text) {
    dir.WriteFile("terrain.def", text);
    const t4kFileHandle file(t4kFileOpen("terrain.def", "rt"));
    return ReadTerrainDefinition(file.get(), "terrain.def");
  }
  std::string Log() const { return dir.ReadFile("t4klog.txt"); }
  TempWorkDir dir;
};

TEST_F(TerrainDefinitionFile, ReadsEveryField) {
  const TerrainDefinition d = Read("h.bmp 64.5 2.25\nc.bmp\nd.bmp 200\nl1.bmp m1.bmp 30.5\n\nl2.bmp m2.bmp 7\n");
  EXPECT_EQ(d.heightMap, "h.bmp");
  EXPECT_FLOAT_EQ(d.cellSize, 64.5f);
  EXPECT_FLOAT_EQ(d.heightScale, 2.25f);
  EXPECT_EQ(d.colourMap, "c.bmp");
  EXPECT_EQ(d.detailTexture, "d.bmp");
  EXPECT_FLOAT_EQ(d.detailRepeat, 200.0f);
  ASSERT_EQ(d.layerCount, 2);
  EXPECT_EQ(d.layers[0].texture, "l1.bmp");
  EXPECT_EQ(d.layers[0].mask, "m1.bmp");
  EXPECT_FLOAT_EQ(d.layers[0].repeat, 30.5f);
  EXPECT_EQ(d.layers[1].texture, "l2.bmp");
  EXPECT_FLOAT_EQ(d.layers[1].repeat, 7.0f);
  // The blank line between the two layers is passed over silently: it takes no layer slot and logs
  // nothing.
  EXPECT_EQ(Log(), "");
}

TEST_F(TerrainDefinitionFile, MalformedAndSurplusLayersAreSkippedWithALogLine) {
  std::string text = "h.bmp 100 1\nc.bmp\nd.bmp 1\nonly-a-texture.bmp\nt.bmp m.bmp many\n";
  for (int i = 0; i < 18; ++i) {
    const std::string number = std::to_string(i);
    text.append("l").append(number).append(".bmp m.bmp ").append(number).append("\n");
  }
  const TerrainDefinition d = Read(text);
  ASSERT_EQ(d.layerCount, kTerrainMaxLayers);
  EXPECT_EQ(d.layers[15].texture, "l15.bmp");
  const std::string log = Log();
  EXPECT_NE(log.find("line 4 is not a layer (texture, mask, repeat count): only-a-texture.bmp\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("line 5 is not a layer"), std::string::npos) << log;
  EXPECT_NE(log.find("line 22 ignored: only 16 layers are drawn\n"), std::string::npos) << log;
  EXPECT_NE(log.find("line 23 ignored"), std::string::npos) << log;
}

TEST_F(TerrainDefinitionFile, AnOverLongLineIsCutAndItsRestSkipped) {
  const std::string longName(300, 'x');
  const TerrainDefinition d = Read("h.bmp 100 1\n" + longName + "\nd.bmp 9\n");
  EXPECT_EQ(d.colourMap, std::string(127, 'x'));
  EXPECT_EQ(d.detailTexture, "d.bmp");
  EXPECT_FLOAT_EQ(d.detailRepeat, 9.0f);
}

// A detail line without its number still gives the texture's name; the repeat count stays at 1 and
// the line is logged.
TEST_F(TerrainDefinitionFile, DetailLineWithoutACountKeepsOne) {
  const TerrainDefinition d = Read("h.bmp 100 1\nc.bmp\nd.bmp\n");
  EXPECT_EQ(d.detailTexture, "d.bmp");
  EXPECT_FLOAT_EQ(d.detailRepeat, 1.0f);
  EXPECT_NE(Log().find("line 3 wants a detail texture and a repeat count: d.bmp\n"), std::string::npos) << Log();
}

// Bitmaps the terrain cannot use.
struct BadBitmaps {
  const char* what;
  // The bytes of the whole file, written as they are, so a case may hold something that is no
  // bitmap.
  std::string height;
  std::string colour;  // empty: no colour bitmap
  const char* logLine;
};

class TerrainBadBitmaps : public TerrainLoad, public testing::WithParamInterface<BadBitmaps> {};

TEST_P(TerrainBadBitmaps, AreRefusedWithALogLine) {
  const BadBitmaps& bad = GetParam();
  Write("terrain.def", "height.bmp 100 1\ncolour.bmp\n");
  Write("height.bmp", bad.height);
  if (!bad.colour.empty()) Write("colour.bmp", bad.colour);
  Terrain terrain;
  terrain.Load(kTerrainFolder);
  EXPECT_NE(Log().find(bad.logLine), std::string::npos) << bad.what << "\n" << Log();
  // Whichever bitmap is at fault, this closing line follows the specific one, even when the height
  // map itself was good.
  EXPECT_NE(Log().find("has no usable height map; the ground stays flat and is not drawn\n"), std::string::npos);
  EXPECT_FALSE(terrain.loaded) << bad.what;
  EXPECT_TRUE(terrain.heightMap.IsEmpty()) << bad.what;
  // Starting from -1 shows that NearestSample writes both indices even without a map. On a loaded
  // map of this cell size the position would round to column 4 and row 3.
  int column = -1, row = -1;
  const TerrainSample sample = terrain.NearestSample({350.0f, 0.0f, 250.0f}, &column, &row);
  EXPECT_EQ(sample.height, 0);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(terrain.HeightAt({350.0f, 0.0f, 250.0f}), 0.0f);
  EXPECT_EQ(terrain.ColorAt({350.0f, 0.0f, 250.0f}), 0xFF000000u);
  // Changing the cell size with no map loaded must leave the ground flat.
  terrain.SetCellSize(50.0f);
  EXPECT_EQ(terrain.HeightAt({350.0f, 0.0f, 250.0f}), 0.0f);
}

// A bitmap of width × height grey pixels.
std::string Grey(int width, int height) { return quellor::test::FlatBitmap(width, height, Bgr{9, 9, 9}); }

std::string Truncated(std::string bytes) {
  // For 32 x 32 pixels of 3 bytes the pixel data alone is 3072 bytes, so half the file still holds
  // the headers and the cut falls among the pixels.
  bytes.resize(bytes.size() / 2);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, TerrainBadBitmaps,
    testing::Values(
        BadBitmaps{"height not square", Grey(16, 8), Grey(16, 8),
                   "height map Data\\Tracks\\T\\TERRAIN\\height.bmp is 16 x 8, not a square with a power-of-two side\n"},
        BadBitmaps{"side not a power of two", Grey(12, 12), Grey(12, 12), "is 12 x 12, not a square with a power-of-two"},
        BadBitmaps{"colour smaller", Grey(16, 16), Grey(8, 8),
                   "colour map Data\\Tracks\\T\\TERRAIN\\colour.bmp is 8 x 8, not the height map's 16 x 16\n"},
        BadBitmaps{"colour not square", Grey(16, 16), Grey(16, 32), "is 16 x 32, not the height map's 16 x 16\n"},
        BadBitmaps{"height not a bitmap", "this is text", Grey(8, 8), "isn't BMP\n"},
        BadBitmaps{"height truncated", Truncated(Grey(32, 32)), Grey(32, 32), "does not fit the file\n"},
        BadBitmaps{"height compressed",
                   [] {
                     // The size is a valid one and no pixels are passed, so the compression field
                     // is what the expected log line is about.
                     BitmapBytes b;
                     b.width = b.height = 8;
                     b.compression = 1;
                     return b.Build({});
                   }(),
                   Grey(8, 8), "compressed BMP is not supported\n"},
        BadBitmaps{"colour missing", Grey(8, 8), "",
                   "Terrain: can't read colour map Data\\Tracks\\T\\TERRAIN\\colour.bmp\n"}));

TEST_F(TerrainLoad, LoadingAgainReplacesTheFormerTerrain) {
  quellor::test::WriteTerrain(dir, RandomGrid(8, 1), 100.0f, 1.0f);
  Terrain terrain;
  terrain.Load(kTerrainFolder);
  ASSERT_TRUE(terrain.loaded);
  // The second terrain differs in side, cell size and heights, so anything kept from the first
  // would show.
  TerrainGrid flat(32);
  for (uint8_t& h : flat.heights) h = 7;
  quellor::test::WriteTerrain(dir, flat, 10.0f, 1.0f);
  terrain.Load(kTerrainFolder);
  ASSERT_TRUE(terrain.loaded);
  EXPECT_EQ(terrain.heightMap.width, 32);
  // At 10 units a cell this is sample 15.5 both ways, beyond the first terrain's 8 samples. All
  // heights are 7, so interpolation gives 7 as well.
  EXPECT_FLOAT_EQ(terrain.HeightAt({155.0f, 0.0f, 155.0f}), 7.0f);
  // Destroy brings back the unloaded state, in which queries answer 0 with no tree behind them.
  terrain.Destroy();
  EXPECT_FALSE(terrain.loaded);
  EXPECT_TRUE(terrain.heightMap.IsEmpty());
  EXPECT_EQ(terrain.root, nullptr);
  EXPECT_EQ(terrain.HeightAt({155.0f, 0.0f, 155.0f}), 0.0f);
}

}  // namespace
