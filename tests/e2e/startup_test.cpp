// The real game binary, started in a temporary folder: start-up, its log and settings,
// the command line and its faults, the exit statuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/zip_writer.h"
#include "tests/e2e/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::ProcessResult;
using quellor::test::RunProcess;
using quellor::test::TempWorkDir;
using quellor::test::ZipWriter;

// The build has to supply this macro as a string literal; unlike the code around it, the path
// points outside the temporary folder.
constexpr const char* kGame = QUELLOR_GAME_BINARY;
constexpr const char* kSmallWindow = "640 480 32 1 1\n";
// Relative to the temporary work folder, as ReadFile and WriteFile take it. A file that doesn't
// exist reads as an empty string, which is how the tests tell that no settings were written.
constexpr const char* kConfigPath = "config/Tarnwell/Quellor/Config1";

// GoogleTest builds a new fixture for each test and each parameter, so every one starts with its
// own work folder: no settings, log or scene3d.ini from another test can reach it.
class GameStartUpTest : public testing::Test {
protected:
  // An empty Data folder: a data set of nothing but placeholders, which still starts.
  GameStartUpTest() { work_.WriteFile("Data/.keep", ""); }

  // Runs the game in the test's folder.
  ProcessResult Run(const std::vector<std::string>& arguments = {}) const {
    // The work folder is the process's current folder, so relative arguments such as "--dir run"
    // or "--script quit.txt" are looked up there.
    return RunProcess(kGame, arguments, work_.Path());
  }
  // Runs the game and has it quit at its first look at the input, which is the race's
  // first frame: every run without the front end goes straight to a race.
  ProcessResult RunAndQuit(std::vector<std::string> arguments = {}) const {
    work_.WriteFile("quit.txt", "0 quit\n");
    // The script goes after the caller's own arguments, so a caller must not pass another
    // --script. It works together with --dir too, because the script is read before the folder
    // changes.
    arguments.insert(arguments.end(), {"--script", "quit.txt"});
    return Run(arguments);
  }
  // Reads only the log in the work folder itself. A run with --dir logs in the folder it changed
  // to, so this is empty after it.
  std::string Log() const { return work_.ReadFile("t4klog.txt"); }

  TempWorkDir work_;
};

// Where text starts in log, or npos.
size_t Find(const std::string& log, const std::string& text) { return log.find(text); }

TEST_F(GameStartUpTest, FirstRunLogsTheStartUpMountsTheArchiveAndCreatesTheSettings) {
  work_.WriteFile("scene3d.ini", kSmallWindow);
  // The doubled backslashes are single ones in the archive, and the log has to show the names in
  // that same form. The archive mixes deflated and stored members so that both kinds are mounted.
  const std::vector<std::string> members = {"Data\\Menu\\main.bmp", "Data\\Tracks\\001\\world.dat",
                                            "Data\\Cars\\list.txt"};
  work_.WriteFile("Vexa.res", ZipWriter()
                                  .AddDeflated(members[0], std::string(4000, 'm'))
                                  .AddStored(members[1], "world\n")
                                  .AddDeflated(members[2], "Hauler\n")
                                  .Build());
  // Shows that the record is absent beforehand; otherwise the size check after the run wouldn't
  // prove that this run created it.
  ASSERT_TRUE(work_.ReadFile(kConfigPath).empty());

  const ProcessResult result = RunAndQuit();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.signal, 0);

  const std::string log = Log();
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" test.
  EXPECT_EQ(log.rfind("T4K: Log started at ", 0), 0u) << log;
  const size_t input = Find(log, "Input Devices enabled: Mouse, Keyboard\n");
  const size_t mode = Find(log, "Setting mode:  640x480x32 Flags=12\n");
  // Only the start of the line is matched, as the modes listed depend on the display.
  const size_t modeList = Find(log, "Mode 0:  \t  ");
  const size_t vertexSizes = Find(log, "3D V=68  2D V =56\n");
  const size_t formats = Find(log, "Texture Formats availability\n");
  const size_t argb = Find(log, "Texture Format found ID 21: \t D3DFMT_A8R8G8B8             \n");
  const size_t special = Find(log, "Special Texture Formats availability\n");
  // This has to come before the order checks: npos is the largest size_t, so a missing later line
  // would pass as "after" the one before it.
  for (const size_t at : {input, mode, modeList, vertexSizes, formats, argb, special})
    ASSERT_NE(at, std::string::npos) << log;
  EXPECT_LT(input, mode);
  EXPECT_LT(mode, modeList);
  EXPECT_LT(modeList, vertexSizes);
  EXPECT_LT(vertexSizes, formats);
  EXPECT_LT(formats, argb);
  EXPECT_LT(argb, special);
  // Each member must be logged after the texture formats, but the order of the members among
  // themselves is left open.
  for (const std::string& member : members) {
    const size_t added = Find(log, "ZFile added " + member + "\n");
    ASSERT_NE(added, std::string::npos) << member << "\n" << log;
    EXPECT_GT(added, special);
  }

  const std::string config = work_.ReadFile(kConfigPath);
  // An assertion rather than an expectation, since the copy below reads the first four bytes and a
  // missing record would be an empty string.
  ASSERT_EQ(config.size(), 336u);
  int32_t version = 0;
  std::memcpy(&version, config.data(), sizeof version);
  EXPECT_EQ(version, 3);
}

TEST_F(GameStartUpTest, AStoredRecordIsReadAndLeftAsItWas) {
  work_.WriteFile("scene3d.ini", kSmallWindow);
  // The first run makes a valid record, which is then patched in place, so the test needs to know
  // only the offsets it changes.
  ASSERT_EQ(RunAndQuit().exitStatus, 0);
  std::string record = work_.ReadFile(kConfigPath);
  // Guards the writes below: the last one covers bytes 332 to 335, exactly the end of a 336-byte
  // record. The name's eight bytes are its seven letters and the closing zero.
  ASSERT_EQ(record.size(), 336u);
  // One high score: "Driver1" in 61.5 seconds.
  std::memcpy(record.data() + 132, "Driver1", 8);
  const int32_t timeMs = 61500, count = 1;
  std::memcpy(record.data() + 148, &timeMs, sizeof timeMs);
  std::memcpy(record.data() + 332, &count, sizeof count);
  work_.WriteFile(kConfigPath, record);

  const ProcessResult second = RunAndQuit();
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  // Compares the whole record byte for byte, so a run that reset it, or wrote back anything
  // different, would fail here.
  EXPECT_EQ(work_.ReadFile(kConfigPath), record);
}

struct DisplayCase {
  const char* name;
  const char* ini;  // nullptr: no scene3d.ini
  const char* modeLine;
};

class GameDisplayTest : public GameStartUpTest, public testing::WithParamInterface<DisplayCase> {};

TEST_P(GameDisplayTest, LogsTheModeAskedForAndStarts) {
  if (GetParam().ini != nullptr) work_.WriteFile("scene3d.ini", GetParam().ini);
  const ProcessResult result = RunAndQuit();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The mode lines end in a newline so that the flags match in full: without it "Flags=8" would
  // also be found in "Flags=80".
  EXPECT_NE(Find(Log(), GetParam().modeLine), std::string::npos) << Log();
  EXPECT_NE(Find(Log(), "3D V=68  2D V =56\n"), std::string::npos);
}

// A file that stops early keeps the values it did give, here 1024x768x32, while one with nothing
// readable logs the same mode line as a missing file. The case names become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Settings, GameDisplayTest,
    testing::Values(DisplayCase{"Windowed32", "640 480 32 1 1\n", "Setting mode:  640x480x32 Flags=12\n"},
                    DisplayCase{"WindowedReference16", "640 480 16 1 0\n", "Setting mode:  640x480x16 Flags=36\n"},
                    DisplayCase{"MissingFile", nullptr, "Setting mode:  800x600x16 Flags=0\n"},
                    DisplayCase{"StopsEarly", "1024 768 32", "Setting mode:  1024x768x32 Flags=8\n"},
                    DisplayCase{"Garbage", "wide tall\n", "Setting mode:  800x600x16 Flags=0\n"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

TEST_F(GameStartUpTest, AModeTheDisplayLacksEndsTheRunWithAMessage) {
  work_.WriteFile("scene3d.ini", "123 45 16 0 1\n");
  // Run without the quit script: the refused mode alone has to end the process.
  const ProcessResult result = Run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("Error: Display Mode 123x45x16 Not Available"), std::string::npos) << result.err;
  EXPECT_NE(Find(Log(), "Display Mode 123x45x16 Not Available\n"), std::string::npos);
}

// At four bytes a pixel, a single buffer of this size would take 16384 x 16384 x 4 bytes, which is
// 1 GiB; the refusal therefore has to come before any allocation.
TEST_F(GameStartUpTest, AWindowLargerThanTheDisplayIsRefusedBeforeAnyBufferIsMade) {
  work_.WriteFile("scene3d.ini", "16384 16384 32 1 1\n");
  const ProcessResult result = Run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("Error: Display Mode 16384x16384x32 Not Available"), std::string::npos) << result.err;
  const std::string log = Log();
  EXPECT_NE(Find(log, "Display Mode 16384x16384x32 Not Available\n"), std::string::npos) << log;
  // No device was made: nothing it logs once it draws is there.
  EXPECT_EQ(Find(log, "3D V=68  2D V =56\n"), std::string::npos) << log;
  EXPECT_EQ(Find(log, "Texture Formats availability"), std::string::npos) << log;
}

TEST_F(GameStartUpTest, DirChangesToTheDataFolderFirst) {
  work_.WriteFile("run/scene3d.ini", kSmallWindow);
  work_.WriteFile("run/Vexa.res", ZipWriter().AddStored("Data\\only.txt", "x").Build());
  const ProcessResult result = RunAndQuit({"--dir", "run"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // Nothing is logged in the launch folder, so the folder has changed before the log is opened.
  EXPECT_TRUE(Log().empty());
  const std::string log = work_.ReadFile("run/t4klog.txt");
  EXPECT_NE(Find(log, "Setting mode:  640x480x32 Flags=12\n"), std::string::npos) << log;
  EXPECT_NE(Find(log, "ZFile added Data\\only.txt\n"), std::string::npos) << log;
}

TEST_F(GameStartUpTest, AMissingDirIsAMessageAndStatus1) {
  const ProcessResult result = Run({"--dir", "nowhere"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("quellor: can't change to folder \"nowhere\""), std::string::npos) << result.err;
  EXPECT_TRUE(Log().empty());
}

TEST_F(GameStartUpTest, FrameLimitCountsStartUpsFrame) {
  work_.WriteFile("scene3d.ini", kSmallWindow);
  // No quit script here, so only the frame limit can end the run. Its status, 3, differs from a
  // normal end (0), a start-up failure (1) and a bad command line (2).
  const ProcessResult reached = Run({"--max-frames", "1", "--fixed-step", "33"});
  EXPECT_EQ(reached.exitStatus, 3) << reached.err;
  EXPECT_NE(reached.err.find("stopped after 1 presented frames"), std::string::npos) << reached.err;
  const ProcessResult notReached = RunAndQuit({"--max-frames", "1000"});
  EXPECT_EQ(notReached.exitStatus, 0) << notReached.err;
}

TEST_F(GameStartUpTest, BenchPrintsOneLinePerFrameLoop) {
  work_.WriteFile("scene3d.ini", kSmallWindow);
  const ProcessResult result = RunAndQuit({"--bench"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // Start-up and the main menu (in which the quit message is taken) are one frame each;
  // the reference loop after the game runs its 300 frames.
  struct Line {
    // Holds five figures and a closing %n, which stores how many characters were read but isn't
    // counted in sscanf's result; a full match therefore returns 5. The frame counts are literal
    // text, so a different count stops the match before the first figure.
    const char* format;
    bool oneFrame;
  };
  const Line lines[] = {
      {"bench: startup frames 1 mean_ms %lf p50_ms %lf p95_ms %lf p99_ms %lf max_ms %lf\n%n", true},
      {"bench: menu frames 1 mean_ms %lf p50_ms %lf p95_ms %lf p99_ms %lf max_ms %lf\n%n", true},
      {"bench: reference frames 300 mean_ms %lf p50_ms %lf p95_ms %lf p99_ms %lf max_ms %lf\n%n", false},
  };
  // Where the next line must begin. It moves on by exactly what each match consumed, so an extra
  // or reordered line in between makes the next match fail.
  size_t at = 0;
  for (const Line& line : lines) {
    SCOPED_TRACE(line.format);
    double mean = -1, p50 = -1, p95 = -1, p99 = -1, max = -1;
    int consumed = 0;
    ASSERT_EQ(std::sscanf(result.out.c_str() + at, line.format, &mean, &p50, &p95, &p99, &max, &consumed), 5)
        << result.out;
    at += static_cast<size_t>(consumed);
    EXPECT_GT(mean, 0.0);
    // One frame: every figure is its time; more: the figures rise from the median.
    if (line.oneFrame) {
      for (const double figure : {p50, p95, p99, max}) EXPECT_DOUBLE_EQ(figure, mean);
    } else {
      // The mean is left out of this order because a single slow frame can lift it past the
      // percentiles: 299 frames of 1 ms and one of 301 ms have a mean of 2 ms but a p99 of 1 ms.
      EXPECT_LE(p50, p95);
      EXPECT_LE(p95, p99);
      EXPECT_LE(p99, max);
    }
  }
  // Last, how many reference frames a menu frame costs.
  double ratio = -1;
  int consumed = 0;
  ASSERT_EQ(std::sscanf(result.out.c_str() + at, "bench: menu/reference p50_ratio %lf\n%n", &ratio, &consumed), 1)
      << result.out;
  EXPECT_GT(ratio, 0.0);
  // The ratio must be the last thing printed: all of the output has been consumed.
  EXPECT_EQ(at + static_cast<size_t>(consumed), result.out.size()) << result.out;
  // Without --bench the same run prints nothing to standard output.
  EXPECT_TRUE(RunAndQuit().out.empty());
}

TEST_F(GameStartUpTest, ScriptIsReadFromTheLaunchFolderBeforeDir) {
  work_.WriteFile("run/scene3d.ini", kSmallWindow);
  work_.WriteFile("run/Data/.keep", "");
  // Exists only in the launch folder. Were it looked for after the change to "run", it would be
  // missing, and a missing script ends the run with status 2.
  work_.WriteFile("replay.txt", "# leave at once\n0 mousemove 10 10\n5 keydown 1\n10 keyup 1\n20 quit\n");
  const ProcessResult result = Run({"--dir", "run", "--script", "replay.txt", "--fixed-step", "33"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(Find(work_.ReadFile("run/t4klog.txt"), "3D V=68  2D V =56\n"), std::string::npos);
}

struct BadLineCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* fault;  // text standard error must hold besides the usage
};

class GameCommandLineTest : public GameStartUpTest, public testing::WithParamInterface<BadLineCase> {};

TEST_P(GameCommandLineTest, BadLineIsAUsageMessageAndStatus2WithNothingStarted) {
  work_.WriteFile("scene3d.ini", kSmallWindow);
  // The first line is well formed and the second has a word where the time belongs. The file is
  // written for every case, though only the ScriptBadLine case names it.
  work_.WriteFile("bad.txt", "0 keydown 1\nsoon keyup 1\n");
  const ProcessResult result = Run(GetParam().arguments);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.signal, 0);
  EXPECT_NE(result.err.find(GetParam().fault), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("usage: quellor"), std::string::npos) << result.err;
  // After a fault the usage goes to standard error only; --help is what prints it to standard
  // output.
  EXPECT_TRUE(result.out.empty());
  // A script's fault may be logged, but the engine never started.
  EXPECT_EQ(Find(Log(), "Input Devices enabled"), std::string::npos);
  EXPECT_TRUE(work_.ReadFile(kConfigPath).empty());
}

// Each fault is only a part of the message, enough to tell the cases apart. The values sit just
// outside what is accepted or are of the wrong kind: 0 frames, track 9 where 0 to 4 are allowed, a
// word for a step, a truck name holding a slash.
INSTANTIATE_TEST_SUITE_P(
    Lines, GameCommandLineTest,
    testing::Values(BadLineCase{"Unknown", {"--turbo"}, "quellor: unknown option \"--turbo\""},
                    BadLineCase{"Stray", {"now"}, "quellor: unexpected argument \"now\""},
                    BadLineCase{"StepMissing", {"--fixed-step"}, "--fixed-step needs a step"},
                    BadLineCase{"StepWord", {"--fixed-step", "fast"}, "not \"fast\""},
                    BadLineCase{"FramesZero", {"--max-frames", "0"}, "not \"0\""},
                    BadLineCase{"TrackTooHigh", {"--race", "9"}, "from 0 to 4, not \"9\""},
                    BadLineCase{"TruckPath", {"--race", "1", "../x"}, "without path separators"},
                    BadLineCase{"ScriptMissingFile", {"--script", "absent.txt"}, "absent.txt"},
                    BadLineCase{"ScriptBadLine", {"--script", "bad.txt"}, "bad.txt"},
                    BadLineCase{"Twice", {"--bench", "--bench"}, "--bench is given more than once"}),
    [](const testing::TestParamInfo<BadLineCase>& info) { return info.param.name; });

TEST_F(GameStartUpTest, HelpPrintsTheUsageAndStartsNothing) {
  const ProcessResult result = Run({"--help"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out.rfind("usage: quellor", 0), 0u) << result.out;
  EXPECT_TRUE(result.err.empty());
  // Stricter than for a bad line, where a script's fault may be logged: help leaves no log at all.
  EXPECT_TRUE(Log().empty());
}

}  // namespace
