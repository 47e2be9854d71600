// The real game binary in a race on the generated reduced data set, on the fixed 33 ms
// clock: what the race loop does while the application is inactive (a scripted quit ends
// it, a scripted activation resumes it, the frame limit still ends it), and SIGTERM and
// SIGINT ending the run with status 0 while it loads, races or waits in the background.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_process.h"
#include "tests/game/race/generated_data.h"
#include "tests/support/temp_dir.h"

#if defined(QUELLOR_DATAGEN_BINARY) && defined(QUELLOR_GAME_BINARY)

namespace {

using quellor::test::GameProcess;
using quellor::test::ProcessResult;
using quellor::test::TempWorkDir;
using race_test::GeneratedData;

// Long enough for any healthy run here, even under the sanitizers; a run still going
// then has hung.
constexpr auto kDeadline = std::chrono::seconds(240);
constexpr int kStepMs = 33;
constexpr const char* kConfigPath = "config/Tarnwell/Quellor/Config1";
constexpr size_t kConfigSize = 336;
constexpr const char* kDeactivated = "Application deactivated";

// The number after the last occurrence of label in text, or -1.
long NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.rfind(label);
  return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + label.size(), nullptr, 10);
}

class InactiveRun : public testing::Test {
protected:
  void SetUp() override {
    const std::filesystem::path set = GeneratedData::Folder("small");
    for (const char* file : {"Vexa.res", "scene3d.ini"}) std::filesystem::copy_file(set / file, work_.Path() / file);
  }

  // Starts the game on track slot 0 on the fixed-step clock with the input script.
  std::unique_ptr<GameProcess> Start(const std::string& script, std::vector<std::string> arguments) const {
    work_.WriteFile("input.txt", script);
    arguments.insert(arguments.begin(), {"--race", "0", "--fixed-step", std::to_string(kStepMs), "--script", "input.txt"});
    return std::make_unique<GameProcess>(QUELLOR_GAME_BINARY, arguments, work_.Path());
  }

  // Runs the game to its end (or the deadline).
  ProcessResult Run(const std::string& script, std::vector<std::string> arguments) const {
    return Start(script, std::move(arguments))->Wait(kDeadline);
  }

  // Waits until the condition holds; false when the game ended first or the deadline passed.
  static bool WaitUntil(GameProcess& game, const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kDeadline;
    while (!condition()) {
      if (!game.Running() || std::chrono::steady_clock::now() >= giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  std::string Log() const { return work_.ReadFile("t4klog.txt"); }

  TempWorkDir work_;
};

TEST_F(InactiveRun, AQuitWhileInactiveEndsTheRace) {
  const ProcessResult run = Run("4000 deactivate\n4500 quit\n", {"--autopilot", "--max-frames", "5000", "--bench"});
  ASSERT_FALSE(run.overran) << "a quit while inactive left the race running";
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err.find("stopped after"), std::string::npos) << run.err;
  const std::string log = Log();
  EXPECT_NE(log.find(kDeactivated), std::string::npos) << log;
  EXPECT_EQ(log.find("Race finished"), std::string::npos) << log;
  // The race drew its frames up to the deactivation only (the clock's first step is
  // start-up's frame).
  const long frames = NumberAfter(run.out, "bench: race frames ");
  EXPECT_GT(frames, 0) << run.out;
  EXPECT_LE(frames, 4000 / kStepMs) << run.out;
}

TEST_F(InactiveRun, WholeRaceActivatedAgainFinishesWithTheWaitInItsTime) {
  const ProcessResult run = Run("4000 deactivate\n6000 activate\n", {"--autopilot", "--max-frames", "5000"});
  ASSERT_FALSE(run.overran) << "the scripted activation never came";
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string log = Log();
  const size_t deactivated = log.find(kDeactivated);
  const size_t activated = log.find("Application activated");
  ASSERT_NE(deactivated, std::string::npos) << log;
  ASSERT_NE(activated, std::string::npos) << log;
  EXPECT_LT(deactivated, activated);
  // The race time is every frame drawn plus every step the clock took while inactive:
  // about the two seconds between the scripted events.
  const long frames = NumberAfter(log, "Race over after ");
  const long timeMs = NumberAfter(log, "Race finished: ");
  ASSERT_GT(frames, 0) << log;
  const long waitedMs = timeMs - frames * kStepMs;
  EXPECT_EQ(waitedMs % kStepMs, 0) << log;
  EXPECT_GE(waitedMs, 2000 - 2 * kStepMs) << log;
  EXPECT_LE(waitedMs, 2000 + 2 * kStepMs) << log;
}

TEST_F(InactiveRun, TheFrameLimitEndsARunLeftInactive) {
  const ProcessResult run = Run("2000 deactivate\n", {"--autopilot", "--max-frames", "300"});
  ASSERT_FALSE(run.overran) << "the frame limit never came while inactive";
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  const long presented = NumberAfter(run.err, "stopped after ");
  const long inactive = NumberAfter(run.err, "presented and ");
  EXPECT_GT(presented, 0) << run.err;
  EXPECT_GT(inactive, 0) << run.err;
  EXPECT_EQ(presented + inactive, 300) << run.err;
}

// Where the game is when the signal comes.
enum class Moment { Loading, Racing, Inactive };

struct SignalCase {
  const char* name;
  int signal;
  Moment moment;
};

class SignalRun : public InactiveRun, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalRun, EndsTheRunLikeAWindowCloseWithStatus0) {
  // F12 takes a screenshot in the race's first second: the race loop is running.
  std::string script = "400 keydown 88\n450 keyup 88\n";
  if (GetParam().moment == Moment::Inactive) script += "500 deactivate\n";
  // Without the autopilot the truck stands: only the signal (or the limit) ends the run.
  const std::unique_ptr<GameProcess> game = Start(script, {"--max-frames", "100000"});
  const std::function<bool()> reached = [&] {
    switch (GetParam().moment) {
      case Moment::Loading: return Log().find("Setting mode:") != std::string::npos;
      case Moment::Racing: return std::filesystem::exists(work_.Path() / "Screen00.BMP");
      case Moment::Inactive: return Log().find(kDeactivated) != std::string::npos;
    }
    return false;
  };
  ASSERT_TRUE(WaitUntil(*game, reached)) << Log();
  ASSERT_TRUE(game->Signal(GetParam().signal));
  const ProcessResult run = game->Wait(kDeadline);
  ASSERT_FALSE(run.overran) << "the signal did not end the run";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err.find("stopped after"), std::string::npos) << run.err;
  EXPECT_EQ(work_.ReadFile(kConfigPath).size(), kConfigSize);
  EXPECT_EQ(Log().find("Race finished"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalRun,
                         testing::Values(SignalCase{"TermWhileLoading", SIGTERM, Moment::Loading},
                                         SignalCase{"TermInTheRace", SIGTERM, Moment::Racing},
                                         SignalCase{"TermWhileInactive", SIGTERM, Moment::Inactive},
                                         SignalCase{"InterruptInTheRace", SIGINT, Moment::Racing},
                                         SignalCase{"InterruptWhileInactive", SIGINT, Moment::Inactive}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

}  // namespace

#endif
