// The drawing routines of materials, SetMaterial and the hardware lights on a real
// device: a full-screen quad drawn through each routine, checked by its presented pixels,
// the device's states and counters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "tests/render/bitmap_bytes.h"
#include "tests/render/render_fixture.h"

namespace {

using platform::GpuAddress;
using platform::RenderState;
using platform::StageState;
using quellor::test::Bgr;
using quellor::test::BitmapBytes;
using quellor::test::FramePixel;

// The trailing backslash is part of the folder, while the tests write the same files below "Tex/"
// with a forward slash.
constexpr const char* kFolder = "Tex\\";

// A DDS cube map of six uniform faces, 4 × 4, 32-bit ARGB.
std::string UniformCubeDds(uint32_t argb) {
  // Four bytes of magic and a 124-byte header. Fields not set below stay 0, the mipmap count among
  // them, so each face has a single level.
  std::string out(128, '\0');
  // Writes a little-endian value at an offset counted from the start of the file, magic included.
  const auto put = [&out](size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  out.replace(0, 4, "DDS ");
  put(4, 124);
  put(8, 0x1007);  // caps, height, width, pixel format
  put(12, 4);
  put(16, 4);
  put(76, 32);
  put(80, 0x41);  // RGB with alpha
  put(88, 32);
  // The masks for red, green, blue and alpha. They match the pixel loop below, which writes the
  // lowest byte first: blue, green, red, alpha.
  put(92, 0x00FF0000);
  put(96, 0x0000FF00);
  put(100, 0x000000FF);
  put(104, 0xFF000000);
  put(108, 0x1008);
  put(112, 0x200 | 0xFC00);  // a cube map with all six faces
  // Six faces of 4 * 4 = 16 pixels make 96 pixels or 384 bytes, and the whole file is 512 bytes.
  for (int i = 0; i < 6 * 16; ++i)
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(argb >> (8 * b)));
  return out;
}

// A library and its count.
struct Library {
  // Entry 0 does not come from the text: four material blocks give a count of 5, and the first
  // block is at index 1. The tests keep references and raw texture pointers into the library, so
  // it has to outlive them.
  t4kMaterialLibrary materials;
  int count = 0;
  const t4kMaterial& operator[](int index) const { return materials[static_cast<size_t>(index)]; }
};

// Draws one screen-filling quad and judges a material by the pixel in the middle. SetUp brings
// transforms, culling, texture factor, lights and ambient colour to known values, because whatever
// an earlier test left on the device would change that pixel. A test then loads a material text,
// may rewrite the vertices or the ambient colour, and calls DrawCentre.
class MaterialDraw : public quellor::test::SharedRenderDeviceTest {
protected:
  void SetUp() override {
    SharedRenderDeviceTest::SetUp();
    vertices_ = gpu().CreateVertexBuffer(4 * sizeof(WorldVertex), platform::GpuUsage::WriteOnly,
                                         platform::kWorldVertexFormat);
    indices_ = gpu().CreateIndexBuffer(6 * sizeof(uint16_t), platform::GpuUsage::WriteOnly,
                                       platform::GpuIndexFormat::Index16);
    // A fatal failure here makes gtest skip the test body but still run TearDown, where resetting
    // an empty pointer does no harm.
    ASSERT_TRUE(vertices_ && indices_);
    WriteQuad(0xFFFFFFFF);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(indices_->Lock(0, 0), quad, sizeof quad);
    indices_->Unlock();
    // With identity matrices the vertex positions are already clip coordinates, so corners at -1
    // and 1 reach the edges of the screen, and texture coordinates pass through unchanged.
    for (const platform::GpuTransform transform :
         {platform::GpuTransform::World, platform::GpuTransform::View, platform::GpuTransform::Projection,
          platform::GpuTransform::Texture0, platform::GpuTransform::Texture1})
      gpu().SetTransform(transform, IdentityMatrix());
    gpu().SetRenderState(RenderState::CullMode, platform::GpuCull::None);
    gpu().SetRenderState(RenderState::TextureFactor, 0xFFFFFFFF);
    // A light left on would add to the ambient colour in the lit cases.
    for (int slot = 0; slot < platform::kLightSlots; ++slot) gpu().LightEnable(slot, false);
    renderer().ambientColor = 0xFFFFFFFF;
  }
  void TearDown() override {
    for (int slot = 0; slot < platform::kLightSlots; ++slot) gpu().LightEnable(slot, false);
    renderer().ambientColor = 0xFF000000;
    // The buffers are released before the base fixture tears down.
    indices_.reset();
    vertices_.reset();
    SharedRenderDeviceTest::TearDown();
  }

  // The quad covering the whole screen at depth 0.5, facing the camera, with one diffuse colour.
  void WriteQuad(t4kColor diffuse) {
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    WorldVertex quad[4];
    for (int i = 0; i < 4; ++i) {
      quad[i].position = {corners[i][0], corners[i][1], 0.5f};
      quad[i].normal = {0.0f, 0.0f, -1.0f};
      quad[i].diffuse = diffuse;
      // Maps -1..1 to 0..1: corner -1 gives 0 and corner 1 gives 1. Both coordinate sets are
      // equal, so a texture on the second stage lies exactly over the first.
      quad[i].uv0[0] = quad[i].uv1[0] = (corners[i][0] + 1) / 2;
      quad[i].uv0[1] = quad[i].uv1[1] = (corners[i][1] + 1) / 2;
    }
    std::memcpy(vertices_->Lock(0, 0), quad, sizeof quad);
    vertices_->Unlock();
  }
  // Writes a uniform 4 × 4 bitmap into the texture folder.
  void WriteBitmap(const std::string& name, Bgr colour) const {
    // Colours are given blue first: {50, 100, 200} appears on screen as 0xC86432.
    BitmapBytes layout;
    layout.width = 4;
    layout.height = 4;
    dir().WriteFile("Tex/" + name, layout.Build(std::vector<Bgr>(16, colour)));
  }
  // Loads a material text as a new library.
  Library LoadText(const std::string& text) const {
    dir().WriteFile("test.mat", text);
    Library library;
    // The call fills in the count. The same file name is written anew for each text, so a test can
    // load several libraries in turn.
    library.materials = MatLibLoad("test.mat", kFolder, library.count, nullptr);
    return library;
  }
  // Binds the quad's buffers.
  void BindQuad() {
    gpu().SetStreamSource(vertices_.get(), sizeof(WorldVertex));
    gpu().SetIndices(indices_.get(), 0);
  }
  // Clears to a colour, draws the quad with the material's own routine, presents, and
  // gives the pixel at the middle of the screen.
  uint32_t DrawCentre(const t4kMaterial& material, t4kColor clear = 0xFF000000) {
    // The frame is cleared to the fog colour, so it must be set before BeginFrame.
    renderer().fogColor = clear;
    renderer().BeginFrame(true);
    BindQuad();
    // Vertices 0 to 3, then two triangles from index 0. The routine draws from whatever buffers
    // are bound, hence BindQuad first.
    material.drawRoutine(material, nullptr, 0, 4, 0, 2);
    renderer().EndFrame();
    return FramePixel(Presented(), kWidth / 2, kHeight / 2);
  }

private:
  std::unique_ptr<platform::GpuVertexBuffer> vertices_;
  std::unique_ptr<platform::GpuIndexBuffer> indices_;
};

// Each channel of a pixel within `tolerance` of the expected one.
void ExpectColour(uint32_t pixel, uint32_t expected, const std::string& what, int tolerance = 3) {
  // Alpha, the top byte, is not compared.
  for (int shift : {16, 8, 0}) {
    // Signed values, since an unsigned difference would wrap when the pixel is darker than
    // expected.
    const int got = static_cast<int>((pixel >> shift) & 0xFF);
    const int want = static_cast<int>((expected >> shift) & 0xFF);
    EXPECT_LE(std::abs(got - want), tolerance) << what << std::hex << ": pixel 0x" << pixel << ", expected 0x"
                                               << expected;
  }
}

TEST_F(MaterialDraw, TheDefaultRoutineLightsTexturesWithTheAmbientColourAndBlendsByFlags) {
  WriteBitmap("base.bmp", {50, 100, 200});
  // Only blue is non-zero here, and the masked case still expects half opacity, so the mask's blue
  // channel has to reach the alpha.
  WriteBitmap("mask.bmp", {128, 0, 0});
  const Library library = LoadText(
      "[MaterialBegin]\nName= lit\nFlags= texture\nTexture= base.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= add\nFlags= textureaddop\nTexture= base.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= sub\nFlags= texturesubop\nTexture= base.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= masked\nFlags= texture\nTexture= base.bmp\nAlphaMask= mask.bmp\n[MaterialEnd]\n");
  // Four blocks plus entry 0.
  ASSERT_EQ(library.count, 5);
  struct Case {
    const char* what;
    int material;
    t4kColor ambient;
    t4kColor clear;
    uint32_t expected;
  };
  // The base texture is 200, 100, 50. Grey ambient scales it by 128 / 255 to 100, 50, 25, or
  // 0x643219, and the mask's alpha of 128 over black gives the same. Additive adds it to the clear
  // colour: 0xC8 + 0x20 = 0xE8. Darkening takes it away from white: 255 - 200 = 55 = 0x37. The
  // last two blends ignore the black ambient, which would otherwise leave nothing to see.
  const Case cases[] = {
      {"lit by a white ambient", 1, 0xFFFFFFFF, 0xFF000000, 0xC86432},
      {"lit by a grey ambient", 1, 0xFF808080, 0xFF000000, 0x643219},
      {"lit by a red ambient", 1, 0xFFFF0000, 0xFF000000, 0xC80000},
      {"additive, unlit with vertex colours", 2, 0xFF000000, 0xFF202020, 0xE88452},
      {"darkening, unlit", 3, 0xFF000000, 0xFFFFFFFF, 0x379BCD},
      {"alpha from the mask over black", 4, 0xFFFFFFFF, 0xFF000000, 0x643219},
  };
  for (const Case& c : cases) {
    renderer().ambientColor = c.ambient;
    ExpectColour(DrawCentre(library[c.material], c.clear), c.expected, c.what);
  }
  // The lit draws must not leave lighting on for whatever is drawn next.
  EXPECT_EQ(gpu().GetRenderState(RenderState::Lighting), 0u);
  EXPECT_EQ(gpu().GetRenderState(RenderState::ColorVertex), 1u);
}

TEST_F(MaterialDraw, TheEnvironmentRoutineBlendsTheCubeMapByItsPower) {
  WriteBitmap("red.bmp", {0, 0, 255});
  // All faces have one colour, so the result does not depend on where the reflection vector
  // points.
  dir().WriteFile("Tex/blue.dds", UniformCubeDds(0xFF0000FF));
  struct Case {
    int power;
    uint32_t expected;
  };
  // The power is the cube map's share out of 255. At 128 the red base keeps 127 (0x7F) and the
  // blue map adds 128 (0x80).
  for (const Case c : {Case{0, 0xFF0000}, Case{128, 0x7F0080}, Case{255, 0x0000FF}}) {
    const Library library = LoadText("[MaterialBegin]\nFlags= textureenvmap\nTexture= red.bmp\nEnvMap= blue.dds\n"
                                     "EnvPower= " + std::to_string(c.power) + "\n[MaterialEnd]\n");
    // Checked before drawing, so a map that failed to load or a wrongly chosen routine is reported
    // as such and not as a wrong colour.
    ASSERT_NE(library[1].envCubeTexture, nullptr);
    ASSERT_EQ(library[1].drawRoutine, &DrawEnvMap);
    ExpectColour(DrawCentre(library[1]), c.expected, "envPower " + std::to_string(c.power));
  }
  // The logged path holds two backslashes in a row, the folder's own and one more before the name.
  EXPECT_NE(dir().ReadFile("t4klog.txt").find("Material: EnvMap texture Tex\\\\blue.dds loading\n"),
            std::string::npos);
}

TEST_F(MaterialDraw, TheDetailRoutineDoublesTheBaseByTheDetailMap) {
  // Red is 100 and the other channels are lower, so doubling stays below 255 and nothing is
  // clipped.
  WriteBitmap("base.bmp", {20, 50, 100});
  WriteBitmap("white.bmp", {255, 255, 255});
  WriteBitmap("grey.bmp", {128, 128, 128});
  const Library library = LoadText(
      "[MaterialBegin]\nFlags= texture\nTexture= base.bmp\nDetailMap= white.bmp\nDetailScale= 4\n[MaterialEnd]\n"
      "[MaterialBegin]\nFlags= texture\nTexture= base.bmp\nDetailMap= grey.bmp\n[MaterialEnd]\n");
  // White detail doubles the base: 100, 50, 20 become 200, 100, 40, or 0xC86428. A detail of 128
  // gives 100 * 128 * 2 / 255, about 100, so mid-grey leaves the base as it is. The detail scale
  // does not show, because the maps are uniform.
  ExpectColour(DrawCentre(library[1]), 0xC86428, "white detail");
  ExpectColour(DrawCentre(library[2]), 0x643214, "mid-grey detail");
}

TEST_F(MaterialDraw, TheBumpRoutineAddsTheDotProductScaledByTheTextureFactor) {
  WriteBitmap("flat.bmp", {255, 128, 128});  // the normal (0, 0, 1)
  const Library library = LoadText("[MaterialBegin]\nFlags= bumpmap\nNormalMap= flat.bmp\n[MaterialEnd]\n");
  ASSERT_EQ(library[1].drawRoutine, &DrawBumpMap);
  // Vectors are packed into colours: a byte of 128 stands for about 0 and 255 for 1.
  WriteQuad(0xFF8080FF);  // the light vector (0, 0, 1) in every corner
  // The dot product is 1 here, so the full factor 0x40 is added to the cleared 0x10, giving 0x50.
  // In the second draw the product is 0 and the cleared colour stays.
  gpu().SetRenderState(RenderState::TextureFactor, 0xFF404040);
  ExpectColour(DrawCentre(library[1], 0xFF101010), 0x505050, "added onto the cleared colour");
  WriteQuad(0xFF80FF80);  // the light vector (0, 1, 0): no light on a flat surface
  ExpectColour(DrawCentre(library[1], 0xFF101010), 0x101010, "light along the surface");
}

TEST_F(MaterialDraw, EveryRoutinePutsBackTheStatesItChanged) {
  WriteBitmap("base.bmp", {1, 2, 3});
  dir().WriteFile("Tex/cube.dds", UniformCubeDds(0xFF00FF00));
  const Library library = LoadText(
      "[MaterialBegin]\nName= default\nFlags= texture\nSpecular= 20\nTexture= base.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= env\nFlags= textureenvmap\nTexture= base.bmp\nEnvMap= cube.dds\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= bump\nFlags= bumpmap\nBumpMap= base.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nName= detail\nFlags= texture\nTexture= base.bmp\nDetailMap= base.bmp\n[MaterialEnd]\n");
  ASSERT_EQ(library.count, 5);
  // Entry 0 is not from the text above and is left out.
  for (int i = 1; i < library.count; ++i) {
    const t4kMaterial& material = library[i];
    DrawCentre(material);
    const std::string what = material.name;
    EXPECT_EQ(gpu().GetRenderState(RenderState::Lighting), 0u) << what;
    EXPECT_EQ(gpu().GetRenderState(RenderState::ColorVertex), 1u) << what;
    EXPECT_EQ(gpu().GetRenderState(RenderState::SpecularEnable), 0u) << what;
    EXPECT_EQ(gpu().GetRenderState(RenderState::NormalizeNormals), 0u) << what;
    // The second stage must read its own coordinate set again, untransformed and wrapping, or the
    // next two-texture draw would be mapped wrongly.
    EXPECT_EQ(gpu().GetTextureStageState(1, StageState::TexCoordIndex), 1u) << what;
    EXPECT_EQ(gpu().GetTextureStageState(1, StageState::TextureTransformFlags), 0u) << what;
    EXPECT_EQ(gpu().GetTextureStageState(1, StageState::AddressU), GpuAddress::Wrap) << what;
    EXPECT_EQ(gpu().GetTextureStageState(1, StageState::AddressV), GpuAddress::Wrap) << what;
    // The default routine leaves its material bound, so a following group with the same material
    // can skip the binding. The other routines clear the id and the second stage, which makes the
    // next SetMaterial bind in full.
    if (material.drawRoutine == &DrawDefault) {
      EXPECT_EQ(renderer().materialId, material.id) << what;  // still bound for the next group
      // The power is the 20 given as Specular in the text.
      EXPECT_FLOAT_EQ(gpu().GetMaterial().power, 20.0f);
      EXPECT_FLOAT_EQ(gpu().GetMaterial().specular.a, 0.5f);
    } else {
      EXPECT_EQ(renderer().materialId, kNoMaterialId) << what;
      EXPECT_EQ(gpu().GetTexture(1), nullptr) << what;
    }
  }
  // A negative range draws nothing.
  renderer().BeginFrame(false);
  // Buffers are bound so that the negative start index is the only reason not to draw.
  BindQuad();
  // Reset after BeginFrame, so that only the call below is counted.
  gpu().ResetCounters();
  DrawDefault(library[1], nullptr, 0, 4, -1, 2);
  EXPECT_EQ(gpu().Counters().drawCalls, 0u);
  renderer().EndFrame();
}

TEST_F(MaterialDraw, SetMaterialBindsTexturesAndTheBlendWordByFlags) {
  WriteBitmap("base.bmp", {1, 2, 3});
  WriteBitmap("masked.bmp", {1, 2, 3});  // the cache would hand its alpha version to later requests of base.bmp
  WriteBitmap("mask.bmp", {9, 9, 9});
  WriteBitmap("detail.bmp", {4, 5, 6});
  WriteBitmap("bump.bmp", {7, 8, 9});
  dir().WriteFile("Tex/cube.dds", UniformCubeDds(0xFF00FF00));
  const Library library = LoadText(
      "[MaterialBegin]\nFlags= texture\nTexture= base.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nFlags= texture\nTexture= masked.bmp\nAlphaMask= mask.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nFlags= constant\n[MaterialEnd]\n"
      "[MaterialBegin]\nFlags= textureaddop\nTexture= base.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nFlags= texturesubop\nTexture= base.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nFlags= texturebumpmap\nTexture= base.bmp\nNormalMap= bump.bmp\n[MaterialEnd]\n"
      "[MaterialBegin]\nFlags= textureenvmap\nTexture= base.bmp\nEnvMap= cube.dds\n[MaterialEnd]\n"
      "[MaterialBegin]\nFlags= texture\nTexture= base.bmp\nDetailMap= detail.bmp\n[MaterialEnd]\n");
  ASSERT_EQ(library.count, 9);
  t4kMaterial texturedWithoutTexture;  // as a binary library gives it
  texturedWithoutTexture.flags = MaterialFlag::Texture;
  // Gives the bare device pointer for comparing, or null when there is no texture. The library
  // keeps ownership.
  const auto deviceTextureOf = [](const t4kTexture* texture) {
    return texture != nullptr ? static_cast<const platform::GpuTexture*>(texture->deviceTexture.get()) : nullptr;
  };
  const platform::GpuTexture* base = deviceTextureOf(library[1].texture);
  const platform::GpuTexture* masked = deviceTextureOf(library[2].texture);
  struct Case {
    const char* what;
    const t4kMaterial* material;
    const platform::GpuTexture* stage0;
    const platform::GpuTexture* stage1;
    int32_t blendWord;
  };
  // The bump map takes stage 0 and pushes the base texture to stage 1, whereas environment and
  // detail maps leave the base on stage 0. Without a usable texture the blend word is the one for
  // textures with alpha, whether the flag or the texture itself is absent.
  const Case cases[] = {
      {"opaque texture", &library[1], base, nullptr, 0x40C},
      {"texture with alpha", &library[2], masked, nullptr, 0x80C},
      {"no texture flag", &library[3], nullptr, nullptr, 0x80C},
      {"texture flag without a texture", &texturedWithoutTexture, nullptr, nullptr, 0x80C},
      {"additive", &library[4], base, nullptr, 0x1004},
      {"darkening", &library[5], base, nullptr, 0x2004},
      {"bump map", &library[6], deviceTextureOf(library[6].bumpTexture), base, 0x40C},
      {"environment map", &library[7], base, library[7].envCubeTexture.get(), 0x40C},
      {"detail map", &library[8], base, deviceTextureOf(library[8].detailTexture), 0x40C},
  };
  renderer().BeginFrame(false);
  for (const Case& c : cases) {
    renderer().SetMaterial(c.material);
    EXPECT_EQ(renderer().materialId, c.material->id) << c.what;
    EXPECT_EQ(gpu().GetTexture(0), c.stage0) << c.what;
    EXPECT_EQ(gpu().GetTexture(1), c.stage1) << c.what;
    EXPECT_EQ(renderer().blendWord, c.blendWord) << c.what;
    // The alpha test is expected on for opaque materials as well.
    EXPECT_EQ(gpu().GetRenderState(RenderState::AlphaTestEnable), 1u) << c.what;
    EXPECT_EQ(gpu().GetRenderState(RenderState::AlphaFunction), platform::GpuCompare::GreaterEqual) << c.what;
  }
  // The detail case came last, so stage 1 still holds a texture that the null material has to
  // clear.
  renderer().SetMaterial(nullptr);
  EXPECT_EQ(renderer().materialId, kNoMaterialId);
  EXPECT_EQ(gpu().GetTexture(0), nullptr);
  EXPECT_EQ(gpu().GetTexture(1), nullptr);
  EXPECT_EQ(renderer().blendWord, kDefaultBlendWord);
  renderer().EndFrame();
}

TEST_F(MaterialDraw, TheBoundMaterialCostsNothingUntilSomethingElseChangesItsTexturesOrBlending) {
  WriteBitmap("base.bmp", {1, 2, 3});
  WriteBitmap("other.bmp", {3, 2, 1});
  const Library library = LoadText("[MaterialBegin]\nFlags= texture\nTexture= base.bmp\n[MaterialEnd]\n"
                                   "[MaterialBegin]\nFlags= texture\nTexture= other.bmp\n[MaterialEnd]\n");
  const t4kMaterial& material = library[1];
  renderer().BeginFrame(false);
  renderer().SetMaterial(&material);
  // Reset after the first binding, so that only the repeated request is counted.
  gpu().ResetCounters();
  renderer().SetMaterial(&material);
  EXPECT_EQ(gpu().Counters().stateRequests, 0u);

  // A sprite drawn between two groups binds its own texture: the material binds again.
  renderer().SetTexture(library[2].texture, 0);
  // The material is the same as before, so comparing ids alone would wrongly skip this binding.
  renderer().SetMaterial(&material);
  EXPECT_EQ(gpu().GetTexture(0), material.texture->deviceTexture.get());
  // So does a blend word set in between.
  renderer().SetBlendMode(BM_ADD | BM_ZTEST);
  renderer().SetMaterial(&material);
  EXPECT_EQ(renderer().blendWord, 0x40C);
  // And a texture left on the second stage (a lighting map, a terrain colour map).
  renderer().SetTexture(library[2].texture, 1);
  renderer().SetMaterial(&material);
  // This material has no second texture, so binding it again must empty the stage.
  EXPECT_EQ(gpu().GetTexture(1), nullptr);
  // Another material binds, and the first after it binds again.
  gpu().ResetCounters();
  renderer().SetMaterial(&library[2]);
  EXPECT_GT(gpu().Counters().stateRequests, 0u);
  renderer().SetMaterial(&material);
  EXPECT_EQ(gpu().GetTexture(0), material.texture->deviceTexture.get());
  renderer().EndFrame();
}

TEST_F(MaterialDraw, HardwareLightsLightTheDefaultRoutine) {
  const Library library = LoadText("[MaterialBegin]\nName= plain\nFlags= constant\n[MaterialEnd]\n");
  const t4kMaterial& plain = library[1];
  // With black ambient, the colour on screen comes from the light under test alone.
  renderer().ambientColor = 0xFF000000;
  t4kLight sun;
  sun.SetKind(kLightKindGlobal);
  sun.direction = {0.0f, 0.0f, 1.0f};  // shining away from the camera onto the quad
  sun.SetColor(0xFFFF0000);
  t4kLight lamp;
  // The quad lies at depth 0.5, so the lamp is 10.5 away from it: inside the outer radius of 100
  // and beyond the radius of 5 used in the last case.
  lamp.position = {0.0f, 0.0f, -10.0f};
  lamp.SetColor(0xFF00FF00);
  struct Case {
    const char* what;
    t4kLight* light;
    float radius2;
    bool white;
    int hardware;
    uint32_t expected;
  };
  Case cases[] = {
      {"directional", &sun, 100, false, 1, 0xFF0000},
      {"directional, forced white", &sun, 100, true, 1, 0xFFFFFF},
      {"kept out of hardware", &sun, 100, false, 0, 0x000000},
      {"point in range", &lamp, 100, false, 1, 0x00FF00},
      {"point out of range", &lamp, 5, false, 1, 0x000000},
  };
  for (Case& c : cases) {
    c.light->SetRadii(0.0f, c.radius2);
    c.light->hardware = c.hardware;
    // A light that ApplyToDevice turns down does not fill the slot, so the previous case's light
    // would still shine and spoil the black results.
    gpu().LightEnable(0, false);
    EXPECT_EQ(c.light->ApplyToDevice(0, c.white), c.hardware != 0) << c.what;
    ExpectColour(DrawCentre(plain), c.expected, c.what);
  }
  EXPECT_FALSE(sun.ApplyToDevice(platform::kLightSlots, false));
}

TEST_F(MaterialDraw, TheSelectedLightsTakeAtMostTheSlotsTheDeviceLightsAtOnce) {
  t4kLightSystem system;
  // The system is given raw pointers. Holding each light by unique_ptr keeps its address fixed
  // while the vector grows.
  std::vector<std::unique_ptr<t4kLight>> lights;
  for (int i = 0; i < 10; ++i) {
    lights.push_back(std::make_unique<t4kLight>());
    lights.back()->SetKind(kLightKindGlobal);
    system.Add(lights.back().get());
  }
  ASSERT_EQ(system.Select({0, 0, 0}, {1, 1, 1}, 100000), 10);
  // Nine of the ten lights remain, so the expectation below holds as long as the device lights at
  // most nine at once.
  system.selected[0]->hardware = 0;  // skipped without taking a slot
  const int activeLights = gpu().Caps().maxActiveLights;
  ASSERT_GT(activeLights, 0);
  EXPECT_EQ(system.ApplySelectedToDevice(false), activeLights);
  // Slots are filled from 0 without gaps, even though the first selected light was skipped.
  for (int slot = 0; slot < platform::kLightSlots; ++slot)
    EXPECT_EQ(gpu().IsLightEnabled(slot), slot < activeLights) << slot;
  // The lights are declared after the system and so are destroyed first. Emptying the system here
  // keeps it from holding pointers to destroyed lights.
  system.RemoveAll();
}

}  // namespace
