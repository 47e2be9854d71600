// Drawing the terrain on a real OpenGL context: its textures from the cache, the base and
// layer passes seen in the presented frame, when the mesh is rebuilt, an empty mesh, and
// the device states left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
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
  // in its top half, with a white detail texture and one green layer whose mask is
  // `westAlpha` in the west half and `eastAlpha` in the east half.
  void WriteColouredTerrain(uint8_t westAlpha = 255, uint8_t eastAlpha = 0) const {
    TerrainGrid grid(kSide);
    for (int row = 0; row < kSide; ++row)
      for (int column = 0; column < kSide; ++column) {
        const uint8_t grey = row < kSide / 2 ? 128 : 64;
        grid.Colour(row, column) = {grey, grey, grey};
      }
    TerrainGrid mask(kSide);
    for (int row = 0; row < kSide; ++row)
      for (int column = 0; column < kSide; ++column) {
        const uint8_t alpha = column < kSide / 2 ? westAlpha : eastAlpha;
        mask.Colour(row, column) = {alpha, alpha, alpha};
      }
    Write("terrain.def", "height.bmp 100 1\ncolour.bmp\ndetail.bmp 4\ngreen.bmp mask.bmp 2\n");
    Write("height.bmp", quellor::test::HeightBitmap(grid));
    Write("colour.bmp", quellor::test::ColourBitmap(grid));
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

TEST_F(TerrainDraw, LayerPassesDrawOnlyTheTrianglesTheirMasksCanShow) {
  // Nearly straight down over the middle, as in the test above.
  CameraView camera(Vector3{kSize / 2, kSize / 4, kSize / 2 - 1.0f});
  camera.LookAt({kSize / 2, 0.0f, kSize / 2});
  struct Case {
    uint8_t west, east;
    uint32_t address;     // stage 1's addressing while the terrain draws
    const char* expected;  // what the layer pass draws: "none", "part" or "all"
  };
  const Case cases[] = {
      {255, 0, platform::GpuAddress::Wrap, "part"},
      {0, 0, platform::GpuAddress::Wrap, "none"},
      {255, 255, platform::GpuAddress::Wrap, "all"},
      // Clamped coordinates read other texels than the lists assume: the whole mesh.
      {255, 0, platform::GpuAddress::Clamp, "all"},
  };
  for (const Case& c : cases) {
    WriteColouredTerrain(c.west, c.east);
    Terrain terrain;
    terrain.Load(kTerrainFolder);
    ASSERT_TRUE(terrain.loaded);
    gpu().SetTextureStageState(1, StageState::AddressU, c.address);
    gpu().SetTextureStageState(1, StageState::AddressV, c.address);
    renderer().device->ResetCounters();
    DrawFrame(terrain, camera);
    gpu().SetTextureStageState(1, StageState::AddressU, platform::GpuAddress::Wrap);
    gpu().SetTextureStageState(1, StageState::AddressV, platform::GpuAddress::Wrap);
    const uint64_t mesh = terrain.buffer.IndexCount() / 3;
    const uint64_t layer = gpu().Counters().primitives - mesh;
    ASSERT_GT(mesh, 0u);
    const std::string what = layer == 0 ? "none" : layer == mesh ? "all" : layer < mesh ? "part" : "more";
    EXPECT_EQ(what, c.expected) << int(c.west) << " " << int(c.east) << ": " << layer << " of " << mesh;
    EXPECT_EQ(gpu().Counters().drawCalls, layer == 0 ? 1u : 2u);
    if (c.address == platform::GpuAddress::Wrap) {
      EXPECT_EQ(layer * 3, terrain.layerLists.Count(0));
    }
  }
}

TEST_F(TerrainDraw, LayerListsDrawTheSamePixelsAsTheWholeMesh) {
  // Rough hills under two layers: one shows in scattered faint texels, one in blocks.
  constexpr int kHills = 64;
  const TerrainGrid grid = quellor::test::RandomGrid(kHills, 31);
  TerrainGrid faint(kHills);
  TerrainGrid blocks(kHills);
  std::mt19937 random(5);
  for (int row = 0; row < kHills; ++row)
    for (int column = 0; column < kHills; ++column) {
      const uint8_t dot = random() % 23 == 0 ? static_cast<uint8_t>(1 + random() % 3) : 0;
      faint.Colour(row, column) = {dot, dot, dot};
      const uint8_t block = ((row / 8) + (column / 8)) % 3 == 0 ? 180 : 0;
      blocks.Colour(row, column) = {block, block, block};
    }
  Write("terrain.def", "height.bmp 100 2\ncolour.bmp\ndetail.bmp 4\ngreen.bmp faint.bmp 7\nred.bmp blocks.bmp 3\n");
  Write("height.bmp", quellor::test::HeightBitmap(grid));
  Write("colour.bmp", quellor::test::ColourBitmap(grid));
  Write("GrassMap.bmp", FlatBitmap(kHills, kHills, Bgr{255, 255, 255}));
  Write("detail.bmp", FlatBitmap(8, 8, Bgr{255, 255, 255}));
  Write("green.bmp", FlatBitmap(8, 8, Bgr{0, 255, 0}));
  Write("red.bmp", FlatBitmap(8, 8, Bgr{0, 0, 255}));
  Write("faint.bmp", quellor::test::ColourBitmap(faint));
  Write("blocks.bmp", quellor::test::ColourBitmap(blocks));
  Terrain terrain;
  terrain.Load(kTerrainFolder);
  ASSERT_TRUE(terrain.loaded);
  ASSERT_EQ(terrain.layerCount, 2);
  terrain.nearDistance = 300;  // coarser far away: large triangles at a grazing angle

  // Low over the ground looking across it, and high above looking down at a slant.
  const Vector3 eyes[] = {{300.0f, 700.0f, 200.0f}, {3200.0f, 2500.0f, -1500.0f}};
  const Vector3 targets[] = {{6000.0f, 100.0f, 5000.0f}, {3200.0f, 0.0f, 3200.0f}};
  for (int view = 0; view < 2; ++view) {
    CameraView camera(eyes[view]);
    camera.LookAt(targets[view]);
    renderer().device->ResetCounters();
    DrawFrame(terrain, camera);
    const platform::GpuFrame listed = Presented();
    const uint64_t listedTriangles = gpu().Counters().primitives;
    ASSERT_TRUE(terrain.layerLists.HasList(0, terrain.WorldSize()));

    // The same mesh with every layer drawn whole.
    terrain.layerLists.Clear();
    renderer().device->ResetCounters();
    DrawFrame(terrain, camera, false);
    const platform::GpuFrame whole = Presented();
    EXPECT_EQ(gpu().Counters().primitives, 3 * (terrain.buffer.IndexCount() / 3)) << view;
    EXPECT_LT(listedTriangles, gpu().Counters().primitives) << view;
    ASSERT_EQ(listed.pixels.size(), whole.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) differing += listed.pixels[i] != whole.pixels[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << view;
    // Both layers show somewhere: the lists were not drawn over nothing.
    size_t tinted = 0;
    for (const uint32_t pixel : whole.pixels) tinted += ((pixel >> 16) & 0xFF) != ((pixel >> 8) & 0xFF) ? 1 : 0;
    EXPECT_GT(tinted, whole.pixels.size() / 50) << view;

    // Covers back for the next view, as loading set them.
    for (int layer = 0; layer < 2; ++layer)
      terrain.layerLists.SetCover(layer, TerrainMaskCover::FromTexture(*terrain.layerMask[static_cast<size_t>(layer)]));
    terrain.rebuildPending = true;
  }
}

TEST_F(TerrainDraw, AMaskCoverReadsTheAlphaOfATextureWithOneLevel) {
  const auto make = [](platform::PixelFormat format, int levels) {
    auto texture = std::make_unique<t4kTexture>();
    EXPECT_TRUE(texture->Create(8, 4, format, levels));
    uint8_t* bits = texture->Lock(false);
    EXPECT_NE(bits, nullptr);
    for (int y = 0; y < 4 && bits != nullptr; ++y)
      for (int x = 0; x < 8; ++x) {
        const int alpha = (x == 6 && y == 1) ? 1 : 0;  // one texel, and the faintest alpha
        texture->pixelFormat->Write(bits + y * texture->pitch + x * texture->pixelFormat->bytesPerPixel,
                                    texture->pixelFormat->Pack(alpha, 200, 200, 200));
      }
    texture->Unlock();
    return texture;
  };
  const auto oneLevel = make(platform::PixelFormat::A8R8G8B8, 1);
  const std::optional<TerrainMaskCover> cover = TerrainMaskCover::FromTexture(*oneLevel);
  ASSERT_TRUE(cover.has_value());
  EXPECT_EQ(cover->Width(), 8);
  EXPECT_EQ(cover->Height(), 4);
  EXPECT_TRUE(cover->AnyNonZero(6, 1, 6, 1));
  EXPECT_FALSE(cover->AnyNonZero(0, 0, 5, 3));
  EXPECT_FALSE(cover->AnyNonZero(7, 0, 13, 3));  // wraps to column 5
  EXPECT_FALSE(cover->AnyNonZero(0, 2, 7, 4));   // wraps to row 0
  // Mip levels reach wider than one level's texels, and no alpha bits read as opaque.
  EXPECT_FALSE(TerrainMaskCover::FromTexture(*make(platform::PixelFormat::A8R8G8B8, 0)).has_value());
  EXPECT_FALSE(TerrainMaskCover::FromTexture(*make(platform::PixelFormat::R5G6B5, 1)).has_value());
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
