// Drawing the terrain on a real OpenGL context: its textures from the cache, the base and
// layer passes seen in the presented frame, when the mesh is rebuilt, an empty mesh, and
// the device states left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/gpu_device.h"
#include "engine/platform/gpu_toolkit.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/world/terrain.h"
#include "tests/game/world/terrain_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

using platform::StageState;
using quellor::test::Bgr;
using quellor::test::FlatBitmap;
using quellor::test::kTerrainDiskFolder;
using quellor::test::kTerrainFolder;
using quellor::test::TerrainGrid;

// Samples along each side of the coloured terrain; with the cell size they give 16 × 100 = 1600
// units, from which the cameras take their positions. The 100 in the terrain.def text below has to
// agree with kCell.
constexpr int kSide = 16;
constexpr float kCell = 100.0f;
constexpr float kSize = kSide * kCell;

class TerrainDraw : public quellor::test::SharedRenderDeviceTest {
protected:
  // Writes by the disk spelling of the folder; the terrains are loaded by kTerrainFolder, the
  // spelling with backslashes.
  void Write(const std::string& name, const std::string& bytes) const { dir().WriteFile(kTerrainDiskFolder + name, bytes); }

  // A flat terrain whose colour map is grey 128 in its bottom half (z < size / 2) and 64
  // in its top half, with a white detail texture and one green layer masked to the west half.
  void WriteColouredTerrain() const {
    // Serves both the height and the colour bitmap. Only its colours are filled in, so the heights
    // keep the grid's initial value and the ground is level.
    TerrainGrid grid(kSide);
    for (int row = 0; row < kSide; ++row)
      for (int column = 0; column < kSide; ++column) {
        // Row 0 lies at z = 0, so the low rows are the half nearer the origin.
        const uint8_t grey = row < kSide / 2 ? 128 : 64;
        grid.Colour(row, column) = {grey, grey, grey};
      }
    TerrainGrid mask(kSide);
    for (int row = 0; row < kSide; ++row)
      for (int column = 0; column < kSide; ++column) {
        // The grey level of the mask bitmap becomes the layer's alpha: 255 covers the ground
        // fully, 0 leaves the base pass as it is.
        const uint8_t alpha = column < kSide / 2 ? 255 : 0;
        mask.Colour(row, column) = {alpha, alpha, alpha};
      }
    // The 4 and the 2 that end their lines are the repeats of the detail texture and of the layer,
    // read back as detailRepeat and layerRepeat.
    Write("terrain.def", "height.bmp 100 1\ncolour.bmp\ndetail.bmp 4\ngreen.bmp mask.bmp 2\n");
    Write("height.bmp", quellor::test::HeightBitmap(grid));
    Write("colour.bmp", quellor::test::ColourBitmap(grid));
    // Not named in terrain.def: the terrain picks this file up by its fixed name as the alpha of
    // the colour map.
    Write("GrassMap.bmp", FlatBitmap(kSide, kSide, Bgr{255, 255, 255}));
    Write("detail.bmp", FlatBitmap(8, 8, Bgr{255, 255, 255}));
    Write("green.bmp", FlatBitmap(8, 8, Bgr{0, 255, 0}));
    Write("mask.bmp", quellor::test::ColourBitmap(mask));
  }

  // Textures on the render device's list.
  static int TextureCount() {
    // Walks the renderer's linked list. The device is shared between tests and may hold other
    // textures, so callers compare with a count taken earlier and not with a fixed number.
    int count = 0;
    for (const t4kTexture* t = renderer().textures; t != nullptr; t = t->next) ++count;
    return count;
  }

  // One frame with the terrain drawn for a camera.
  void DrawFrame(Terrain& terrain, const CameraView& camera, bool rebuildAllowed = true) {
    // Draw needs an open frame, and the renderer and the terrain must be given the same camera.
    renderer().BeginFrame(true);
    renderer().SetCamera(camera);
    terrain.Draw(camera, rebuildAllowed);
    renderer().EndFrame();
  }

  std::string Log() const { return dir().ReadFile("t4klog.txt"); }
};

// True when a 0xFFRRGGBB pixel lies within 12 of each channel.
testing::AssertionResult Near(uint32_t pixel, int red, int green, int blue) {
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  if (std::abs(r - red) <= 12 && std::abs(g - green) <= 12 && std::abs(b - blue) <= 12) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "pixel (" << r << ", " << g << ", " << b << ") wanted (" << red << ", "
                                     << green << ", " << blue << ")";
}

TEST_F(TerrainDraw, TexturesComeFromTheCacheAndAreReleasedOnUnload) {
  WriteColouredTerrain();
  const int before = TextureCount();
  {
    // Lives in an inner block so that its destructor has run by the last check, which expects the
    // texture count to be back where it started.
    Terrain terrain;
    terrain.Load(kTerrainFolder);
    ASSERT_TRUE(terrain.loaded);
    ASSERT_NE(terrain.colorMap, nullptr);
    EXPECT_EQ(std::string(terrain.colorMap->name), "Data\\Tracks\\T\\TERRAIN\\colour.bmp");
    EXPECT_EQ(std::string(terrain.colorMap->alphaName), "Data\\Tracks\\T\\TERRAIN\\GrassMap.bmp");
    EXPECT_TRUE(terrain.colorMap->hasAlpha);
    EXPECT_EQ(terrain.colorMap->format, platform::PixelFormat::A8R8G8B8);
    EXPECT_EQ(terrain.colorMap->levelCount, 5);  // 16 × 16 down to 1 × 1
    ASSERT_NE(terrain.detailTexture, nullptr);
    EXPECT_EQ(terrain.detailTexture->format, renderer().ChooseTextureFormat(platform::PixelFormat::R5G6B5));
    // An 8 × 8 image goes down through 4 × 4 and 2 × 2 to 1 × 1, which makes four levels.
    EXPECT_EQ(terrain.detailTexture->levelCount, 4);
    EXPECT_FLOAT_EQ(terrain.detailRepeat, 4.0f);
    ASSERT_EQ(terrain.layerCount, 1);
    ASSERT_NE(terrain.layerTexture[0], nullptr);
    EXPECT_EQ(std::string(terrain.layerTexture[0]->name), "Data\\Tracks\\T\\TERRAIN\\green.bmp");
    ASSERT_NE(terrain.layerMask[0], nullptr);
    // The mask is the colour map's bitmap again with another alpha file. Both share a name, so the
    // cache has to compare the alpha name too, or the layer would get the grass map as its mask.
    EXPECT_NE(terrain.layerMask[0], terrain.colorMap);
    EXPECT_EQ(std::string(terrain.layerMask[0]->name), "Data\\Tracks\\T\\TERRAIN\\colour.bmp");
    EXPECT_EQ(std::string(terrain.layerMask[0]->alphaName), "Data\\Tracks\\T\\TERRAIN\\mask.bmp");
    EXPECT_EQ(terrain.layerMask[0]->levelCount, 1);
    EXPECT_FLOAT_EQ(terrain.layerRepeat[0], 2.0f);
    // The colour map, the detail texture, the layer's texture and its mask.
    EXPECT_EQ(TextureCount(), before + 4);

    // A second terrain from the same folder shares every texture.
    Terrain again;
    // Loading again adds references and no textures, so the colour map's count goes to 2.
    again.Load(kTerrainFolder);
    EXPECT_EQ(again.colorMap, terrain.colorMap);
    EXPECT_EQ(again.layerMask[0], terrain.layerMask[0]);
    EXPECT_EQ(terrain.colorMap->refCount, 2);
    // The pointers must be null afterwards: this terrain's destructor still runs at the end of the
    // block, before the first one's, and may not release the shared textures a second time.
    again.Unload();
    EXPECT_EQ(terrain.colorMap->refCount, 1);
    EXPECT_EQ(again.colorMap, nullptr);
    EXPECT_EQ(again.layerTexture[0], nullptr);
  }
  EXPECT_EQ(TextureCount(), before);
}

TEST_F(TerrainDraw, BasePassAndLayerLieWhereTheirBitmapsSay) {
  WriteColouredTerrain();
  Terrain terrain;
  terrain.Load(kTerrainFolder);
  ASSERT_TRUE(terrain.loaded);
  // Nearly straight down from a quarter of the terrain's size above its middle: the
  // screen's top is +z and its right +x.
  CameraView camera(Vector3{kSize / 2, kSize / 4, kSize / 2 - 1.0f});
  camera.LookAt({kSize / 2, 0.0f, kSize / 2});
  DrawFrame(terrain, camera);
  const platform::GpuFrame frame = Presented();
  const auto pixel = [&](int x, int y) { return quellor::test::FramePixel(frame, x, y); };
  // Top (the bitmaps' top half, grey 64 doubled) and bottom (128 doubled, so white);
  // west half covered by the green layer.
  EXPECT_TRUE(Near(pixel(160, 120), 0, 128, 0));
  EXPECT_TRUE(Near(pixel(480, 120), 128, 128, 128));
  EXPECT_TRUE(Near(pixel(160, 360), 0, 255, 0));
  EXPECT_TRUE(Near(pixel(480, 360), 255, 255, 255));
}

TEST_F(TerrainDraw, TheFirstFrameRebuildsAndTheNext200UnitsDoNot) {
  quellor::test::WriteTerrain(dir(), quellor::test::RandomGrid(64, 8), 100.0f, 4.0f);
  Terrain terrain;
  terrain.Load(kTerrainFolder);
  ASSERT_TRUE(terrain.loaded);
  // Loading builds no mesh, so indices found after the first frame must come from that frame's
  // rebuild.
  ASSERT_EQ(terrain.buffer.IndexCount(), 0u);

  // Within 200 units of where a rebuild last happened (the origin), and yet rebuilt.
  CameraView camera(Vector3{100.0f, 50.0f, 100.0f});
  DrawFrame(terrain, camera);
  EXPECT_GT(terrain.buffer.IndexCount(), 12u);
  EXPECT_FLOAT_EQ(terrain.lastRebuildPosition.x, 100.0f);
  EXPECT_GE(gpu().Counters().drawCalls, 1u);

  // Copies, since the buffer's own contents would change with a rebuild and the comparison would
  // then prove nothing.
  const std::vector<uint16_t> firstMesh(terrain.buffer.Indices().begin(), terrain.buffer.Indices().end());
  const std::vector<float> firstPositions(terrain.buffer.Positions().begin(), terrain.buffer.Positions().end());
  struct Move {
    Vector3 to;
    bool rebuildAllowed;
    bool rebuilds;
  };
  // The order matters: the first three moves must leave the last rebuild at (100, 50, 100), from
  // which the distances are measured. A step of 140 in both x and z is about 198. At exactly 200
  // the mesh stays and at 201 it is rebuilt, so the limit itself is excluded and height counts
  // like the other axes.
  const Move moves[] = {{{3000.0f, 50.0f, 3000.0f}, false, false},  // far, but rebuilding not allowed
                        {{240.0f, 50.0f, 240.0f}, true, false},      // 198 units from the last rebuild
                        {{100.0f, 250.0f, 100.0f}, true, false},     // exactly 200 straight up
                        {{100.0f, 251.0f, 100.0f}, true, true}};
  for (const Move& move : moves) {
    renderer().device->ResetCounters();
    camera.position = move.to;
    DrawFrame(terrain, camera, move.rebuildAllowed);
    // A rebuild is recognised by its upload; a frame that keeps the mesh draws from the buffers
    // already on the device and sends nothing.
    EXPECT_EQ(gpu().Counters().bufferUploads > 0, move.rebuilds) << move.to.x << " " << move.to.y;
    EXPECT_GE(gpu().Counters().drawCalls, 1u);
    if (!move.rebuilds) {
      EXPECT_EQ(std::vector<uint16_t>(terrain.buffer.Indices().begin(), terrain.buffer.Indices().end()), firstMesh);
      EXPECT_EQ(std::vector<float>(terrain.buffer.Positions().begin(), terrain.buffer.Positions().end()),
                firstPositions);
      EXPECT_FLOAT_EQ(terrain.lastRebuildPosition.y, 50.0f);
    } else {
      EXPECT_FLOAT_EQ(terrain.lastRebuildPosition.y, 251.0f);
    }
  }
}

TEST_F(TerrainDraw, AnEmptyMeshIsNotDrawn) {
  quellor::test::WriteTerrain(dir(), quellor::test::RandomGrid(16, 2), 100.0f, 1.0f);
  Terrain terrain;
  terrain.Load(kTerrainFolder);
  ASSERT_TRUE(terrain.loaded);
  renderer().device->ResetCounters();
  const CameraView camera(Vector3{800.0f, 300.0f, -200.0f});
  // Rebuilding is forbidden on the very first frame, so it is this argument, not the camera, that
  // leaves the mesh empty. Draw must then return without a draw call.
  EXPECT_NO_THROW(DrawFrame(terrain, camera, false));
  EXPECT_EQ(terrain.buffer.IndexCount(), 0u);
  EXPECT_EQ(gpu().Counters().drawCalls, 0u);
  EXPECT_EQ(Log().find("BOO"), std::string::npos);
}

TEST_F(TerrainDraw, LeavesTheDeviceWithItsDefaultStages) {
  // This terrain has a layer, so the states checked below are those left after the layer pass as
  // well as the base pass.
  WriteColouredTerrain();
  Terrain terrain;
  terrain.Load(kTerrainFolder);
  CameraView camera(Vector3{800.0f, 400.0f, -300.0f});
  camera.LookAt({800.0f, 0.0f, 800.0f});
  renderer().BeginFrame(true);
  renderer().SetCamera(camera);
  terrain.Draw(camera, true);
  // Read before EndFrame, so that the values are what Terrain::Draw itself left behind.
  const platform::GpuDevice& device = gpu();
  for (int stage = 0; stage < 2; ++stage) {
    EXPECT_EQ(device.GetTextureStageState(stage, StageState::TextureTransformFlags), 0u) << stage;
    // By default stage n reads coordinate set n. Left on generated coordinates, the next mesh
    // would be textured by its position in front of the camera.
    EXPECT_EQ(device.GetTextureStageState(stage, StageState::TexCoordIndex), static_cast<uint32_t>(stage)) << stage;
  }
  EXPECT_EQ(device.GetTextureStageState(1, StageState::ColorOp), platform::GpuTextureOp::Disable);
  // A texture left bound would show up on whatever is drawn next without setting its own.
  EXPECT_EQ(device.GetTexture(0), nullptr);
  EXPECT_EQ(device.GetTexture(1), nullptr);
  EXPECT_EQ(renderer().blendWord, kDefaultBlendWord);
  EXPECT_EQ(device.GetVertexFormat(), platform::kWorldVertexFormat);
  EXPECT_EQ(device.GetVertexShader(), nullptr);
  renderer().EndFrame();
}

// The matrix has to undo the view and then scale: u = 0.5 x and v = -0.25 z, whatever the height.
// For (1600, 37, 800) that is 800 and -200. This keeps the texture fixed to the ground while the
// camera moves.
TEST(TerrainTextureMatrix, TakesCameraSpaceBackToWorldXAndZ) {
  CameraView camera(Vector3{300.0f, 900.0f, -400.0f});
  camera.LookAt({1000.0f, 0.0f, 2000.0f});
  const Matrix4 view = platform::MatrixLookAtLH(camera.position, {1000.0f, 0.0f, 2000.0f}, {0.0f, 1.0f, 0.0f});
  const Matrix4 texture = TerrainTextureMatrix(view, 0.5f, -0.25f);
  // The origin tests the translation by itself, and the point at height 500 shows that y drops
  // out.
  for (const Vector3& world : {Vector3{0, 0, 0}, Vector3{1600, 37, 800}, Vector3{-20, 500, 12800}}) {
    const Vector3 uv = TransformPoint(TransformPoint(world, view), texture);
    // The tolerance is wide because v reaches -3200 at the far point and both transforms add float
    // rounding.
    EXPECT_NEAR(uv.x, 0.5f * world.x, 0.05f);
    EXPECT_NEAR(uv.y, -0.25f * world.z, 0.05f);
  }
}

}  // namespace
