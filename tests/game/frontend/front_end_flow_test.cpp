// The real game binary through its front end: headless at 800 × 600 on the fixed 33 ms
// clock, driven by clicks at the menus' coordinates. Races are driven by the autopilot.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/game/frontend/front_end_binary.h"

#ifdef QUELLOR_GAME_BINARY

namespace {

using namespace frontend_test;

constexpr const char* kQuitLine = "Game flow: quit\n";
constexpr const char* kRaceLine = "Staring RACE!\n";
constexpr const char* kFrontEndMusic = "CD: playing track 2\n";

// A race ends well inside this much game clock after it starts (about 20 s of driving on
// the reduced tracks, plus loading and the screens around it).
constexpr int kRaceAllowanceMs = 40000;

// From the main menu through truck slot truck and track slot track to the race, from ms.
Timeline& CustomRace(Timeline& timeline, int ms, int truck, int track) {
  return timeline.Click(ms, kCustomRaceButton)
      .Click(ms + 500, TruckSlot(truck))
      .Click(ms + 1000, kDoneButton)
      .Click(ms + 1500, TrackSlot(track))
      .Click(ms + 2000, kDoneButton);
}

struct MenuPath {
  const char* name;
  Timeline timeline;
};

TEST(FrontEnd, MenuPathsComeBackToTheMainMenuAndQuitWithStatusZero) {
  const MenuPath paths[] = {
      {"Escape on the main menu", Timeline().Key(500, kEscape)},
      {"the quit button", Timeline().Click(500, kQuitButton)},
      {"back on track selection",
       Timeline().Click(500, kCustomRaceButton).Click(1000, kDoneButton).Click(1500, kBackButton).Click(2000, kQuitButton)},
      {"back on truck selection", Timeline().Click(500, kCustomRaceButton).Click(1000, kBackButton).Click(1500, kQuitButton)},
      {"Escape on both selections",
       Timeline().Click(500, kCustomRaceButton).Key(1000, kEscape).Click(1500, kCustomRaceButton)
           .Click(2000, kDoneButton).Key(2500, kEscape).Click(3000, kQuitButton)},
      {"options, high scores and credits",
       Timeline().Click(500, kOptionsButton).Click(1000, OptionRow(8)).Click(1500, kHighScoresButton)
           .Click(2000, kContinueButton).Click(2500, kCreditsButton).Click(3000, kNowhere).Click(3500, kQuitButton)},
      {"Escape on options, high scores and credits",
       Timeline().Click(500, kOptionsButton).Key(1000, kEscape).Click(1500, kHighScoresButton).Key(2000, kEscape)
           .Click(2500, kCreditsButton).Key(3000, kEscape).Click(3500, kQuitButton)},
  };
  for (const MenuPath& path : paths) {
    const FrontEndBinary game;
    const FrontEndRun run = game.Run(path.timeline);
    EXPECT_EQ(run.exitStatus, 0) << path.name << "\n" << run.err;
    EXPECT_EQ(CountOf(run.log, kQuitLine), 1) << path.name;
    EXPECT_EQ(CountOf(run.log, kRaceLine), 0) << path.name;
  }
}

TEST(FrontEnd, TheQuitMessageOnAScreenEndsTheProgram) {
  const FrontEndBinary game;
  const FrontEndRun run = game.Run(Timeline().Click(500, kOptionsButton).Quit(1000).Key(3000, kEscape));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(CountOf(run.log, kQuitLine), 1);
}

// The options rows at 800 × 600: row 0 spans y = 160 to 193 (its far edge included). A
// hovered row's label turns green; the cursor is kept right of the labels.
TEST(FrontEnd, OptionRowsStartAt160AndAre33PixelsTall) {
  const int probes[] = {159, 160, 193, 194};
  Timeline timeline;
  timeline.Click(500, kOptionsButton);
  for (int i = 0; i < 4; ++i) timeline.Move(1000 + 500 * i, {760, probes[i]}).Screenshot(1200 + 500 * i);
  timeline.Key(3500, kEscape).Click(4000, kQuitButton);
  const FrontEndBinary game;
  const FrontEndRun run = game.Run(timeline);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_EQ(run.shots.size(), 4u);
  const auto green = [](uint32_t rgb) { return (rgb >> 8 & 0xFF) > 200 && (rgb >> 16) < 90 && (rgb & 0xFF) < 90; };
  const bool hovered[] = {false, true, true, false};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(run.shots[i].Valid());
    // The first label, "Textures quality", drawn from x = 270 just above the row's top.
    const int greenPixels = run.shots[i].Count(270, 150, 540, 195, green);
    if (hovered[i])
      EXPECT_GT(greenPixels, 100) << "y " << probes[i];
    else
      EXPECT_EQ(greenPixels, 0) << "y " << probes[i];
  }
}

TEST(FrontEnd, ChoiceValuesCycleOnEveryClick) {
  Timeline timeline;
  timeline.Click(500, kOptionsButton).Move(900, kNowhere).Screenshot(1000);
  timeline.Click(1500, OptionRow(0)).Move(1900, kNowhere).Screenshot(2000);  // Textures quality: Normal
  timeline.Click(2500, OptionRow(0)).Move(2900, kNowhere).Screenshot(3000);  // back to Low
  timeline.Click(3500, OptionRow(2)).Move(3900, kNowhere).Screenshot(4000);  // Effects quality: Normal
  timeline.Click(4500, OptionRow(8)).Click(5000, kQuitButton);
  const FrontEndBinary game;
  const FrontEndRun run = game.Run(timeline);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_EQ(run.shots.size(), 4u);
  for (const Shot& shot : run.shots) ASSERT_TRUE(shot.Valid());
  // The value names start at x = 550, two pixels above each row's top.
  const auto valueOfRow = [](int row) {
    const int top = (120 + 30 * row) * 4 / 3 - 8;
    return std::array<int, 4>{545, top, 790, top + 36};
  };
  const auto same = [&](const Shot& a, const Shot& b, int row) {
    const std::array<int, 4> box = valueOfRow(row);
    return a.SameIn(b, box[0], box[1], box[2], box[3]);
  };
  const Shot& start = run.shots[0];
  EXPECT_FALSE(same(start, run.shots[1], 0)) << "the first click shows another value";
  EXPECT_TRUE(same(start, run.shots[2], 0)) << "the second click shows the first value again";
  // "Effects  quality" and "Nature   density" show one value: a click on the first changes both.
  EXPECT_FALSE(same(run.shots[2], run.shots[3], 2));
  EXPECT_FALSE(same(run.shots[2], run.shots[3], 3)) << "the nature density shows the effects quality";
  EXPECT_TRUE(same(run.shots[2], run.shots[3], 0));
}

TEST(FrontEnd, TheHighScoreScreenShowsTheStoredTimesAndDotsForTheRest) {
  const FrontEndBinary game;
  const Timeline timeline =
      Timeline().Click(500, kHighScoresButton).Move(900, kNowhere).Screenshot(1000).Click(1500, kContinueButton).Click(2000, kQuitButton);
  const FrontEndRun empty = game.Run(timeline);
  ASSERT_EQ(empty.exitStatus, 0) << empty.err;
  GameConfig config;
  config.version = GameConfig::kVersion;
  config.highScoreCount = 3;
  const int32_t times[] = {61230, 75000, 99990};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(config.highScores[i].name, sizeof config.highScores[i].name, "Driver1");
    config.highScores[i].timeMs = times[i];
  }
  game.StoreConfig(config);
  const FrontEndRun three = game.Run(timeline);
  ASSERT_EQ(three.exitStatus, 0) << three.err;
  ASSERT_EQ(empty.shots.size(), 1u);
  ASSERT_EQ(three.shots.size(), 1u);
  ASSERT_TRUE(empty.shots[0].Valid() && three.shots[0].Valid());
  for (int row = 0; row < 10; ++row) {
    const int top = 65 + 35 * row;
    const bool filled = row < 3;
    EXPECT_EQ(empty.shots[0].SameIn(three.shots[0], 240, top, 600, top + 34), !filled) << "row " << row;
  }
  EXPECT_EQ(game.StoredConfig().highScoreCount, 3);
}

TEST(FrontEnd, WholeRaceCustomRaceEntersTheTimeAndReturnsToTheMainMenu) {
  const FrontEndBinary game;
  Timeline timeline;
  // The empty table first, then truck slot 3 on track slot 4, then the table again.
  timeline.Click(500, kHighScoresButton).Move(900, kNowhere).Screenshot(1000).Click(1500, kContinueButton);
  CustomRace(timeline, 2500, 3, 4);
  const int back = 5000 + kRaceAllowanceMs;
  timeline.Click(back, kHighScoresButton).Move(back + 400, kNowhere).Screenshot(back + 500).Click(back + 1000, kContinueButton);
  timeline.Click(back + 2000, kQuitButton);
  const FrontEndRun run = game.Run(timeline, {"--autopilot"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string race = std::string(kRaceLine) + "Track:  002\nCar:   " + FrontEndBinary::TruckFolder(3) + "\n";
  EXPECT_EQ(CountOf(run.log, race), 1) << run.log;
  EXPECT_EQ(CountOf(run.log, kRaceLine), 1);
  EXPECT_EQ(CountOf(run.log, "Race finished: "), 1);
  EXPECT_EQ(CountOf(run.log, kQuitLine), 1);
  const GameConfig config = game.StoredConfig();
  ASSERT_EQ(config.highScoreCount, 1);
  EXPECT_STREQ(config.highScores[0].name, "Driver1");
  // The entry's row changed; the others still show dots.
  ASSERT_EQ(run.shots.size(), 2u);
  ASSERT_TRUE(run.shots[0].Valid() && run.shots[1].Valid());
  EXPECT_FALSE(run.shots[0].SameIn(run.shots[1], 240, 65, 600, 99));
  EXPECT_TRUE(run.shots[0].SameIn(run.shots[1], 240, 100, 600, 415));
  // The front end's music started once, before the first menu, and not again after the race.
  EXPECT_EQ(CountOf(run.log, kFrontEndMusic), 1);
  EXPECT_LT(run.log.find(kFrontEndMusic), run.log.find(kRaceLine));
  EXPECT_EQ(CountOf(run.log, "track 2\n"), 1);
}

TEST(FrontEnd, WholeRaceRandomRaceThenASecondRaceInTheSameRun) {
  const FrontEndBinary game;
  Timeline timeline;
  timeline.Click(500, kRandomRaceButton);
  CustomRace(timeline, 1500 + kRaceAllowanceMs, 1, 1);
  timeline.Quit(1500 + kRaceAllowanceMs + 5000);  // during the second race
  const FrontEndRun run = game.Run(timeline, {"--autopilot"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(CountOf(run.log, kRaceLine), 2) << run.log;
  const std::string second = std::string(kRaceLine) + "Track:  001\nCar:   " + FrontEndBinary::TruckFolder(1) + "\n";
  EXPECT_EQ(CountOf(run.log, second), 1);
  EXPECT_EQ(CountOf(run.log, "Race finished: "), 1);
  EXPECT_EQ(CountOf(run.log, kQuitLine), 1);
  EXPECT_EQ(game.StoredConfig().highScoreCount, 1);
  EXPECT_EQ(CountOf(run.log, kFrontEndMusic), 1);
}

TEST(FrontEnd, QuittingARaceFromItsPauseMenuComesBackToTheMainMenu) {
  const FrontEndBinary game;
  Timeline timeline;
  CustomRace(timeline, 500, 2, 1);
  timeline.Key(8000, kEscape).Click(9000, kPauseQuitRaceButton);
  timeline.ClickEverySecond(11000, 20000, kQuitButton);
  const FrontEndRun run = game.Run(timeline, {"--autopilot"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(CountOf(run.log, kRaceLine), 1);
  EXPECT_EQ(CountOf(run.log, "race ended\n"), 1) << run.log;
  EXPECT_EQ(CountOf(run.log, "Race finished: "), 0);
  EXPECT_EQ(CountOf(run.log, kQuitLine), 1);
  EXPECT_EQ(game.StoredConfig().highScoreCount, 0);
}

}  // namespace

#endif
