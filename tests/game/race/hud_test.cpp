// The race HUD: the race-time text, the speed and distance readouts, the needle's angle
// and quad, the checkpoint bar's blocks, and the HUD loaded, drawn into a real 800 × 600
// device and read back, with the generated pictures and with none at all. Also the
// chase camera's field of view held with the HUD and the fonts track loading makes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/angles.h"
#include "engine/platform/clock.h"
#include "engine/render/texture.h"
#include "game/objects/game_classes.h"
#include "game/race/hud.h"
#include "game/race/race.h"
#include "game/race/race_progress.h"
#include "game/race/truck.h"
#include "game/world/lamp.h"
#include "game/world/sun.h"
#include "game/objects/object_manager.h"
#include "game/world/track_loader.h"
#include "tests/game/race/generated_data.h"
#include "tests/render/render_fixture.h"

namespace {

namespace fs = std::filesystem;
using quellor::test::FramePixel;

TEST(FormatRaceTime, ShowsMinutesSecondsAndHundredths) {
  struct Case {
    float milliseconds;
    const char* text;
  };
  const Case cases[] = {{83456.0f, "01:23:45"},   {59999.0f, "00:59:99"}, {3600000.0f, "60:00:00"},
                        {0.0f, "00:00:00"},       {9.0f, "00:00:00"},     {10.0f, "00:00:01"},
                        {60000.0f, "01:00:00"},   {599990.0f, "09:59:99"}, {6000000.0f, "100:00:00"},
                        {30000.5f, "00:30:00"}};
  for (const Case& c : cases) EXPECT_EQ(FormatRaceTime(c.milliseconds), c.text) << c.milliseconds;
}

TEST(SpeedReadout, ConvertsWithTheDialsFactor) {
  EXPECT_EQ(SpeedReadout(0.0f), 0.0f);
  char text[16];
  std::snprintf(text, sizeof text, "%06.1f", static_cast<double>(SpeedReadout(0.0f)));
  EXPECT_STREQ(text, "0000.0");
  EXPECT_NEAR(SpeedReadout(1000.0f), 143.3692f, 0.001f);
  EXPECT_NEAR(SpeedReadout(-100.0f), -14.33692f, 0.0001f);
  // The factor is one 32-bit float: a product rounded after each step shows 0037.5 here.
  std::snprintf(text, sizeof text, "%06.1f", static_cast<double>(SpeedReadout(261.213715f)));
  EXPECT_STREQ(text, "0037.4");
  EXPECT_EQ(SpeedReadout(261.213715f), 261.213715f * static_cast<float>(0.64516133 * 3600.0 * 0.000061728395));
  EXPECT_NEAR(DistanceReadout(16200.0f), 1.0f, 1e-5f);
  std::snprintf(text, sizeof text, "%06.1f", static_cast<double>(DistanceReadout(16200.0f * 12.34f)));
  EXPECT_STREQ(text, "0012.3");
}

TEST(NeedleAngle, RunsFrom125DegreesAtRestToNoneAtEighty) {
  struct Case {
    float readout;
    int tenths;
  };
  const Case cases[] = {{0.0f, 1250}, {0.9f, 1250}, {80.0f, 0},   {40.0f, 625},  {79.9f, 16},
                        {1.0f, 1234}, {-10.0f, 1094}, {100.0f, 3288}, {22.0f, 906},
                        // Halves go to the even tenth: 4662.5 → 1062, 4412.5 → 812, 4787.5 → 1188.
                        {12.0f, 1062}, {28.0f, 812}, {-12.5f, 1062}, {4.0f, 1188}, {20.0f, 938}};
  for (const Case& c : cases) EXPECT_EQ(NeedleAngleTenths(c.readout), c.tenths) << c.readout;
}

TEST(NeedleCorners, TurnTheQuadAboutTheDialCentre) {
  // At angle zero the quad is the dial's square, unturned.
  const std::array<float, 8> still = NeedleCorners(672.0f, 472.0f, 0);
  const float square[8] = {544, 344, 800, 344, 800, 600, 544, 600};
  for (size_t k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(still[k], square[k]) << k;
  // The texture's left-to-right axis is the needle: on screen it points along
  // (cos θ, −sin θ), up and to the left at rest, to the right at 80.
  for (const int tenths : {1250, 900, 625, 0, 3288}) {
    const std::array<float, 8> corners = NeedleCorners(672.0f, 472.0f, tenths);
    const float ux = (corners[2] - corners[0]) / 256.0f;
    const float uy = (corners[3] - corners[1]) / 256.0f;
    EXPECT_NEAR(ux, CosTenths(tenths), 1e-5f) << tenths;
    EXPECT_NEAR(uy, -SinTenths(tenths), 1e-5f) << tenths;
    // The centre stays where it was.
    EXPECT_NEAR((corners[0] + corners[4]) / 2.0f, 672.0f, 1e-3f);
    EXPECT_NEAR((corners[1] + corners[5]) / 2.0f, 472.0f, 1e-3f);
  }
}

TEST(CheckpointBar, OneBlockPerCheckpointButTheStart) {
  std::array<int32_t, kMaxCheckpoints> passed{};
  passed[2] = 1;
  const CheckpointBar five = LayOutCheckpointBar(5, passed);
  ASSERT_EQ(five.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(five.blocks[static_cast<size_t>(i)].x, 46 + 26 * i);
    EXPECT_EQ(five.blocks[static_cast<size_t>(i)].width, 24);
    EXPECT_EQ(five.blocks[static_cast<size_t>(i)].colour, i == 1 ? kHudPassedColour : kHudOpenColour);
  }
  passed[0] = 1;  // the start/finish has no block of its own
  const CheckpointBar two = LayOutCheckpointBar(2, passed);
  ASSERT_EQ(two.count, 1);
  EXPECT_EQ(two.blocks[0].x, 86);
  EXPECT_EQ(two.blocks[0].width, 64);
  EXPECT_EQ(two.blocks[0].colour, kHudOpenColour);
  for (const int none : {1, 0, -3}) EXPECT_EQ(LayOutCheckpointBar(none, passed).count, 0) << none;
}

TEST(CheckpointBar, MoreCheckpointsThanFlagsShowOnlyTheFlagsThereAre) {
  std::array<int32_t, kMaxCheckpoints> passed{};
  passed[kMaxCheckpoints - 1] = 1;
  const CheckpointBar bar = LayOutCheckpointBar(40, passed);
  ASSERT_EQ(bar.count, kMaxCheckpoints - 1);
  const CheckpointBlock& last = bar.blocks[static_cast<size_t>(bar.count - 1)];
  EXPECT_EQ(last.x, (kMaxCheckpoints - 1) * (133 / kMaxCheckpoints) + 20);
  EXPECT_EQ(last.colour, kHudPassedColour);
}

TEST(ChaseCamera, TakesItsFieldOfViewFromTheHud) {
  EXPECT_EQ(gHud.cameraMode, 100);
  EXPECT_EQ(gHud.fieldOfView, 85);
  obj_BasicCarObject truck;
  truck.bounds.size = {200.0f, 300.0f, 900.0f};
  truck.forward = {0.0f, 0.0f, 1.0f};
  Trucks[0] = &truck;
  ActiveTruck = &truck;
  UpdateChaseCamera();
  EXPECT_FLOAT_EQ(RaceCameraView.fov, 85.0f);
  gHud.fieldOfView = 60;
  UpdateChaseCamera();
  EXPECT_FLOAT_EQ(RaceCameraView.fov, 60.0f);
  gHud.fieldOfView = kChaseCameraFieldOfView;
  Trucks[0] = nullptr;
  ActiveTruck = nullptr;
}

TEST(HudWithoutDevice, LoadsAndDrawsNothing) {
  ASSERT_EQ(g_renderer, nullptr);
  Hud hud;
  hud.Load();
  EXPECT_EQ(hud.loaded, 0);
  hud.Draw();
  hud.Unload();
  EXPECT_EQ(hud.shadowTexture, nullptr);
}

// Pixels of a colour family in a box of a frame.
int CountPixels(const platform::GpuFrame& frame, int left, int top, int right, int bottom,
                bool (*matches)(uint32_t)) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (matches(FramePixel(frame, x, y))) ++count;
  return count;
}
int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }
bool IsOrange(uint32_t p) { return Red(p) > 200 && Green(p) > 110 && Green(p) < 200 && Blue(p) < 60; }
bool IsRed(uint32_t p) { return Red(p) > 200 && Green(p) < 40 && Blue(p) < 40; }
bool IsGreen(uint32_t p) { return Green(p) > 200 && Red(p) < 40 && Blue(p) < 40; }

class HudDraw : public quellor::test::SharedRenderDeviceTestOf<800, 600> {
protected:
  static constexpr uint32_t kBackground = 0xFF808080u;

  void SetUp() override {
    SharedRenderDeviceTestOf::SetUp();
    TheRaceProgress = RaceProgress{};
  }
  void TearDown() override {
    gHud.Unload();
    ActiveTruck = nullptr;
    TheRaceProgress = RaceProgress{};
    SharedRenderDeviceTestOf::TearDown();
  }
  // Copies the generated HUD pictures into the working folder.
  void CopyGeneratedPictures() const {
    const fs::path from = race_test::GeneratedData::Folder("small") / "Data" / "Images" / "UI";
    const fs::path to = dir().Path() / "Data" / "Images" / "UI";
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive);
  }
  static platform::GpuFrame DrawFrame() {
    renderer().fogColor = kBackground;
    renderer().BeginFrame(true);
    gHud.Draw();
    renderer().EndFrame();
    return Presented();
  }
};

TEST_F(HudDraw, LoadCapturesTheScreenAndMakesTexturesAndFonts) {
  CopyGeneratedPictures();
  gHud.Load();
  EXPECT_EQ(gHud.loaded, 1);
  EXPECT_EQ(HudWidth, 800);
  EXPECT_EQ(HudHeight, 600);
  for (const t4kTexture* texture : {gHud.shadowTexture, gHud.addTexture, gHud.needleTexture, gHud.panelTexture}) {
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->name).rfind(kMissingTexturePrefix, 0), std::string::npos) << texture->name;
    EXPECT_EQ(texture->width, 256);
  }
  EXPECT_EQ(gHud.needleTexture->hasAlpha, 1);
  EXPECT_EQ(gHud.panelTexture->hasAlpha, 1);
  EXPECT_EQ(gHud.readoutFont.textureWidth, 256);
  EXPECT_NE(gHud.readoutFont.device, nullptr);
  EXPECT_NE(gHud.smallFont.device, nullptr);
  gHud.Unload();
  EXPECT_EQ(gHud.loaded, 0);
  EXPECT_EQ(gHud.panelTexture, nullptr);
  EXPECT_EQ(gHud.readoutFont.device, nullptr);
  EXPECT_EQ(gHud.smallFont.texture, nullptr);
  gHud.Unload();  // a second unload changes nothing
  EXPECT_EQ(gHud.loaded, 0);
}

TEST_F(HudDraw, DrawsThePanelTheDialAndTheBarOverTheFrame) {
  CopyGeneratedPictures();
  gHud.Load();
  obj_BasicCarObject truck;
  truck.speed = 40.0f / SpeedReadout(1.0f);  // a readout of 40: the needle at 62.5 degrees
  truck.penaltyMs = 30000.0f;
  ActiveTruck = &truck;
  TheRaceProgress.checkpointCount = 5;
  TheRaceProgress.passed[1] = 1;
  TheRaceProgress.passed[3] = 1;
  RaceStartTime = platform::TickCount();
  const platform::GpuFrame frame = DrawFrame();

  // The panel's plate darkens the top-left corner; its texts are orange and red.
  EXPECT_LT(Red(FramePixel(frame, 30, 140)), 0x80);
  EXPECT_GT(CountPixels(frame, 63, 18, 160, 36, IsOrange), 40);  // 01/01
  EXPECT_GT(CountPixels(frame, 63, 49, 160, 67, IsOrange), 40);  // the race time
  EXPECT_GT(CountPixels(frame, 63, 79, 160, 97, IsRed), 40);     // 00:30:00
  // Blocks 1 and 3 are passed, 2 and 4 are not.
  EXPECT_TRUE(IsGreen(FramePixel(frame, 46 + 12, 128)));
  EXPECT_TRUE(IsRed(FramePixel(frame, 72 + 12, 128)));
  EXPECT_TRUE(IsGreen(FramePixel(frame, 98 + 12, 128)));
  EXPECT_TRUE(IsRed(FramePixel(frame, 124 + 12, 128)));
  EXPECT_EQ(FramePixel(frame, 150 + 12, 128) & 0xFFFFFFu, FramePixel(frame, 160, 128) & 0xFFFFFFu);

  // The dial's shadow darkens the corner, its window is lit behind the readouts...
  EXPECT_LT(Red(FramePixel(frame, 672 - 60, 472 + 30)), 0x50);
  EXPECT_GT(Green(FramePixel(frame, 636, 560)), Red(FramePixel(frame, 636, 560)));
  EXPECT_GT(Green(FramePixel(frame, 636, 560)), 0xA0);
  // ...dark digits lie on it...
  int dark = 0;
  for (int x = 640; x < 710; ++x)
    if (Green(FramePixel(frame, x, 535)) < 0x40) ++dark;
  EXPECT_GT(dark, 5);
  // ...and the needle points at 40, up and to the right of the centre.
  const float angle = 62.5f * 3.14159265f / 180.0f;
  const int nx = 672 + static_cast<int>(std::lround(70.0f * std::cos(angle)));
  const int ny = 472 - static_cast<int>(std::lround(70.0f * std::sin(angle)));
  const uint32_t needle = FramePixel(frame, nx, ny);
  EXPECT_GT(Red(needle), 200);
  EXPECT_LT(Green(needle), 140);
  // The opposite side, past the needle's short tail, has no needle.
  const int ox = 672 - static_cast<int>(std::lround(45.0f * std::cos(angle)));
  const int oy = 472 + static_cast<int>(std::lround(45.0f * std::sin(angle)));
  EXPECT_LT(Red(FramePixel(frame, ox, oy)), 0x60);
  // Far from both groups the frame is untouched.
  EXPECT_EQ(FramePixel(frame, 400, 300), kBackground);
}

TEST_F(HudDraw, MissingPicturesArePlaceholdersAndTheHudStillDraws) {
  gHud.Load();
  ASSERT_EQ(gHud.loaded, 1);
  for (const t4kTexture* texture : {gHud.shadowTexture, gHud.addTexture, gHud.needleTexture, gHud.panelTexture}) {
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->name).rfind(kMissingTexturePrefix, 0), 0u) << texture->name;
  }
  const platform::GpuFrame frame = DrawFrame();
  // The placeholder panel covers the top-left corner, and the red penalty text is drawn.
  EXPECT_NE(FramePixel(frame, 128, 200), kBackground);
  EXPECT_GT(CountPixels(frame, 63, 79, 160, 97, IsRed), 20);
  EXPECT_EQ(FramePixel(frame, 400, 300), kBackground);
}

TEST_F(HudDraw, NothingIsDrawnWhenTheHudIsNotLoaded) {
  const platform::GpuFrame frame = DrawFrame();
  for (const uint32_t pixel : frame.pixels) ASSERT_EQ(pixel, kBackground);
}

TEST_F(HudDraw, TrackLoadingMakesTheDebugFontAndTheHudAndUnloadingFreesTheFont) {
  const fs::path working = fs::current_path();
  fs::current_path(race_test::GeneratedData::Folder("small"));
  RegisterGameClasses();
  LoadTrack("001");
  EXPECT_NE(DebugFont.device, nullptr);
  EXPECT_EQ(std::string(DebugFont.face), "Courier New");
  EXPECT_EQ(DebugFont.size, 12);
  EXPECT_EQ(DebugFont.flags, kFontBold);
  EXPECT_EQ(gHud.loaded, 1);
  UnloadTrack();
  EXPECT_EQ(DebugFont.device, nullptr);
  EXPECT_EQ(gHud.loaded, 1);  // the race unloads the HUD itself
  gHud.Unload();
  fs::current_path(working);
}

// A HUD left loaded when its device went (track loading without the race's teardown)
// is loaded again on the next device without touching the old one's textures.
TEST(HudAcrossDevices, LoadingAgainOnANewDeviceForgetsTheOldTextures) {
  quellor::test::TempWorkDir dir;
  {
    quellor::test::RenderDevice first(320, 240, 32);
    ASSERT_TRUE(first.ModeSet());
    gHud.Load();
    ASSERT_EQ(gHud.loaded, 1);
  }
  quellor::test::RenderDevice second(640, 480, 32);
  ASSERT_TRUE(second.ModeSet());
  gHud.Load();
  EXPECT_EQ(gHud.loaded, 1);
  EXPECT_EQ(HudWidth, 640);
  EXPECT_EQ(gHud.readoutFont.device, &second.Renderer());
  gHud.Unload();
  EXPECT_EQ(gHud.shadowTexture, nullptr);
  // Everything the HUD took from the cache was given back.
  EXPECT_EQ(second.Renderer().textures, nullptr);
}

// The checkpoints' glow is held for the loaded track: unloading the track gives it back,
// so a device made afterwards never sees the old device's texture.
TEST(CheckpointGlowAcrossDevices, TrackUnloadingGivesTheGlowBack) {
  const fs::path working = fs::current_path();
  fs::current_path(race_test::GeneratedData::Folder("small"));
  RegisterGameClasses();
  for (int device = 0; device < 2; ++device) {
    SCOPED_TRACE(device);
    quellor::test::RenderDevice renderDevice(320, 240, 32);
    ASSERT_TRUE(renderDevice.ModeSet());
    LoadTrack("001");
    gWorldManager.UpdateAll();  // the checkpoints' first update loads the glow
    const t4kTexture* glow = gCheckpointGlowTexture.Get();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(CheckpointGlowForDrawing(), glow);
    // Drawing binds the glow (on the second device a stale glow would be freed memory).
    renderDevice.Renderer().BeginFrame(true);
    gWorldManager.DrawAll(CameraView{{0, 200, 0}}, 0);
    renderDevice.Renderer().EndFrame();
    UnloadTrack();
    EXPECT_EQ(gCheckpointGlowTexture.Get(), nullptr);
    for (const t4kTexture* listed = renderDevice.Renderer().textures; listed != nullptr; listed = listed->next)
      EXPECT_NE(listed, glow);
    gHud.Unload();
  }
  fs::current_path(working);
}

// The sun's images are held the same way: loading the sun again on a new device forgets
// the old device's images instead of giving them back to freed memory.
TEST(SunAcrossDevices, LoadingAgainOnANewDeviceForgetsTheOldImages) {
  quellor::test::TempWorkDir dir;
  {
    quellor::test::RenderDevice first(320, 240, 32);
    ASSERT_TRUE(first.ModeSet());
    gSun.Load("Sun.ini");
    ASSERT_NE(gSun.godRays.Get(), nullptr);
  }
  quellor::test::RenderDevice second(320, 240, 32);
  ASSERT_TRUE(second.ModeSet());
  gSun.Load("Sun.ini");
  ASSERT_NE(gSun.godRays.Get(), nullptr);
  EXPECT_EQ(gSun.godRays.Get()->refCount, 1);
  gSun.Release();
  EXPECT_EQ(second.Renderer().textures, nullptr);
}

}  // namespace
