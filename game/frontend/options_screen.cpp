/*
 * Shows the option rows and lets clicks step the values held in TheOptionValues. Run lays out one
 * region per row, scaled from the screen width, and loops until ClickOption, Escape or a quit
 * supplies a code. Each row's position in OptionItems also gives its region index and its code, so
 * the three orders must agree. Choices change the shared values at once through the pointers in
 * the table, so they outlast the screen object.
 */
#include "game/frontend/options_screen.h"

#include <cmath>

#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "game/game_flow.h"

OptionValues TheOptionValues;

namespace {

constexpr float kWidthToSx = 0.00125f;      // 1 / 800
constexpr float kWidthToSy = 0.0016666667f;  // 1 / 600, taken from the width as well
constexpr float kRowsLeft = 270.0f;
constexpr float kFirstRowTop = 120.0f;
constexpr float kRowSpacing = 30.0f;
constexpr float kRowHeight = 25.0f;
constexpr float kTextRaise = 2.0f;  // text is drawn this far above its row's top

constexpr const char* kValueNames[] = {"Low", "Normal", "High", "Extreme", "No", "Yes"};

}  // namespace

const std::array<OptionItem, kOptionRowCount>& OptionItems() {
  // The table holds addresses, not copies, so Draw shows a new level on the next frame. The
  // effects and nature rows point at the same value: a click on either moves both. A row's code
  // must equal kFirstOptionCode plus its index, because Run finds the row by that subtraction.
  static const std::array<OptionItem, kOptionRowCount> items = {{
      {258, OptionKind::Choice, "Textures quality", &TheOptionValues.textureQuality, 1},
      {259, OptionKind::Choice, "Terrain  quality", &TheOptionValues.terrainQuality, 1},
      {260, OptionKind::Choice, "Effects  quality", &TheOptionValues.effectsQuality, 2},
      {261, OptionKind::Choice, "Nature   density", &TheOptionValues.effectsQuality, 2},
      {262, OptionKind::Nothing, "", nullptr, 0},
      {263, OptionKind::Nothing, "", nullptr, 0},
      {264, OptionKind::Apply, "Apply", nullptr, 0},
      {265, OptionKind::Apply, "Reset to defaults", nullptr, 0},
      {266, OptionKind::Exit, "Exit", nullptr, 0},
  }};
  return items;
}

const char* OptionValueName(int32_t value) {
  constexpr int32_t count = static_cast<int32_t>(std::size(kValueNames));
  // The range test comes before the lookup, so a negative value or one past the last name gives an
  // empty text instead of reading outside the array.
  return value >= 0 && value < count ? kValueNames[value] : "";
}

OptionScale OptionScaleFor(float screenWidth) { return {screenWidth * kWidthToSx, screenWidth * kWidthToSy}; }

// Truncates each scaled figure to whole pixels. At width 1024 the scales are 1.28 and about
// 1.7067, so row 0 gets x 345 (from 345.6), y 204 (from 204.8) and height 42 (from 42.67). The
// width is the whole screen's, so the region reaches the right edge from any x.
HitRegion OptionRowRegion(int row, float screenWidth) {
  const OptionScale scale = OptionScaleFor(screenWidth);
  HitRegion region;
  region.x = static_cast<int32_t>(std::trunc(scale.sx * kRowsLeft));
  region.y = static_cast<int32_t>(std::trunc((kFirstRowTop + kRowSpacing * static_cast<float>(row)) * scale.sy));
  region.width = static_cast<int32_t>(std::trunc(screenWidth));
  region.height = static_cast<int32_t>(std::trunc(scale.sy * kRowHeight));
  region.code = kFirstOptionCode + row;
  region.enabled = 1;
  return region;
}

std::optional<int32_t> ClickOption(const OptionItem& item) {
  switch (item.kind) {
    case OptionKind::Choice:
      if (item.value != nullptr && item.maximum != 0) {
        // Steps first and wraps afterwards: with a maximum of 2 the value goes 0, 1, 2, then 3 is
        // turned back into 0.
        ++*item.value;
        if (*item.value > item.maximum) *item.value = 0;
      }
      return std::nullopt;
    case OptionKind::Apply: return kOptionsApplied;
    case OptionKind::Exit: return kOptionsExit;
    case OptionKind::Nothing: return std::nullopt;
  }
  return std::nullopt;
}

OptionsScreen::OptionsScreen() : labelFont_("Impact", 24, 0), largeFont_("Impact", 48, kFontBold) {}

int OptionsScreen::Run() {
  labelFont_.Create();
  largeFont_.Create();
  background_.Load("Data\\Menu\\Options\\Back_o.bmp");
  const float screenWidth = g_renderer != nullptr ? g_renderer->screenWidth : 800.0f;
  scale_ = OptionScaleFor(screenWidth);
  for (int row = 0; row < kOptionRowCount; ++row) {
    const HitRegion region = OptionRowRegion(row, screenWidth);
    AddRegion(region.code, region.x, region.y, region.width, region.height);
  }
  // Stays empty while the screen should remain open. A click on a choice or an empty row assigns
  // no value, so the loop goes on; the final dereference is valid because only a value ends the
  // loop.
  std::optional<int32_t> code;
  while (!code) {
    switch (StepScreenFrame(*this, [this] { Draw(); })) {
      case MenuEvent::Quit: code = kScreenQuitMessage; break;
      case MenuEvent::Escape: code = kOptionsExit; break;
      case MenuEvent::Click: {
        const int row = clickedCode - kFirstOptionCode;
        if (row >= 0 && row < kOptionRowCount) code = ClickOption(OptionItems()[static_cast<size_t>(row)]);
        break;
      }
      case MenuEvent::None: break;
    }
  }
  labelFont_.Release();
  largeFont_.Release();
  background_.Release();
  return *code;
}

void OptionsScreen::Draw() {
  BeginMenuDraw();
  DrawMenuBackground(background_, BM_ALPHA);
  const std::array<OptionItem, kOptionRowCount>& items = OptionItems();
  for (int row = 0; row < kOptionRowCount && row < regionCount; ++row) {
    const OptionItem& item = items[static_cast<size_t>(row)];
    const HitRegion& region = regions[static_cast<size_t>(row)];
    const t4kColor colour = hoveredIndex == row ? kMenuHoverColour : kLabelColour;
    const float y = static_cast<float>(region.y) - kTextRaise;
    DrawShadowedText(labelFont_, static_cast<float>(region.x), y, colour, item.label);
    if (item.kind == OptionKind::Choice && item.value != nullptr)
      DrawShadowedText(labelFont_, scale_.sx * kValueLeft, y, colour, OptionValueName(*item.value));
  }
  // DrawMenuBackground left filtering off, so it is turned on again before the cursor is drawn and
  // the frame ends.
  SetTextureFiltering(true, -1);
  EndMenuFrame();
}
