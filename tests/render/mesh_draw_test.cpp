// The device side of meshes on a real context: static and dynamic buffers with the
// corners in face order, reuse on rebuild, release on Clear, drawing through materials
// with the selected lights, plain geometry with and without group textures, the position
// as translation, and drawing with a lighting map on stage 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "tests/render/bitmap_bytes.h"
#include "tests/render/render_fixture.h"

namespace {

using platform::GpuLock;
using platform::GpuUsage;
using platform::RenderState;
using quellor::test::FramePixel;

constexpr t4kColor kBlack = 0xFF000000;
constexpr t4kColor kWhite = 0xFFFFFFFF;
constexpr t4kColor kRed = 0xFFFF0000;
constexpr t4kColor kGreen = 0xFF00FF00;

// Two squares facing a camera at the origin that looks along +z: the left one (x from −3
// to −1) of material "left", the right one (x from 1 to 3) of material "right", both at
// z = 10 and from y = −1 to 1. Texture coordinates all name the texture's centre.
std::string TwoSquares(const char* name) {
  std::ostringstream text;
  text << "[ObjectBegin]\nName= " << name << "\nCentralPoint= 0 0 10\nVerts= 8\n";
  for (const float x0 : {-3.0f, 1.0f})
    text << x0 << " -1 10\n" << x0 << " 1 10\n" << x0 + 2 << " 1 10\n" << x0 + 2 << " -1 10\n";
  text << "Faces= 4\n";
  const char* materials[2] = {"left", "right"};
  for (int square = 0; square < 2; ++square) {
    const int b = 4 * square;
    text << "3 " << b << " " << b + 1 << " " << b + 2 << " " << materials[square] << " 0.5 0.5 0.5 0.5 0.5 0.5\n";
    text << "3 " << b << " " << b + 2 << " " << b + 3 << " " << materials[square] << " 0.5 0.5 0.5 0.5 0.5 0.5\n";
  }
  return text.str();
}

// A 4 × 4 bitmap of one colour.
std::string FlatBitmap(uint8_t red, uint8_t green, uint8_t blue) {
  quellor::test::BitmapBytes bitmap;
  bitmap.width = 4;
  bitmap.height = 4;
  return bitmap.Build(std::vector<quellor::test::Bgr>(16, {blue, green, red}));
}

// A camera at the origin looking along +z with a 90-degree field of view.
CameraView StraightAhead() {
  CameraView camera;
  camera.fov = 90.0f;
  camera.nearPlane = 1.0f;
  camera.farPlane = 100.0f;
  return camera;
}

// Screen columns of the two squares' centres (one unit at z = 10 is 24 pixels).
constexpr int kLeftX = 320 - 48;
constexpr int kRightX = 320 + 48;
constexpr int kMiddleY = 240;

class MeshDraw : public quellor::test::SharedRenderDeviceTest {
protected:
  void TearDown() override {
    mesh_.reset();
    library_.reset();
    renderer().SetMaterial(nullptr);
    renderer().ambientColor = kBlack;
    SharedRenderDeviceTest::TearDown();
  }

  // The two squares loaded into a mesh (dynamic buffers when asked).
  t4kMeshObject& LoadSquares(bool dynamic = false) {
    dir().WriteFile("squares.sco", TwoSquares("squares"));
    mesh_ = std::make_unique<t4kMeshObject>();
    mesh_->dynamicBuffers = dynamic ? 1 : 0;
    EXPECT_TRUE(mesh_->LoadAscii("squares.sco"));
    return *mesh_;
  }

  // A library of "-DEFAULT-", "left" and "right"; textured ones carry a one-texel texture.
  void BindLibrary(bool textured, uint32_t extraFlags = 0) {
    library_.reset(new t4kMaterial[3]);
    library_[0].MakeDefault();
    const char* names[2] = {"left", "right"};
    const t4kColor colours[2] = {kRed, kGreen};
    for (int i = 0; i < 2; ++i) {
      t4kMaterial& material = library_[static_cast<size_t>(i + 1)];
      material.SetName(names[i]);
      material.flags = extraFlags;
      if (textured) {
        material.flags |= MaterialFlag::Texture;
        material.texture = OneTexel(colours[i]);
      }
    }
    mesh_->AssignMaterials(library_.get(), 3);
  }

  // A 1 × 1 texture of one colour; the material holding it releases it.
  t4kTexture* OneTexel(t4kColor colour) {
    t4kTexture* texture = renderer().NewTexture();
    EXPECT_TRUE(texture->Create(1, 1, platform::PixelFormat::A8R8G8B8, 1));
    texture->pixelFormat->Write(texture->Lock(false), colour);
    texture->Unlock();
    ++texture->refCount;
    return texture;
  }

  // One frame on black through the straight-ahead camera.
  template <typename Draw>
  platform::GpuFrame Frame(Draw draw) {
    renderer().fogColor = kBlack;
    renderer().BeginFrame(true);
    renderer().SetCamera(StraightAhead());
    draw();
    renderer().EndFrame();
    return Presented();
  }

  std::unique_ptr<t4kMeshObject> mesh_;
  t4kMaterialLibrary library_;
};

// The bytes of a buffer, read back through a read-only lock.
template <typename Element>
std::vector<Element> Contents(platform::GpuBuffer& buffer) {
  std::vector<Element> out(buffer.Size() / sizeof(Element));
  const uint8_t* bits = buffer.Lock(0, 0, GpuLock::ReadOnly);
  EXPECT_NE(bits, nullptr);
  if (bits != nullptr) std::memcpy(out.data(), bits, buffer.Size());
  buffer.Unlock();
  return out;
}

struct BufferCase {
  bool dynamic;
  uint32_t usage;
};

class MeshBuffers : public MeshDraw, public testing::WithParamInterface<BufferCase> {};

TEST_P(MeshBuffers, HoldEveryCornerInFaceOrderWithIndicesCountingUp) {
  t4kMeshObject& mesh = LoadSquares(GetParam().dynamic);
  BindLibrary(false);
  ASSERT_TRUE(mesh.vertexBuffer && mesh.indexBuffer);
  EXPECT_EQ(mesh.vertexBuffer->Size(), 12u * 68u);
  EXPECT_EQ(mesh.indexBuffer->IndexCapacity(), 12u);
  EXPECT_EQ(mesh.vertexBuffer->Usage(), GetParam().usage);
  EXPECT_EQ(mesh.indexBuffer->Usage(), GetParam().usage);
  EXPECT_EQ(mesh.vertexBuffer->Format(), platform::kWorldVertexFormat);

  std::vector<uint16_t> expectedIndices(12);
  mesh.WriteIndices(expectedIndices);
  EXPECT_EQ(Contents<uint16_t>(*mesh.indexBuffer), expectedIndices);
  std::vector<WorldVertex> expected(12);
  mesh.WriteVertices(expected);
  const std::vector<WorldVertex> stored = Contents<WorldVertex>(*mesh.vertexBuffer);
  ASSERT_EQ(stored.size(), expected.size());
  EXPECT_EQ(std::memcmp(stored.data(), expected.data(), stored.size() * sizeof(WorldVertex)), 0);
}

INSTANTIATE_TEST_SUITE_P(Usage, MeshBuffers,
                         testing::Values(BufferCase{false, GpuUsage::WriteOnly},
                                         BufferCase{true, GpuUsage::WriteOnly | GpuUsage::Dynamic}));

TEST_F(MeshDraw, ARebuildRefillsTheSameBuffers) {
  t4kMeshObject& mesh = LoadSquares();
  const platform::GpuVertexBuffer* vertices = mesh.vertexBuffer.get();
  const platform::GpuIndexBuffer* indices = mesh.indexBuffer.get();
  mesh.SetCornerColours(kRed);
  EXPECT_EQ(mesh.vertexBuffer.get(), vertices);
  EXPECT_EQ(mesh.indexBuffer.get(), indices);
  for (const WorldVertex& vertex : Contents<WorldVertex>(*mesh.vertexBuffer)) EXPECT_EQ(vertex.diffuse, kRed);
}

// A static mesh's vertices live only in OpenGL once sent: every rebuild writes all of them
// again without reading the old ones back, however often the mesh is rebuilt.
TEST_F(MeshDraw, AStaticMeshKeepsNoCopyOfItsVerticesThroughRebuilds) {
  t4kMeshObject& mesh = LoadSquares();
  ASSERT_TRUE(mesh.vertexBuffer);
  EXPECT_FALSE(mesh.vertexBuffer->HoldsMemory());
  const t4kColor colours[] = {kRed, 0xFF00FF00u, 0xFF0000FFu, 0xFF123456u, 0xFFFFFFFFu, kRed};
  for (const t4kColor colour : colours) {
    mesh.SetCornerColours(colour);
    EXPECT_FALSE(mesh.vertexBuffer->HoldsMemory());
  }
  std::vector<WorldVertex> expected(12);
  mesh.WriteVertices(expected);
  const std::vector<WorldVertex> stored = Contents<WorldVertex>(*mesh.vertexBuffer);
  ASSERT_EQ(stored.size(), expected.size());
  EXPECT_EQ(std::memcmp(stored.data(), expected.data(), stored.size() * sizeof(WorldVertex)), 0);
  for (const WorldVertex& vertex : stored) EXPECT_EQ(vertex.diffuse, kRed);
}

TEST_F(MeshDraw, ClearReleasesTheBuffersAndGivesTheLightingMapBack) {
  t4kMeshObject& mesh = LoadSquares();
  dir().WriteFile("LMaps/squares.sco", TwoSquares("squares"));
  dir().WriteFile("LMaps/squaresLightingMap.bmp", FlatBitmap(10, 20, 30));
  ASSERT_TRUE(mesh.LoadLightingMap("LMaps"));
  ASSERT_NE(mesh.lightingMap, nullptr);
  // A second holder keeps the texture alive, so the hold the mesh gives back shows.
  t4kTexture* shared = renderer().LoadTexture(mesh.lightingMap->name, platform::PixelFormat::A8R8G8B8, nullptr, 0);
  ASSERT_EQ(shared, mesh.lightingMap);
  EXPECT_EQ(shared->refCount, 2);

  EXPECT_TRUE(mesh.Clear());
  EXPECT_EQ(mesh.vertexBuffer, nullptr);
  EXPECT_EQ(mesh.indexBuffer, nullptr);
  EXPECT_EQ(mesh.lightingMap, nullptr);
  EXPECT_EQ(shared->refCount, 1);
  renderer().ReleaseTexture(shared);
}

TEST_F(MeshDraw, ALightingMapWithoutItsMeshChangesNothing) {
  t4kMeshObject& mesh = LoadSquares();
  dir().WriteFile("LMaps/squaresLightingMap.bmp", FlatBitmap(10, 20, 30));
  EXPECT_FALSE(mesh.LoadLightingMap("LMaps"));
  EXPECT_EQ(mesh.lightingMap, nullptr);
  // With the mesh but no bitmap the map is the cache's named placeholder.
  dir().WriteFile("Other/squares.sco", TwoSquares("squares"));
  ASSERT_TRUE(mesh.LoadLightingMap("Other"));
  ASSERT_NE(mesh.lightingMap, nullptr);
  EXPECT_EQ(std::string(mesh.lightingMap->name).rfind(kMissingTexturePrefix, 0), 0u) << mesh.lightingMap->name;
}

TEST_F(MeshDraw, GeometryDrawsEachGroupWithItsTextureOrAllInOneCall) {
  t4kMeshObject& mesh = LoadSquares();
  BindLibrary(true);
  renderer().device->ResetCounters();
  const platform::GpuFrame textured = Frame([&] {
    renderer().SetBlendMode(0x40C);
    mesh.DrawGeometry(true);
  });
  EXPECT_EQ(FramePixel(textured, kLeftX, kMiddleY), kRed);
  EXPECT_EQ(FramePixel(textured, kRightX, kMiddleY), kGreen);
  EXPECT_EQ(FramePixel(textured, 320, kMiddleY), kBlack);
  EXPECT_EQ(gpu().Counters().drawCalls, 2u);

  renderer().device->ResetCounters();
  const platform::GpuFrame plain = Frame([&] {
    renderer().SetBlendMode(0x40C);
    renderer().SetTexture(nullptr, 0);
    mesh.DrawGeometry(false);
  });
  EXPECT_EQ(FramePixel(plain, kLeftX, kMiddleY), kWhite);
  EXPECT_EQ(FramePixel(plain, kRightX, kMiddleY), kWhite);
  EXPECT_EQ(gpu().Counters().drawCalls, 1u);
}

TEST_F(MeshDraw, GeometryOffScreenLeavesTheStatesOfADrawWithoutDrawing) {
  t4kMeshObject& mesh = LoadSquares();
  BindLibrary(true);
  mesh.Move({2, 0, 0});
  // What a draw leaves behind: the last group's texture on stage 0, the identity world.
  Frame([&] { mesh.DrawGeometry(true); });
  const platform::GpuTexture* const lastTexture = gpu().GetTexture(0);
  ASSERT_NE(lastTexture, nullptr);
  renderer().device->ResetCounters();
  const platform::GpuFrame frame = Frame([&] {
    renderer().SetBlendMode(0x40C);
    renderer().SetTexture(nullptr, 0);
    mesh.DrawGeometry(true, false);
    EXPECT_EQ(gpu().GetTexture(0), lastTexture);
  });
  EXPECT_EQ(gpu().Counters().drawCalls, 0u);
  EXPECT_EQ(FramePixel(frame, kRightX + 48, kMiddleY), kBlack);
  const Matrix4 identity = IdentityMatrix();
  EXPECT_EQ(std::memcmp(&gpu().GetTransform(platform::GpuTransform::World), &identity, sizeof(Matrix4)), 0);
}

TEST_F(MeshDraw, OffScreenTheMaterialsSetTheirStatesWithoutDrawing) {
  t4kMeshObject& mesh = LoadSquares();
  BindLibrary(true, MaterialFlag::AddOp);
  t4kLightSystem lights;
  t4kLight sun;
  sun.SetKind(kLightKindGlobal);
  sun.direction = {0, 0, 1};
  lights.Add(&sun);
  // What a draw leaves behind, then the same mesh drawn off screen from other states.
  struct Left {
    const platform::GpuTexture* texture;
    uint32_t blending, destination, lighting;
    uint32_t meshFlags;
  };
  const auto left = [&] {
    return Left{gpu().GetTexture(0), gpu().GetRenderState(RenderState::AlphaBlendEnable),
                gpu().GetRenderState(RenderState::DestinationBlend), gpu().GetRenderState(RenderState::Lighting),
                mesh.flags};
  };
  Frame([&] {
    mesh.SetLightSystem(&lights);
    mesh.Draw();
  });
  const Left drawn = left();
  ASSERT_NE(drawn.texture, nullptr);
  renderer().device->ResetCounters();
  const platform::GpuFrame frame = Frame([&] {
    renderer().SetMaterial(nullptr);
    renderer().SetBlendMode(0x40C);
    mesh.SetLightSystem(&lights);
    mesh.Draw(false);
  });
  EXPECT_EQ(gpu().Counters().drawCalls, 0u);
  EXPECT_EQ(FramePixel(frame, kLeftX, kMiddleY), kBlack);
  const Left skipped = left();
  EXPECT_EQ(skipped.texture, drawn.texture);
  EXPECT_EQ(skipped.blending, drawn.blending);
  EXPECT_EQ(skipped.destination, drawn.destination);
  EXPECT_EQ(skipped.lighting, drawn.lighting);
  EXPECT_EQ(skipped.meshFlags, drawn.meshFlags);
  EXPECT_EQ(mesh.lightSystem, nullptr);
}

TEST_F(MeshDraw, TheReachIsTheFarthestVertexWhereverTheMeshIsMoved) {
  t4kMeshObject& mesh = LoadSquares();
  const float farthest = std::sqrt(3.0f * 3.0f + 1.0f + 10.0f * 10.0f);  // the corners at x ±3, y ±1, z 10
  EXPECT_FLOAT_EQ(mesh.Reach(), farthest);
  mesh.Move({50, 0, 0});
  EXPECT_FLOAT_EQ(mesh.Reach(), farthest);
  mesh.BakePosition();
  EXPECT_GT(mesh.Reach(), 50.0f);
}

TEST_F(MeshDraw, ThePositionTranslatesTheDrawnMesh) {
  t4kMeshObject& mesh = LoadSquares();
  mesh.Move({2, 0, 0});
  const platform::GpuFrame frame = Frame([&] {
    renderer().SetBlendMode(0x40C);
    renderer().SetTexture(nullptr, 0);
    mesh.DrawGeometry(false);
  });
  EXPECT_EQ(FramePixel(frame, kLeftX, kMiddleY), kBlack);       // x −2 is empty now
  EXPECT_EQ(FramePixel(frame, 320 - 12, kMiddleY), kWhite);     // the left square spans −1 .. 1
  EXPECT_EQ(FramePixel(frame, kRightX + 48, kMiddleY), kWhite);  // the right one 3 .. 5
  // The world transform is the identity again afterwards.
  const Matrix4 identity = IdentityMatrix();
  EXPECT_EQ(std::memcmp(&gpu().GetTransform(platform::GpuTransform::World), &identity, sizeof(Matrix4)), 0);
}

struct LightCase {
  const char* what;
  bool withSystem;
  Vector3 travels;   // where the global light's rays go
  bool bright;       // the squares end lit
};

class MeshLights : public MeshDraw, public testing::WithParamInterface<LightCase> {};

TEST_P(MeshLights, DrawBindsTheSelectedLightsForOneDraw) {
  const LightCase& c = GetParam();
  t4kMeshObject& mesh = LoadSquares();
  BindLibrary(false);
  t4kLightSystem lights;
  t4kLight sun;
  sun.SetKind(kLightKindGlobal);
  sun.direction = c.travels;
  lights.Add(&sun);

  const platform::GpuFrame frame = Frame([&] {
    if (c.withSystem) mesh.SetLightSystem(&lights);
    mesh.Draw();
  });
  const t4kColor pixel = FramePixel(frame, kLeftX, kMiddleY);
  if (c.bright)
    EXPECT_GT(pixel & 0xFF, 0xF0u) << c.what << std::hex << pixel;
  else
    EXPECT_LT(pixel & 0xFF, 0x10u) << c.what << std::hex << pixel;
  EXPECT_EQ((mesh.flags & kMeshLit) != 0, c.withSystem) << c.what;
  EXPECT_EQ(mesh.lightSystem, nullptr) << c.what;
  // Lights and lighting are off again for whatever draws next.
  EXPECT_EQ(gpu().GetRenderState(RenderState::Lighting), 0u) << c.what;
  EXPECT_EQ(gpu().GetRenderState(RenderState::ColorVertex), 1u) << c.what;
  for (int slot = 0; slot < platform::kLightSlots; ++slot) EXPECT_FALSE(gpu().IsLightEnabled(slot)) << slot;
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshLights,
                         testing::Values(LightCase{"no light system", false, {0, 0, 1}, false},
                                         LightCase{"a light shining on the faces", true, {0, 0, 1}, true},
                                         LightCase{"a light from behind", true, {0, 0, -1}, false}));

TEST_F(MeshDraw, LightMappedDrawingModulatesByTwiceTheMap) {
  t4kMeshObject& mesh = LoadSquares();
  BindLibrary(true);
  dir().WriteFile("LMaps/squares.sco", TwoSquares("squares"));
  dir().WriteFile("LMaps/squaresLightingMap.bmp", FlatBitmap(64, 100, 0));
  ASSERT_TRUE(mesh.LoadLightingMap("LMaps"));
  mesh.SetCornerColours(kWhite);

  const platform::GpuFrame frame = Frame([&] {
    renderer().SetBlendMode(0x40C);
    mesh.DrawLightMapped(true, false, kWhite);
  });
  // Texture × vertex colour on stage 0, then twice the map: red 255 × 2 × 64/255.
  const t4kColor left = FramePixel(frame, kLeftX, kMiddleY);
  EXPECT_NEAR(static_cast<int>((left >> 16) & 0xFF), 128, 3) << std::hex << left;
  EXPECT_EQ((left >> 8) & 0xFF, 0u);
  const t4kColor right = FramePixel(frame, kRightX, kMiddleY);
  EXPECT_NEAR(static_cast<int>((right >> 8) & 0xFF), 200, 3) << std::hex << right;
  EXPECT_EQ(gpu().GetRenderState(RenderState::Ambient), renderer().ambientColor);
  EXPECT_EQ(gpu().GetTextureStageState(1, platform::StageState::ColorOp), platform::GpuTextureOp::Disable);
}

TEST_F(MeshDraw, LitLightMappedDrawingWithoutLightsLeavesLightingOff) {
  t4kMeshObject& mesh = LoadSquares();
  BindLibrary(true);
  const platform::GpuFrame frame = Frame([&] { mesh.DrawLightMapped(true, true, kWhite); });
  // Lit with no light, only the faint ambient of 0xFF050505 against a material with no
  // ambient colour: black.
  EXPECT_EQ(FramePixel(frame, kLeftX, kMiddleY), kBlack);
  EXPECT_EQ(gpu().GetRenderState(RenderState::Lighting), 0u);
  EXPECT_EQ(gpu().GetRenderState(RenderState::ColorVertex), 1u);
}

TEST_F(MeshDraw, AnInvalidMeshDrawsNothing) {
  dir().WriteFile("empty.sco", "[ObjectBegin]\nName= empty\nCentralPoint= 0 0 0\nVerts= 0\nFaces= 0\n");
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("empty.sco"));
  renderer().device->ResetCounters();
  Frame([&] {
    mesh.Draw();
    mesh.DrawGeometry(true);
    mesh.DrawLightMapped(true, true, kWhite);
  });
  EXPECT_EQ(gpu().Counters().drawCalls, 0u);
  EXPECT_EQ(mesh.vertexBuffer, nullptr);
}

}  // namespace
