// The log: banner at start, every message a complete append, nothing added.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/write_folders.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

TEST(Log, StartTruncatesAndWritesTheBannerFollowedByAnEmptyLine) {
  TempWorkDir dir;
  dir.WriteFile("t4klog.txt", "old content from an earlier run\n");
  t4kLogStart();
  EXPECT_EQ(t4kLogPrint("first %d\n", 1), 1);
  const std::string log = dir.ReadFile("t4klog.txt");
  // ctime form, "Www Mmm dd hh:mm:ss yyyy\n" (24 characters and its newline), then the
  // banner's own line end and the first message.
  const std::string prefix = "T4K: Log started at ";
  ASSERT_EQ(log.size(), prefix.size() + 24 + 2 + 8) << log;
  EXPECT_EQ(log.substr(0, prefix.size()), prefix);
  EXPECT_EQ(log.substr(prefix.size() + 24), "\n\nfirst 1\n");
  char weekday[4] = {}, month[4] = {};
  int day = 0, hour = 0, minute = 0, second = 0, year = 0;
  EXPECT_EQ(std::sscanf(log.c_str() + prefix.size(), "%3s %3s %d %d:%d:%d %d", weekday, month, &day, &hour, &minute,
                        &second, &year),
            7)
      << log;
  EXPECT_GE(year, 2000);
}

TEST(Log, MessagesAreWrittenExactlyAsFormatted) {
  TempWorkDir dir;
  t4kLogPrint("no line end, ");
  t4kLogPrint("%s %05.1f|%x\n", "then", 3.14159, 255);
  t4kLogPrint("%s", "");
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), "no line end, then 003.1|ff\n");
}

TEST(Log, DeletedLogIsCreatedAgainByTheNextMessage) {
  TempWorkDir dir;
  t4kLogStart();
  t4kLogPrint("before\n");
  std::filesystem::remove(dir.Path() / "t4klog.txt");
  t4kLogPrint("after\n");
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), "after\n");
}

TEST(Log, LongMessagesAreCutTo1023Characters) {
  TempWorkDir dir;
  const std::string longText(5000, 'L');
  t4kLogPrint("%s\n", longText.c_str());
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), std::string(1023, 'L'));
}

TEST(Log, UnwritableLogDropsTheMessageAndReturnsZero) {
  TempWorkDir dir;
  std::filesystem::create_directory(dir.Path() / "t4klog.txt");  // a folder in the file's place
  t4kLogStart();
  EXPECT_EQ(t4kLogPrint("lost\n"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "t4klog.txt"));
}

// A log folder that cannot be made (its parent is a file): the start and every message
// fail, and standard error hears of it once.
TEST(Log, AFailedWriteIsToldOnceOnStandardError) {
  TempWorkDir dir;
  dir.WriteFile("blocked", "a file where the state folder would go");
  setenv("XDG_STATE_HOME", (dir.Path() / "blocked").c_str(), 1);
  platform::ChooseWriteFolders(true);
  testing::internal::CaptureStderr();
  t4kLogStart();
  EXPECT_EQ(t4kLogPrint("one\n"), 0);
  EXPECT_EQ(t4kLogPrint("two\n"), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  platform::ResetWriteFolders();
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(told, "quellor: can't write the log to \"" + (dir.Path() / "blocked/quellor/t4klog.txt").string() +
                      "\": Not a directory\n");
}

TEST(Log, GoesToThePerUserStateFolderWhenTheRunFolderIsNotTheirs) {
  TempWorkDir dir;
  setenv("XDG_STATE_HOME", (dir.Path() / "state").c_str(), 1);
  platform::ChooseWriteFolders(true);
  t4kLogStart();
  t4kLogPrint("kept\n");
  platform::ResetWriteFolders();
  unsetenv("XDG_STATE_HOME");
  EXPECT_TRUE(dir.ReadFile("t4klog.txt").empty());
  const std::string log = dir.ReadFile("state/quellor/t4klog.txt");
  EXPECT_EQ(log.rfind("T4K: Log started at ", 0), 0u) << log;
  EXPECT_NE(log.find("\n\nkept\n"), std::string::npos) << log;
}

}  // namespace
