/*
 * Lists the settings record's times in rows until the player continues or quits. Run loads the
 * images, steps frames through Draw until an event sets a code, then releases them. Draw asks
 * RowOf for the text anew each frame and shows entries in stored order, since nothing here sorts.
 */
#include "game/frontend/high_score_screen.h"

#include <cstring>

#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "game/config.h"
#include "game/game_flow.h"
#include "game/race/hud.h"

HighScoreScreen::RowText HighScoreScreen::RowOf(const GameConfig& config, int row) {
  // The table size is tested besides the stored count, so a count of 12 still cannot make row 10
  // read past the ten entries.
  if (row < 0 || row >= config.highScoreCount || row >= GameConfig::kMaxHighScores) return {kEmptyRow, kEmptyRow};
  const HighScoreEntry& entry = config.highScores[row];
  // The length is capped at the 16-byte field, so a name without a terminator cannot run on into
  // timeMs.
  const std::string name(entry.name, strnlen(entry.name, sizeof entry.name));
  return {name, FormatRaceTime(static_cast<float>(entry.timeMs))};
}

int HighScoreScreen::Run() {
  background_.Load("Data\\Menu\\HighScores\\Back.bmp");
  button_.Load("Data\\Menu\\HighScores\\cont.bmp", "Data\\Menu\\HighScores\\cont_a.bmp");
  AddRegion(kContinueCode, kButtonLeft, kButtonTop, kRegionWidth, kRegionHeight);
  PlaceMenuCursor(kButtonLeft, kButtonTop);
  int32_t code = kNoRegionCode;
  while (code == kNoRegionCode) {
    switch (StepScreenFrame(*this, [this] { Draw(); })) {
      case MenuEvent::Quit: code = kScreenQuitMessage; break;
      case MenuEvent::Escape: code = kContinueCode; break;
      case MenuEvent::Click: code = kContinueCode; break;
      case MenuEvent::None: break;
    }
  }
  background_.Release();
  button_.Release();
  return code;
}

void HighScoreScreen::Draw() {
  BeginMenuDraw();
  DrawMenuBackground(background_, BM_ALPHA);
  const t4kColor buttonColour = hoveredCode == kContinueCode ? kMenuHoverColour : kMenuIdleColour;
  DrawAtRegion(regions[0], static_cast<float>(kRegionWidth), kButtonImageHeight, buttonColour, button_);
  const t4kFont& font = MenuTitleFont();
  for (int row = 0; row < kRowCount; ++row) {
    // Row 0 sits at 65 and row 9 at 65 + 9 * 35 = 380, above the button's top at 510.
    const float y = kFirstRowTop + kRowSpacing * static_cast<float>(row);
    const RowText text = RowOf(TheGameConfig, row);
    DrawShadowedText(font, kNameLeft, y, kMenuIdleColour, text.name.c_str());
    DrawShadowedText(font, kTimeLeft, y, kMenuIdleColour, text.time.c_str());
  }
  SetTextureFiltering(true, -1);
  EndMenuFrame();
}
