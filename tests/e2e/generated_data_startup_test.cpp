// The game starting on the data set the content generator makes for tests.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/game_process.h"
#include "tests/support/temp_dir.h"

#ifdef QUELLOR_DATAGEN_BINARY

namespace {

using quellor::test::ProcessResult;
using quellor::test::RunProcess;
using quellor::test::TempWorkDir;

// Occurrences of text in haystack.
size_t Count(const std::string& haystack, const std::string& text) {
  size_t count = 0;
  // The search resumes after the whole match, so matches don't overlap: "aa" in "aaaa" counts 2.
  // text must not be empty, or the position would stop moving and the loop would not end.
  for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + text.size())) ++count;
  return count;
}

TEST(GeneratedDataStartUpTest, StartsOnTheSmallSetAndMountsItsArchive) {
  const TempWorkDir work;
  const ProcessResult made = RunProcess(QUELLOR_DATAGEN_BINARY, {"--out", "set", "--small"}, work.Path());
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string ini = work.ReadFile("set/scene3d.ini");
  ASSERT_FALSE(ini.empty());

  // The script goes beside set, not inside it, because the game opens it before --dir takes
  // effect.
  work.WriteFile("quit.txt", "0 quit\n");  // the race that follows start-up ends at once
  const ProcessResult run =
      RunProcess(QUELLOR_GAME_BINARY, {"--dir", "set", "--fixed-step", "33", "--script", "quit.txt"}, work.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string log = work.ReadFile("set/t4klog.txt");
  EXPECT_NE(log.find("Setting mode:  "), std::string::npos) << log;
  EXPECT_NE(log.find("3D V=68  2D V =56\n"), std::string::npos) << log;
  EXPECT_GT(Count(log, "ZFile added Data\\"), 100u) << log;
  // Every match of the longer text is also a match of the shorter one, so equal counts mean no
  // file was added from outside Data.
  EXPECT_EQ(Count(log, "ZFile added "), Count(log, "ZFile added Data\\"));
}

}  // namespace

#endif
