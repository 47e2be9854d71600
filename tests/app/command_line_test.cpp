/*
 * Checks that ParseCommandLine turns a list of arguments into either filled-in options or an error
 * text, and that the usage text covers the options. Two tables drive most of it: rows that must
 * parse are compared field by field with the expected RunOptions, and rows that must fail are
 * matched against a piece of the error. Both go through Parse, which hands the words over as
 * string views. Two plain tests at the end cover the help request and the usage text.
 */
#include "engine/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses the arguments of a test case.
CommandLine Parse(const std::vector<std::string>& arguments) {
  // The views borrow the characters of the strings in arguments, so those strings must outlive the
  // parse.
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  return ParseCommandLine(views);
}

// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct ValidCase {
  std::string name;
  std::vector<std::string> arguments;
  RunOptions expected;
};

// The options a case expects, built field by field.
RunOptions Options(auto&& fill) {
  // Starts from the defaults, so a row states just the fields its arguments change, and the
  // comparison also catches an option that altered something else.
  RunOptions options;
  fill(options);
  return options;
}

class ValidCommandLineTest : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidCommandLineTest, FillsTheOptions) {
  const CommandLine result = Parse(GetParam().arguments);
  // Stops the test here when nothing was parsed, because the dereference of options below needs a
  // value.
  ASSERT_TRUE(result.options.has_value()) << result.error;
  EXPECT_TRUE(result.error.empty());
  EXPECT_FALSE(result.helpRequested);
  const RunOptions& got = *result.options;
  const RunOptions& want = GetParam().expected;
  // Compared one field at a time so that a failure names the field. A field added to RunOptions
  // needs its own line here, or a wrong value in it goes unnoticed.
  EXPECT_EQ(got.dir, want.dir);
  EXPECT_EQ(got.race, want.race);
  EXPECT_EQ(got.raceTrack, want.raceTrack);
  EXPECT_EQ(got.raceTruck, want.raceTruck);
  EXPECT_EQ(got.autopilot, want.autopilot);
  EXPECT_EQ(got.fixedStepMs, want.fixedStepMs);
  EXPECT_EQ(got.maxFrames, want.maxFrames);
  EXPECT_EQ(got.scriptPath, want.scriptPath);
  EXPECT_EQ(got.recordPath, want.recordPath);
  EXPECT_EQ(got.bench, want.bench);
}

// The first row passes no arguments and expects plain defaults. The others cover each option, the
// optional words after --race and the upper limits of the numbers.
INSTANTIATE_TEST_SUITE_P(
    Lines, ValidCommandLineTest,
    testing::Values(
        ValidCase{"Nothing", {}, {}},
        ValidCase{"Dir", {"--dir", "build/run"}, Options([](RunOptions& o) { o.dir = "build/run"; })},
        ValidCase{"RandomRace", {"--race"}, Options([](RunOptions& o) { o.race = true; })},
        ValidCase{"RaceOnTrack", {"--race", "4"}, Options([](RunOptions& o) {
                    o.race = true;
                    // The highest track accepted; the failing table expects 5 to be refused with
                    // "from 0 to 4".
                    o.raceTrack = 4;
                  })},
        ValidCase{"RaceWithTruck", {"--race", "0", "Hauler"}, Options([](RunOptions& o) {
                    o.race = true;
                    // Track 0 is the lowest valid number and must not be taken for a missing
                    // track.
                    o.raceTrack = 0;
                    o.raceTruck = "Hauler";
                  })},
        ValidCase{"RaceThenOption", {"--race", "--autopilot"}, Options([](RunOptions& o) {
                    // The word after --race is itself an option, so it is not read as a track:
                    // raceTrack and raceTruck keep their defaults and --autopilot still takes
                    // effect.
                    o.race = true;
                    o.autopilot = true;
                  })},
        ValidCase{"RaceTrackThenOption", {"--race", "2", "--bench"}, Options([](RunOptions& o) {
                    o.race = true;
                    // The track is taken and the truck left out, since --bench follows where the
                    // truck's name could stand.
                    o.raceTrack = 2;
                    o.bench = true;
                  })},
        ValidCase{"HeadlessRun",
                  {"--fixed-step", "33", "--max-frames", "5400", "--script", "in.txt", "--bench"},
                  Options([](RunOptions& o) {
                    o.fixedStepMs = 33;
                    o.maxFrames = 5400;
                    o.scriptPath = "in.txt";
                    o.bench = true;
                  })},
        ValidCase{"RecordWhileReplaying", {"--script", "old.txt", "--record", "new.txt"},
                  Options([](RunOptions& o) {
                    // Replaying and recording may be asked for together.
                    o.scriptPath = "old.txt";
                    o.recordPath = "new.txt";
                  })},
        ValidCase{"LargestStepAndLimit", {"--fixed-step", "4294967295", "--max-frames", "4294967295"},
                  Options([](RunOptions& o) {
                    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value; the StepTooLarge
                    // row goes one higher and must fail.
                    o.fixedStepMs = 4294967295u;
                    o.maxFrames = 4294967295u;
                  })},
        ValidCase{"LongestTruckName", {"--race", "1", std::string(kMaxTruckFolderLength, 't')},
                  Options([](RunOptions& o) {
                    o.race = true;
                    o.raceTrack = 1;
                    // Exactly at the length limit, while TruckTooLong adds one character. The
                    // errors expected there spell the limit out as 63, so a change of the constant
                    // touches those texts too.
                    o.raceTruck = std::string(kMaxTruckFolderLength, 't');
                  })}),
    [](const testing::TestParamInfo<ValidCase>& info) { return info.param.name; });

// Holds just a piece of the error, so the wording around it can change without breaking the row.
struct InvalidCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string errorPart;  // text the error must contain
};

class InvalidCommandLineTest : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidCommandLineTest, GivesNoOptionsAndSaysWhy) {
  const CommandLine result = Parse(GetParam().arguments);
  EXPECT_FALSE(result.options.has_value());
  EXPECT_FALSE(result.helpRequested);
  // An empty errorPart would be found at position 0 of any error and prove nothing, so each row
  // needs some text.
  EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
}

// A value that starts with a dash counts as missing, so "-5" gives "needs a step", while "+5" is
// quoted back as a bad number. An empty folder or file name also counts as missing, but an empty
// number is quoted. The first word after --race is read as the track, so "Hauler" alone fails as a
// number. In FirstFaultWins the bad step is reported although an unknown option follows.
INSTANTIATE_TEST_SUITE_P(
    Lines, InvalidCommandLineTest,
    testing::Values(
        InvalidCase{"UnknownOption", {"--fast"}, "unknown option \"--fast\""},
        InvalidCase{"SingleDash", {"-x"}, "unknown option \"-x\""},
        InvalidCase{"ValueJoinedWithEquals", {"--fixed-step=33"}, "unknown option \"--fixed-step=33\""},
        InvalidCase{"StrayWord", {"race"}, "unexpected argument \"race\""},
        InvalidCase{"StrayAfterTruck", {"--race", "1", "Hauler", "extra"}, "unexpected argument \"extra\""},
        InvalidCase{"DirMissing", {"--dir"}, "--dir needs a folder"},
        InvalidCase{"DirEmpty", {"--dir", ""}, "--dir needs a folder"},
        InvalidCase{"DirTakesNoOption", {"--dir", "--bench"}, "--dir needs a folder"},
        InvalidCase{"StepMissing", {"--fixed-step"}, "--fixed-step needs a step"},
        InvalidCase{"StepZero", {"--fixed-step", "0"}, "from 1 to 4294967295, not \"0\""},
        InvalidCase{"StepNegative", {"--fixed-step", "-5"}, "--fixed-step needs a step"},
        InvalidCase{"StepNotANumber", {"--fixed-step", "fast"}, "not \"fast\""},
        InvalidCase{"StepTrailingJunk", {"--fixed-step", "33ms"}, "not \"33ms\""},
        InvalidCase{"StepFraction", {"--fixed-step", "16.7"}, "not \"16.7\""},
        InvalidCase{"StepTooLarge", {"--fixed-step", "4294967296"}, "not \"4294967296\""},
        InvalidCase{"StepEmpty", {"--fixed-step", ""}, "not \"\""},
        InvalidCase{"FramesMissing", {"--max-frames"}, "--max-frames needs a number"},
        InvalidCase{"FramesZero", {"--max-frames", "0"}, "not \"0\""},
        InvalidCase{"FramesHuge", {"--max-frames", "99999999999999999999999"}, "not \"99999999999999999999999\""},
        InvalidCase{"FramesWithSign", {"--max-frames", "+5"}, "not \"+5\""},
        InvalidCase{"ScriptMissing", {"--script"}, "--script needs a file"},
        InvalidCase{"ScriptEmpty", {"--script", ""}, "--script needs a file"},
        InvalidCase{"RecordMissing", {"--record"}, "--record needs a file"},
        InvalidCase{"RecordEmpty", {"--record", ""}, "--record needs a file"},
        InvalidCase{"RecordTwice", {"--record", "a", "--record", "b"}, "--record is given more than once"},
        InvalidCase{"TrackOutOfRange", {"--race", "5"}, "from 0 to 4, not \"5\""},
        InvalidCase{"TrackNotANumber", {"--race", "Hauler"}, "not \"Hauler\""},
        InvalidCase{"TruckWithPath", {"--race", "1", "../secret"}, "without path separators"},
        InvalidCase{"TruckWithBackslash", {"--race", "1", "Cars\\Hauler"}, "without path separators"},
        InvalidCase{"TruckParentFolder", {"--race", "1", ".."}, "without path separators"},
        InvalidCase{"TruckEmpty", {"--race", "1", ""}, "1 to 63 characters"},
        InvalidCase{"TruckTooLong", {"--race", "1", std::string(kMaxTruckFolderLength + 1, 't')}, "1 to 63"},
        InvalidCase{"BenchTwice", {"--bench", "--bench"}, "--bench is given more than once"},
        InvalidCase{"DirTwice", {"--dir", "a", "--dir", "b"}, "--dir is given more than once"},
        InvalidCase{"RaceTwice", {"--race", "--race", "1"}, "--race is given more than once"},
        InvalidCase{"FirstFaultWins", {"--fixed-step", "x", "--bogus"}, "--fixed-step"}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

TEST(CommandLineTest, HelpIsAskedForWhateverElseIsOnTheLine) {
  // The first element names its type so that the list's type can be deduced; the bare braces after
  // it convert to the same vector. In the last line help wins even with an unknown option behind
  // it.
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--bench", "--help", "--bogus"}}) {
    const CommandLine result = Parse(line);
    EXPECT_TRUE(result.helpRequested) << line.front();
    EXPECT_FALSE(result.options.has_value());
  }
}

TEST(CommandLineTest, UsageNamesEveryOption) {
  const std::string usage(UsageText());
  // Must hold before back() is called, which is undefined on an empty string.
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), '\n');
  for (const char* option :
       {"--dir DIR", "--race [TRACK [TRUCK]]", "--autopilot", "--fixed-step MS", "--max-frames N", "--script FILE",
        "--record FILE", "--bench"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
