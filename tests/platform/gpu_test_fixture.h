#pragma once
// A real GPU device on a hidden 64 × 64 SDL window (the offscreen driver on Mesa in the
// test harness), shared by the tests of a suite, with helpers that draw screen quads and
// world triangles through the device and read the presented pixels back.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "engine/platform/gpu_device.h"
#include "tests/support/temp_dir.h"

namespace quellor::test {

// The game's pre-transformed vertex (format 0x4C4, 56 bytes).
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  uint32_t specular;
  float uv[8];
};
static_assert(sizeof(ScreenVertex) == 56);

// The game's world vertex (format 0x500452, 68 bytes).
struct WorldVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  float uv0[2];
  float uv1[2];
  float uvw2[3];
  float uvw3[3];
};
static_assert(sizeof(WorldVertex) == 68);

constexpr int kTargetSize = 64;

// The pixel of a frame at (x, y) from the top-left.
inline uint32_t At(const platform::GpuFrame& frame, int x, int y) {
  return frame.pixels[static_cast<size_t>(y) * frame.width + x];
}

// Keeps the OpenGL driver (Mesa's dri module) loaded for the rest of the run. Mesa keeps a
// few bytes per context for good; with the module unloaded when SDL's video shuts down,
// the leak checker could no longer tell those bytes are the driver's.
inline void KeepOpenGLDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (std::strstr(info->dlpi_name, "/dri/") != nullptr)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// The device lives for a whole suite (making OpenGL contexts and compiling their first
// programs is the slow part); each test starts from the device's starting states.
class GpuDeviceTest : public ::testing::Test {
public:
  static void SetUpTestSuite() {
    workDir_ = new TempWorkDir();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    platform::GpuDevice::PrepareWindowAttributes();
    window_ = SDL_CreateWindow("gpu test", 0, 0, kTargetSize, kTargetSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    KeepOpenGLDriverLoaded();  // loaded with the OpenGL window
  }

  static void TearDownTestSuite() {
    ReleaseDevice();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    delete workDir_;
    workDir_ = nullptr;
  }

protected:
  void SetUp() override {
    if (!device_) MakeDevice();
    ASSERT_NE(device_, nullptr) << workDir_->ReadFile("t4klog.txt");
    RestoreStartingStates();
    // The tests start from a plain, unlit, untested, unculled device.
    device_->SetRenderState(platform::RenderState::Lighting, 0);
    device_->SetRenderState(platform::RenderState::DepthEnable, 0);
    device_->SetRenderState(platform::RenderState::CullMode, platform::GpuCull::None);
    device_->ResetCounters();
  }

  // Makes the suite's device: 64 × 64, 32-bit, D24S8, windowed, and notes its states.
  static void MakeDevice() {
    platform::GpuModeRequest mode;
    mode.width = kTargetSize;
    mode.height = kTargetSize;
    mode.colourBits = 32;
    mode.depthFormat = platform::PixelFormat::D24S8;
    device_ = platform::GpuDevice::Create(window_, mode);
    if (!device_) return;
    for (uint32_t slot = 0; slot < platform::kRenderStateSlots; ++slot)
      startingRenderStates_[slot] = device_->GetRenderState(static_cast<platform::RenderState>(slot));
    for (int stage = 0; stage < platform::kTextureStages; ++stage)
      for (uint32_t slot = 0; slot < platform::kStageStateSlots; ++slot)
        startingStageStates_[stage][slot] =
            device_->GetTextureStageState(stage, static_cast<platform::StageState>(slot));
    screenVertices_ = device_->CreateVertexBuffer(1024 * sizeof(ScreenVertex),
                                                  platform::GpuUsage::Dynamic | platform::GpuUsage::WriteOnly,
                                                  platform::kScreenVertexFormat);
    worldVertices_ = device_->CreateVertexBuffer(1024 * sizeof(WorldVertex),
                                                 platform::GpuUsage::Dynamic | platform::GpuUsage::WriteOnly,
                                                 platform::kWorldVertexFormat);
    indices_ = device_->CreateIndexBuffer(4096 * 2, platform::GpuUsage::Dynamic, platform::GpuIndexFormat::Index16);
  }

  static void ReleaseDevice() {
    indices_.reset();
    worldVertices_.reset();
    screenVertices_.reset();
    device_.reset();
  }

  // Puts back every state, binding and transform the device started with.
  static void RestoreStartingStates() {
    platform::GpuDevice& device = *device_;
    for (uint32_t slot = 0; slot < platform::kRenderStateSlots; ++slot)
      device.SetRenderState(static_cast<platform::RenderState>(slot), startingRenderStates_[slot]);
    for (int stage = 0; stage < platform::kTextureStages; ++stage) {
      for (uint32_t slot = 0; slot < platform::kStageStateSlots; ++slot)
        device.SetTextureStageState(stage, static_cast<platform::StageState>(slot), startingStageStates_[stage][slot]);
      device.SetTexture(stage, nullptr);
      device.SetTransform(static_cast<platform::GpuTransform>(static_cast<uint32_t>(platform::GpuTransform::Texture0) +
                                                             static_cast<uint32_t>(stage)),
                          IdentityMatrix());
    }
    for (platform::GpuTransform transform :
         {platform::GpuTransform::World, platform::GpuTransform::View, platform::GpuTransform::Projection})
      device.SetTransform(transform, IdentityMatrix());
    for (int light = 0; light < platform::kLightSlots; ++light) device.LightEnable(light, false);
    device.SetMaterial(platform::GpuMaterial{});
    device.SetVertexShader(nullptr);
    device.SetVertexFormat(platform::kWorldVertexFormat);
    device.SetRenderTarget(nullptr, nullptr);
  }

  // A screen rectangle from (x0, y0) to (x1, y1) in the game's pixel coordinates, its
  // corners clockwise from the top-left, with texture coordinates u0 v0 .. u1 v1.
  static std::vector<ScreenVertex> ScreenRect(float x0, float y0, float x1, float y1, uint32_t colour,
                                              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    const auto corner = [colour](float x, float y, float u, float v) {
      return ScreenVertex{x, y, 0.5f, 1.0f, colour, 0, {u, v, u, v, u, v, u, v}};
    };
    return {corner(x0, y0, u0, v0), corner(x1, y0, u1, v0), corner(x1, y1, u1, v1), corner(x0, y1, u0, v1)};
  }

  // Draws quads (groups of four vertices) through the bound stages and states.
  void DrawScreenQuads(std::span<const ScreenVertex> vertices) {
    std::vector<uint16_t> quadIndices;
    for (size_t base = 0; base + 3 < vertices.size(); base += 4)
      for (uint16_t corner : {0, 1, 2, 0, 2, 3}) quadIndices.push_back(static_cast<uint16_t>(base + corner));
    DrawScreenTriangles(vertices, quadIndices);
  }

  // Draws an indexed triangle list of screen vertices.
  void DrawScreenTriangles(std::span<const ScreenVertex> vertices, std::span<const uint16_t> triangleIndices) {
    Upload(*screenVertices_, vertices.data(), vertices.size_bytes());
    Upload(*indices_, triangleIndices.data(), triangleIndices.size_bytes());
    device_->SetVertexFormat(platform::kScreenVertexFormat);
    device_->SetStreamSource(screenVertices_.get(), sizeof(ScreenVertex));
    device_->SetIndices(indices_.get(), 0);
    ASSERT_TRUE(device_->DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0,
                                              static_cast<uint32_t>(vertices.size()), 0,
                                              static_cast<uint32_t>(triangleIndices.size() / 3)));
  }

  // Draws an indexed triangle list of world vertices with the current transforms.
  void DrawWorldTriangles(std::span<const WorldVertex> vertices, std::span<const uint16_t> triangleIndices) {
    Upload(*worldVertices_, vertices.data(), vertices.size_bytes());
    Upload(*indices_, triangleIndices.data(), triangleIndices.size_bytes());
    device_->SetVertexFormat(platform::kWorldVertexFormat);
    device_->SetStreamSource(worldVertices_.get(), sizeof(WorldVertex));
    device_->SetIndices(indices_.get(), 0);
    ASSERT_TRUE(device_->DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0,
                                              static_cast<uint32_t>(vertices.size()), 0,
                                              static_cast<uint32_t>(triangleIndices.size() / 3)));
  }

  // Writes bytes at the start of a buffer with a discarding lock.
  static void Upload(platform::GpuBuffer& buffer, const void* data, size_t size) {
    uint8_t* bytes = buffer.Lock(0, static_cast<uint32_t>(size), platform::GpuLock::Discard);
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, data, size);
    buffer.Unlock();
  }

  // Clears the back buffer to a colour and the depth to 1.
  void ClearTo(uint32_t colour) {
    device_->Clear(platform::GpuClear::Target | platform::GpuClear::ZBuffer | platform::GpuClear::Stencil, colour,
                   1.0f, 0);
  }

  // Presents and reads the presented frame back.
  platform::GpuFrame PresentAndRead() {
    device_->Present();
    platform::GpuFrame frame;
    EXPECT_TRUE(device_->ReadPresentedFrame(frame));
    return frame;
  }

  // A 2D A8R8G8B8 texture of one level filled from pixels, rows top first.
  std::unique_ptr<platform::GpuTexture> MakeTexture(int width, int height, std::span<const uint32_t> argb,
                                                    platform::PixelFormat format = platform::PixelFormat::A8R8G8B8) {
    auto texture = device_->CreateTexture(width, height, 1, format);
    EXPECT_NE(texture, nullptr);
    if (!texture) return texture;
    const platform::GpuLockedRect rect = texture->Lock(0);
    EXPECT_NE(rect.bits, nullptr);
    for (int y = 0; y < height; ++y)
      std::memcpy(rect.bits + y * rect.pitch, &argb[static_cast<size_t>(y) * width], static_cast<size_t>(width) * 4);
    texture->Unlock(0);
    return texture;
  }

  static std::unique_ptr<platform::GpuTexture> Solid(platform::GpuDevice& device, uint32_t argb) {
    auto texture = device.CreateTexture(1, 1, 1, platform::PixelFormat::A8R8G8B8);
    const platform::GpuLockedRect rect = texture->Lock(0);
    std::memcpy(rect.bits, &argb, 4);
    texture->Unlock(0);
    return texture;
  }

  static inline TempWorkDir* workDir_ = nullptr;
  static inline SDL_Window* window_ = nullptr;
  static inline std::unique_ptr<platform::GpuDevice> device_;
  static inline std::unique_ptr<platform::GpuVertexBuffer> screenVertices_;
  static inline std::unique_ptr<platform::GpuVertexBuffer> worldVertices_;
  static inline std::unique_ptr<platform::GpuIndexBuffer> indices_;
  static inline std::array<uint32_t, platform::kRenderStateSlots> startingRenderStates_{};
  static inline std::array<std::array<uint32_t, platform::kStageStateSlots>, platform::kTextureStages>
      startingStageStates_{};
};

// The largest difference between the channels of two 0xAARRGGBB colours, alpha ignored.
inline int ColourDistance(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift : {16, 8, 0})
    largest = std::max(largest, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return largest;
}

// Matches a colour within `tolerance` per channel (alpha ignored).
MATCHER_P2(NearColour, expected, tolerance,
           ::testing::PrintToString(::testing::Message() << std::hex << "0x" << expected)) {
  const int distance = ColourDistance(arg, expected);
  *result_listener << std::hex << "0x" << arg << std::dec << " (off by " << distance << ")";
  return distance <= tolerance;
}

}  // namespace quellor::test
