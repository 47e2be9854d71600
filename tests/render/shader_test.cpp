// Shader objects on the real render device: a vertex shader from a file that draws, binds
// after a flush and is released; the declaration-only fallback when the code does not
// assemble or the device refuses it; the pixel shader this device cannot make; the
// shader slots of a material.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "engine/platform/gpu_toolkit.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "tests/render/render_fixture.h"

namespace quellor::test {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

// A vertex of format 0x112.
struct ShaderVertex {
  // Eight floats make a 32-byte vertex. The size is used as the stream stride, so a field added
  // here would shift each following vertex away from the declared format.
  float x, y, z, nx, ny, nz, u, v;
};

// m4x4 reads four registers, c0 to c3, which is why the colour sits in c4. The test that draws has
// to fill both ranges.
constexpr const char* kColourShader =
    "vs.1.1\n"
    "m4x4 oPos, v0, c0   ; clip position\n"
    "mov oD0, c4\n";

class ShaderTest : public SharedRenderDeviceTest {
protected:
  std::string Log() const { return dir().ReadFile("t4klog.txt"); }
};

TEST_F(ShaderTest, AVertexShaderFromAFileDrawsAndLogsItsHandle) {
  // The file is written with a forward slash and opened with a backslash. The shader must find it
  // and still keep the name exactly as it was passed.
  dir().WriteFile("Data/Colour.vs", kColourShader);
  t4kVertexShader shader;
  shader.CreateFromFile("Data\\Colour.vs", platform::kGrassVertexFormat);
  ASSERT_NE(shader.handle, 0u) << Log();
  EXPECT_TRUE(shader.HasProgram());
  EXPECT_STREQ(shader.fileName, "Data\\Colour.vs");
  EXPECT_EQ(shader.length, 0);  // made from a file: no source kept
  EXPECT_THAT(Log(), HasSubstr("VERTEX SHADER INIT " + std::to_string(shader.handle) + "  -->Data\\Colour.vs\n"));

  // Draw a quad over the left half through it.
  auto& device = gpu();
  renderer().BeginFrame(true);
  renderer().SetBlendMode(0x402);
  renderer().SetMaterial(nullptr);
  shader.Bind(true);
  EXPECT_NE(device.GetVertexShader(), nullptr);
  // m4x4 takes the dot product of the position with each register, so a matrix is uploaded
  // transposed. With the identity the positions below are already clip coordinates.
  const Matrix4 constants = platform::MatrixTranspose(IdentityMatrix());
  const float red[4] = {1, 0, 0, 1};
  device.SetVertexShaderConstants(0, &constants.m[0][0], 4);
  device.SetVertexShaderConstants(4, red, 1);
  // x runs from -1 to 0 and y from 1 to -1, the left half of clip space. Normals and texture
  // coordinates stay zero because the shader reads only v0.
  const ShaderVertex quad[] = {{-1, 1, 0.5f, 0, 0, 0, 0, 0}, {0, 1, 0.5f, 0, 0, 0, 0, 0},
                               {0, -1, 0.5f, 0, 0, 0, 0, 0}, {-1, -1, 0.5f, 0, 0, 0, 0, 0}};
  auto buffer = device.CreateVertexBuffer(sizeof quad, platform::GpuUsage::WriteOnly, platform::kGrassVertexFormat);
  std::memcpy(buffer->Lock(0, sizeof quad, 0), quad, sizeof quad);
  buffer->Unlock();
  device.SetStreamSource(buffer.get(), sizeof(ShaderVertex));
  // A fan of two triangles uses the four corners in order. The buffer has to be unlocked and set
  // as the stream before this.
  ASSERT_TRUE(device.DrawPrimitive(platform::GpuPrimitive::TriangleFan, 0, 2));
  shader.Bind(false);
  EXPECT_EQ(device.GetVertexShader(), nullptr);
  EXPECT_EQ(device.GetVertexFormat(), platform::kWorldVertexFormat);
  renderer().EndFrame();
  const platform::GpuFrame frame = Presented();
  // x = 100 lies inside the quad and shows the red from c4; x = 540 lies to its right and keeps
  // the black background.
  EXPECT_EQ(FramePixel(frame, 100, 240), 0xFFFF0000u);
  EXPECT_EQ(FramePixel(frame, 540, 240), 0xFF000000u);

  // Released while bound: the device goes back to the world vertex.
  shader.Bind(true);
  shader.Release();
  EXPECT_EQ(shader.handle, 0u);
  EXPECT_FALSE(shader.HasProgram());
  EXPECT_EQ(device.GetVertexShader(), nullptr);
}

TEST_F(ShaderTest, BindingFlushesWhatIsQueuedFirst) {
  dir().WriteFile("Data/Colour.vs", kColourShader);
  t4kVertexShader shader;
  shader.CreateFromFile("Data\\Colour.vs", platform::kGrassVertexFormat);
  renderer().BeginFrame(true);
  WorldVertex triangle[3] = {};
  renderer().AddTriangles(1, triangle);
  // Without this check the zero after Bind would prove nothing, since the triangle might never
  // have been queued. Queued triangles belong to the state before the bind and would otherwise be
  // drawn through the new shader.
  ASSERT_EQ(renderer().worldBatch.Count(), 1);
  shader.Bind(true);
  EXPECT_EQ(renderer().worldBatch.Count(), 0);
  shader.Bind(false);
  renderer().EndFrame();
}

TEST_F(ShaderTest, CodeThatFailsFallsBackToADeclarationOnlyShader) {
  struct Case {
    const char* what;
    const char* file;      // written to Data/Test.vs when not null
    uint32_t format;
    const char* logged;    // what the log must say
  };
  const Case cases[] = {
      {"unknown instruction", "vs.1.1\nmov oPos, v0\nbogus r0, v0\n", platform::kGrassVertexFormat,
       "Failed to compile vertex shader\nline 3: unknown instruction 'bogus'\nCode:\n\n\n"},
      {"missing file", nullptr, platform::kGrassVertexFormat,
       "Failed to compile vertex shader\ncan't open Data\\Test.vs\nCode:\n\n\n"},
      {"device refuses screen vertices", kColourShader, platform::kScreenVertexFormat,
       "can't read vertex format 0x4C4"},
  };
  for (const Case& c : cases) {
    // The log is emptied so that text from an earlier case can neither satisfy nor spoil the
    // checks of this one.
    dir().WriteFile("t4klog.txt", "");
    if (c.file != nullptr) dir().WriteFile("Data/Test.vs", c.file);
    t4kVertexShader shader;
    shader.CreateFromFile("Data\\Test.vs", c.format);
    EXPECT_NE(shader.handle, 0u) << c.what;
    EXPECT_FALSE(shader.HasProgram()) << c.what;
    EXPECT_THAT(Log(), HasSubstr(c.logged)) << c.what;
    EXPECT_THAT(Log(), Not(HasSubstr("VERTEX SHADER INIT"))) << c.what;
    // Bound, the stream is drawn by the device's own processing in the shader's format.
    shader.Bind(true);
    EXPECT_EQ(gpu().GetVertexShader(), nullptr) << c.what;
    EXPECT_EQ(gpu().GetVertexFormat(), c.format) << c.what;
    shader.Bind(false);
    // The missing-file case relies on this removal, as the file of the case before it would
    // otherwise still be there. Removing a file that does not exist is not an error.
    std::filesystem::remove(dir().Path() / "Data/Test.vs");
  }
}

// Here even the fallback fails, so the handle stays 0 and Bind leaves the world vertex format in
// place.
TEST_F(ShaderTest, AFormatWithoutADeclarationMakesNoShaderAtAll) {
  dir().WriteFile("Data/Colour.vs", kColourShader);
  t4kVertexShader shader;
  shader.CreateFromFile("Data\\Colour.vs", 0x1000);
  EXPECT_EQ(shader.handle, 0u);
  EXPECT_THAT(Log(), HasSubstr("Failed to create Shader\nError: Invalid Call\n"));
  shader.Bind(true);
  EXPECT_EQ(gpu().GetVertexFormat(), platform::kWorldVertexFormat);
  EXPECT_EQ(gpu().GetVertexShader(), nullptr);
}

TEST_F(ShaderTest, APixelShaderCannotBeMadeOnThisDevice) {
  t4kPixelShader shader;
  EXPECT_EQ(shader.handle, kNoPixelShader);
  shader.CreateFromText("ps.1.1\ntex t0\nmov r0, t0\n");
  EXPECT_EQ(shader.handle, kNoPixelShader);
  EXPECT_STREQ(shader.source, "ps.1.1\ntex t0\nmov r0, t0\n");
  // The three lines are 7, 7 and 11 characters with their newlines, 25 in all. Text and length are
  // kept although no shader could be made.
  EXPECT_EQ(shader.length, 25);
  EXPECT_THAT(Log(), HasSubstr("Shader compilation Error\npixel shaders are not supported by this device\n"
                               "PIXEL SHADER INIT -1\nps.1.1\ntex t0\nmov r0, t0\n<--\n\n"));
  // Without a handle, binding does not even flush.
  renderer().BeginFrame(true);
  WorldVertex triangle[3] = {};
  renderer().AddTriangles(1, triangle);
  shader.Bind(true);
  EXPECT_EQ(renderer().worldBatch.Count(), 1);
  renderer().EndFrame();
}

// The last character is dropped whatever it is: a final newline goes unnoticed, but "ps.1.1" loses
// its 1. Empty text stays empty.
TEST_F(ShaderTest, APixelShaderHandsOverItsTextWithoutTheLastCharacter) {
  struct Case {
    const char* text;
    const char* handed;
  };
  const Case cases[] = {{"ps.1.1\nmov r0, v0\n", "ps.1.1\nmov r0, v0"}, {"ps.1.1", "ps.1."}, {"", ""}};
  for (const Case& c : cases) {
    t4kPixelShader shader;
    shader.CreateFromText(c.text);
    EXPECT_EQ(shader.AssemblyText(), c.handed) << c.text;
  }
}

TEST_F(ShaderTest, APixelShaderFileIsReadUpTo4090Characters) {
  t4kPixelShader shader;
  shader.CreateFromText("ps.1.1\n");
  shader.CreateFromFile("Data\\Missing.ps");  // does not open: nothing changes
  EXPECT_STREQ(shader.source, "ps.1.1\n");
  // The file holds 7 + 6000 characters, well past the limit. The strlen check below also shows
  // that the cut text is still terminated.
  dir().WriteFile("Data/Long.ps", "ps.1.1\n" + std::string(6000, 'x'));
  shader.CreateFromFile("Data\\Long.ps");
  EXPECT_EQ(shader.length, kPixelShaderFileLimit);
  EXPECT_EQ(std::strlen(shader.source), static_cast<size_t>(kPixelShaderFileLimit));
  shader.Release();
  EXPECT_EQ(shader.length, 0);
  EXPECT_STREQ(shader.source, "");
}

// The two kinds mark "no shader" differently: 0 for a vertex shader, kNoPixelShader for a pixel
// shader. After a move only the new material holds the handle, so the old one has nothing left to
// release.
TEST_F(ShaderTest, AMaterialCarriesEmptyShadersAndReleasesThem) {
  dir().WriteFile("Data/Colour.vs", kColourShader);
  t4kMaterial material;
  EXPECT_EQ(material.vertexShader.handle, 0u);
  EXPECT_EQ(material.pixelShader.handle, kNoPixelShader);
  material.vertexShader.CreateFromFile("Data\\Colour.vs", platform::kGrassVertexFormat);
  ASSERT_TRUE(material.vertexShader.HasProgram());
  // A moved material takes its shader along; the source keeps none.
  t4kMaterial moved(std::move(material));
  EXPECT_TRUE(moved.vertexShader.HasProgram());
  EXPECT_EQ(material.vertexShader.handle, 0u);
  moved.Release();
  EXPECT_EQ(moved.vertexShader.handle, 0u);
  EXPECT_FALSE(moved.vertexShader.HasProgram());
}

}  // namespace
}  // namespace quellor::test
