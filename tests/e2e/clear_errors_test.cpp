// The real game binary meeting what a new player's machine may lack: game data, a
// display, a truck folder the command line names; and the version it says it is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/core/zip_writer.h"
#include "tests/e2e/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::ProcessResult;
using quellor::test::RunProcess;
using quellor::test::TempWorkDir;
using quellor::test::ZipWriter;

constexpr const char* kGame = QUELLOR_GAME_BINARY;

using quellor::test::ScopedEnv;

// Times text occurs in where.
size_t Count(const std::string& where, const std::string& text) {
  size_t count = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = where.find(text); at != std::string::npos; at = where.find(text, at + 1)) ++count;
  return count;
}

class ClearErrorsTest : public testing::Test {
protected:
  // An installed data folder with nothing in it, whatever this machine has installed.
  ClearErrorsTest() : installed_("QUELLOR_DATA_DIR", (work_.Path() / "installed").c_str()) {
    work_.WriteFile("installed/readme.txt", "no data here");
  }
  // The child runs in the work folder, so relative names in the arguments, such as quit.txt, are
  // looked up there. The call returns once the child has ended, so its log can be read straight
  // after.
  ProcessResult Run(const std::vector<std::string>& arguments) const { return RunProcess(kGame, arguments, work_.Path()); }
  // Declared before installed_ because members are initialised in this order and installed_ takes
  // its path from here.
  TempWorkDir work_;
  ScopedEnv installed_;
};

TEST_F(ClearErrorsTest, NoGameDataIsOneMessageNamingTheFolderAndStatus1) {
  work_.WriteFile("scene3d.ini", "640 480 32 1 1\n");
  // Started bare or straight into a race, the game has to fail in the same way.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--race", "0"}}) {
    const ProcessResult result = Run(arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(Count(result.err, "\n"), 1u) << result.err;
    EXPECT_NE(result.err.find("No game data in \"" + work_.Path().string() + "\" or \"" +
                              (work_.Path() / "installed").string() + "\""),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("neither Vexa.res nor a Data folder"), std::string::npos) << result.err;
    EXPECT_TRUE(work_.ReadFile("t4klog.txt").empty());
  }
}

TEST_F(ClearErrorsTest, NoGameDataInTheDirFolderNamesThatFolder) {
  // A scene3d.ini alone does not count as game data. The argument is relative, but the message has
  // to give the full path.
  work_.WriteFile("empty/scene3d.ini", "640 480 32 1 1\n");
  const ProcessResult result = Run({"--dir", "empty"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("No game data in \"" + (work_.Path() / "empty").string() + "\""), std::string::npos)
      << result.err;
}

TEST_F(ClearErrorsTest, AMissingTruckFolderListsTheTrucksOnDiskAndInTheArchiveAndStatus2) {
  work_.WriteFile("scene3d.ini", "640 480 32 1 1\n");
  // Marlin is on disk and, spelt marlin, in the archive too, while wh18.nfo lies directly in Cars
  // and is no folder. The list has to come out as Bison, Marlin: one entry for both spellings, the
  // one on disk kept, and none for the file.
  work_.WriteFile("data/cars/Marlin/marlin.msh", "m");
  work_.WriteFile("Vexa.res", ZipWriter()
                                  .AddStored("Data\\Cars\\Bison\\bison.msh", "b")
                                  .AddStored("Data\\Cars\\marlin\\marlin.mat", "m")
                                  .AddStored("Data\\Cars\\wh18.nfo", "list")
                                  .Build());
  const ProcessResult result = Run({"--race", "0", "Yak"});
  // Status 2 sets a bad truck name apart from missing game data, which gives 1.
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.err.find("no truck folder \"Yak\""), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("the trucks there are: Bison, Marlin\n"), std::string::npos) << result.err;
  EXPECT_TRUE(work_.ReadFile("t4klog.txt").empty());
}

TEST_F(ClearErrorsTest, ATruckFolderInAnyLetterCaseIsAccepted) {
  work_.WriteFile("scene3d.ini", "640 480 32 1 1\n");
  work_.WriteFile("Vexa.res", ZipWriter().AddStored("Data\\Cars\\Bison\\bison.msh", "b").Build());
  work_.WriteFile("quit.txt", "0 quit\n");
  const ProcessResult result = Run({"--race", "0", "bison", "--script", "quit.txt"});
  // Past the truck check the race loads; this archive has no track, so there is no
  // checkpoint and the run fails there instead.
  EXPECT_EQ(result.err.find("no truck folder"), std::string::npos) << result.err;
  EXPECT_EQ(result.exitStatus, 1) << result.err;
  // Status 1 would also fit missing game data, so the log line is what shows that the run got as
  // far as the race.
  EXPECT_NE(work_.ReadFile("t4klog.txt").find("RunRace: track 001 has no checkpoint"), std::string::npos);
}

TEST_F(ClearErrorsTest, NoDisplayWithoutAHeadlessDriverAskedForIsAMessageAndStatus1) {
  work_.WriteFile("scene3d.ini", "640 480 32 1 1\n");
  // A Data folder, even with no real data in it, gets the run past the check for missing game
  // data.
  work_.WriteFile("Data/.keep", "");
  // The child inherits this process's environment, so these three must stay in scope until Run
  // returns.
  const ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  const ScopedEnv x11("DISPLAY", nullptr);
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  const ProcessResult result = Run({"--fixed-step", "33", "--max-frames", "5"});
  EXPECT_EQ(result.exitStatus, 1) << result.err;
  EXPECT_NE(result.err.find("can't open a display"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << result.err;
}

TEST_F(ClearErrorsTest, VersionPrintsTheVersionAndStartsNothing) {
  const ProcessResult result = Run({"--version"});
  EXPECT_EQ(result.exitStatus, 0);
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(result.out.rfind("quellor ", 0), 0u) << result.out;
  EXPECT_EQ(Count(result.out, "\n"), 1u);
  EXPECT_TRUE(result.err.empty());
}

}  // namespace
