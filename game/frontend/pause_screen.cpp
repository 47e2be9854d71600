/*
 * Sets up and draws the two pause buttons, leaving the frame loop to its caller. Run must come
 * before DrawButtons, which takes positions from the regions and images from buttons_ by the same
 * index. Hover comes from the inherited input state, so the caller has to update that before
 * drawing.
 */
#include "game/frontend/pause_screen.h"

#include "engine/core/random.h"
#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"

namespace {

constexpr std::array<const char*, PauseScreen::kButtonCount> kButtonImages = {kPauseResumeImage, kPauseQuitRaceImage};
constexpr std::array<int, PauseScreen::kButtonCount> kButtonCodes = {kPauseResumeCode, kPauseQuitRaceCode};

// One copy of a button image, kImageWidth × kButtonHeight.
void DrawButtonImage(float x, float y, t4kColor colour, const t4kTexture* texture) {
  DrawSprite(x, y, PauseScreen::kImageWidth, static_cast<float>(PauseScreen::kButtonHeight), colour, texture);
}

}  // namespace

PauseScreen::~PauseScreen() { ReleaseButtons(); }

int PauseScreen::Run() {
  // Clearing the regions and images first lets Run be called again without adding the buttons
  // twice.
  regionCount = 0;
  ReleaseButtons();
  for (int i = 0; i < kButtonCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    if (g_renderer != nullptr)
      buttons_[at].Hold(g_renderer->LoadTexture(kButtonImages[at], platform::PixelFormat::A8R8G8B8, kButtonImages[at], 1));
    AddRegion(kButtonCodes[at], 0, kButtonTops[at], kRegionWidth, kButtonHeight);
  }
  return 1;
}

void PauseScreen::DrawButtons() const {
  if (g_renderer == nullptr) return;
  SetTextureFiltering(false, -1);
  for (int i = 0; i < kButtonCount && i < regionCount; ++i) {
    const t4kTexture* texture = ButtonTexture(i);
    const float y = static_cast<float>(regions[static_cast<size_t>(i)].y);
    if (hoveredIndex == i) {
      g_renderer->SetBlendMode(BM_ADD);
      // The random offsets are drawn into variables because C++ leaves the evaluation order of
      // arguments open. The first copy shifts left and up, the second right and down, so with
      // offsets of 0 to 4 the left edge ranges from 140 to 148.
      const float r1 = static_cast<float>(RandomInt(kJitter));
      const float r2 = static_cast<float>(RandomInt(kJitter));
      DrawButtonImage(kImageLeft - r1, y - r2, kHoverGlow, texture);
      const float r3 = static_cast<float>(RandomInt(kJitter));
      const float r4 = static_cast<float>(RandomInt(kJitter));
      DrawButtonImage(kImageLeft + r3, y + r4, kHoverGlow, texture);
      DrawButtonImage(kImageLeft, y, kHoverFace, texture);
    } else {
      // Set for each button, since a hovered one before it leaves additive blending on.
      g_renderer->SetBlendMode(BM_ALPHA);
      DrawButtonImage(kImageLeft, y, kRestingColour, texture);
    }
  }
  SetTextureFiltering(true, -1);
}

void PauseScreen::ReleaseButtons() {
  for (t4kHeldTexture& button : buttons_) button.Release();
}
