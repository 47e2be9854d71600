#pragma once
// The high-score screen: the ten fastest finishing times of the settings record, fastest
// first, each with its driver's name; rows the table has not filled show dots.

#include <string>

#include "game/frontend/screen_common.h"

struct GameConfig;

class HighScoreScreen : public MenuScreen {
public:
  static constexpr int kRowCount = 10;
  static constexpr float kFirstRowTop = 65.0f;
  static constexpr float kRowSpacing = 35.0f;
  static constexpr float kNameLeft = 250.0f;
  static constexpr float kTimeLeft = 450.0f;
  // What an empty row shows in both columns.
  static constexpr const char* kEmptyRow = "........";
  // The continue button.
  static constexpr int kButtonLeft = 336;
  static constexpr int kButtonTop = 510;
  static constexpr int kRegionWidth = 128;
  static constexpr int kRegionHeight = 60;
  static constexpr float kButtonImageHeight = 64.0f;
  static constexpr int32_t kContinueCode = 257;

  // 257 (continue or Escape) or kScreenQuitMessage.
  int Run() override;

  // The name and time a row shows for a settings record: its entry's, or dots.
  struct RowText {
    std::string name;
    std::string time;
  };
  static RowText RowOf(const GameConfig& config, int row);

private:
  void Draw();

  MenuImage background_;
  MenuImage button_;
};
