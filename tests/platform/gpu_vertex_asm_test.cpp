// The vertex-shader assembler: assembled shaders drawn on the real device (placing a quad,
// m4x4 against the device's own transform, masks, swizzles, negation, a0-relative
// constants, every instruction's arithmetic) and the errors of malformed shader text.
#include <gmock/gmock.h>

#include "engine/platform/gpu_toolkit.h"
#include "engine/platform/gpu_toolkit_vertex_asm.h"
#include "tests/platform/gpu_test_fixture.h"

namespace quellor::test {
namespace {

using platform::GpuFrame;
using platform::GpuPrimitive;
using platform::GpuUsage;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A vertex of format 0x112: position, normal, one 2D coordinate set.
struct AsmVertex {
  float x, y, z, nx, ny, nz, u, v;
};

class VertexAsmTest : public GpuDeviceTest {
protected:
  void SetUp() override {
    GpuDeviceTest::SetUp();
    vertices_ = device_->CreateVertexBuffer(8 * sizeof(AsmVertex), GpuUsage::Dynamic | GpuUsage::WriteOnly,
                                            platform::kGrassVertexFormat);
    const uint16_t order[] = {0, 1, 2, 0, 2, 3};
    quadIndices_ = device_->CreateIndexBuffer(sizeof order, GpuUsage::WriteOnly, platform::GpuIndexFormat::Index16);
    Upload(*quadIndices_, order, sizeof order);
  }

  // Assembles text for format 0x112 and builds it on the device; fails the test otherwise.
  std::unique_ptr<platform::GpuVertexProgram> Build(const std::string& text) {
    const platform::VertexAssembly assembly = platform::AssembleVertexShader(text, platform::kGrassVertexFormat);
    EXPECT_TRUE(assembly.ok) << assembly.error;
    if (!assembly.ok) return nullptr;
    auto program = device_->CreateVertexProgram(assembly.glsl, platform::kGrassVertexFormat);
    EXPECT_NE(program, nullptr) << assembly.glsl << workDir_->ReadFile("t4klog.txt");
    return program;
  }

  void SetConstant(int index, std::array<float, 4> value) {
    ASSERT_TRUE(device_->SetVertexShaderConstants(index, value.data(), 1));
  }

  // Draws one quad of four vertices through a program.
  void DrawQuad(const platform::GpuVertexProgram& program, const std::array<AsmVertex, 4>& quad) {
    Upload(*vertices_, quad.data(), sizeof quad);
    device_->SetVertexShader(&program);
    device_->SetStreamSource(vertices_.get(), sizeof(AsmVertex));
    device_->SetIndices(quadIndices_.get(), 0);
    ASSERT_TRUE(device_->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2));
    device_->SetVertexShader(nullptr);
  }

  // The square from (x0, y0) to (x1, y1) in the game's clip space, at depth 0.5.
  static std::array<AsmVertex, 4> Square(float x0, float y0, float x1, float y1) {
    return {{{x0, y1, 0.5f, 0, 0, 0, 0, 0}, {x1, y1, 0.5f, 0, 0, 0, 1, 0},
             {x1, y0, 0.5f, 0, 0, 0, 1, 1}, {x0, y0, 0.5f, 0, 0, 0, 0, 1}}};
  }

  // The colour a whole-screen quad takes when `body` (after the version line) writes oD0.
  uint32_t ColourOf(const std::string& body) {
    const auto program = Build("vs.1.1\nmov oPos, v0\n" + body);
    if (!program) return 0;
    ClearTo(0xFF000000);
    DrawQuad(*program, Square(-1, -1, 1, 1));
    return At(PresentAndRead(), 32, 32);
  }

  std::unique_ptr<platform::GpuVertexBuffer> vertices_;
  std::unique_ptr<platform::GpuIndexBuffer> quadIndices_;
};

TEST_F(VertexAsmTest, AShaderMovesAQuadByAConstant) {
  const auto program = Build(
      "; moves the quad right by c4\n"
      "VS.1.1\n"
      "add oPos, v0, c4   // the offset\n"
      "mov oD0, c5\n");
  ASSERT_NE(program, nullptr);
  SetConstant(4, {1.0f, 0.0f, 0.0f, 0.0f});
  SetConstant(5, {0.0f, 1.0f, 0.0f, 1.0f});
  ClearTo(0xFF000000);
  DrawQuad(*program, Square(-1, -1, 0, 1));  // the left half, drawn in the right half
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 32), 0xFF000000u);
  EXPECT_EQ(At(frame, 48, 32), 0xFF00FF00u);
}

TEST_F(VertexAsmTest, M4x4MatchesTheDevicesOwnTransform) {
  const Matrix4 world = platform::MatrixRotationY(0.4f) * platform::MatrixTranslation(0.5f, -0.3f, 4.0f);
  const Matrix4 view = platform::MatrixLookAtLH({0.5f, 1.0f, -2.0f}, {0, 0, 3}, {0, 1, 0});
  const Matrix4 projection = platform::MatrixPerspectiveFovLH(1.0f, 1.0f, 0.5f, 50.0f);
  const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

  // The device's transform draws the quad from world vertices.
  device_->SetTransform(platform::GpuTransform::World, world);
  device_->SetTransform(platform::GpuTransform::View, view);
  device_->SetTransform(platform::GpuTransform::Projection, projection);
  std::vector<WorldVertex> fixed;
  for (const auto& corner : corners)
    fixed.push_back({corner[0], corner[1], 0, 0, 0, -1, 0xFFFFFFFF, {0, 0}, {0, 0}, {0, 0, 0}, {0, 0, 0}});
  const uint16_t order[] = {0, 1, 2, 0, 2, 3};
  ClearTo(0xFF000000);
  DrawWorldTriangles(fixed, order);
  const GpuFrame expected = PresentAndRead();

  // The shader draws it with the transposed product in c0-c3.
  const auto program = Build("vs.1.1\nm4x4 oPos, v0, c0\nmov oD0, c4\n");
  ASSERT_NE(program, nullptr);
  const Matrix4 constants = platform::MatrixTranspose(world * view * projection);
  ASSERT_TRUE(device_->SetVertexShaderConstants(0, &constants.m[0][0], 4));
  SetConstant(4, {1, 1, 1, 1});
  std::array<AsmVertex, 4> quad{};
  for (int k = 0; k < 4; ++k) quad[static_cast<size_t>(k)] = {corners[k][0], corners[k][1], 0, 0, 0, 0, 0, 0};
  ClearTo(0xFF000000);
  DrawQuad(*program, quad);
  const GpuFrame drawn = PresentAndRead();

  int covered = 0, differing = 0;
  for (size_t i = 0; i < expected.pixels.size(); ++i) {
    covered += expected.pixels[i] == 0xFFFFFFFFu;
    differing += expected.pixels[i] != drawn.pixels[i];
  }
  EXPECT_GT(covered, 200);      // the quad is really on screen
  EXPECT_LE(differing, 8);      // the same pixels, give or take rounding on an edge
}

TEST_F(VertexAsmTest, MasksSwizzlesAndNegationPickTheirComponents) {
  SetConstant(5, {1.0f, 0.0f, 0.0f, 1.0f});
  SetConstant(6, {0.25f, 0.5f, 0.75f, 1.0f});
  // r0 = c5, then y and z from c6 reversed: (1, 0.75, 0.5).
  EXPECT_THAT(ColourOf("mov r0, c5\nmov r0.yz, c6.wzyx\nmov oD0, r0\n"), NearColour(0xFFFFBF80u, 2));
  // A one-letter swizzle repeats it: c6.y everywhere.
  EXPECT_THAT(ColourOf("mov oD0, c6.y\n"), NearColour(0xFF808080u, 2));
  // A two-letter swizzle repeats its last letter: (0.75, 0.25, 0.25).
  EXPECT_THAT(ColourOf("mov oD0, c6.zx\n"), NearColour(0xFFBF4040u, 2));
  // Negation: c5 − c6 = (0.75, −0.5, −0.75) → (0.75, 0, 0) once clamped.
  EXPECT_THAT(ColourOf("add oD0, c5, -c6\n"), NearColour(0xFFBF0000u, 2));
  // The unwritten components of oD0 keep their starting white.
  EXPECT_THAT(ColourOf("mov oD0.x, c5.y\n"), NearColour(0xFF00FFFFu, 2));
}

TEST_F(VertexAsmTest, RelativeConstantsFollowTheAddressRegister) {
  SetConstant(10, {2.7f, 0, 0, 0});
  SetConstant(11, {1, 0, 0, 1});
  SetConstant(12, {0, 1, 0, 1});
  SetConstant(13, {0, 0, 1, 1});
  SetConstant(14, {1, 1, 0, 1});
  // mov floors 2.7 to 2; mova rounds it to 3.
  EXPECT_THAT(ColourOf("mov a0.x, c10.x\nmov oD0, c[a0.x + 11]\n"), NearColour(0xFF0000FFu, 0));
  EXPECT_THAT(ColourOf("mova a0.x, c10.x\nmov oD0, c[ 11 + a0.x ]\n"), NearColour(0xFFFFFF00u, 0));
  // A def'd constant wins over the register set from outside, read directly or relatively.
  EXPECT_THAT(ColourOf("def c13, 1, 0, 1, 1\nmov a0.x, c10.x\nmov oD0, c[a0.x+11]\n"), NearColour(0xFFFF00FFu, 0));
  // Past the last register reads 0.
  SetConstant(10, {200.0f, 0, 0, 0});
  EXPECT_THAT(ColourOf("mov a0.x, c10.x\nmov oD0, c[a0.x + 11]\n"), NearColour(0xFF000000u, 0));
}

TEST_F(VertexAsmTest, EveryInstructionComputesItsValue) {
  SetConstant(5, {4.0f, 2.0f, 0.5f, 0.25f});
  SetConstant(6, {0, 0, 0, 0});
  SetConstant(7, {1, 1, 1, 1});
  SetConstant(8, {1.25f, 2.5f, -0.25f, 0});
  SetConstant(9, {-1.5f, -1.0f, 0, 0});
  SetConstant(10, {3.0f, 0, 0, 0});
  SetConstant(11, {0.5f, 0.25f, 0, 2.0f});
  SetConstant(13, {0.25f, 0, 0, 0});
  SetConstant(14, {0, 0.25f, 0.25f, 0});
  SetConstant(15, {0, 0, 0.5f, 0});
  struct Case {
    const char* body;
    uint32_t expected;
  };
  const Case cases[] = {
      {"rcp r0, c5.x", 0xFF404040},
      {"rsq r0, c5.x", 0xFF808080},
      {"mul r0, c5.zzww, c7", 0xFF808040},
      {"mad r0, c5.z, c5.w, c5.w", 0xFF606060},
      {"dp3 r0, c5.w, c7", 0xFFBFBFBF},
      {"dp4 r0, c5.w, c5.w", 0xFF404040},
      {"slt r0, c5.wzyx, c5.z", 0xFFFF0000},
      {"sge r0, c5.wzyx, c5.z", 0xFF00FFFF},
      {"min r0, c5.wzy, c5.z", 0xFF408080},
      {"max r0, c5.w, c6", 0xFF404040},
      {"frc r0, c8", 0xFF4080BF},
      {"exp r0, c9.y", 0xFF808080},
      {"expp r0, c9.x", 0xFF40805A},
      {"log r1, c5.x\nmul r0, r1, c5.w", 0xFF808080},
      {"logp r1, c10.x\nmul r0, r1, c5.w", 0xFF406065},
      {"lit r0, c11", 0xFFFF8010},
      {"dst r0, c5.w, c5.z", 0xFFFF2040},
      {"m3x2 r0, c7, c13", 0xFF408000},
      {"m3x3 r0, c7, c13", 0xFF408080},
      {"m4x3 r0, c7, c13", 0xFF408080},
      {"nop\nmov r0, c6\nm3x4 r1, c7, c13\nadd r0.xyz, r0, r1", 0xFF408080},
  };
  for (const Case& c : cases)
    EXPECT_THAT(ColourOf(std::string(c.body) + "\nmov oD0, r0\n"), NearColour(c.expected, 2)) << c.body;
}

TEST_F(VertexAsmTest, OutputsReachTheStagesAndTheVertexStreamIsRead) {
  // The normal slot carries a colour, the coordinate set goes straight to oT0.
  const auto program = Build("vs.1.1\nmov oPos, v0\nmov oD0, v3\nmov oT0, v7\n");
  ASSERT_NE(program, nullptr);
  const uint32_t checker[] = {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF};
  const auto texture = MakeTexture(2, 2, checker);
  device_->SetTexture(0, texture.get());
  device_->SetTextureStageState(0, platform::StageState::ColorOp, platform::GpuTextureOp::Modulate);
  device_->SetTextureStageState(0, platform::StageState::MinFilter, 1);
  device_->SetTextureStageState(0, platform::StageState::MagFilter, 1);
  std::array<AsmVertex, 4> quad = Square(-1, -1, 1, 1);
  for (AsmVertex& vertex : quad) vertex.ny = 1.0f;  // green
  ClearTo(0xFF000000);
  DrawQuad(*program, quad);
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 16, 16), 0xFF00FF00u);  // white texel × green
  EXPECT_EQ(At(frame, 48, 16), 0xFF000000u);  // black texel
  EXPECT_EQ(At(frame, 48, 48), 0xFF00FF00u);
}

TEST(VertexAsmErrors, MalformedTextGivesALineAndNoProgram) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"mov oPos, v0\n", "line 1: 'mov' before the version line"},
      {"", "line 1: no version line"},
      {"; only a comment\n", "line 1: no version line"},
      {"vs.1.1\nmov oPos, v0\nfoo r0, r1\n", "line 3: unknown instruction 'foo'"},
      {"vs.1.1\nmov r12, v0\n", "line 2: bad register 'r12'"},
      {"vs.1.1\nmov oPos, v16\n", "line 2: bad register 'v16'"},
      {"vs.1.1\nmov oPos, c96\n", "line 2: bad register 'c96'"},
      {"vs.1.1\nmov oPos, q3\n", "line 2: bad register 'q3'"},
      {"vs.1.1\nmov oT8, v0\n", "line 2: bad register 'oT8'"},
      {"vs.1.1\nmov oPos, v5\n", "line 2: v5 is not in the vertex declaration"},
      {"vs.1.1\nmov c0, v0\n", "line 2: register 'c0' can't be written"},
      {"vs.1.1\nmov r0, oPos\n", "line 2: output register 'oPos' can't be read"},
      {"vs.1.1\nadd r0, v0\n", "line 2: add takes 3 operands, not 2"},
      {"vs.1.1\nmov r0.yx, v0\n", "line 2: bad write mask '.yx'"},
      {"vs.1.1\nmov r0.xq, v0\n", "line 2: bad swizzle or mask '.xq'"},
      {"vs.1.1\ndef c4, 1, 2, x, 4\n", "line 2: 'x' is not a number"},
      {"vs.1.1\ndef r4, 1, 2, 3, 4\n", "line 2: def needs a constant register"},
      {"vs.1.1\nvs.1.1\n", "line 2: a second version line"},
      {"vs.1.1\nmov a0.y, v0\n", "line 2: a0 is written as a0.x"},
      {"vs.1.1\nmov oPos, c[a0.y + 2]\n", "line 2: bad constant index"},
      {"vs.1.1\nm4x4 oPos, v0, c93\n", "line 2: the matrix runs past c95"},
      {"vs.1.1\nmov oFog.y, v0\n", "line 2: 'oFog.y' has one component"},
      // Cut short before its position: the error comes at the end of the text.
      {"vs.1.1\nmov r0, v0\n; the position\n", "line 4: oPos is never written"},
  };
  for (const Case& c : cases) {
    const platform::VertexAssembly assembly = platform::AssembleVertexShader(c.text, platform::kGrassVertexFormat);
    EXPECT_FALSE(assembly.ok) << c.text;
    EXPECT_THAT(assembly.error, StartsWith(c.error)) << c.text;
    EXPECT_TRUE(assembly.glsl.empty()) << c.text;
  }
}

TEST(VertexAsmErrors, AFormatWithoutADeclarationIsRefused) {
  const platform::VertexAssembly assembly = platform::AssembleVertexShader("vs.1.1\nmov oPos, v0\n", 0x1000);
  EXPECT_FALSE(assembly.ok);
  EXPECT_THAT(assembly.error, HasSubstr("0x1000"));
}

TEST(VertexAsmErrors, TheDeclarationFollowsTheFormat) {
  // The world vertex: position, normal, diffuse, four coordinate sets (v7 to v10).
  const auto world = platform::AssembleVertexShader("vs.1.1\nadd r0, v5, v10\nmov oPos, v3\n", platform::kWorldVertexFormat);
  EXPECT_TRUE(world.ok) << world.error;
  EXPECT_THAT(world.glsl, HasSubstr("gl_MultiTexCoord3"));
  EXPECT_THAT(world.glsl, HasSubstr("gl_Color"));
  const auto grass = platform::AssembleVertexShader("vs.1.1\nmov oPos, v8\n", platform::kGrassVertexFormat);
  EXPECT_THAT(grass.error, HasSubstr("v8 is not in the vertex declaration"));
}

}  // namespace
}  // namespace quellor::test
