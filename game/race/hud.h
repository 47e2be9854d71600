#pragma once
// The race HUD: a round speedometer in the bottom-right corner (dial shadow, dial face,
// rotating needle, digital speed and distance readouts) and a panel in the top-left
// corner (lap counter, race time, penalty time and a bar with one block per checkpoint).
// The same record holds the chase camera's settings. Also the race's debug-line font.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/color.h"
#include "engine/render/font.h"
#include "engine/render/held_texture.h"
#include "game/race/race_progress.h"

class t4kTexture;

// The chase camera's mode (the only one) and field of view in degrees.
inline constexpr int32_t kChaseCameraMode = 100;
inline constexpr int32_t kChaseCameraFieldOfView = 85;

// The HUD's colours.
inline constexpr t4kColor kHudReadoutColour = 0xFF0A0A0Cu;
inline constexpr t4kColor kHudPanelTextColour = 0xFFFFA800u;
inline constexpr t4kColor kHudPenaltyColour = 0xFFFF0000u;
inline constexpr t4kColor kHudPassedColour = 0xFF00FF00u;
inline constexpr t4kColor kHudOpenColour = 0xFFFF0000u;

// The HUD's pictures.
inline constexpr const char* kHudShadowImage = "Data\\Images\\UI\\sp-shadow.bmp";
inline constexpr const char* kHudAddImage = "Data\\Images\\UI\\sp-add.bmp";
inline constexpr const char* kHudNeedleImage = "Data\\Images\\UI\\sp-needle.bmp";
inline constexpr const char* kHudNeedleAlpha = "Data\\Images\\UI\\sp-needle_a.bmp";
inline constexpr const char* kHudPanelImage = "Data\\Images\\UI\\PAnel.bmp";
inline constexpr const char* kHudPanelAlpha = "Data\\Images\\UI\\Panel_a.bmp";

// The screen size in pixels, captured by Hud::Load.
extern int32_t HudWidth;
extern int32_t HudHeight;

struct Hud {
  int32_t loaded = 0;
  int32_t cameraMode = kChaseCameraMode;
  int32_t fieldOfView = kChaseCameraFieldOfView;
  t4kTexture* shadowTexture = nullptr;
  t4kTexture* addTexture = nullptr;
  t4kTexture* needleTexture = nullptr;
  t4kTexture* panelTexture = nullptr;
  t4kFont readoutFont{"SF Digital Readout", 20, kFontBold};
  t4kFont smallFont{"Zeroes", 10, kFontBold};  // loaded with the HUD, not drawn with
  // The four textures as loaded: given back at unloading only while their device lives.
  std::array<t4kHeldTexture, 4> heldTextures{};

  // Captures the screen size, loads the four pictures and the two fonts and sets the
  // chase camera's settings.
  void Load();
  // Draws the speedometer and the panel over the frame; nothing unless loaded.
  void Draw();
  // Releases the pictures and the fonts; nothing unless loaded.
  void Unload();
};

// The race's HUD.
extern Hud gHud;

// The race's debug line font ("Courier New", 12, bold), made and released by track loading.
extern t4kFont DebugFont;

// "%02d:%02d:%02d" of whole minutes (not wrapped into hours), seconds and hundredths.
std::string FormatRaceTime(float milliseconds);
// The speed readout of a truck speed (world units per second), as the dial shows it.
float SpeedReadout(float speed);
// The distance readout of an odometer (world units).
float DistanceReadout(float odometer);
// The needle's angle in tenths of a degree (0..3599) for a speed readout: 1250 (125.0°)
// at standstill, 0 at a readout of 80, sweeping clockwise on screen as it grows.
int NeedleAngleTenths(float readout);
// The needle quad's corners (x, y pairs, clockwise from the top-left of the texture) for
// a dial centre and a needle angle.
std::array<float, 8> NeedleCorners(float centreX, float centreY, int angleTenths);

// One block of the checkpoint bar.
struct CheckpointBlock {
  int x = 0;
  int width = 0;
  t4kColor colour = 0;
};
// Where the checkpoint bar lies on the panel.
inline constexpr int kCheckpointBarLeft = 20;
inline constexpr int kCheckpointBarTop = 122;
inline constexpr int kCheckpointBarSpan = 133;
inline constexpr int kCheckpointBlockHeight = 13;
// The blocks of the checkpoint bar.
struct CheckpointBar {
  int count = 0;
  std::array<CheckpointBlock, kMaxCheckpoints> blocks{};
};
// The bar for a checkpoint count and the passed flags: one block per checkpoint but
// entry 0 (the start/finish), green once passed, red until then; none for fewer than two.
CheckpointBar LayOutCheckpointBar(int checkpointCount, const std::array<int32_t, kMaxCheckpoints>& passed);
