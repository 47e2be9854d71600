#pragma once
// The main menu: six buttons down the middle of the screen (custom race, random race,
// options, high scores, credits, quit) over the menu's background, with an additive
// highlight bar behind the button under the cursor.

#include <array>

#include "game/frontend/screen_common.h"

class MainMenuScreen : public MenuScreen {
public:
  static constexpr int kButtonCount = 6;
  // The buttons' regions: codes 257 to 262 from the top, 256 × 60 every 64 pixels.
  static constexpr int kFirstCode = 257;
  static constexpr int kButtonLeft = 272;
  static constexpr int kFirstButtonTop = 200;
  static constexpr int kButtonSpacing = 64;
  static constexpr int kRegionWidth = 256;
  static constexpr int kRegionHeight = 60;
  // The button images are drawn 256 × 64; the bar 800 × 64, 10 pixels below the button's top.
  static constexpr float kButtonImageHeight = 64.0f;
  static constexpr float kBarWidth = 800.0f;
  static constexpr float kBarDrop = 10.0f;
  static constexpr t4kColor kBarColour = 0xFF373737u;

  // The code of the button clicked (Escape quits: 262), or kScreenQuitMessage.
  int Run() override;

private:
  void LoadImages();
  void ReleaseImages();
  void Draw();

  MenuImage background_;
  MenuImage bar_;
  std::array<MenuImage, kButtonCount> buttons_;
};
