// The sky: blends from the flags word, the blend words, skydome.shd with its layers and
// malformed forms, and drawing on a real context from the fixed eye point with the
// texture factor, the camera set back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/vertices.h"
#include "engine/render/texture.h"
#include "game/world/sky.h"
#include "tests/game/world/track_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::FixtureTrack;
using quellor::test::FramePixel;
using quellor::test::Occurrences;
using quellor::test::TempWorkDir;

// The log lines expected below spell out this path with its backslashes, so changing it means
// changing those strings too.
constexpr const char* kSkyFolder = "Data\\Tracks\\Fix\\SKY";

struct FlagsCase {
  const char* flags;
  int blend;
};

TEST(SkyBlend, TheLastOfTheFourWordsFoundWins) {
  // The rank of the words decides, not their place in the text: ALPHAADD and ADD_ALPHA both give
  // Additive, and SUB beats ALPHA and ADD. Words are found inside longer ones, case matters (alpha
  // counts as no word), and a text with none of the four, even an empty one, falls back to Opaque.
  const FlagsCase cases[] = {
      {"DRAWNZ", SkyBlend::Opaque},      {"ALPHA", SkyBlend::Alpha},        {"ADD", SkyBlend::Additive},
      {"SUB", SkyBlend::Subtractive},    {"ALPHAADD", SkyBlend::Additive},  {"ADD_ALPHA", SkyBlend::Additive},
      {"ALPHA+SUB", SkyBlend::Subtractive}, {"ADDSUB", SkyBlend::Subtractive}, {"DRAWNZ_ALPHA", SkyBlend::Alpha},
      {"NONE", SkyBlend::Opaque},        {"alpha", SkyBlend::Opaque},       {"", SkyBlend::Opaque},
  };
  for (const FlagsCase& c : cases) EXPECT_EQ(SkyBlendFromFlags(c.flags), c.blend) << c.flags;
}

TEST(SkyBlend, WordsBlendWithoutDepth) {
  struct WordCase {
    int blend;
    int32_t word;
  };
  // The four words share the low bit 0x2 and differ in one higher bit for each blend, for example
  // 0x402 = 0x400 + 0x2.
  const WordCase cases[] = {{SkyBlend::Opaque, 0x402},
                            {SkyBlend::Additive, 0x1002},
                            {SkyBlend::Subtractive, 0x2002},
                            {SkyBlend::Alpha, 0x802}};
  for (const WordCase& c : cases) {
    EXPECT_EQ(SkyBlendWord(c.blend), c.word) << c.blend;
    // Decoding the word checks what it means to the renderer as well as its number: a sky layer
    // neither tests nor writes depth.
    const BlendWordStates states = DescribeBlendWord(SkyBlendWord(c.blend));
    EXPECT_FALSE(states.depthTest) << c.blend;
    EXPECT_FALSE(states.depthWrite) << c.blend;
  }
}

TEST(SkyLoad, ReadsEveryLayerOfTheFixture) {
  TempWorkDir dir;
  FixtureTrack(dir).WriteSky();
  Sky sky;
  sky.Load(kSkyFolder);
  EXPECT_TRUE(sky.loaded);
  // An assertion, because the loop and the lines below index both layers.
  ASSERT_EQ(sky.layerCount, 2);
  EXPECT_EQ(sky.layers[0].blend, SkyBlend::Opaque);
  EXPECT_EQ(sky.layers[1].blend, SkyBlend::Alpha);
  for (int i = 0; i < 2; ++i) {
    const SkyLayer& layer = sky.layers[static_cast<size_t>(i)];
    ASSERT_NE(layer.mesh, nullptr);
    EXPECT_TRUE(layer.mesh->flags & kMeshValid) << i;
    EXPECT_EQ(layer.angle, 0.0f);
    for (const t4kMeshFace& face : layer.mesh->faces) EXPECT_EQ(face.cornerColour[0], kMeshWhite);
  }
  // Only the alpha layer names its alpha file.
  const std::string log = dir.ReadFile("t4klog.txt");
  EXPECT_EQ(Occurrences(log, "Loading Data\\Tracks\\Fix\\SKY\\clouds_a.bmp\n"), 1) << log;
  // This shorter text also matches the line counted above, so a total of 1 means that no other
  // load was logged, for the opaque layer's alpha file included.
  EXPECT_EQ(Occurrences(log, "Loading "), 1) << log;

  sky.Destroy();
  EXPECT_FALSE(sky.loaded);
  EXPECT_EQ(sky.layerCount, 0);
  EXPECT_EQ(sky.layers[0].mesh, nullptr);
}

// One skydome.shd text with the layer count it must give; what only labels a failure.
struct ShdCase {
  const char* what;
  std::string text;
  int layers;
  const char* logged;  // a line the log must hold, or null
};

class SkyFiles : public testing::TestWithParam<ShdCase> {};

TEST_P(SkyFiles, MalformedFilesLoadWhatTheyCanAndSaySo) {
  TempWorkDir dir;
  FixtureTrack track(dir);
  track.WriteSky();
  // Written after WriteSky, so this text is the list that Load reads while the fixture's meshes
  // and textures stay in place for the lines that name them.
  track.Write("SKY/skydome.shd", GetParam().text);
  Sky sky;
  sky.Load(kSkyFolder);
  // Finding the file is enough to count as loaded, even when it yields no layers; only a missing
  // file leaves loaded false, as AMissingFileLeavesTheSkyUnloaded checks.
  EXPECT_TRUE(sky.loaded) << GetParam().what;
  EXPECT_EQ(sky.layerCount, GetParam().layers) << GetParam().what;
  // Holds for the missing mesh case as well: the layer keeps a mesh object although its file could
  // not be read.
  for (int i = 0; i < sky.layerCount; ++i) EXPECT_NE(sky.layers[static_cast<size_t>(i)].mesh, nullptr);
  const std::string log = dir.ReadFile("t4klog.txt");
  if (GetParam().logged != nullptr) {
    EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
  }
}

// Builds a well-formed list whose count matches its lines, so ManyLayers(17) breaks nothing but
// the limit of 16.
std::string ManyLayers(int count) {
  std::string text = std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) text += "ADD sky.sco sky.bmp sky.bmp\n";
  return text;
}

// A bad count gives no layers, while a bad or absent line costs only itself: 3 counted with one
// line present gives 1 layer, and a two-word line followed by a good one also gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkyFiles,
    testing::Values(
        ShdCase{"an empty file", "", 0, "Sky::Load(): no layer count in Data\\Tracks\\Fix\\SKY\\skydome.shd"},
        ShdCase{"a count that is no number", "two\nDRAWNZ sky.sco sky.bmp sky.bmp\n", 0, "no layer count"},
        ShdCase{"a negative count", "-3\n", 0, "no layer count"},
        ShdCase{"fewer lines than counted", "3\nDRAWNZ sky.sco sky.bmp sky.bmp\n", 1, nullptr},
        ShdCase{"a line of two words", "2\nDRAWNZ sky.sco\nALPHA clouds.sco clouds.bmp clouds_a.bmp\n", 1,
                "Sky::Load(): layer line 1 of Data\\Tracks\\Fix\\SKY\\skydome.shd is not"},
        ShdCase{"seventeen layers", ManyLayers(17), kSkyMaxLayers, "lists 17 layers, 16 are drawn"},
        ShdCase{"a missing mesh", "1\nDRAWNZ nothing.sco sky.bmp sky.bmp\n", 1,
                "t4kMeshObject::LoadAscii(): Cant load Data\\Tracks\\Fix\\SKY\\nothing.sco"}));

TEST(SkyLoad, AMissingFileLeavesTheSkyUnloaded) {
  TempWorkDir dir;
  Sky sky;
  sky.Load(kSkyFolder);
  EXPECT_FALSE(sky.loaded);
  EXPECT_EQ(sky.layerCount, 0);
}

class SkyDraw : public quellor::test::SharedRenderDeviceTest {
protected:
  // A camera far from the origin looking along +z.
  static CameraView FarCamera() {
    // With the eye at z = 5000 looking along +z and a far plane of 1000, nothing near the origin
    // is in this camera's view, so a sky drawn around its own eye point shows only if Draw
    // replaces the camera.
    CameraView camera;
    camera.position = {5000, 2000, 5000};
    camera.fov = 90.0f;
    camera.nearPlane = 1.0f;
    camera.farPlane = 1000.0f;
    return camera;
  }
  template <typename Draw>
  platform::GpuFrame Frame(Draw draw) {
    // The camera is set before draw runs, so a test can check afterwards that the sky put it back.
    renderer().BeginFrame(true);
    renderer().SetCamera(FarCamera());
    draw();
    renderer().EndFrame();
    return Presented();
  }
};

TEST_F(SkyDraw, LayersDrawFromTheFixedEyeTintedByTheFactor) {
  FixtureTrack(dir()).WriteSky();
  Sky sky;
  sky.Load(kSkyFolder);
  renderer().device->ResetCounters();
  const CameraView camera = FarCamera();
  const platform::GpuFrame white = Frame([&] { sky.Draw(camera, 0xFFFFFFFF); });
  // The opaque layer's texture fills the view; the clouds are wholly transparent.
  EXPECT_EQ(FramePixel(white, 320, 240), 0xFF2878E6u);
  EXPECT_EQ(FramePixel(white, 5, 5), 0xFF2878E6u);
  // One call for each layer; the clouds are submitted even though they leave no visible trace.
  EXPECT_EQ(gpu().Counters().drawCalls, 2u);

  const platform::GpuFrame half = Frame([&] { sky.Draw(camera, 0xFF808080); });
  const uint32_t pixel = FramePixel(half, 320, 240);
  // The factor 0x80 is about half of 255, so the sky texel 0x2878E6, which is 40, 120, 230,
  // becomes about 20, 60, 115; the tolerance of 2 allows for rounding.
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 20, 2);
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 60, 2);
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 115, 2);
  // The camera passed in is in force again, and drawing goes on with the default word.
  EXPECT_FLOAT_EQ(renderer().eye.x, 5000.0f);
  EXPECT_FLOAT_EQ(renderer().eye.y, 2000.0f);
  EXPECT_EQ(renderer().blendWord, 0x80C);
  sky.Destroy();
}

TEST_F(SkyDraw, BehindTheSceneItShowsOnlyWhereNothingWasDrawnAsIfDrawnFirst) {
  FixtureTrack(dir()).WriteSky();
  Sky sky;
  sky.Load(kSkyFolder);
  const CameraView camera = FarCamera();
  // An opaque green wall in front of the camera over one half of the view, writing depth,
  // given in both windings so culling keeps one.
  auto cover = [&] {
    renderer().SetMaterial(nullptr);
    renderer().SetBlendMode(BM_OPAQUE | BM_ZTEST | BM_ZWRITE);
    const float x = camera.position.x, y = camera.position.y, z = camera.position.z + 100.0f;
    // At 100 units ahead a 90 degree view reaches far less than 1000 units to each side, so the
    // wall overruns the screen edges and ends at the view's centre line, covering about half the
    // pixels.
    const Vector3 corners[4] = {{x - 1000, y - 1000, z}, {x, y - 1000, z}, {x, y + 1000, z}, {x - 1000, y + 1000, z}};
    WorldVertex wall[8];
    for (int i = 0; i < 4; ++i) {
      wall[i].position = corners[i];
      // Entries 4 to 7 take corners 3, 2, 1, 0, the same square wound the other way.
      wall[7 - i].position = corners[i];
    }
    for (WorldVertex& vertex : wall) vertex.diffuse = 0xFF10A040u;
    renderer().AddTriangles(4, wall);
    renderer().AddTriangles(4, wall + 4);
    // The wall has to be drawn before cover returns, because DrawBehindScene relies on the depth
    // it has written.
    renderer().Flush();
  };
  const platform::GpuFrame skyOnly = Frame([&] { sky.Draw(camera, 0xFFFFFFFF); });
  const platform::GpuFrame first = Frame([&] {
    sky.Draw(camera, 0xFFFFFFFF);
    cover();
  });
  const platform::GpuFrame behind = Frame([&] {
    cover();
    sky.DrawBehindScene(camera, 0xFFFFFFFF);
  });
  ASSERT_EQ(first.pixels.size(), skyOnly.pixels.size());
  size_t covered = 0;
  // The wall's green differs from the sky's colour, so each pixel that differs from the sky-only
  // frame is one the wall covers.
  for (size_t i = 0; i < first.pixels.size(); ++i) covered += first.pixels[i] != skyOnly.pixels[i] ? 1 : 0;
  // The wall hides part of the sky, not all of it.
  EXPECT_GT(covered, first.pixels.size() / 4);
  // Together with the lower bound this keeps the comparison below meaningful: with no wall in
  // view, or nothing but wall, the two orders could match without testing the depth.
  EXPECT_LT(covered, first.pixels.size() * 3 / 4);
  EXPECT_TRUE(first.pixels == behind.pixels);
  // The scene's depth range is back for whatever draws next.
  EXPECT_FLOAT_EQ(gpu().GetViewport().minZ, 0.0f);
  EXPECT_FLOAT_EQ(gpu().GetViewport().maxZ, 1.0f);
  sky.Destroy();
}

TEST_F(SkyDraw, AnUnloadedSkyDrawsNothing) {
  Sky sky;
  renderer().device->ResetCounters();
  const platform::GpuFrame frame = Frame([&] { sky.Draw(FarCamera(), 0xFFFFFFFF); });
  EXPECT_EQ(gpu().Counters().drawCalls, 0u);
  EXPECT_EQ(FramePixel(frame, 320, 240), 0xFF000000u);
}

TEST_F(SkyDraw, DestroyGivesTheTexturesBack) {
  FixtureTrack(dir()).WriteSky();
  Sky sky;
  sky.Load(kSkyFolder);
  // The pointer is copied out because Destroy clears the sky's layers.
  t4kTexture* texture = sky.layers[0].texture;
  ASSERT_NE(texture, nullptr);
  // Held once by the sky and once here.
  ASSERT_EQ(renderer().LoadTexture(texture->name, platform::PixelFormat::A8R8G8B8, nullptr, 1), texture);
  EXPECT_EQ(texture->refCount, 2);
  sky.Destroy();
  // Reading the count here is valid only because the reference taken by LoadTexture above keeps
  // the texture alive after the sky has let go.
  EXPECT_EQ(texture->refCount, 1);
  // Balances the test's own LoadTexture.
  renderer().ReleaseTexture(texture);
}

}  // namespace
