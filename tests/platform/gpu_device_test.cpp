// The GPU device's frame cycle on a real OpenGL context: clear, present, read-back,
// the display modes, creation failures and the counters.
#include <gmock/gmock.h>

#include "engine/platform/clock.h"
#include "tests/platform/gpu_test_fixture.h"

namespace quellor::test {
namespace {

using platform::GpuClear;
using platform::GpuDevice;
using platform::GpuFrame;
using platform::GpuModeRequest;
using platform::PixelFormat;
using ::testing::Each;
using ::testing::HasSubstr;

TEST_F(GpuDeviceTest, ClearFillsTheWholeFrameWithTheColour) {
  ClearTo(0xFF336699);
  const GpuFrame frame = PresentAndRead();
  ASSERT_EQ(frame.width, kTargetSize);
  ASSERT_EQ(frame.height, kTargetSize);
  // Each also passes on an empty vector, so this line says nothing about how many pixels came
  // back; the frame's dimensions are checked on their own above.
  EXPECT_THAT(frame.pixels, Each(0xFF336699u));
}

TEST_F(GpuDeviceTest, ClearOfAViewportLeavesTheRestAlone) {
  ClearTo(0xFF000000);
  // The rectangle is x, y, width, height, so it covers columns 8 to 23 (8 + 16 - 1) and rows 4 to
  // 11 (4 + 8 - 1). The probes below sit on two corners and one pixel outside the left, right and
  // bottom edges.
  ASSERT_TRUE(device_->SetViewport({8, 4, 16, 8, 0.0f, 1.0f}));
  device_->Clear(GpuClear::Target, 0xFFFFFFFF, 1.0f, 0);
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 8, 4), 0xFFFFFFFFu);     // top-left corner of the viewport
  EXPECT_EQ(At(frame, 23, 11), 0xFFFFFFFFu);   // bottom-right corner
  EXPECT_EQ(At(frame, 7, 4), 0xFF000000u);
  EXPECT_EQ(At(frame, 24, 11), 0xFF000000u);
  EXPECT_EQ(At(frame, 8, 12), 0xFF000000u);
}

TEST_F(GpuDeviceTest, ReadBackIsOfTheLastPresentedFrameNotTheOneBeingDrawn) {
  GpuFrame frame;
  ClearTo(0xFF102030);
  device_->Present();
  ClearTo(0xFFA0B0C0);  // the next frame, not yet presented
  // ReadPresentedFrame is called directly because PresentAndRead would present the second clear
  // first. With that clear already issued, a read from the buffer being drawn would return
  // 0xFFA0B0C0 and fail here.
  ASSERT_TRUE(device_->ReadPresentedFrame(frame));
  EXPECT_THAT(frame.pixels, Each(0xFF102030u));
  device_->Present();
  ASSERT_TRUE(device_->ReadPresentedFrame(frame));
  EXPECT_THAT(frame.pixels, Each(0xFFA0B0C0u));
}

TEST_F(GpuDeviceTest, ReadBackRowsRunFromTheTop) {
  ClearTo(0xFF000000);
  ASSERT_TRUE(device_->SetViewport({0, 0, kTargetSize, 1, 0.0f, 1.0f}));
  // OpenGL counts rows from the bottom, while viewports and frames here count from the top. If
  // only one of the two were flipped, the red row would turn up at kTargetSize - 1, which is why
  // the last row is probed as well.
  device_->Clear(GpuClear::Target, 0xFFFF0000, 1.0f, 0);  // only the top row
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 10, 0), 0xFFFF0000u);
  EXPECT_EQ(At(frame, 10, 1), 0xFF000000u);
  EXPECT_EQ(At(frame, 10, kTargetSize - 1), 0xFF000000u);
}

TEST_F(GpuDeviceTest, EachPresentAdvancesTheClockByOneFrame) {
  // Three presents of 33 each give the 99 ticks expected below. The exact totals hold only if the
  // tick and frame counts start from zero at this point.
  platform::SetFixedStep(33);
  for (int frame = 0; frame < 3; ++frame) {
    ClearTo(0xFF000000);
    device_->Present();
  }
  EXPECT_EQ(platform::PresentedFrames(), 3u);
  EXPECT_EQ(platform::TickCount(), 99u);
  EXPECT_EQ(device_->Counters().presents, 3u);
  // The step is set through a free function and not on the device, so it would outlast this test.
  // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
  platform::SetFixedStep(0);
}

TEST_F(GpuDeviceTest, ScenesMustPair) {
  EXPECT_TRUE(device_->BeginScene());
  // A refused second BeginScene must leave the open scene as it was: the first EndScene still
  // succeeds, and only the one after it has nothing to close.
  EXPECT_FALSE(device_->BeginScene());
  EXPECT_TRUE(device_->EndScene());
  EXPECT_FALSE(device_->EndScene());
}

TEST_F(GpuDeviceTest, ViewportOutsideTheTargetIsRefusedAndKept) {
  ASSERT_TRUE(device_->SetViewport({4, 4, 8, 8, 0.0f, 1.0f}));
  // 60 + 8 = 68 has to lie past the right edge, so this case relies on kTargetSize being less than
  // 68. The next one is refused for its zero width.
  EXPECT_FALSE(device_->SetViewport({60, 0, 8, 8, 0.0f, 1.0f}));
  EXPECT_FALSE(device_->SetViewport({0, 0, 0, 8, 0.0f, 1.0f}));
  EXPECT_EQ(device_->GetViewport().x, 4u);
  EXPECT_EQ(device_->GetViewport().width, 8u);
}

TEST_F(GpuDeviceTest, CapabilitiesTheRenderDeviceChecks) {
  const platform::GpuCaps& caps = device_->Caps();
  // The texture limit is only a floor because it varies between drivers; the shader version, light
  // count and stage count are expected to be exactly these values.
  EXPECT_GE(caps.maxTextureWidth, 1024);
  EXPECT_EQ(caps.vertexShaderVersion, platform::kVertexShaderVersion11);
  EXPECT_EQ(caps.maxActiveLights, 8);
  EXPECT_EQ(caps.maxTextureStages, 8);
  EXPECT_FALSE(caps.renderer.empty());
}

TEST_F(GpuDeviceTest, RedundantStatesReachOpenGLOnce) {
  ClearTo(0xFF000000);
  const auto quad = ScreenRect(0, 0, 8, 8, 0xFFFFFFFF);
  DrawScreenQuads(quad);  // settles every state once
  device_->ResetCounters();
  // Every pass asks for the same states, so the requests grow with each pass (20 + 30 = 50 in
  // total) while the changes must stay at what the first pass needed. Each quad is two triangles,
  // hence 20 primitives from 10 draws.
  for (int i = 0; i < 10; ++i) {
    device_->SetRenderState(platform::RenderState::AlphaBlendEnable, 1);
    device_->SetRenderState(platform::RenderState::SourceBlend, platform::GpuBlend::SourceAlpha);
    DrawScreenQuads(quad);
  }
  const platform::GpuCounters& counters = device_->Counters();
  EXPECT_EQ(counters.drawCalls, 10u);
  EXPECT_EQ(counters.primitives, 20u);
  EXPECT_EQ(counters.stateRequests, 20u + 10u * 3u);  // two states, three stream calls per draw
  // Blending on and its function: two OpenGL calls, made by the first draw only.
  EXPECT_EQ(counters.stateChanges, 2u);
  EXPECT_EQ(counters.textureBinds, 0u);
  EXPECT_EQ(counters.bufferUploads, 20u);  // vertices and indices per draw
  device_->ResetCounters();
  EXPECT_EQ(device_->Counters().drawCalls, 0u);
}

TEST_F(GpuDeviceTest, TextureBindsCountOnlyRealChanges) {
  const auto red = Solid(*device_, 0xFFFF0000);
  const auto green = Solid(*device_, 0xFF00FF00);
  const auto quad = ScreenRect(0, 0, 8, 8, 0xFFFFFFFF);
  device_->SetTexture(0, red.get());
  // This draw leaves red in use before the counters are cleared, so the bind it needed is not part
  // of the totals below.
  DrawScreenQuads(quad);
  device_->ResetCounters();
  DrawScreenQuads(quad);  // same texture
  EXPECT_EQ(device_->Counters().textureBinds, 0u);
  device_->SetTexture(0, green.get());
  DrawScreenQuads(quad);
  // Returning to red counts again although it was bound earlier: a bind is saved only when the
  // texture is the one already in use. Green and then red make the two binds.
  device_->SetTexture(0, red.get());
  DrawScreenQuads(quad);
  EXPECT_EQ(device_->Counters().textureBinds, 2u);
}

TEST_F(GpuDeviceTest, DrawsThatWouldReadPastABufferAreRefused) {
  ClearTo(0xFF000000);
  const auto quad = ScreenRect(0, 0, 64, 64, 0xFFFFFFFF);
  // The buffers are filled and bound by hand, not through DrawScreenQuads, so that the test can
  // choose index values that reach the end of the vertex buffer.
  Upload(*screenVertices_, quad.data(), quad.size() * sizeof(ScreenVertex));
  device_->SetVertexFormat(platform::kScreenVertexFormat);
  device_->SetStreamSource(screenVertices_.get(), sizeof(ScreenVertex));
  device_->SetIndices(indices_.get(), 0);
  const uint16_t farIndices[] = {0, 1, 1023, 0, 2, 1024};  // 1024 is one past the last vertex
  Upload(*indices_, farIndices, sizeof farIndices);
  // Two triangles use all six indices and so reach 1024; one triangle stops at 1023, the last
  // vertex, and is allowed. Both calls name the same vertex range, 0 and 4, so the refusal must
  // come from the index values themselves.
  EXPECT_FALSE(device_->DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0, 4, 0, 2));
  EXPECT_TRUE(device_->DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0, 4, 0, 1));
  // Starting at index 4095, one triangle needs indices 4095 to 4097, which run off the index
  // buffer. This is the case behind the second log message checked below.
  EXPECT_FALSE(device_->DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0, 4, 4095, 1));
  // The base is added to each index before the limit applies: 1000 + 1023 = 2023, though the same
  // triangle was accepted with a base of 0.
  device_->SetIndices(indices_.get(), 1000);  // base vertex + index 1023 is past the end
  EXPECT_FALSE(device_->DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0, 4, 0, 1));
  device_->SetStreamSource(nullptr, 0);
  EXPECT_FALSE(device_->DrawPrimitive(platform::GpuPrimitive::TriangleList, 0, 1));
  // Refused draws must not be counted; the one accepted triangle is the whole total.
  EXPECT_EQ(device_->Counters().drawCalls, 1u);
  const std::string log = workDir_->ReadFile("t4klog.txt");
  EXPECT_THAT(log, HasSubstr("read past its vertex buffer"));
  EXPECT_THAT(log, HasSubstr("read past its index buffer"));
}

TEST_F(GpuDeviceTest, ResourcesOutlivingTheDeviceAreHarmless) {
  auto texture = Solid(*device_, 0xFFFFFFFF);
  auto buffer = device_->CreateVertexBuffer(64, 0, platform::kPositionVertexFormat);
  // Binding the texture gives the device a link to it, so releasing the device has to cope with a
  // resource still in use.
  device_->SetTexture(0, texture.get());
  ReleaseDevice();  // the next test makes a new one
  EXPECT_FALSE(texture->HasDevice());
  EXPECT_NE(buffer->Lock(0, 0), nullptr);  // memory is still there; nothing reaches OpenGL
  buffer->Unlock();
  // The explicit resets run both destructors while the device is already gone, which is the order
  // under test.
  texture.reset();
  buffer.reset();
}

TEST_F(GpuDeviceTest, ADestroyedTextureIsUnboundFromItsStage) {
  auto texture = Solid(*device_, 0xFFFFFFFF);
  device_->SetTexture(2, texture.get());
  // Destroying the texture must clear stage 2, or the device would keep a pointer to freed memory.
  // No draw is needed for that to happen.
  texture.reset();
  EXPECT_EQ(device_->GetTexture(2), nullptr);
}

// --- Display modes and creation ------------------------------------------------------

TEST(GpuDisplayModes, EverySizeComesInSixteenAndThirtyTwoBits) {
  const std::vector<platform::GpuDisplayMode> modes = GpuDevice::DisplayModes();
  ASSERT_FALSE(modes.empty());
  // The loop reads modes[i + 1], so an odd count has to stop the test here. Each size is a pair of
  // neighbours, 16 bits first and 32 bits second.
  ASSERT_EQ(modes.size() % 2, 0u);
  for (size_t i = 0; i < modes.size(); i += 2) {
    EXPECT_EQ(modes[i].format, PixelFormat::R5G6B5);
    EXPECT_EQ(modes[i + 1].format, PixelFormat::X8R8G8B8);
    EXPECT_EQ(modes[i].width, modes[i + 1].width);
    EXPECT_EQ(modes[i].height, modes[i + 1].height);
    EXPECT_GT(modes[i].width, 0);
  }
}

TEST(GpuDisplayModes, TheGamesDefaultSixteenBitModeIsOffered) {
  // The offscreen driver lists no real size, so the common sizes stand in.
  const std::vector<platform::GpuDisplayMode> modes = GpuDevice::DisplayModes();
  const bool found = std::any_of(modes.begin(), modes.end(), [](const platform::GpuDisplayMode& mode) {
    return mode.width == 800 && mode.height == 600 && mode.format == PixelFormat::R5G6B5;
  });
  EXPECT_TRUE(found);
}

TEST(GpuDisplayModes, AWindowMayTakeASizeNoModeHasWithinTheDisplay) {
  const size_t listed = GpuDevice::DisplayModes().size();
  struct Case {
    GpuModeRequest request;
    // Two when a windowed request fits the display and its size is not listed yet, one entry for
    // each colour depth; otherwise zero. 1920 x 1200 sits exactly on both limits and is added,
    // while 1921 wide or 1201 tall is one too many.
    size_t added;
  };
  // The offscreen display offers the common sizes: up to 1920 wide and 1200 tall.
  for (const Case& c : {Case{{320, 240, 16, PixelFormat::D16, true}, 2}, Case{{320, 240, 16, PixelFormat::D16, false}, 0},
                        Case{{800, 600, 16, PixelFormat::D16, true}, 0}, Case{{1920, 1200, 32, PixelFormat::D16, true}, 2},
                        Case{{1921, 600, 32, PixelFormat::D16, true}, 0}, Case{{800, 1201, 32, PixelFormat::D16, true}, 0},
                        Case{{16384, 16384, 32, PixelFormat::D16, true}, 0}}) {
    const std::vector<platform::GpuDisplayMode> modes = GpuDevice::DisplayModesFor(c.request);
    // The added pair comes after the listed modes, at listed and listed + 1. This must be an
    // ASSERT, since a shorter list would make those reads run past the end.
    ASSERT_EQ(modes.size(), listed + c.added) << c.request.width << (c.request.windowed ? " windowed" : " full screen");
    if (c.added == 0) continue;
    EXPECT_EQ(modes[listed].format, PixelFormat::R5G6B5);
    EXPECT_EQ(modes[listed + 1].format, PixelFormat::X8R8G8B8);
    EXPECT_EQ(modes[listed + 1].width, c.request.width);
    EXPECT_EQ(modes[listed + 1].height, c.request.height);
  }
}

// With SetUp emptied, device_ is not made here, so each test keeps its device in a local variable.
// window_ and workDir_ are still used and must not come to depend on SetUp.
class GpuDeviceCreation : public GpuDeviceTest {
protected:
  void SetUp() override {}  // these tests make their own devices
};

TEST_F(GpuDeviceCreation, RefusesWhatItCannotMake) {
  struct Case {
    const char* what;
    // The fields run width, height, colour bits, depth format and windowed. Each case breaks one
    // thing, so the logged reason can be tied to it.
    GpuModeRequest mode;
    bool withWindow;
    const char* logged;
  };
  const Case cases[] = {
      {"no window", {64, 64, 32, PixelFormat::D16, true}, false, "no window"},
      {"empty size", {0, 64, 32, PixelFormat::D16, true}, true, "invalid display size 0x64"},
      {"depth format", {64, 64, 32, PixelFormat::A8R8G8B8, true}, true, "unsupported depth format"},
      {"unlisted full-screen size", {1234, 567, 16, PixelFormat::D16, false}, true, "no full-screen mode 1234x567"},
      {"size beyond the driver", {1 << 20, 64, 32, PixelFormat::D16, true}, true, "larger than the driver allows"},
  };
  // Each expected text differs from the others, so a message left in the log by an earlier case
  // cannot satisfy a later one.
  for (const Case& c : cases) {
    EXPECT_EQ(GpuDevice::Create(c.withWindow ? window_ : nullptr, c.mode), nullptr) << c.what;
    EXPECT_THAT(workDir_->ReadFile("t4klog.txt"), HasSubstr(c.logged)) << c.what;
  }
}

TEST_F(GpuDeviceCreation, ASixteenBitRequestGetsASixteenBitBackBuffer) {
  GpuModeRequest mode{kTargetSize, kTargetSize, 16, PixelFormat::D16, true};
  auto device = GpuDevice::Create(window_, mode);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->BackBufferFormat(), PixelFormat::R5G6B5);
  EXPECT_EQ(device->DepthFormat(), PixelFormat::D16);
  GpuFrame frame;
  EXPECT_FALSE(device->ReadPresentedFrame(frame));  // nothing presented yet
  device->Clear(GpuClear::Target | GpuClear::ZBuffer, 0xFF204080, 1.0f, 0);
  device->Present();
  ASSERT_TRUE(device->ReadPresentedFrame(frame));
  // The match is exact even though the back buffer reports 5-6-5. Red 0x20 rounded to five bits is
  // 4, and 4 * 255 / 31 would come back as 0x21, so no such rounding may happen on the way.
  EXPECT_EQ(At(frame, 5, 5), 0xFF204080u);
}

TEST_F(GpuDeviceCreation, OnlyAWindowThatAsksForItWaitsForTheVerticalBlank) {
  struct Case {
    const char* what;
    bool windowed;
    bool wait;
    int interval;
  };
  // The offscreen driver lists the common sizes, so 640 x 480 is also a full-screen mode.
  const Case cases[] = {{"window asking", true, true, 1},
                        {"window not asking", true, false, 0},
                        {"full screen asking", false, true, 0}};
  for (const Case& c : cases) {
    GpuModeRequest mode{640, 480, 32, PixelFormat::D16, c.windowed};
    mode.waitForVerticalBlank = c.wait;
    auto device = GpuDevice::Create(window_, mode);
    ASSERT_NE(device, nullptr) << c.what;
    EXPECT_EQ(device->PresentInterval(), c.interval) << c.what;
    // SDL reports the interval of the current context, so this has to be read before the device is
    // reset. It checks the real setting against what the device claims.
    EXPECT_EQ(SDL_GL_GetSwapInterval(), c.interval) << c.what;
    device.reset();
    // The window is shared by the cases, so it is taken out of full screen before another device
    // is made on it.
    SDL_SetWindowFullscreen(window_, 0);
  }
}

// Runs in a child process: makes a device with the environment as it is, and exits 0
// when it was refused with `logged` in the log, 1 otherwise.
[[noreturn]] void ExitWithRefusal(SDL_Window* window, const TempWorkDir& workDir, const char* logged) {
  const bool refused = GpuDevice::Create(window, {kTargetSize, kTargetSize, 32, PixelFormat::D16, true}) == nullptr;
  const std::string log = workDir.ReadFile("t4klog.txt");
  std::fprintf(stderr, "%s", log.c_str());  // shown when the case fails
  // Both conditions count: a device refused for some other reason exits 1 too.
  std::exit(refused && log.find(logged) != std::string::npos ? 0 : 1);
}

TEST_F(GpuDeviceCreation, ADriverWithoutWhatTheDeviceNeedsIsRefused) {
  // Mesa can be told to offer less than it has; each case runs in a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* version;     // MESA_GL_VERSION_OVERRIDE
    const char* extensions;  // MESA_EXTENSION_OVERRIDE
    const char* logged;
  };
  const Case cases[] = {
      {"2.0", "", "can't create an OpenGL 2.1 context"},
      {"2.1", "-GL_ARB_framebuffer_object", "lacks GL_ARB_framebuffer_object"},
      {"2.1", "-GL_ARB_vertex_array_bgra -GL_EXT_vertex_array_bgra", "lacks GL_ARB_vertex_array_bgra"},
  };
  for (const Case& c : cases) {
    // The variables are set before EXPECT_EXIT so that the child inherits them; the final 1
    // replaces the values of the previous case.
    setenv("MESA_GL_VERSION_OVERRIDE", c.version, 1);
    setenv("MESA_EXTENSION_OVERRIDE", c.extensions, 1);
    EXPECT_EXIT(ExitWithRefusal(window_, *workDir_, c.logged), ::testing::ExitedWithCode(0), "") << c.logged;
  }
  // The overrides were set in the parent process as well, so they are removed before later tests
  // create their contexts.
  unsetenv("MESA_GL_VERSION_OVERRIDE");
  unsetenv("MESA_EXTENSION_OVERRIDE");
}

}  // namespace
}  // namespace quellor::test
