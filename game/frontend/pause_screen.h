#pragma once
// The two-button screen of the in-race pause menu: "resume" and "quit race" across the
// middle of an 800 × 600 screen. Its Run only sets the buttons up; the pause menu runs the
// frames and calls DrawButtons in each.

#include <array>

#include "engine/core/color.h"
#include "engine/render/held_texture.h"
#include "game/frontend/menu_screen.h"

// The pause screen's result codes.
inline constexpr int kPauseResumeCode = 257;
inline constexpr int kPauseQuitRaceCode = 258;

// The button images, each its own alpha bitmap.
inline constexpr const char* kPauseResumeImage = "Data\\Menu\\GButton1.bmp";
inline constexpr const char* kPauseQuitRaceImage = "Data\\Menu\\GButton2.bmp";

class PauseScreen : public MenuScreen {
public:
  // Where the buttons are: full-width regions, the images drawn 512 × 64 from x = 144.
  static constexpr int kButtonCount = 2;
  static constexpr int kRegionWidth = 800;
  static constexpr int kButtonHeight = 64;
  static constexpr std::array<int, kButtonCount> kButtonTops = {260, 330};
  static constexpr float kImageLeft = 144.0f;
  static constexpr float kImageWidth = 512.0f;
  // Pixels of jitter of each hovered copy, per axis: 0 to kJitter − 1.
  static constexpr int kJitter = 5;
  static constexpr t4kColor kHoverGlow = 0xFFFFA800u;
  static constexpr t4kColor kHoverFace = 0xFFFF6400u;
  static constexpr t4kColor kRestingColour = 0x96323296u;

  // Gives the button images back.
  ~PauseScreen() override;

  // Loads the two button images and adds their regions (257 resume, 258 quit race). 1.
  int Run() override;

  // The buttons with point filtering: a hovered one glows additively, twice jittered by a
  // few pixels every frame and once in place; the others are drawn dimmed.
  void DrawButtons() const;

  // The button images; null before Run.
  const t4kTexture* ButtonTexture(int button) const { return buttons_[static_cast<size_t>(button)].Get(); }

private:
  // Gives the button images back; safe to call twice.
  void ReleaseButtons();

  std::array<t4kHeldTexture, kButtonCount> buttons_;
};
