// Where the log and screenshots go: the working directory while it is writable and not the
// installed data folder, else the XDG per-user folders (made when missing); a failed
// write is told once per kind.

#include "tests/support/scoped_env.h"
#include "engine/platform/write_folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using platform::WriteKind;

using quellor::test::ScopedEnv;

// The chosen folders and the failures already told outlive a single call, so they are reset after
// each test. TearDown runs before dir_ is destroyed.
class WriteFoldersTest : public testing::Test {
protected:
  void TearDown() override { platform::ResetWriteFolders(); }
  quellor::test::TempWorkDir dir_;
};

TEST_F(WriteFoldersTest, AWritableRunFolderKeepsEverything) {
  const ScopedEnv state("XDG_STATE_HOME", (dir_.Path() / "state").c_str());
  platform::ChooseWriteFolders(false);
  // An empty folder stands for the working directory, which is why WritePath gives back the bare
  // file name. The XDG folder must not be created when it is not used.
  EXPECT_TRUE(platform::WriteFolder(WriteKind::Log).empty());
  EXPECT_TRUE(platform::WriteFolder(WriteKind::Screenshots).empty());
  EXPECT_EQ(platform::WritePath(WriteKind::Log, "t4klog.txt"), "t4klog.txt");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "state"));
}

TEST_F(WriteFoldersTest, TheInstalledFolderSendsThemToTheXdgFoldersMadeWhenMissing) {
  const ScopedEnv state("XDG_STATE_HOME", (dir_.Path() / "state").c_str());
  const ScopedEnv data("XDG_DATA_HOME", (dir_.Path() / "share").c_str());
  platform::ChooseWriteFolders(true);
  EXPECT_EQ(platform::WriteFolder(WriteKind::Log), dir_.Path() / "state/quellor");
  EXPECT_EQ(platform::WriteFolder(WriteKind::Screenshots), dir_.Path() / "share/quellor/screenshots");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "state/quellor"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "share/quellor/screenshots"));
  EXPECT_EQ(platform::WritePath(WriteKind::Screenshots, "Screen00.BMP"),
            dir_.Path() / "share/quellor/screenshots/Screen00.BMP");
}

TEST_F(WriteFoldersTest, WithoutXdgVariablesTheHomeFoldersServe) {
  const ScopedEnv state("XDG_STATE_HOME", nullptr);
  // A relative path in an XDG variable counts as unset, so the default below HOME is used instead.
  const ScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
  const ScopedEnv home("HOME", dir_.Path().c_str());
  EXPECT_EQ(platform::UserWriteFolder(WriteKind::Log), dir_.Path() / ".local/state/quellor");
  EXPECT_EQ(platform::UserWriteFolder(WriteKind::Screenshots), dir_.Path() / ".local/share/quellor/screenshots");
  // With neither an XDG variable nor HOME there is nowhere to write, and the answer is an empty
  // path. The scoped variables are undone in reverse order, so this one goes before the earlier
  // HOME setting.
  const ScopedEnv noHome("HOME", nullptr);
  EXPECT_TRUE(platform::UserWriteFolder(WriteKind::Log).empty());
}

TEST_F(WriteFoldersTest, AFailureIsToldOncePerKind) {
  testing::internal::CaptureStderr();
  // The reason in the message comes from errno, so it is set just before the report.
  errno = ENOSPC;
  platform::ReportWriteFailure(WriteKind::Log, "/full/t4klog.txt");
  platform::ReportWriteFailure(WriteKind::Log, "/full/t4klog.txt");
  errno = EACCES;
  platform::ReportWriteFailure(WriteKind::Screenshots, "/shots/Screen00.BMP");
  // A different path of the same kind stays silent too: telling once goes by kind, not by file.
  // The log's earlier report does not use up the screenshots' one.
  platform::ReportWriteFailure(WriteKind::Screenshots, "/shots/Screen01.BMP");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "quellor: can't write the log to \"/full/t4klog.txt\": No space left on device\n"
            "quellor: can't write a screenshot to \"/shots/Screen00.BMP\": Permission denied\n");
}

}  // namespace
