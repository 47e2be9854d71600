// Recording a run of the real game binary and replaying it, headless on the generated
// reduced data set: the replay logs the same race, enters the same high score and takes
// the same screenshots, whatever frame times the recorded run had; a recording cut short
// replays up to its end; a malformed one is refused before anything starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"
#include "tests/game/race/generated_data.h"
#include "tests/support/temp_dir.h"

#if defined(QUELLOR_GAME_BINARY) && defined(QUELLOR_DATAGEN_BINARY)

namespace {

using quellor::test::ProcessResult;
using quellor::test::RunProcess;
using quellor::test::TempWorkDir;

constexpr const char* kConfigPath = "config/Tarnwell/Quellor/Config1";
constexpr const char* kScreenshots[] = {"Screen00.BMP", "Screen01.BMP"};

// The log without what differs between any two runs: its first line (the time of day),
// the replay's own notes and the resident memory after each race.
std::string ComparableLog(const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  std::string kept;
  std::getline(lines, line);
  while (std::getline(lines, line))
    if (!line.starts_with("InputScript: ") && !line.starts_with("Track unloaded: ")) kept += line + "\n";
  return kept;
}

// The steps of a recording's frame lines.
std::vector<unsigned long> FrameSteps(const std::string& recording) {
  std::istringstream lines(recording);
  std::string line;
  std::vector<unsigned long> steps;
  while (std::getline(lines, line)) {
    const size_t at = line.find(" frame ");
    if (at != std::string::npos) steps.push_back(std::stoul(line.substr(at + 7)));
  }
  return steps;
}

// What a run left behind.
struct RunRecord {
  ProcessResult process;
  std::string log;
  std::string config;
  std::vector<std::string> screenshots;  // empty strings for the ones not taken
};

// Each run in its own folder holding a copy of the data set, under one test folder.
class RecordReplay : public testing::Test {
protected:
  // Runs the game in folder with the arguments; the settings record is taken away after
  // it, so that the next run starts from none as this one did.
  RunRecord Run(const std::string& folder, const std::vector<std::string>& arguments) const {
    const std::filesystem::path place = work_.Path() / folder;
    std::filesystem::create_directories(place);
    const std::filesystem::path set = race_test::GeneratedData::Folder("small");
    for (const char* file : {"Vexa.res", "scene3d.ini"})
      std::filesystem::copy_file(set / file, place / file, std::filesystem::copy_options::overwrite_existing);
    RunRecord run;
    run.process = RunProcess(QUELLOR_GAME_BINARY, arguments, place);
    run.log = work_.ReadFile(folder + "/t4klog.txt");
    run.config = work_.ReadFile(kConfigPath);
    std::filesystem::remove_all(work_.Path() / "config");
    for (const char* shot : kScreenshots) run.screenshots.push_back(work_.ReadFile(folder + "/" + shot));
    return run;
  }

  // A file in the test folder, by its full path.
  std::string Write(const std::string& name, const std::string& text) const {
    work_.WriteFile(name, text);
    return (work_.Path() / name).string();
  }

  TempWorkDir work_;
};

// Frames with ever-changing steps, F12 pressed around two of them.
std::string ChangingFrames(int frames, const std::set<int>& screenshotFrames) {
  constexpr unsigned kSteps[] = {16, 33, 47, 25, 70, 8, 41};
  std::string text;
  unsigned long timeMs = 0;
  for (int frame = 0; frame < frames; ++frame) {
    const unsigned step = kSteps[frame % std::size(kSteps)];
    text += std::to_string(timeMs) + " frame " + std::to_string(step) + "\n";
    timeMs += step;
    if (screenshotFrames.contains(frame)) text += std::to_string(timeMs) + " keydown 88\n";
    if (screenshotFrames.contains(frame - 2)) text += std::to_string(timeMs) + " keyup 88\n";
  }
  return text;
}

TEST_F(RecordReplay, WholeRaceWithChangingFrameTimesReplaysToTheSameFinishScoreAndPixels) {
  const std::string frames = Write("frames.txt", ChangingFrames(4000, {60, 250}));
  const std::string recording = (work_.Path() / "run.txt").string();
  const RunRecord recorded =
      Run("recorded", {"--race", "0", "--autopilot", "--script", frames, "--record", recording, "--max-frames", "5000"});
  ASSERT_EQ(recorded.process.exitStatus, 0) << recorded.process.err;
  ASSERT_NE(recorded.log.find("Race finished: "), std::string::npos) << recorded.log;
  for (const std::string& shot : recorded.screenshots) ASSERT_FALSE(shot.empty());
  ASSERT_FALSE(recorded.config.empty());

  const std::string written = work_.ReadFile("run.txt");
  const std::vector<unsigned long> steps = FrameSteps(written);
  EXPECT_GT(steps.size(), 300u);
  EXPECT_EQ(std::set<unsigned long>(steps.begin(), steps.end()).size(), 7u) << "every step of the script";
  EXPECT_NE(written.find(" keydown 88\n"), std::string::npos) << written;

  // No fixed step and no other script: every frame time and key comes from the recording.
  const RunRecord replayed = Run("replayed", {"--race", "0", "--autopilot", "--script", recording, "--max-frames", "5000"});
  ASSERT_EQ(replayed.process.exitStatus, 0) << replayed.process.err;
  EXPECT_EQ(ComparableLog(replayed.log), ComparableLog(recorded.log));
  EXPECT_TRUE(replayed.config == recorded.config) << "the same high-score entry";
  for (size_t shot = 0; shot < std::size(kScreenshots); ++shot)
    EXPECT_TRUE(replayed.screenshots[shot] == recorded.screenshots[shot]) << kScreenshots[shot];
}

TEST_F(RecordReplay, ARunOnTheRealClockReplaysExactly) {
  const std::string drive = Write("drive.txt",
                                  // Late enough that a loaded machine has finished loading the track, and each key
                                  // held longer than its slowest frame.
                                  "3000 keydown 200\n3700 keydown 88\n4300 keyup 88\n4400 keydown 203\n"
                                  "4900 keyup 203\n5200 keydown 88\n5800 keyup 88\n6400 quit\n");
  const std::string recording = (work_.Path() / "run.txt").string();
  const RunRecord recorded = Run("recorded", {"--race", "0", "Bison", "--script", drive, "--record", recording});
  ASSERT_EQ(recorded.process.exitStatus, 0) << recorded.process.err;
  for (const std::string& shot : recorded.screenshots) ASSERT_FALSE(shot.empty());
  EXPECT_GT(FrameSteps(work_.ReadFile("run.txt")).size(), 10u);

  const RunRecord replayed = Run("replayed", {"--race", "0", "Bison", "--script", recording});
  ASSERT_EQ(replayed.process.exitStatus, 0) << replayed.process.err;
  EXPECT_EQ(ComparableLog(replayed.log), ComparableLog(recorded.log));
  EXPECT_TRUE(replayed.config == recorded.config);
  for (size_t shot = 0; shot < std::size(kScreenshots); ++shot)
    EXPECT_TRUE(replayed.screenshots[shot] == recorded.screenshots[shot]) << kScreenshots[shot];
}

TEST_F(RecordReplay, ACutRecordingReplaysUpToWhereItEnds) {
  const std::string drive = Write("drive.txt", "200 keydown 200\n900 keydown 88\n950 keyup 88\n2500 keydown 88\n"
                                               "2550 keyup 88\n3000 quit\n");
  const std::string recording = (work_.Path() / "run.txt").string();
  const RunRecord recorded =
      Run("recorded", {"--race", "0", "Bison", "--fixed-step", "33", "--script", drive, "--record", recording});
  ASSERT_EQ(recorded.process.exitStatus, 0) << recorded.process.err;

  // Cut twenty frames after the first screenshot, in the middle of a line, as a run
  // killed while writing would leave it.
  const std::string whole = work_.ReadFile("run.txt");
  size_t cut = whole.find(" keyup 88\n");
  ASSERT_NE(cut, std::string::npos) << whole;
  for (int frame = 0; frame < 20; ++frame) cut = whole.find(" frame ", cut + 1);
  ASSERT_NE(cut, std::string::npos);
  const std::string kept = whole.substr(0, cut + 3);
  const std::string cutRecording = Write("cut.txt", kept);
  const size_t framesKept = FrameSteps(kept.substr(0, kept.rfind('\n') + 1)).size();

  const RunRecord replayed = Run("replayed", {"--race", "0", "Bison", "--script", cutRecording, "--fixed-step", "33",
                                              "--max-frames", std::to_string(framesKept + 30)});
  EXPECT_EQ(replayed.process.exitStatus, 3) << "without the recorded quit the race goes on";
  EXPECT_NE(replayed.process.err.find("cut short, left out"), std::string::npos) << replayed.process.err;
  EXPECT_NE(replayed.log.find("InputScript: all " + std::to_string(framesKept) + " frames replayed"),
            std::string::npos)
      << replayed.log;
  EXPECT_TRUE(replayed.screenshots[0] == recorded.screenshots[0]) << "the screenshot before the cut";
  EXPECT_TRUE(replayed.screenshots[1].empty()) << "the one after it was never asked for";
}

struct MalformedCase {
  const char* name;
  const char* recording;
  const char* fault;
};

class MalformedRecording : public RecordReplay, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedRecording, IsRefusedWithItsLineAndFaultBeforeAnythingStarts) {
  const std::string recording = Write("bad.txt", GetParam().recording);
  const RunRecord run = Run("replayed", {"--race", "0", "--script", recording});
  EXPECT_EQ(run.process.exitStatus, 2);
  EXPECT_NE(run.process.err.find(GetParam().fault), std::string::npos) << run.process.err;
  EXPECT_NE(run.process.err.find("usage: quellor"), std::string::npos);
  EXPECT_EQ(run.log.find("Input Devices enabled"), std::string::npos);
  EXPECT_TRUE(run.config.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, MalformedRecording,
    testing::Values(
        MalformedCase{"BadStep", "# quellor recording\n# note\n0 frame 33\n33 keydown 200\n33 frame -8\n",
                      "bad.txt line 5: bad step \"-8\""},
        MalformedCase{"TimeGoesBack", "# quellor recording\n0 frame 33\n33 frame 33\n40 keydown 1\n30 frame 9\n",
                      "bad.txt line 5: time 30 is before the previous line's 40"},
        MalformedCase{"TravelMissing", "# quellor recording\n0 frame 33\n33 mousemotion 1 2 3\n",
                      "bad.txt line 3: mousemotion takes 4 argument(s), 3 given"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST_F(RecordReplay, ARecordingThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  const RunRecord run = Run("recorded", {"--race", "0", "--record", "no-such-folder/run.txt"});
  EXPECT_EQ(run.process.exitStatus, 2);
  EXPECT_NE(run.process.err.find("InputRecorder: can't write "), std::string::npos) << run.process.err;
  EXPECT_TRUE(run.config.empty());
}

}  // namespace

#endif
