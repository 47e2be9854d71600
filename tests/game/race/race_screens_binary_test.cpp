// The race's own screens through the real game binary on the generated reduced data set,
// headless with replayed input: the countdown's two seconds of clock at any step, the pause
// menu (Escape resumes, its buttons resume or end the race, F12 held writes a screenshot
// a frame), the help page on F1 closed by Space or Escape, and the five-second win screen
// whose seconds never reach the entered time; with screenshots of each checked for what
// they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "game/config.h"
#include "tests/game/race/race_binary.h"

#ifdef QUELLOR_GAME_BINARY

namespace {

using race_test::GameRun;
using race_test::NumberAfter;
using race_test::RaceBinary;

// A 24-bit screenshot read back: its pixels as sums of red, green and blue.
class Shot {
public:
  explicit Shot(std::string bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() < kHeader || bytes_.substr(0, 2) != "BM") return;
    width_ = Field(18);
    height_ = Field(22);
    if (bytes_.size() < kHeader + static_cast<size_t>(RowBytes()) * static_cast<size_t>(height_)) width_ = height_ = 0;
  }

  bool Valid() const { return width_ > 0 && height_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // One channel (0 blue, 1 green, 2 red) of the pixel (x, y), y from the top.
  int Channel(int x, int y, int channel) const {
    const size_t row = static_cast<size_t>(height_ - 1 - y);
    return static_cast<uint8_t>(
        bytes_[kHeader + row * static_cast<size_t>(RowBytes()) + static_cast<size_t>(x) * 3 + static_cast<size_t>(channel)]);
  }

  // The mean of a channel over a rectangle; channel -1 is the mean of all three.
  double Mean(int left, int top, int right, int bottom, int channel) const {
    double sum = 0.0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        sum += channel < 0 ? (Channel(x, y, 0) + Channel(x, y, 1) + Channel(x, y, 2)) / 3.0 : Channel(x, y, channel);
    return sum / (static_cast<double>(right - left) * static_cast<double>(bottom - top));
  }
  double Mean(int channel = -1) const { return Mean(0, 0, width_, height_, channel); }

  // The brightest channel value over a rectangle.
  int Brightest(int left, int top, int right, int bottom) const {
    int most = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        for (int channel = 0; channel < 3; ++channel) most = std::max(most, Channel(x, y, channel));
    return most;
  }

  // True when the picture has content: far from one flat colour.
  bool HasContent() const {
    const double mean = Mean();
    double spread = 0.0;
    for (int y = 0; y < height_; y += 2)
      for (int x = 0; x < width_; x += 2) {
        const double grey = (Channel(x, y, 0) + Channel(x, y, 1) + Channel(x, y, 2)) / 3.0;
        spread += (grey - mean) * (grey - mean);
      }
    return spread / (width_ / 2.0 * height_ / 2.0) > 25.0;  // a standard deviation above 5
  }

  bool operator==(const Shot& other) const { return bytes_ == other.bytes_; }

private:
  static constexpr size_t kHeader = 54;
  int32_t Field(size_t at) const {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[at + i])) << (8 * i);
    return static_cast<int32_t>(value);
  }
  int RowBytes() const { return (width_ * 3 + 3) / 4 * 4; }

  std::string bytes_;
  int width_ = 0;
  int height_ = 0;
};

class RaceScreens : public RaceBinary {
protected:
  Shot ReadShot(int number) const {
    char name[16];
    std::snprintf(name, sizeof name, "Screen%02d.BMP", number);
    Shot shot(work_.ReadFile(name));
    EXPECT_TRUE(shot.Valid()) << name;
    return shot;
  }
  bool ShotExists(int number) const {
    char name[16];
    std::snprintf(name, sizeof name, "Screen%02d.BMP", number);
    return std::filesystem::exists(work_.Path() / name);
  }
};

// A key pressed and let go one 33 ms frame later, as a script line pair.
std::string Tap(long atMs, int key) {
  return std::to_string(atMs) + " keydown " + std::to_string(key) + "\n" + std::to_string(atMs + 33) + " keyup " +
         std::to_string(key) + "\n";
}

// The cursor moved to (x, y) and the left button clicked there.
std::string ClickAt(long atMs, int x, int y) {
  return std::to_string(atMs) + " mousemove " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(atMs + 100) + " mousedown left\n" + std::to_string(atMs + 133) + " mouseup left\n";
}

constexpr int kEscape = 1;
constexpr int kSpace = 57;
constexpr int kF1 = 59;
constexpr int kF12 = 88;
// Points on the pause menu's two buttons (regions at y 260 and 330, 64 high).
constexpr int kButtonX = 400;
constexpr int kResumeY = 290;
constexpr int kQuitRaceY = 360;

struct CountdownCase {
  int stepMs;
  long frames;  // whole steps to reach two seconds
};

class CountdownSteps : public RaceScreens, public testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownSteps, TheCountdownTakesTwoSecondsOfClockAtAnyStep) {
  const CountdownCase c = GetParam();
  // Standing at the start until a quit well after the countdown.
  const long quitAt = 30L * c.stepMs + 3000;
  const GameRun run =
      RunWithStep(c.stepMs, {"--race", "0", "Bison", "--script", Script(std::to_string(quitAt) + " quit\n")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(NumberAfter(run.log, "Countdown: "), c.frames) << run.log;
  EXPECT_EQ(run.log.find("Race finished"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Steps, CountdownSteps,
                         testing::Values(CountdownCase{33, 61}, CountdownCase{500, 4}, CountdownCase{700, 3},
                                         CountdownCase{3000, 1}),
                         [](const testing::TestParamInfo<CountdownCase>& info) {
                           return "step_" + std::to_string(info.param.stepMs);
                         });

TEST_F(RaceScreens, WholeRaceEscapePausesASecondEscapeResumesAndThePauseCountsInTheTime) {
  const GameRun run = Run({"--race", "0", "--autopilot", "--script", Script(Tap(3000, kEscape) + Tap(3500, kEscape))});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const long paused = NumberAfter(run.log, "Pause menu: ");
  EXPECT_NE(run.log.find(" frames, resumed\n"), std::string::npos) << run.log;
  // From the race frame that saw the first Escape to the first pause frame at 3500 ms.
  EXPECT_GE(paused, 500 / 33 + 1);
  EXPECT_LE(paused, 500 / 33 + 2);
  const long raced = NumberAfter(run.log, "Race over after ");
  const long finished = NumberAfter(run.log, "Race finished: ");
  ASSERT_GT(raced, 300) << run.log;
  // The race clock ran on through the pause: every race and pause frame is one step.
  EXPECT_EQ(finished, (raced + paused) * 33) << run.log;
  const GameConfig config = StoredConfig();
  ASSERT_EQ(config.highScoreCount, 1);
  EXPECT_EQ(config.highScores[0].timeMs, finished);
}

TEST_F(RaceScreens, WholeRaceTheWinScreenShowsFiveSecondsAfterTheFinishAndItsSecondsAreNotEntered) {
  // Screenshots early and late in the countdown and in the race, then one every half second
  // from 12 s on, through the finish and the win screen: each press writes one, so the
  // number of a screenshot says when it was taken.
  constexpr long kSeriesStart = 12000;
  constexpr long kSeriesStep = 500;
  constexpr int kSeriesLength = 49;
  constexpr int kFirstOfSeries = 3;
  std::string script = Tap(400, kF12) + Tap(1990, kF12) + Tap(3100, kF12);
  for (int i = 0; i < kSeriesLength; ++i) script += Tap(kSeriesStart + i * kSeriesStep, kF12);
  const GameRun run = Run({"--race", "0", "--autopilot", "--script", Script(script)});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string& log = run.log;
  const long countdownFrames = NumberAfter(log, "Countdown: ");
  const long countdownStart = NumberAfter(log.substr(0, log.find('\n', log.find("Countdown: "))), "frames from ");
  const long winStart = NumberAfter(log, "frames from ");  // the last such line: the win screen's
  const long raced = NumberAfter(log, "Race over after ");
  const long finished = NumberAfter(log, "Race finished: ");
  ASSERT_EQ(countdownFrames, 61) << log;
  ASSERT_GT(raced, 300) << log;
  EXPECT_EQ(NumberAfter(log, "Win screen: "), 152);  // 5000 ms in whole 33 ms steps
  // The time is the race's own frames; the win screen starts at the finish.
  EXPECT_EQ(finished, raced * 33);
  EXPECT_EQ(winStart, countdownStart + countdownFrames * 33 + finished);
  ASSERT_EQ(StoredConfig().highScoreCount, 1);
  EXPECT_EQ(StoredConfig().highScores[0].timeMs, finished);

  // The first two presses fell in the countdown (each writes the frame shown before it).
  ASSERT_LT(countdownStart + 33, 400);
  ASSERT_GT(countdownStart + countdownFrames * 33, 1990 + 33);
  long winShotAt = -1;
  int winShot = -1;
  for (int i = 0; i < kSeriesLength && winShot < 0; ++i) {
    const long at = kSeriesStart + i * kSeriesStep;
    if (at >= winStart + 2250 && at < winStart + 2750) {
      winShot = kFirstOfSeries + i;
      winShotAt = at;
    }
  }
  ASSERT_GE(winShot, 0) << "the win screen came after the screenshots, at " << winStart;
  const Shot early = ReadShot(0);
  const Shot late = ReadShot(1);
  const Shot race = ReadShot(2);
  const Shot win = ReadShot(winShot);
  for (const Shot* each : {&early, &late, &race, &win}) EXPECT_TRUE(each->HasContent());
  // Early the "ready" image adds its light over the middle of the scene; by the end it has
  // faded away, leaving the scene as the race then shows it under the HUD.
  const int w = win.Width();
  const int h = win.Height();
  const int midX = w / 2;
  const int midY = h / 2;
  EXPECT_GT(early.Mean(midX - 30, midY - 20, midX + 30, midY + 20, -1),
            late.Mean(midX - 30, midY - 20, midX + 30, midY + 20, -1) + 10.0);
  EXPECT_FALSE(early == race);
  EXPECT_FALSE(late == race);
  // Two and a half seconds into the win screen: the scene behind veiled well towards
  // black, the win image over it.
  EXPECT_LT(win.Mean(0, 0, 144, h, -1), 0.5 * late.Mean(0, 0, 144, h, -1)) << "at " << winShotAt;
  EXPECT_GT(win.Brightest(144, 44, w, h), win.Brightest(0, 0, 144, h) + 40);
}

TEST_F(RaceScreens, ThePauseMenusFirstButtonResumesAndItsSecondEndsTheRace) {
  UseMenuScreenSize();
  const std::string script = Tap(3000, kEscape) + ClickAt(3100, kButtonX, kResumeY) + Tap(4000, kEscape) +
                             ClickAt(4100, kButtonX, kQuitRaceY);
  const GameRun run = Run({"--race", "0", "--autopilot", "--script", Script(script)});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const size_t resumed = run.log.find(" frames, resumed\n");
  const size_t ended = run.log.find(" frames, race ended\n");
  ASSERT_NE(resumed, std::string::npos) << run.log;
  ASSERT_NE(ended, std::string::npos) << run.log;
  EXPECT_LT(resumed, ended);
  EXPECT_EQ(run.log.find("Race finished"), std::string::npos);
  EXPECT_EQ(run.log.find("Win screen"), std::string::npos);
  EXPECT_EQ(StoredConfig().highScoreCount, 0);
}

TEST_F(RaceScreens, HoldingF12InThePauseMenuWritesAScreenshotEveryFrame) {
  UseMenuScreenSize();
  // The scene at the end of the countdown (its image faded away, no HUD yet), then F12 held
  // for ten frames of the pause menu.
  const std::string script = Tap(1930, kF12) + Tap(3000, kEscape) + "3300 keydown 88\n3630 keyup 88\n" +
                             ClickAt(4000, kButtonX, kQuitRaceY);
  const GameRun run = Run({"--race", "0", "Bison", "--script", Script(script)});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (int number = 0; number <= 10; ++number) EXPECT_TRUE(ShotExists(number)) << number;
  EXPECT_FALSE(ShotExists(11));
  const Shot scene = ReadShot(0);
  const Shot pause = ReadShot(5);
  EXPECT_TRUE(pause.HasContent());
  // The frozen race frame tinted blue-grey: red and green to two fifths, blue to three.
  const double redKept = pause.Mean(2) / scene.Mean(2);
  const double greenKept = pause.Mean(1) / scene.Mean(1);
  const double blueKept = pause.Mean(0) / scene.Mean(0);
  EXPECT_LT(redKept, 0.5);
  EXPECT_LT(greenKept, 0.5);
  EXPECT_GT(blueKept, redKept + 0.1);
  EXPECT_EQ(run.log.find("Race finished"), std::string::npos);
}

struct QuitCase {
  const char* name;
  std::string script;   // what the player does before the window is closed
  const char* logged;   // the log line the screen's ending leaves, or null for none
  const char* absent;   // a log line the quit cuts off, or null
};

class QuitInAScreen : public RaceScreens, public testing::WithParamInterface<QuitCase> {};

TEST_P(QuitInAScreen, ClosingTheWindowEndsTheProgramFromTheScreen) {
  // Without the quit the truck would stand until the frame limit (exit status 3).
  const GameRun run = Run({"--race", "0", "Bison", "--script", Script(GetParam().script)});
  ASSERT_EQ(run.exitStatus, 0) << run.err << run.log;
  EXPECT_EQ(run.log.find("Race over after "), std::string::npos);
  if (GetParam().logged != nullptr) EXPECT_NE(run.log.find(GetParam().logged), std::string::npos) << run.log;
  if (GetParam().absent != nullptr) EXPECT_EQ(run.log.find(GetParam().absent), std::string::npos) << run.log;
  EXPECT_EQ(StoredConfig().highScoreCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, QuitInAScreen,
    testing::Values(QuitCase{"Countdown", "1000 quit\n", nullptr, "Countdown: "},
                    QuitCase{"PauseMenu", Tap(3000, kEscape) + "3300 quit\n", " frames, quit\n", nullptr},
                    QuitCase{"HelpPage", Tap(3000, kF1) + "3300 quit\n", nullptr, "Help page: "}),
    [](const testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

struct HelpCloseCase {
  int key;
  const char* name;
};

class HelpClosing : public RaceScreens, public testing::WithParamInterface<HelpCloseCase> {};

TEST_P(HelpClosing, F1ShowsTheHelpPageUntilTheKeyIsSeenHeldAndTheRaceGoesOn) {
  const std::string script = Tap(2900, kF12) + Tap(3000, kF1) + Tap(3300, kF12) + Tap(3600, GetParam().key) +
                             Tap(4000, kF12) + "4500 quit\n";
  const GameRun run = Run({"--race", "0", "Bison", "--script", Script(script)});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const long helpFrames = NumberAfter(run.log, "Help page: ");
  EXPECT_GE(helpFrames, 600 / 33 + 1) << run.log;
  EXPECT_LE(helpFrames, 600 / 33 + 2);
  // The key that closed the page does not also open the pause menu.
  EXPECT_EQ(run.log.find("Pause menu"), std::string::npos);
  const Shot before = ReadShot(0);
  const Shot help = ReadShot(1);
  const Shot after = ReadShot(2);
  EXPECT_FALSE(ShotExists(3));
  EXPECT_TRUE(help.HasContent());
  EXPECT_FALSE(help == before);
  EXPECT_FALSE(help == after);
  // Back in the race after the page: the standing truck's view is as it was.
  EXPECT_NEAR(after.Mean(), before.Mean(), 3.0);
  EXPECT_GT(std::abs(help.Mean() - before.Mean()), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpClosing,
                         testing::Values(HelpCloseCase{kSpace, "Space"}, HelpCloseCase{kEscape, "Escape"}),
                         [](const testing::TestParamInfo<HelpCloseCase>& info) { return info.param.name; });

}  // namespace

#endif
