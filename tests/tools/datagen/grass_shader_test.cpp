// The generated grass shader: it is in the data set, assembles with the engine's
// assembler, and on the real device turns a blade into a camera-facing quad at its foot,
// takes the colour map under the foot as the terrain maps it, and fades far blades out.
#include <gmock/gmock.h>

#include <cstring>

#include "engine/platform/gpu_toolkit.h"
#include "engine/platform/gpu_toolkit_vertex_asm.h"
#include "engine/render/shader.h"
#include "tests/render/render_fixture.h"
#include "tests/tools/datagen/small_set.h"
#include "tools/datagen/grass_shader.h"

namespace {

using datagen::test::SmallSet;
using datagen::test::TextOf;

constexpr float kFieldSize = 3200.0f;
constexpr float kDrawDistance = 1000.0f;

// A grass vertex: foot, corner offset, texture coordinates, padding.
struct BladeVertex {
  float foot[3];
  float corner[3];
  float u, v;
  float padding[2];
};

TEST(GrassShaderText, IsInTheDataSetAndAssembles) {
  EXPECT_EQ(TextOf(SmallSet().files, "Data/Grass.vs"), datagen::GrassShaderText());
  const platform::VertexAssembly assembly =
      platform::AssembleVertexShader(datagen::GrassShaderText(), platform::kGrassVertexFormat);
  EXPECT_TRUE(assembly.ok) << assembly.error;
}

class GrassShaderDraw : public quellor::test::SharedRenderDeviceTest {
protected:
  void SetUp() override {
    SharedRenderDeviceTest::SetUp();
    dir().WriteFile("Data/Grass.vs", datagen::GrassShaderText());
    shader_.CreateFromFile("Data\\Grass.vs", platform::kGrassVertexFormat);
    ASSERT_TRUE(shader_.HasProgram()) << dir().ReadFile("t4klog.txt");
    blades_ = gpu().CreateVertexBuffer(4 * sizeof(BladeVertex), platform::GpuUsage::Dynamic | platform::GpuUsage::WriteOnly,
                                       platform::kGrassVertexFormat);
  }

  // One frame: a camera at the eye looking along +z (or the way given), and one blade 20
  // wide and 30 tall at the foot, drawn with the grass's constants and an alpha test.
  void DrawBlade(const Vector3& eye, const Vector3& foot, const platform::GpuTexture* colourMap = nullptr,
                 const Vector3& direction = {0.0f, 0.0f, 1.0f}) {
    t4kRenderer& r = renderer();
    r.BeginFrame(true);
    CameraView camera(eye);
    camera.direction = direction;
    r.SetCamera(camera);
    r.SetBlendMode(0x40C);
    platform::GpuDevice& device = gpu();
    device.SetRenderState(platform::RenderState::CullMode, platform::GpuCull::None);
    device.SetRenderState(platform::RenderState::AlphaTestEnable, alphaTest_ ? 1 : 0);
    device.SetRenderState(platform::RenderState::AlphaReference, 80);
    device.SetRenderState(platform::RenderState::AlphaFunction, platform::GpuCompare::GreaterEqual);
    if (colourMap != nullptr) {
      device.SetTexture(1, colourMap);
      device.SetTextureStageState(1, platform::StageState::ColorOp, platform::GpuTextureOp::SelectArg1);
      device.SetTextureStageState(1, platform::StageState::ColorArg1, platform::GpuTextureArg::Texture);
      device.SetTextureStageState(1, platform::StageState::AlphaOp, platform::GpuTextureOp::SelectArg1);
      device.SetTextureStageState(1, platform::StageState::AlphaArg1, platform::GpuTextureArg::Current);
      device.SetTextureStageState(1, platform::StageState::MinFilter, 1);
      device.SetTextureStageState(1, platform::StageState::MagFilter, 1);
    }
    shader_.Bind(true);
    const Matrix4 clip = platform::MatrixTranspose(r.view * r.projection);
    device.SetVertexShaderConstants(0, &clip.m[0][0], 4);
    const float c5[4] = {0.0f, 1.0f / (r.fogEnd - r.fogStart), 1.0f / (kDrawDistance * 0.9f), 0.0f};
    const float c6[4] = {r.view.m[0][0], r.view.m[1][0], r.view.m[2][0], 0.0f};
    const float c7[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    const float c8[4] = {1.0f / kFieldSize, 1.0f / kFieldSize, 0.0f, 0.0f};
    const float c9[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.SetVertexShaderConstants(5, c5, 1);
    device.SetVertexShaderConstants(6, c6, 1);
    device.SetVertexShaderConstants(7, c7, 1);
    device.SetVertexShaderConstants(8, c8, 1);
    device.SetVertexShaderConstants(9, c9, 1);
    const float corners[4][2] = {{-10, 30}, {10, 30}, {10, 0}, {-10, 0}};
    BladeVertex quad[4];
    for (int k = 0; k < 4; ++k)
      quad[k] = {{foot.x, foot.y, foot.z}, {corners[k][0], corners[k][1], 0.0f}, 0.0f, 0.0f, {0, 0}};
    std::memcpy(blades_->Lock(0, sizeof quad, platform::GpuLock::Discard), quad, sizeof quad);
    blades_->Unlock();
    device.SetStreamSource(blades_.get(), sizeof(BladeVertex));
    EXPECT_TRUE(device.DrawPrimitive(platform::GpuPrimitive::TriangleFan, 0, 2));
    shader_.Bind(false);
    r.SetMaterial(nullptr);
    r.EndFrame();
  }

  bool alphaTest_ = true;
  t4kVertexShader shader_;
  std::unique_ptr<platform::GpuVertexBuffer> blades_;
};

TEST_F(GrassShaderDraw, ABladeStandsOnItsFootFacingTheCamera) {
  DrawBlade({0, 15, -100}, {0, 0, 0});
  const platform::GpuFrame frame = Presented();
  // The blade's middle (15 up) is on the eye's level: the screen's centre.
  EXPECT_EQ(quellor::test::FramePixel(frame, kWidth / 2, kHeight / 2), 0xFFFFFFFFu);
  // 20 wide at 100 away fills a band about the centre (about ±19 pixels), not the
  // screen's edges.
  EXPECT_EQ(quellor::test::FramePixel(frame, kWidth / 2 - 12, kHeight / 2), 0xFFFFFFFFu);
  EXPECT_EQ(quellor::test::FramePixel(frame, 20, kHeight / 2), 0xFF000000u);
  EXPECT_EQ(quellor::test::FramePixel(frame, kWidth / 2, 20), 0xFF000000u);
  // Seen along x, where a quad fixed across x would show only its edge, it still faces
  // the camera.
  DrawBlade({100, 15, 0}, {0, 0, 0}, nullptr, {-1.0f, 0.0f, 0.0f});
  const platform::GpuFrame side = Presented();
  EXPECT_EQ(quellor::test::FramePixel(side, kWidth / 2 - 12, kHeight / 2), 0xFFFFFFFFu);
  EXPECT_EQ(quellor::test::FramePixel(side, kWidth / 2 + 12, kHeight / 2), 0xFFFFFFFFu);
}

TEST_F(GrassShaderDraw, FarBladesFadeOutBeforeTheDrawDistance) {
  struct Case {
    float depth;
    bool seen;
  };
  // Full strength to 0.27 of the draw distance, gone past half of it.
  const Case cases[] = {{100.0f, true}, {260.0f, true}, {520.0f, false}, {950.0f, false}};
  for (const Case& c : cases) {
    DrawBlade({0, 15, -c.depth}, {0, 0, 0});
    const uint32_t centre = quellor::test::FramePixel(Presented(), kWidth / 2, kHeight / 2);
    EXPECT_EQ(centre, c.seen ? 0xFFFFFFFFu : 0xFF000000u) << c.depth;
  }
}

TEST_F(GrassShaderDraw, BladesFadedOutAtEveryCornerAreNotFilled) {
  // Without the alpha test a faded blade still fills its quad (white, alpha 0), unless
  // the shader has dropped it: only past the fade's end (495) by more than a blade
  // reaches.
  alphaTest_ = false;
  struct Case {
    float depth;
    bool filled;
  };
  const Case cases[] = {{100.0f, true}, {520.0f, true}, {580.0f, true}, {620.0f, false}, {950.0f, false}};
  for (const Case& c : cases) {
    DrawBlade({0, 15, -c.depth}, {0, 0, 0});
    const uint32_t centre = quellor::test::FramePixel(Presented(), kWidth / 2, kHeight / 2);
    EXPECT_EQ(centre, c.filled ? 0xFFFFFFFFu : 0xFF000000u) << c.depth;
  }
}

TEST_F(GrassShaderDraw, TheColourMapIsReadAsTheTerrainLaysItOut) {
  // A 2 × 2 colour map: its top row lies at the far (high z) end of the terrain, its
  // bottom row at z = 0; the left column at x = 0.
  const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  auto map = gpu().CreateTexture(2, 2, 1, platform::PixelFormat::A8R8G8B8);
  const platform::GpuLockedRect rect = map->Lock(0);
  for (int row = 0; row < 2; ++row) std::memcpy(rect.bits + row * rect.pitch, texels + row * 2, 8);
  map->Unlock(0);
  struct Case {
    float x, z;
    uint32_t colour;
  };
  const Case cases[] = {{800, 800, 0xFF0000FF}, {2400, 800, 0xFFFFFF00}, {800, 2400, 0xFFFF0000}, {2400, 2400, 0xFF00FF00}};
  for (const Case& c : cases) {
    DrawBlade({c.x, 15, c.z - 100}, {c.x, 0, c.z}, map.get());
    EXPECT_EQ(quellor::test::FramePixel(Presented(), kWidth / 2, kHeight / 2), c.colour) << c.x << " " << c.z;
  }
}

}  // namespace
