#pragma once
// The options screen: nine rows of labels scaled from the screen's width, four of them
// choices whose values cycle through named levels on a click, then "Apply", "Reset to
// defaults" and "Exit". The values are kept for the whole run and shown here; nothing
// else in the game reads them yet, and they are not saved.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/render/font.h"
#include "game/frontend/screen_common.h"

// The option values, 0 at start.
struct OptionValues {
  int32_t textureQuality = 0;
  int32_t terrainQuality = 0;
  int32_t effectsQuality = 0;  // also shown as the nature density
};
extern OptionValues TheOptionValues;

// What a row is.
enum class OptionKind : int32_t {
  Nothing = 0,  // an empty row
  Choice = 1,   // a value that cycles from 0 to its maximum
  Apply = 3,    // leaves the screen with 0
  Exit = 5,     // leaves the screen with 257
};

// One row of the screen.
struct OptionItem {
  int32_t code;
  OptionKind kind;
  const char* label;
  int32_t* value;   // the value a choice shows and changes; null for the others
  int32_t maximum;  // a choice's highest value
};

inline constexpr int kOptionRowCount = 9;
// The codes of the rows, from the top.
inline constexpr int32_t kFirstOptionCode = 258;
// What the Apply and Reset rows leave with; what Exit and Escape leave with.
inline constexpr int32_t kOptionsApplied = 0;
inline constexpr int32_t kOptionsExit = 257;

// The nine rows, top to bottom.
const std::array<OptionItem, kOptionRowCount>& OptionItems();
// The name of a value: "Low", "Normal", "High", "Extreme", "No", "Yes"; "" beyond them.
const char* OptionValueName(int32_t value);

// The screen's scale factors: both taken from the screen's width (800 gives 1 and 1.3333).
struct OptionScale {
  float sx;
  float sy;
};
OptionScale OptionScaleFor(float screenWidth);
// A row's region on a screen of this width.
HitRegion OptionRowRegion(int row, float screenWidth);

// A click on a row: a choice steps its value (back to 0 past its maximum) and the screen
// stays (no code); Apply and Reset leave with 0, Exit with 257; an empty row does nothing.
std::optional<int32_t> ClickOption(const OptionItem& item);

class OptionsScreen : public MenuScreen {
public:
  // The labels' colour when not hovered.
  static constexpr t4kColor kLabelColour = 0xFFFFA000u;
  // A value's name starts this far right, before scaling.
  static constexpr float kValueLeft = 550.0f;

  OptionsScreen();

  // 0 (Apply or Reset), 257 (Exit or Escape) or kScreenQuitMessage.
  int Run() override;

private:
  void Draw();

  t4kFont labelFont_;
  t4kFont largeFont_;  // made with the screen, not drawn with
  MenuImage background_;
  OptionScale scale_{};
};
