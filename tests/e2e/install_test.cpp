// The game installed as a packager would: `cmake --install` of this build into a fresh
// prefix, then the installed program run from another folder, headless, with its data
// folder read-only. It finds its data, races, writes its log and a screenshot under the
// per-user folders and nothing in the data folder; the desktop entry and the metainfo
// pass their validators.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/e2e/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using quellor::test::ProcessResult;
using quellor::test::RunProcess;
using quellor::test::TempWorkDir;

constexpr const char* kAppId = "com.tarnwell.Quellor";

using quellor::test::ScopedEnv;

// Takes every write permission off a folder and what it holds.
void MakeReadOnly(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// Gives the owner write permission back, so the temporary folder can be removed.
void MakeWritable(const fs::path& folder) {
  std::error_code ignored;
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add, ignored);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
}

// The first of the program's names that exists as an executable, else empty.
std::string FindTool(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates)
    if (access(path.c_str(), X_OK) == 0) return path;
  return {};
}

class InstallTest : public testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(fs::path(QUELLOR_BUILD_DIR) / "run/Vexa.res"))
      GTEST_SKIP() << "this build generates no data set (QUELLOR_DATA is off)";
    prefix_ = work_.Path() / "prefix";
    const ProcessResult install =
        RunProcess(QUELLOR_CMAKE_COMMAND, {"--install", QUELLOR_BUILD_DIR, "--prefix", prefix_.string()}, work_.Path());
    ASSERT_EQ(install.exitStatus, 0) << install.out << install.err;
    dataFolder_ = prefix_ / "share/games/quellor";
    MakeReadOnly(dataFolder_);
    fs::create_directories(work_.Path() / "elsewhere");
  }
  void TearDown() override {
    if (!dataFolder_.empty()) MakeWritable(dataFolder_);
  }

  // Runs the installed program in the folder "elsewhere", which holds no data.
  ProcessResult RunInstalled(const std::vector<std::string>& arguments) const {
    return RunProcess(prefix_ / "bin/quellor", arguments, work_.Path() / "elsewhere");
  }

  TempWorkDir work_;  // also the per-user config folder: work_/config
  fs::path prefix_;
  fs::path dataFolder_;
};

TEST_F(InstallTest, InstallsTheProgramDataDesktopEntryIconsMetainfoAndManualPage) {
  for (const char* file : {"bin/quellor", "share/games/quellor/Vexa.res", "share/games/quellor/scene3d.ini",
                           "share/applications/com.tarnwell.Quellor.desktop",
                           "share/metainfo/com.tarnwell.Quellor.metainfo.xml", "share/man/man6/quellor.6",
                           "share/icons/hicolor/16x16/apps/quellor.png", "share/icons/hicolor/48x48/apps/quellor.png",
                           "share/icons/hicolor/256x256/apps/quellor.png"})
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
  const std::string desktopValidator = FindTool({"/usr/bin/desktop-file-validate"});
  const std::string appstream = FindTool({"/usr/bin/appstreamcli"});
  ASSERT_FALSE(desktopValidator.empty()) << "desktop-file-validate is missing: install desktop-file-utils";
  ASSERT_FALSE(appstream.empty()) << "appstreamcli is missing: install appstream";
  const ProcessResult desktop =
      RunProcess(desktopValidator, {(prefix_ / "share/applications" / (std::string(kAppId) + ".desktop")).string()}, work_.Path());
  EXPECT_EQ(desktop.exitStatus, 0) << desktop.out << desktop.err;
  EXPECT_TRUE(desktop.out.empty()) << desktop.out;
  const ProcessResult metainfo = RunProcess(
      appstream, {"validate", "--no-net", (prefix_ / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml")).string()},
      work_.Path());
  EXPECT_EQ(metainfo.exitStatus, 0) << metainfo.out << metainfo.err;
}

TEST_F(InstallTest, TheInstalledProgramRacesFromAnyFolderAndWritesOnlyUnderThePerUserFolders) {
  const ScopedEnv state("XDG_STATE_HOME", (work_.Path() / "state").c_str());
  const ScopedEnv data("XDG_DATA_HOME", (work_.Path() / "share").c_str());
  const ScopedEnv dataDir("QUELLOR_DATA_DIR", nullptr);
  // The player's own display settings come before the data folder's.
  work_.WriteFile("config/Tarnwell/Quellor/scene3d.ini", "640 480 16 1 1\n");
  work_.WriteFile("elsewhere/race.txt", "2000 keydown 88\n2100 keyup 88\n2600 quit\n");
  const ProcessResult result = RunInstalled({"--race", "0", "--fixed-step", "33", "--script", "race.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;

  const fs::path shot = work_.Path() / "share/quellor/screenshots/Screen00.BMP";
  EXPECT_TRUE(fs::is_regular_file(shot));
  EXPECT_EQ(result.out, "quellor: screenshot saved as " + shot.string() + "\n");
  const std::string log = work_.ReadFile("state/quellor/t4klog.txt");
  EXPECT_NE(log.find("Setting mode:  640x480x16 Flags=4\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Staring RACE!\nTrack:  001\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ZFile added Data\\Tracks\\001\\world.dat\n"), std::string::npos);
  // Nothing lands in the data folder or in the folder the program was started from.
  EXPECT_EQ(std::distance(fs::directory_iterator(dataFolder_), fs::directory_iterator()), 2);
  EXPECT_FALSE(fs::exists(work_.Path() / "elsewhere/t4klog.txt"));
  EXPECT_FALSE(fs::exists(work_.Path() / "elsewhere/Screen00.BMP"));
}

TEST_F(InstallTest, TheEnvironmentVariableNamesTheDataFolderInstead) {
  work_.WriteFile("nodata/readme.txt", "no game here");
  const ScopedEnv dataDir("QUELLOR_DATA_DIR", (work_.Path() / "nodata").c_str());
  const ProcessResult result = RunInstalled({"--race", "0"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("No game data in \"" + (work_.Path() / "elsewhere").string() + "\" or \"" +
                            (work_.Path() / "nodata").string() + "\""),
            std::string::npos)
      << result.err;
}

}  // namespace
