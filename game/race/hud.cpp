// The race HUD: speedometer, readouts, panel and checkpoint bar.

#include "game/race/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/angles.h"
#include "engine/core/log.h"
#include "engine/core/scalar.h"
#include "engine/platform/clock.h"
#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "engine/render/texture.h"
#include "game/race/race.h"
#include "game/race/truck.h"

// Screen size in pixels as Hud::Load last read it; the dial is placed from it.
int32_t HudWidth = 0;
int32_t HudHeight = 0;
Hud gHud;
t4kFont DebugFont{"Courier New", 12, kFontBold};

namespace {

constexpr t4kColor kWhite = 0xFFFFFFFFu;
constexpr float kDialSide = 256.0f;
constexpr float kDialHalf = 128.0f;
constexpr float kPanelSide = 256.0f;
constexpr float kTextLeft = 63.0f;
constexpr float kLapTop = 18.0f;
constexpr float kTimeTop = 49.0f;
constexpr float kPenaltyTop = 79.0f;
// The readouts stay here whatever the screen size: on the dial in 800 × 600.
constexpr float kReadoutLeft = 640.0f;
constexpr float kSpeedTop = 527.0f;
constexpr float kDistanceTop = 545.0f;
constexpr int kLapNumber = 1;
constexpr int kLapCount = 1;
constexpr int kTextureLevels = 1;

// Dial shadow, dial face, readouts and needle around the bottom-right corner.
void DrawSpeedometer(const Hud& hud, const obj_BasicCarObject* truck) {
  t4kRenderer& renderer = *g_renderer;
  // At 800 × 600 the centre is (672, 472), so the dial covers x 544 to 800 and y 344 to 600.
  const float centreX = static_cast<float>(HudWidth) - kDialHalf;
  const float centreY = static_cast<float>(HudHeight) - kDialHalf;
  // The shadow darkens the scene before the face adds its light on top. Alpha blending is then
  // left on for the readouts and the needle.
  renderer.SetBlendMode(BM_SUB);
  DrawSprite(centreX - kDialHalf, centreY - kDialHalf, kDialSide, kDialSide, kWhite, hud.shadowTexture);
  renderer.SetBlendMode(BM_ADD);
  DrawSprite(centreX - kDialHalf, centreY - kDialHalf, kDialSide, kDialSide, kWhite, hud.addTexture);
  renderer.SetBlendMode(BM_ALPHA);

  const float speed = SpeedReadout(truck != nullptr ? truck->speed : 0.0f);
  const float distance = DistanceReadout(truck != nullptr ? truck->odometer : 0.0f);
  // Zero-padded to six characters, point included: 87.5 shows as 0087.5.
  DrawText(hud.readoutFont, kReadoutLeft, kSpeedTop, kHudReadoutColour, "%06.1f", static_cast<double>(speed));
  DrawText(hud.readoutFont, kReadoutLeft, kDistanceTop, kHudReadoutColour, "%06.1f", static_cast<double>(distance));

  const std::array<float, 8> corners = NeedleCorners(centreX, centreY, NeedleAngleTenths(speed));
  constexpr float kTextureCorners[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  std::array<ScreenVertex, 4> quad{};
  for (size_t k = 0; k < quad.size(); ++k) {
    quad[k].x = corners[2 * k];
    quad[k].y = corners[2 * k + 1];
    // The same rhw at all four corners keeps the texture mapping free of perspective.
    quad[k].z = renderer.nearPlane;
    quad[k].rhw = renderer.nearPlane;
    quad[k].diffuse = kWhite;
    // Texture corners run in the order NeedleCorners returns its points: top left, top right,
    // bottom right, bottom left. Changing one order alone would twist or mirror the needle.
    quad[k].tu0 = kTextureCorners[2 * k];
    quad[k].tv0 = kTextureCorners[2 * k + 1];
  }
  // Filtering smooths the rotated needle, then goes off again for the panel, which is drawn next.
  SetTextureFiltering(true, -1);
  renderer.SetTexture(hud.needleTexture, 0);
  renderer.DrawScreenPolygon(static_cast<int>(quad.size()), quad.data());
  SetTextureFiltering(false, -1);
}

// The panel with the lap counter, race time, penalty and checkpoint bar.
void DrawPanel(const Hud& hud, const obj_BasicCarObject* truck) {
  g_renderer->SetBlendMode(BM_ALPHA);
  DrawSprite(0.0f, 0.0f, kPanelSide, kPanelSide, kWhite, hud.panelTexture);
  DrawText(hud.readoutFont, kTextLeft, kLapTop, kHudPanelTextColour, "%02d/%02d", kLapNumber, kLapCount);
  // The race clock runs from the end of the countdown, pauses included.
  const uint32_t elapsed = platform::TickCount() - RaceStartTime;
  // The unsigned subtraction above stays right even if the tick count wraps during the race.
  DrawText(hud.readoutFont, kTextLeft, kTimeTop, kHudPanelTextColour, "%s",
           FormatRaceTime(static_cast<float>(elapsed)).c_str());
  const float penalty = truck != nullptr ? truck->penaltyMs : 0.0f;
  DrawText(hud.readoutFont, kTextLeft, kPenaltyTop, kHudPenaltyColour, "%s", FormatRaceTime(penalty).c_str());
  const CheckpointBar bar = LayOutCheckpointBar(TheRaceProgress.checkpointCount, TheRaceProgress.passed);
  for (int i = 0; i < bar.count; ++i) {
    const CheckpointBlock& block = bar.blocks[static_cast<size_t>(i)];
    DrawSprite(static_cast<float>(block.x), static_cast<float>(kCheckpointBarTop), static_cast<float>(block.width),
               static_cast<float>(kCheckpointBlockHeight), block.colour, nullptr);
  }
}

}  // namespace

// Takes off whole minutes, then seconds, then hundredths, rounding down each time so no field
// carries into the next: 83456 ms gives 01:23:45. Minutes don't roll over into hours, so one hour
// reads 60:00:00.
std::string FormatRaceTime(float milliseconds) {
  const double t = milliseconds;
  const double minutes = std::floor(t / 60000.0);
  const double rest = t - minutes * 60000.0;
  const double seconds = std::floor(rest / 1000.0);
  const double hundredths = std::floor((rest - seconds * 1000.0) / 10.0);
  // Room for three ints of up to 11 characters, two colons and the terminator: 36 in all.
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds),
                static_cast<int>(hundredths));
  return text;
}

// Keeps the sign, so reversing reads negative. A speed of 700 world units per second reads about
// 100.4.
float SpeedReadout(float speed) {
  // The dial's factor, multiplied out in this order and kept as one 32-bit float.
  static constexpr float kFactor = static_cast<float>(0.64516133 * 3600.0 * 0.000061728395);
  return speed * kFactor;
}

// 16200 world units read as 1.0.
float DistanceReadout(float odometer) { return odometer * 0.000061728395f; }

// The angle falls as the readout rises, 15.625 tenths per unit: 0 gives 1250, 80 gives 0 (the
// needle image unturned) and 160 gives 2350.
int NeedleAngleTenths(float readout) {
  // Drops the fraction, so the needle moves in whole units, and the sign, so it also rises in
  // reverse.
  const int n = std::abs(static_cast<int>(readout));
  // 15.625 n − 1250, exact; turned back from a full turn and rounded halves to even.
  const float angle = static_cast<float>(static_cast<double>(n) * 0.00625 * 2500.0 - 1250.0);
  const int tenths = RoundToInt(static_cast<float>(kTenthsPerTurn) - angle);
  // The remainder can be negative, hence the added turn: a readout of 400 gives -1400, which
  // becomes 2200.
  return ((tenths % kTenthsPerTurn) + kTenthsPerTurn) % kTenthsPerTurn;
}

// Turns the dial-sized square about its centre. With y growing downwards a positive angle turns it
// anticlockwise: at 900 the top left corner lands at the bottom left. The falling angle from
// NeedleAngleTenths therefore sweeps the needle clockwise.
std::array<float, 8> NeedleCorners(float centreX, float centreY, int angleTenths) {
  constexpr float kCornerOffsets[8] = {-kDialHalf, -kDialHalf, kDialHalf, -kDialHalf,
                                       kDialHalf,  kDialHalf,  -kDialHalf, kDialHalf};
  const float c = CosTenths(angleTenths);
  const float s = SinTenths(angleTenths);
  std::array<float, 8> corners{};
  for (size_t k = 0; k < 4; ++k) {
    const float x = kCornerOffsets[2 * k];
    const float y = kCornerOffsets[2 * k + 1];
    corners[2 * k] = x * c + y * s + centreX;
    corners[2 * k + 1] = -x * s + y * c + centreY;
  }
  return corners;
}

CheckpointBar LayOutCheckpointBar(int checkpointCount, const std::array<int32_t, kMaxCheckpoints>& passed) {
  CheckpointBar bar;
  // The flags hold kMaxCheckpoints entries; a track with more shows only those.
  const int count = std::min(checkpointCount, kMaxCheckpoints);
  // Gate 0 gets no block, so a single gate leaves the bar empty. This also keeps a count of zero
  // out of the division below.
  if (count < 2) return bar;
  // Whole pixels only; the remainder is left unused at the right end.
  const int pitch = kCheckpointBarSpan / count;
  for (int i = 1; i < count; ++i) {
    CheckpointBlock& block = bar.blocks[static_cast<size_t>(bar.count++)];
    // Starting at i = 1 leaves the first pitch clear, and the width leaves a gap of two pixels
    // between blocks.
    block.x = i * pitch + kCheckpointBarLeft;
    block.width = pitch - 2;
    block.colour = passed[static_cast<size_t>(i)] != 0 ? kHudPassedColour : kHudOpenColour;
  }
  return bar;
}

void Hud::Load() {
  if (g_renderer == nullptr || !g_renderer->device) return;
  // Loading again first lets go of the old textures and fonts, and picks up a changed screen size.
  if (loaded) Unload();
  t4kRenderer& renderer = *g_renderer;
  HudWidth = static_cast<int32_t>(renderer.screenWidth);
  HudHeight = static_cast<int32_t>(renderer.screenHeight);
  using platform::PixelFormat;
  shadowTexture = renderer.LoadTexture(kHudShadowImage, PixelFormat::Unknown, nullptr, kTextureLevels);
  addTexture = renderer.LoadTexture(kHudAddImage, PixelFormat::Unknown, nullptr, kTextureLevels);
  // The needle and panel are drawn with alpha blending, so they load with an alpha image; the
  // shadow and face are subtracted and added without one.
  needleTexture = renderer.LoadTexture(kHudNeedleImage, PixelFormat::A8R8G8B8, kHudNeedleAlpha, kTextureLevels);
  panelTexture = renderer.LoadTexture(kHudPanelImage, PixelFormat::A8R8G8B8, kHudPanelAlpha, kTextureLevels);
  // Drawing uses the plain pointers, while these holders keep the textures until Unload.
  heldTextures[0].Hold(shadowTexture);
  heldTextures[1].Hold(addTexture);
  heldTextures[2].Hold(needleTexture);
  heldTextures[3].Hold(panelTexture);
  readoutFont.Create();
  smallFont.Create();
  cameraMode = kChaseCameraMode;
  fieldOfView = kChaseCameraFieldOfView;
  loaded = 1;
}

// Draws the dial, then the panel, with filtering off, and leaves it on for whatever is drawn next.
// Both helpers accept a null ActiveTruck and show zeros for its figures.
void Hud::Draw() {
  if (!loaded || g_renderer == nullptr || !g_renderer->device) return;
  SetTextureFiltering(false, -1);
  DrawSpeedometer(*this, ActiveTruck);
  DrawPanel(*this, ActiveTruck);
  SetTextureFiltering(true, -1);
}

void Hud::Unload() {
  if (!loaded) return;
  for (t4kHeldTexture& held : heldTextures) held.Release();
  // Cleared so that no pointer outlives the hold on its texture.
  shadowTexture = addTexture = needleTexture = panelTexture = nullptr;
  readoutFont.Release();
  smallFont.Release();
  loaded = 0;
}
