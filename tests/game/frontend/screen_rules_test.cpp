// The screens' own rules without a window: the options rows' placement at two screen
// widths, the choices cycling and the buttons' codes, and what each high-score row shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/config.h"
#include "game/frontend/high_score_screen.h"
#include "game/frontend/options_screen.h"

namespace {

// Calls the row functions of the options and high-score screens directly and compares their
// results with fixed values. The options tests read the shared item table, whose value pointers
// lead into the global TheOptionValues, so the test that clicks resets that global before and
// after. The high-score tests fill a local GameConfig and read it back through RowOf, which leaves
// no shared state behind.
TEST(OptionsLayout, RowsAreScaledFromTheScreenWidth) {
  struct Case {
    float width;
    int row;
    HitRegion expected;
  };
  // Fractions are dropped, not rounded: at width 1024 the horizontal scale is 1.28, so the left
  // edge 270 becomes 345.6 and is expected as 345, and the top 160 becomes 204.8 and is expected
  // as 204. The code is 258 plus the row, so row 8 has 266.
  const Case cases[] = {
      {800.0f, 0, {kHitRectangle, 270, 160, 800, 33, 258, 1}},
      {800.0f, 1, {kHitRectangle, 270, 200, 800, 33, 259, 1}},
      {800.0f, 8, {kHitRectangle, 270, 480, 800, 33, 266, 1}},
      {1024.0f, 0, {kHitRectangle, 345, 204, 1024, 42, 258, 1}},
      {1024.0f, 8, {kHitRectangle, 345, 614, 1024, 42, 266, 1}},
  };
  for (const Case& c : cases) {
    const HitRegion region = OptionRowRegion(c.row, c.width);
    EXPECT_EQ(region.x, c.expected.x) << c.width << " row " << c.row;
    EXPECT_EQ(region.y, c.expected.y) << c.width << " row " << c.row;
    EXPECT_EQ(region.width, c.expected.width) << c.width << " row " << c.row;
    EXPECT_EQ(region.height, c.expected.height) << c.width << " row " << c.row;
    EXPECT_EQ(region.code, c.expected.code) << c.width << " row " << c.row;
  }
  EXPECT_FLOAT_EQ(OptionScaleFor(800.0f).sx, 1.0f);
  EXPECT_NEAR(OptionScaleFor(800.0f).sy, 1.3333f, 1e-4f);
  EXPECT_NEAR(OptionScaleFor(1024.0f).sx, 1.28f, 1e-5f);
  EXPECT_NEAR(OptionScaleFor(1024.0f).sy, 1.7067f, 1e-4f);
}

TEST(OptionsItems, LabelsAndValueNamesAreTheScreensOwn) {
  // The loop below indexes this array up to kOptionRowCount, so it needs an entry for each row.
  // The double blanks count, as the comparison is exact, and the two unlabelled rows still take
  // codes 262 and 263.
  const char* labels[] = {"Textures quality", "Terrain  quality", "Effects  quality", "Nature   density", "", "",
                          "Apply", "Reset to defaults", "Exit"};
  for (int i = 0; i < kOptionRowCount; ++i) {
    EXPECT_STREQ(OptionItems()[static_cast<size_t>(i)].label, labels[i]);
    EXPECT_EQ(OptionItems()[static_cast<size_t>(i)].code, 258 + i);
  }
  const char* names[] = {"Low", "Normal", "High", "Extreme", "No", "Yes"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(OptionValueName(i), names[i]);
  // An index outside 0 to 5 must give an empty string and not a null pointer, which EXPECT_STREQ
  // would report as different.
  EXPECT_STREQ(OptionValueName(-1), "");
  EXPECT_STREQ(OptionValueName(6), "");
}

TEST(OptionsItems, ChoicesCycleAndButtonsLeave) {
  TheOptionValues = OptionValues{};
  const auto& items = OptionItems();
  const OptionItem& textures = items[0];
  const OptionItem& effects = items[2];
  const OptionItem& nature = items[3];
  // Textures quality: Normal, then Low again.
  EXPECT_FALSE(ClickOption(textures));
  EXPECT_STREQ(OptionValueName(*textures.value), "Normal");
  EXPECT_FALSE(ClickOption(textures));
  EXPECT_STREQ(OptionValueName(*textures.value), "Low");
  // Effects quality runs to High; the nature density shows and steps the same value.
  EXPECT_FALSE(ClickOption(effects));
  EXPECT_STREQ(OptionValueName(*nature.value), "Normal");
  EXPECT_FALSE(ClickOption(nature));
  // The effects click took the shared value from 0 to 1 and the nature click from 1 to 2; one more
  // effects click wraps it to 0.
  EXPECT_EQ(TheOptionValues.effectsQuality, 2);
  EXPECT_FALSE(ClickOption(effects));
  EXPECT_EQ(TheOptionValues.effectsQuality, 0);
  EXPECT_EQ(TheOptionValues.terrainQuality, 0);
  // The buttons leave without changing a value; the empty rows do nothing.
  TheOptionValues.textureQuality = 1;
  // An engaged optional holding 0 is a code to leave with, while an empty one means stay on the
  // screen, so the value is compared and not just tested for presence.
  EXPECT_EQ(ClickOption(items[6]), std::optional<int32_t>(0));
  EXPECT_EQ(ClickOption(items[7]), std::optional<int32_t>(0));
  EXPECT_EQ(ClickOption(items[8]), std::optional<int32_t>(257));
  EXPECT_FALSE(ClickOption(items[4]));
  EXPECT_FALSE(ClickOption(items[5]));
  EXPECT_EQ(TheOptionValues.textureQuality, 1);
  TheOptionValues = OptionValues{};
}

TEST(HighScoreRows, StoredEntriesThenDots) {
  GameConfig config;
  config.highScoreCount = 3;
  // Times are milliseconds shown as minutes, seconds and hundredths: 61230 is 1 min 1 s 230 ms,
  // hence "01:01:23".
  const int32_t times[] = {61230, 75000, 3599990};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(config.highScores[i].name, sizeof config.highScores[i].name, "Driver%d", i + 1);
    config.highScores[i].timeMs = times[i];
  }
  EXPECT_EQ(HighScoreScreen::RowOf(config, 0).name, "Driver1");
  EXPECT_EQ(HighScoreScreen::RowOf(config, 0).time, "01:01:23");
  EXPECT_EQ(HighScoreScreen::RowOf(config, 2).time, "59:59:99");
  for (int row = 3; row < HighScoreScreen::kRowCount; ++row) {
    EXPECT_EQ(HighScoreScreen::RowOf(config, row).name, "........");
    EXPECT_EQ(HighScoreScreen::RowOf(config, row).time, "........");
  }
}

TEST(HighScoreRows, AnEmptyOrDamagedTableStaysInsideIt) {
  GameConfig config;
  for (int row = 0; row < HighScoreScreen::kRowCount; ++row)
    EXPECT_EQ(HighScoreScreen::RowOf(config, row).name, "........");
  // A count beyond the table and a name that fills its field without an end.
  config.highScoreCount = 50;
  // Fills the whole field, so no terminator is left and the reader has to stop at the field's
  // size, 16 characters.
  std::memset(config.highScores[9].name, 'N', sizeof config.highScores[9].name);
  EXPECT_EQ(HighScoreScreen::RowOf(config, 9).name, std::string(16, 'N'));
  // Row 10 is below the stored count of 50 but past the table, so it must show dots.
  EXPECT_EQ(HighScoreScreen::RowOf(config, 10).name, "........");
  // A negative count must act like an empty table.
  config.highScoreCount = -4;
  EXPECT_EQ(HighScoreScreen::RowOf(config, 0).name, "........");
}

}  // namespace
