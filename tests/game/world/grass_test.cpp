// The grass field on a real terrain and render device: the description file (good and
// malformed), the scatter and its seed, which cells are drawn and how many blades, and
// the blades drawn only where the terrain's grass map lets them show.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/texture.h"
#include "game/objects/class_registry.h"
#include "game/objects/game_classes.h"
#include "game/world/grass.h"
#include "game/world/terrain.h"
#include "tests/game/world/terrain_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::Bgr;
using quellor::test::FlatBitmap;
using quellor::test::kTerrainDiskFolder;
using quellor::test::kTerrainFolder;
using quellor::test::TerrainGrid;
using ::testing::HasSubstr;

constexpr int kSide = 32;
constexpr float kCell = 100.0f;
constexpr float kFieldSize = kSide * kCell;  // 3200: cells of 100 world units
constexpr const char* kDescription = "Data\\Tracks\\T\\SCENE\\grassplain.gdf";
constexpr const char* kDescriptionOnDisk = "Data/Tracks/T/SCENE/grassplain.gdf";
constexpr const char* kTextureLine = "Tracks\\T\\grass.bmp Tracks\\T\\grass_a.bmp\n";

// The blade as a quad facing the camera, the grass texture, the colour map under the
// foot as the terrain maps it, and white.
constexpr const char* kTestShader =
    "vs.1.1\n"
    "def c10, 1.0, -1.0, 0.0, 0.0\n"
    "mul r0, v3.x, c6\n"
    "mad r0, v3.y, c7, r0\n"
    "add r0, r0, v0\n"
    "m4x4 oPos, r0, c0\n"
    "mov oT0.xy, v7\n"
    "mov r2, c8\n"
    "mul r2, r2, c10\n"
    "mul oT1.xy, v0.xz, r2.xy\n"
    "mov oD0, c9\n";

class GrassField : public quellor::test::SharedRenderDeviceTest {
protected:
  void SetUp() override {
    SharedRenderDeviceTest::SetUp();
    dir().WriteFile("Data/Grass.vs", kTestShader);
    dir().WriteFile("Data/Tracks/T/grass.bmp", FlatBitmap(8, 8, Bgr{0, 200, 0}));
    dir().WriteFile("Data/Tracks/T/grass_a.bmp", FlatBitmap(8, 8, Bgr{255, 255, 255}));
  }

  void TearDown() override {
    g_terrain = nullptr;
    terrain_.reset();
    SharedRenderDeviceTest::TearDown();
  }

  // A terrain of 32 × 32 samples 100 units apart; grass shows from z = 200 to z = 1400
  // (GrassMap white on sample rows 2 to 13), nowhere else; the map's edges stay black so
  // that filtering across its wrap-around brings no grass to the field's far edge.
  void MakeTerrain(const TerrainGrid& heights = TerrainGrid(kSide)) {
    quellor::test::WriteTerrain(dir(), heights, kCell, 1.0f);
    TerrainGrid map(kSide);
    for (int row = 0; row < kSide; ++row)
      for (int column = 0; column < kSide; ++column) {
        const uint8_t alpha = row >= 2 && row < 14 ? 255 : 0;
        map.Colour(row, column) = {alpha, alpha, alpha};
      }
    dir().WriteFile(std::string(kTerrainDiskFolder) + "GrassMap.bmp", quellor::test::ColourBitmap(map));
    TerrainGrid grey(kSide);
    for (Bgr& colour : grey.colours) colour = {128, 128, 128};
    dir().WriteFile(std::string(kTerrainDiskFolder) + "colour.bmp", quellor::test::ColourBitmap(grey));
    terrain_ = std::make_unique<Terrain>();
    terrain_->Load(kTerrainFolder);
    g_terrain = terrain_.get();
  }

  // A field from a description text, initialised.
  std::unique_ptr<obj_GrassArray> MakeField(const std::string& description) {
    dir().WriteFile(kDescriptionOnDisk, description);
    auto field = std::make_unique<obj_GrassArray>();
    field->Load(kDescription);
    field->Initialise();
    return field;
  }

  // One frame with the field drawn through a camera; the device counters count it alone.
  void DrawFrame(obj_GrassArray& field, const CameraView& camera, int pass = 0) {
    renderer().BeginFrame(true);
    renderer().SetCamera(camera);
    gpu().ResetCounters();
    field.Draw(camera, pass);
    drawCalls_ = gpu().Counters().drawCalls;
    primitives_ = gpu().Counters().primitives;
    renderer().EndFrame();
  }

  // A camera over the field's south edge looking north-down at its centre.
  static CameraView OverTheField() {
    CameraView camera({kFieldSize / 2, 1500.0f, -300.0f});
    camera.LookAt({kFieldSize / 2, 0.0f, kFieldSize / 2});
    return camera;
  }

  std::string Log() const { return dir().ReadFile("t4klog.txt"); }

  std::unique_ptr<Terrain> terrain_;
  uint64_t drawCalls_ = 0;
  uint64_t primitives_ = 0;
};

TEST_F(GrassField, ADescriptionGivesTheTextureTheCountsAndTheBladeTypes) {
  MakeTerrain();
  const auto field = MakeField(std::string(kTextureLine) + "40 1500.5 3\n0.25 0.5 0.25 0.5 10 6\n\n0 0 1 1 60 40\n");
  EXPECT_EQ(field->bladesPerCell, 40);
  EXPECT_FLOAT_EQ(field->drawDistance, 1500.5f);
  EXPECT_EQ(field->crossedPasses, 1);
  ASSERT_NE(field->texture.Get(), nullptr);
  EXPECT_NE(field->texture.Get()->hasAlpha, 0);
  ASSERT_EQ(field->typeCount, 2);  // the blank line is no type
  const GrassType& type = field->types[0];
  EXPECT_EQ(type.width, 10.0f);
  EXPECT_EQ(type.height, 6.0f);
  const float corners[4][3] = {{-5, 6, 0}, {5, 6, 0}, {5, 0, 0}, {-5, 0, 0}};
  const float us[4] = {0.25f, 0.5f, 0.5f, 0.25f};
  const float vs[4] = {0.5f, 0.5f, 1.0f, 1.0f};
  for (int k = 0; k < 4; ++k) {
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(type.corner[k][axis], corners[k][axis]) << k;
    EXPECT_EQ(type.u[k], us[k]) << k;
    EXPECT_EQ(type.v[k], vs[k]) << k;
  }
  EXPECT_FLOAT_EQ(field->fieldSizeX, kFieldSize);
  EXPECT_FLOAT_EQ(field->fieldSizeZ, kFieldSize);
  ASSERT_NE(field->indexBuffer, nullptr);
  EXPECT_EQ(field->indexBuffer->Size(), 40u * 6 * 2);
  // A cell's vertex buffer is made when the cell is first drawn.
  EXPECT_EQ(field->cellBuffers[0].buffer, nullptr);
  DrawFrame(*field, OverTheField());
  ASSERT_NE(field->cellBuffers[0].buffer, nullptr);
  EXPECT_EQ(field->cellBuffers[0].buffer->Size(), 40u * 4 * 40);
  EXPECT_TRUE(field->shader.HasProgram()) << Log();
}

TEST_F(GrassField, MalformedDescriptionsLeaveAFieldThatDrawsNothing) {
  struct Case {
    const char* what;
    std::string text;  // null-like "-" for no file at all
    const char* logged;
  };
  const std::string type = "0 0 1 1 60 40\n";
  const Case cases[] = {
      {"missing file", "-", "t4kFile: Can't open Data\\Tracks\\T\\SCENE\\grassplain.gdf"},
      {"empty file", "", "no texture and alpha file on line 1"},
      {"one texture name", "Tracks\\T\\grass.bmp\n40 1500 0\n" + type, "no texture and alpha file on line 1"},
      {"short line 2", std::string(kTextureLine) + "40 1500\n" + type, "no blade count, draw distance and crossed passes"},
      {"words on line 2", std::string(kTextureLine) + "many far yes\n" + type, "no blade count"},
      {"no line 2", kTextureLine, "no blade count"},
      {"no blade types", std::string(kTextureLine) + "40 1500 0\n", "no blade types in"},
      {"only broken types", std::string(kTextureLine) + "40 1500 0\n0 0 1 1 60\nwide tall\n", "line 4 of"},
  };
  MakeTerrain();
  for (const Case& c : cases) {
    dir().WriteFile("t4klog.txt", "");
    std::filesystem::remove(dir().Path() / kDescriptionOnDisk);
    auto field = std::make_unique<obj_GrassArray>();
    field->Load(kDescription);
    if (c.text != "-") dir().WriteFile(kDescriptionOnDisk, c.text);
    field->Initialise();
    EXPECT_EQ(field->bladesPerCell, 0) << c.what;
    EXPECT_EQ(field->indexBuffer, nullptr) << c.what;
    EXPECT_THAT(Log(), HasSubstr(c.logged)) << c.what;
    DrawFrame(*field, OverTheField());
    EXPECT_EQ(drawCalls_, 0u) << c.what;
    EXPECT_EQ(field->CellsDrawn(), 0) << c.what;
    for (const GrassCellBuffer& held : field->cellBuffers) EXPECT_EQ(held.buffer, nullptr) << c.what;
  }
}

TEST_F(GrassField, BrokenTypeLinesAreLeftOutAndCountsAreHeldToWhatTheBuffersTake) {
  MakeTerrain();
  auto field = MakeField(std::string(kTextureLine) + "20000 1500 0\n0 0 1 1 60\n0 0 1 1 60 40\n");
  EXPECT_EQ(field->typeCount, 1);
  EXPECT_THAT(Log(), HasSubstr("line 3 of Data\\Tracks\\T\\SCENE\\grassplain.gdf is not a blade type"));
  EXPECT_EQ(field->bladesPerCell, kGrassMaxBladesPerCell);
  EXPECT_THAT(Log(), HasSubstr("20000 blades per cell"));
  field->Shutdown();
  field = MakeField(std::string(kTextureLine) + "-5 1500 0\n0 0 1 1 60 40\n");
  EXPECT_EQ(field->bladesPerCell, 0);
  EXPECT_EQ(field->blades[0][0].Size(), 0u);
}

TEST_F(GrassField, BladeTypesPastTheSixteenBitNumbersAreLeftOut) {
  MakeTerrain();
  std::string text = std::string(kTextureLine) + "4 1500 0\n";
  for (int k = 0; k < kGrassMaxTypes + 3; ++k) text += "0 0 1 1 6 4\n";
  const auto field = MakeField(text);
  EXPECT_EQ(field->typeCount, kGrassMaxTypes);
  EXPECT_THAT(Log(), HasSubstr("more than 65536 blade types"));
  for (const auto& row : field->blades)
    for (const GrassCellBlades& cell : row)
      for (size_t b = 0; b < cell.Size(); ++b) ASSERT_LT(cell.Type(b), field->typeCount);
}

TEST_F(GrassField, TheSameSeedGivesTheSameFieldOnTheGround) {
  MakeTerrain(quellor::test::RandomGrid(kSide, 5));
  const std::string text = std::string(kTextureLine) + "12 1500 0\n0 0 1 1 6 4\n0 0 1 1 8 5\n0 0 1 1 9 7\n";
  // A generator freshly seeded each time (a re-seed keeps one word of the old state).
  ProgramRandom() = RandomGenerator(4242);
  const auto first = MakeField(text);
  ProgramRandom() = RandomGenerator(4242);
  const auto second = MakeField(text);
  ProgramRandom() = RandomGenerator(99);
  const auto other = MakeField(text);
  bool otherDiffers = false;
  std::array<int, 3> kindsSeen{};
  for (int i = 0; i < kGrassCells; ++i)
    for (int j = 0; j < kGrassCells; ++j) {
      const GrassCellBox& box = first->cellBoxes[i][j];
      EXPECT_EQ(box.min.x, i * 100.0f);
      EXPECT_EQ(box.min.z, j * 100.0f);
      EXPECT_EQ(box.size.x, 100.0f);
      EXPECT_EQ(box.size.y, kGrassCellBoxHeight);
      ASSERT_EQ(first->blades[i][j].Size(), 12u);
      for (size_t b = 0; b < 12; ++b) {
        const Vector3 foot = first->BladeFoot(i, j, b);
        EXPECT_EQ(foot.x, second->BladeFoot(i, j, b).x);
        EXPECT_EQ(foot.z, second->BladeFoot(i, j, b).z);
        EXPECT_EQ(first->blades[i][j].Type(b), second->blades[i][j].Type(b));
        otherDiffers |= foot.x != other->BladeFoot(i, j, b).x;
        // Whole units inside the cell, on the ground.
        EXPECT_GE(foot.x, box.min.x);
        EXPECT_LT(foot.x, box.min.x + 100.0f);
        EXPECT_GE(foot.z, box.min.z);
        EXPECT_LT(foot.z, box.min.z + 100.0f);
        EXPECT_EQ(foot.x, std::floor(foot.x));
        EXPECT_EQ(foot.y, terrain_->HeightAt(foot));
        ++kindsSeen[first->blades[i][j].Type(b)];
      }
    }
  EXPECT_TRUE(otherDiffers);
  for (int seen : kindsSeen) EXPECT_GT(seen, 0);
}

TEST_F(GrassField, TwoBladesOrFewerDrawNothingAndTheLastTwoAreLeftOut) {
  MakeTerrain();
  struct Case {
    int blades;
    int crossed;
    int trianglesPerCell;
  };
  const Case cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 0, 2}, {3, 1, 6}, {10, 0, 16}, {10, 1, 48}};
  for (const Case& c : cases) {
    const auto field = MakeField(std::string(kTextureLine) + std::to_string(c.blades) + " 100000 " +
                                 std::to_string(c.crossed) + "\n0 0 1 1 60 40\n");
    DrawFrame(*field, OverTheField());
    if (c.trianglesPerCell == 0) {
      EXPECT_EQ(drawCalls_, 0u) << c.blades;
      EXPECT_EQ(field->CellsDrawn(), 0) << c.blades;
      continue;
    }
    EXPECT_GT(field->CellsDrawn(), 100) << c.blades;  // most of the field is in view
    EXPECT_EQ(drawCalls_, static_cast<uint64_t>(field->CellsDrawn() * (c.crossed ? 3 : 1))) << c.blades;
    EXPECT_EQ(primitives_, static_cast<uint64_t>(field->CellsDrawn() * c.trianglesPerCell)) << c.blades;
  }
}

TEST_F(GrassField, OnlyCellsStrictlyWithinTheDrawDistanceAreDrawn) {
  MakeTerrain();
  const auto field = MakeField(std::string(kTextureLine) + "4 1000 0\n0 0 1 1 60 40\n");
  // Cell (0, 0) has its centre at (50, 50).
  struct Case {
    Vector3 camera;
    bool inReach;
  };
  const Case cases[] = {{{50, 0, 1050}, false}, {{50, 900, 1049.5f}, true}, {{650, 0, 850}, false},
                        {{649, 0, 850}, true},  {{50, 0, 50}, true}};
  for (const Case& c : cases) EXPECT_EQ(field->CellInReach(0, 0, c.camera), c.inReach) << c.camera.x << " " << c.camera.z;
  // A camera at a cell's centre with the draw distance of one cell width: that cell and
  // its four neighbours (100 away) are out; only the cell itself is drawn.
  field->drawDistance = 100.0f;
  CameraView camera({1650.0f, 400.0f, 1650.0f});
  camera.LookAt({1650.0f, 0.0f, 1651.0f});
  DrawFrame(*field, camera);
  EXPECT_EQ(field->CellsDrawn(), 1);
}

TEST_F(GrassField, PassesAbove100DrawNothing) {
  MakeTerrain();
  const auto field = MakeField(std::string(kTextureLine) + "10 100000 0\n0 0 1 1 60 40\n");
  DrawFrame(*field, OverTheField(), 101);
  EXPECT_EQ(drawCalls_, 0u);
  DrawFrame(*field, OverTheField(), 100);
  EXPECT_GT(drawCalls_, 0u);
}

TEST_F(GrassField, BladesShowWhereTheGrassMapAllowsAndNowhereElse) {
  MakeTerrain();
  const auto field = MakeField(std::string(kTextureLine) + "30 100000 0\n0 0 1 1 60 40\n");
  ASSERT_TRUE(field->shader.HasProgram()) << Log();
  const CameraView camera = OverTheField();
  DrawFrame(*field, camera);
  const platform::GpuFrame frame = Presented();
  // The field's middle line (z = 1600) projects to the centre of the screen; the nearer
  // ground, where the map is white, lies below it, the rest above.
  int near = 0, far = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t pixel = quellor::test::FramePixel(frame, x, y);
      const bool green = ((pixel >> 8) & 0xFF) > 150 && ((pixel >> 16) & 0xFF) < 40;
      if (!green) continue;
      if (y > kHeight / 2 + 20) ++near;
      if (y < kHeight / 2 - 40) ++far;
    }
  EXPECT_GT(near, 5000);
  EXPECT_EQ(far, 0);
  // The draw puts the device back: no shader, culling counter-clockwise.
  EXPECT_EQ(gpu().GetVertexShader(), nullptr);
  EXPECT_EQ(gpu().GetRenderState(platform::RenderState::CullMode), platform::GpuCull::CounterClockwise);
}

TEST_F(GrassField, ShutdownFreesTheBladesBuffersAndTexture) {
  MakeTerrain();
  const auto field = MakeField(std::string(kTextureLine) + "10 1000 0\n0 0 1 1 60 40\n");
  const t4kTexture* texture = field->texture.Get();
  ASSERT_NE(texture, nullptr);
  const int holds = texture->refCount;
  DrawFrame(*field, OverTheField());
  ASSERT_NE(field->cellBuffers[0].buffer, nullptr);
  field->Shutdown();
  EXPECT_EQ(field->texture.Get(), nullptr);
  for (const GrassCellBuffer& held : field->cellBuffers) EXPECT_EQ(held.buffer, nullptr);
  EXPECT_EQ(field->indexBuffer, nullptr);
  EXPECT_EQ(field->shader.handle, 0u);
  EXPECT_TRUE(field->blades[5][5].Empty());
  EXPECT_EQ(holds, 1);  // the field held the only reference, now given back
  field->Shutdown();    // twice is harmless
}

TEST_F(GrassField, ACellStaysWrittenWhileItsBufferIsNotNeededByAnother) {
  MakeTerrain();
  const auto field = MakeField(std::string(kTextureLine) + "30 120 1\n0 0 1 1 60 40\n");
  // Low over a cell's centre looking north: that cell and its four neighbours are in
  // reach, those not behind the camera in view.
  const auto at = [](float x, float z) {
    CameraView camera({x, 20.0f, z});
    camera.LookAt({x, 10.0f, z + 100.0f});
    return camera;
  };
  const CameraView home = at(1650.0f, 650.0f);
  DrawFrame(*field, home);
  const int drawn = field->CellsDrawn();
  ASSERT_GE(drawn, 3);
  ASSERT_LE(drawn, kGrassCellBuffers);
  EXPECT_EQ(field->CellsWritten(), drawn);
  const uint64_t drawCalls = drawCalls_;
  const uint64_t primitives = primitives_;
  const platform::GpuFrame first = Presented();

  // The same view again: nothing is written, the same is drawn.
  DrawFrame(*field, home);
  EXPECT_EQ(field->CellsDrawn(), drawn);
  EXPECT_EQ(field->CellsWritten(), 0);
  EXPECT_EQ(drawCalls_, drawCalls);
  EXPECT_EQ(primitives_, primitives);
  EXPECT_EQ(Presented().pixels, first.pixels);

  // Elsewhere the new cells take the free buffers first, then the ones used longest ago.
  DrawFrame(*field, at(650.0f, 1250.0f));
  const int elsewhere = field->CellsDrawn();
  ASSERT_GE(elsewhere, 1);
  EXPECT_EQ(field->CellsWritten(), elsewhere);
  // Back home: the cells whose buffers were not taken are drawn as they were kept.
  const int kept = std::max(0, drawn - std::max(0, elsewhere - (kGrassCellBuffers - drawn)));
  DrawFrame(*field, home);
  EXPECT_EQ(field->CellsDrawn(), drawn);
  EXPECT_EQ(field->CellsWritten(), drawn - kept);
  EXPECT_EQ(Presented().pixels, first.pixels);
}

TEST_F(GrassField, MoreCellsInViewThanBuffersAreAllWrittenEveryFrame) {
  MakeTerrain();
  const auto field = MakeField(std::string(kTextureLine) + "30 100000 1\n0 0 1 1 60 40\n");
  DrawFrame(*field, OverTheField());
  ASSERT_GT(field->CellsDrawn(), kGrassCellBuffers);
  const platform::GpuFrame first = Presented();
  DrawFrame(*field, OverTheField());
  // At most the cells the buffers held at the end of the last frame are not written again.
  EXPECT_GE(field->CellsWritten(), field->CellsDrawn() - kGrassCellBuffers);
  EXPECT_EQ(Presented().pixels, first.pixels);
  EXPECT_EQ(drawCalls_, static_cast<uint64_t>(3 * field->CellsDrawn()));
}

TEST(GrassBladeBits, AreEnoughForTheLargestOffsetAndType) {
  struct Case {
    int spreadX, spreadZ, typeCount;
    GrassBladeBits bits;
  };
  const Case cases[] = {{1562, 1562, 4, {11, 11, 2}}, {1, 0, 1, {0, 0, 0}},          {2, 3, 5, {1, 2, 3}},
                        {65536, 65537, 65536, {16, 17, 16}}, {2048, 2049, 2, {11, 12, 1}},
                        {2147483647, 100000, 3, {31, 17, 2}}};
  for (const Case& c : cases) {
    const GrassBladeBits bits = GrassBladeBits::For(c.spreadX, c.spreadZ, c.typeCount);
    EXPECT_EQ(bits.offsetX, c.bits.offsetX) << c.spreadX;
    EXPECT_EQ(bits.offsetZ, c.bits.offsetZ) << c.spreadZ;
    EXPECT_EQ(bits.type, c.bits.type) << c.typeCount;
  }
}

TEST(GrassCellBlades, GiveBackEveryBladeAsItWasSet) {
  const GrassBladeBits layouts[] = {{11, 11, 2}, {0, 0, 0}, {1, 1, 1}, {16, 16, 16}, {32, 32, 16}, {31, 7, 0}, {5, 32, 3}};
  constexpr size_t kBlades = 301;
  for (const GrassBladeBits& bits : layouts) {
    GrassCellBlades cell;
    cell.Assign(kBlades, bits);
    ASSERT_EQ(cell.Size(), kBlades);
    // The bits the blades need and one spare word, no more.
    EXPECT_LE(cell.Bytes(), (kBlades * static_cast<size_t>(bits.PerBlade()) + 31) / 32 * 4 + 4);
    const auto mask = [](int width) { return width == 32 ? 0xFFFFFFFFu : (1u << width) - 1; };
    // Every blade different, with its fields' top bits set in some: a write that spills
    // into a neighbour shows.
    RandomGenerator random(7);
    std::vector<std::array<uint32_t, 3>> set(kBlades);
    for (size_t b = 0; b < kBlades; ++b) {
      const uint32_t high = (b % 3 == 0) ? 0xFFFFFFFFu : static_cast<uint32_t>(random.Int(1 << 30)) * 4 + 3;
      set[b] = {high & mask(bits.offsetX), static_cast<uint32_t>(random.Int(1 << 30)) & mask(bits.offsetZ),
                (b % 3 == 1 ? 0xFFFFu : static_cast<uint32_t>(b)) & mask(bits.type)};
      cell.Set(b, set[b][0], set[b][1], static_cast<uint16_t>(set[b][2]));
    }
    for (size_t b = 0; b < kBlades; ++b) {
      ASSERT_EQ(cell.OffsetX(b), set[b][0]) << bits.PerBlade() << " blade " << b;
      ASSERT_EQ(cell.OffsetZ(b), set[b][1]) << bits.PerBlade() << " blade " << b;
      ASSERT_EQ(cell.Type(b), set[b][2]) << bits.PerBlade() << " blade " << b;
    }
    cell.Clear();
    EXPECT_TRUE(cell.Empty());
    EXPECT_EQ(cell.Bytes(), 0u);
  }
}

TEST_F(GrassField, WideCellsKeepTheirWholeOffsets) {
  MakeTerrain();
  auto field = MakeField(std::string(kTextureLine) + "12 1500 0\n0 0 1 1 6 4\n");
  // Cells of 100 000 units: offsets up to 99 999.
  field->fieldSizeX = field->fieldSizeZ = 32 * 100000.0f;
  field->Scatter();
  uint32_t largest = 0;
  for (int i = 0; i < kGrassCells; ++i)
    for (int j = 0; j < kGrassCells; ++j)
      for (size_t b = 0; b < 12; ++b) {
        const GrassCellBlades& cell = field->blades[i][j];
        largest = std::max({largest, cell.OffsetX(b), cell.OffsetZ(b)});
        const Vector3 foot = field->BladeFoot(i, j, b);
        EXPECT_EQ(foot.x, i * 100000.0f + static_cast<float>(cell.OffsetX(b)));
        EXPECT_EQ(foot.z, j * 100000.0f + static_cast<float>(cell.OffsetZ(b)));
      }
  EXPECT_GT(largest, 65535u);
  EXPECT_LT(largest, 100000u);
}

TEST(GrassClass, IsRegisteredWithAFactory) {
  ClassRegistry registry;
  RegisterGameClasses(registry);
  const int index = registry.FindClass("obj_GrassArray", "Object");
  ASSERT_NE(index, kClassNotFound);
  const ClassInfo* info = registry.Info(index);
  ASSERT_NE(info->factory, nullptr);
  const std::unique_ptr<UObject> made = info->factory();
  EXPECT_NE(dynamic_cast<obj_GrassArray*>(made.get()), nullptr);
}

}  // namespace
