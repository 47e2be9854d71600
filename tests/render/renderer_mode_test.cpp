// Starting the render device: the mode choice by depth, what SetMode logs, the default
// states and texture formats, and the failures that make no device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/format_names.h"
#include "tests/render/render_fixture.h"

namespace {

using platform::GpuDisplayMode;
using platform::PixelFormat;
using quellor::test::RenderDevice;
using quellor::test::TempWorkDir;

// One request against a list of modes. The answer is an index because the test turns it into the
// address of that list element, which is what the function has to return.
struct ModeChoiceCase {
  const char* what;
  std::vector<GpuDisplayMode> modes;
  int width, height, depth;
  int chosen;  // index into modes, −1 for none
};

TEST(ChooseDisplayMode, FollowsTheDepthThenFallsBackToR5G6B5) {
  // The two R5G6B5 modes differ in refresh rate alone, so whichever comes first in the list must
  // win, whether it runs at 60 or 75.
  const GpuDisplayMode fast16{800, 600, 60, PixelFormat::R5G6B5};
  const GpuDisplayMode slow16{800, 600, 75, PixelFormat::R5G6B5};
  const GpuDisplayMode deep{800, 600, 60, PixelFormat::X8R8G8B8};
  const GpuDisplayMode otherSize{640, 480, 60, PixelFormat::X8R8G8B8};
  const std::vector<ModeChoiceCase> cases = {
      {"16 bits takes the first R5G6B5 of the size", {deep, fast16, slow16}, 800, 600, 16, 1},
      {"16 bits never takes X8R8G8B8", {deep, otherSize}, 800, 600, 16, -1},
      {"32 bits prefers X8R8G8B8", {fast16, deep}, 800, 600, 32, 1},
      {"32 bits falls back to R5G6B5", {otherSize, slow16}, 800, 600, 32, 1},
      {"24 bits asks as 32 bits do", {fast16, deep}, 800, 600, 24, 1},
      {"the refresh rate is not compared", {slow16, fast16}, 800, 600, 16, 0},
      {"an unlisted size finds nothing", {fast16, deep, otherSize}, 1024, 768, 32, -1},
      {"an empty list finds nothing", {}, 800, 600, 16, -1},
  };
  for (const ModeChoiceCase& choice : cases) {
    const GpuDisplayMode* found = ChooseDisplayMode(choice.modes, choice.width, choice.height, choice.depth);
    // Pointers are compared, not contents: the result has to point into the caller's own list, and
    // a null pointer stands for no match.
    const GpuDisplayMode* expected = choice.chosen < 0 ? nullptr : &choice.modes[static_cast<size_t>(choice.chosen)];
    EXPECT_EQ(found, expected) << choice.what;
  }
}

TEST(FormatLogName, NamesArePaddedToTwentyEightAndUnknownCodesUndefined) {
  // The 13 characters of D3DFMT_R5G6B5 are followed by 15 spaces to make 28, which keeps log
  // columns aligned. The text for unknown codes is 14 characters long and gets no padding.
  EXPECT_STREQ(FormatLogName(23), "D3DFMT_R5G6B5               ");
  EXPECT_STREQ(FormatLogName(102), "D3DFMT_INDEX32              ");
  EXPECT_STREQ(FormatLogName(0), "UNDEFINED MODE");
  EXPECT_STREQ(FormatLogName(76), "UNDEFINED MODE");
  for (const FormatName& row : kFormatNames) EXPECT_EQ(std::string(row.paddedName).size(), 28u) << row.code;
}

// The log from the line Create writes onwards.
std::string LogAfterStart(const TempWorkDir& dir) {
  const std::string log = dir.ReadFile("t4klog.txt");
  const size_t start = log.find("Input Devices enabled");
  // An empty result when the marker is absent makes the comparison in the test fail with a
  // readable difference, where substr with npos would throw.
  return start == std::string::npos ? std::string() : log.substr(start);
}

// Rebuilds the expected log from the device's own mode list and format table, then compares
// everything after the start marker in one go. An extra, missing or reordered line therefore
// fails, on whatever display the test runs.
TEST(RendererMode, SetModeLogsTheModesCapabilitiesAndTextureFormats) {
  const TempWorkDir dir;
  RenderDevice device(640, 480, 32);
  ASSERT_TRUE(device.ModeSet());
  std::string expected = "Input Devices enabled: Mouse, Keyboard\n";
  int index = 0;
  for (const GpuDisplayMode& mode : platform::GpuDevice::DisplayModes()) {
    char line[128];
    std::snprintf(line, sizeof line, "Mode %d:  \t  %dx%d  \tFormat: %s\n", index++, mode.width, mode.height,
                  FormatLogName(static_cast<uint32_t>(mode.format)));
    expected += line;
  }
  expected += "Creating Hardware Vertex Shaders\n";
  expected += "Version is -130815. Asked for -131072 and -130816 and -130815\n";
  expected += "3D V=68  2D V =56\n";
  expected += "Texture Formats availability\n";
  for (const FormatName& row : kFormatNames) {
    // Formats the device cannot make leave no trace in the log; the others appear in the order of
    // kFormatNames.
    if (!device.Renderer().IsTextureFormatSupported(static_cast<PixelFormat>(row.code))) continue;
    expected += "Texture Format found ID " + std::to_string(row.code) + ": \t " + row.paddedName + "\n";
  }
  // This heading ends the expected text, so the log must hold nothing after it.
  expected += "Special Texture Formats availability\n";
  EXPECT_EQ(LogAfterStart(dir), expected);
  // LogAfterStart cuts off the opening line, which holds a varying start time, so its fixed
  // beginning is checked here on the whole file.
  EXPECT_TRUE(dir.ReadFile("t4klog.txt").starts_with("T4K: Log started at "));
  // The device can make the common formats the game asks for.
  for (const PixelFormat format : {PixelFormat::A8R8G8B8, PixelFormat::A1R5G5B5, PixelFormat::R5G6B5}) {
    EXPECT_TRUE(device.Renderer().IsTextureFormatSupported(format)) << static_cast<int>(format);
  }
}

TEST(RendererMode, TheDepthChoosesTheBackBufferAndTheDefaultTextureFormat) {
  struct DepthCase {
    int depth;
    PixelFormat backBuffer;
    PixelFormat defaultTexture;
  };
  // Depth 24 is the odd case: it gets the 32-bit back buffer, yet its default texture format is
  // the 16-bit A1R5G5B5, as for depth 16.
  for (const DepthCase& depthCase : {DepthCase{16, PixelFormat::R5G6B5, PixelFormat::A1R5G5B5},
                                     DepthCase{32, PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8},
                                     DepthCase{24, PixelFormat::X8R8G8B8, PixelFormat::A1R5G5B5}}) {
    // The folder is declared before the device, so the device is destroyed first, while the folder
    // it logs into still exists.
    const TempWorkDir dir;
    RenderDevice device(640, 480, depthCase.depth);
    ASSERT_TRUE(device.ModeSet()) << depthCase.depth;
    t4kRenderer& renderer = device.Renderer();
    EXPECT_EQ(renderer.device->BackBufferFormat(), depthCase.backBuffer) << depthCase.depth;
    EXPECT_EQ(renderer.defaultTextureFormat, depthCase.defaultTexture) << depthCase.depth;
    EXPECT_EQ(renderer.requestedDepth, depthCase.depth);
    // Unknown means no preference and yields the default. A format the device can make is returned
    // as asked, even when it differs from that default.
    EXPECT_EQ(renderer.ChooseTextureFormat(PixelFormat::Unknown), depthCase.defaultTexture);
    EXPECT_EQ(renderer.ChooseTextureFormat(PixelFormat::A4R4G4B4), PixelFormat::A4R4G4B4);
    // A palette format is not made: the default takes its place.
    EXPECT_EQ(renderer.ChooseTextureFormat(static_cast<PixelFormat>(41)), depthCase.defaultTexture);
  }
}

TEST(RendererMode, TheFlagsChooseDepthStencilPresentationAndDeviceType) {
  const TempWorkDir dir;
  // Three flags in one mode: the stencil flag with depth 32 gives D24S8. The test of the default
  // states covers depth 16 without these flags, which gives D16 on a Hardware device.
  RenderDevice device(640, 480, 32, kModeWindowed | kModeDepthStencil | kModeReference);
  ASSERT_TRUE(device.ModeSet());
  EXPECT_EQ(device.Renderer().device->DepthFormat(), PixelFormat::D24S8);
  EXPECT_TRUE(device.Renderer().device->IsWindowed());
  EXPECT_EQ(device.Renderer().deviceType, t4kDeviceType::Reference);
}

TEST(RendererMode, OnlyAWindowOnAScreenWaitsForTheVerticalBlankAndNeverForABenchmark) {
  struct Case {
    bool windowed;
    bool presentAtOnce;
    bool headless;
    bool waits;
  };
  // Waiting needs all three conditions: a window, no request to present at once, and a screen. The
  // rows after the first break one or more of them, and each must turn the wait off.
  for (const Case& c : {Case{true, false, false, true}, Case{false, false, false, false},
                        Case{true, true, false, false}, Case{true, false, true, false},
                        Case{false, true, true, false}}) {
    EXPECT_EQ(PresentWaitsForVerticalBlank(c.windowed, c.presentAtOnce, c.headless), c.waits)
        << c.windowed << c.presentAtOnce << c.headless;
  }
}

TEST(RendererMode, AHeadlessWindowPresentsAtOnce) {
  const TempWorkDir dir;
  RenderDevice device(640, 480, 32);
  ASSERT_TRUE(device.ModeSet());
  // Interval 0 means that presenting does not wait for the vertical blank; this is the headless
  // rule of the table above seen on a real device.
  EXPECT_EQ(device.Renderer().device->PresentInterval(), 0);
}

TEST(RendererMode, TheDefaultStatesAndScreenSizeAreSet) {
  const TempWorkDir dir;
  RenderDevice device(800, 600, 16);
  ASSERT_TRUE(device.ModeSet());
  t4kRenderer& renderer = device.Renderer();
  platform::GpuDevice& gpu = *renderer.device;
  EXPECT_EQ(gpu.DepthFormat(), PixelFormat::D16);
  EXPECT_EQ(renderer.deviceType, t4kDeviceType::Hardware);
  EXPECT_FLOAT_EQ(renderer.screenWidth, 800.0f);
  EXPECT_FLOAT_EQ(renderer.halfHeight, 300.0f);
  EXPECT_FLOAT_EQ(renderer.viewportHeight, 600.0f);
  using platform::RenderState;
  // These are the states right after SetMode, before any frame. One/One blending holds just until
  // BeginFrame applies the default blend word, which selects SourceAlpha.
  const std::pair<RenderState, uint32_t> states[] = {
      {RenderState::DepthEnable, 1},
      {RenderState::DepthWriteEnable, 1},
      {RenderState::DepthFunction, platform::GpuCompare::LessEqual},
      {RenderState::Lighting, 0},
      {RenderState::SpecularEnable, 0},
      {RenderState::ColorVertex, 1},
      {RenderState::FogEnable, 0},
      {RenderState::FogColor, 0x00FFFFFF},
      {RenderState::FogVertexMode, platform::GpuFog::Linear},
      {RenderState::CullMode, platform::GpuCull::CounterClockwise},
      {RenderState::SourceBlend, platform::GpuBlend::One},
      {RenderState::DestinationBlend, platform::GpuBlend::One},
      {RenderState::AmbientMaterialSource, platform::GpuMaterialSource::Color1},
      {RenderState::SpecularMaterialSource, platform::GpuMaterialSource::Color2},
  };
  for (const auto& [state, value] : states) EXPECT_EQ(gpu.GetRenderState(state), value) << static_cast<int>(state);
  for (int stage = 0; stage < 8; ++stage) {
    // SetMode turns on linear filtering for stages 0 to 3. The upper four keep Point for minifying
    // and 0 for the mip filter, so the two filters are checked against different values there.
    const uint32_t filter = stage < 4 ? platform::GpuFilter::Linear : platform::GpuFilter::Point;
    EXPECT_EQ(gpu.GetTextureStageState(stage, platform::StageState::MinFilter), filter) << stage;
    EXPECT_EQ(gpu.GetTextureStageState(stage, platform::StageState::MipFilter), stage < 4 ? filter : 0u) << stage;
  }
}

TEST(RendererMode, AnUnlistedSizeFailsFullScreenWithoutMakingADevice) {
  const TempWorkDir dir;
  // Flags of 0 ask for full screen, where the size has to be in the display's mode list. The same
  // kind of size is accepted for a window in the next test.
  RenderDevice device(123, 45, 32, 0);
  EXPECT_FALSE(device.ModeSet());
  EXPECT_EQ(device.Renderer().device, nullptr);
  // SetMode logs a line starting with "Creating" on its way to a working device, so its absence
  // shows that the attempt stopped before that point.
  EXPECT_EQ(dir.ReadFile("t4klog.txt").find("Creating"), std::string::npos);
}

TEST(RendererMode, AWindowTakesAnUnlistedSizeInTheFormatItsDepthAsks) {
  for (const auto& [depth, format] : {std::pair{16, PixelFormat::R5G6B5}, {32, PixelFormat::X8R8G8B8}}) {
    const TempWorkDir dir;
    RenderDevice device(320, 240, depth, kModeWindowed);
    ASSERT_TRUE(device.ModeSet()) << depth;
    // No listed mode supplies a format here, so the depth alone has to pick it: 16 gives R5G6B5
    // and 32 gives X8R8G8B8.
    EXPECT_EQ(device.Renderer().device->BackBufferWidth(), 320);
    EXPECT_EQ(device.Renderer().device->BackBufferFormat(), format);
    EXPECT_FLOAT_EQ(device.Renderer().screenHeight, 240.0f);
    // The log lists the display's own modes only.
    EXPECT_EQ(dir.ReadFile("t4klog.txt").find("320x240"), std::string::npos);
  }
}

TEST(RendererMode, CreateNeedsAMadeWindowAndShutdownReleasesEverything) {
  const TempWorkDir dir;
  platform::Window unmade;
  t4kRenderer renderer;
  EXPECT_FALSE(renderer.Create(unmade));
  // Create writes its log line even though it then fails for want of a made window, so that line
  // is no proof of success.
  EXPECT_EQ(dir.ReadFile("t4klog.txt").find("Input Devices enabled: Mouse, Keyboard\n") != std::string::npos, true);
  EXPECT_FALSE(renderer.SetMode(640, 480, 32, kModeWindowed));
  // Shutdown also succeeds on a renderer that never got a device, so a caller can run it after a
  // failed start.
  EXPECT_TRUE(renderer.Shutdown());
  RenderDevice device(640, 480, 32);
  ASSERT_TRUE(device.ModeSet());
  EXPECT_TRUE(device.Renderer().Shutdown());
  EXPECT_EQ(device.Renderer().device, nullptr);
  // Drawing after shutdown is ignored rather than reaching a device that is gone.
  device.Renderer().BeginFrame(true);
  device.Renderer().DrawScreenRect(0, 0, 10, 10, 1, nullptr, 0, 0, 1, 1, 0xFFFFFFFF);
  device.Renderer().EndFrame();
}

}  // namespace
