// Choosing the folder the game runs in: the working directory when it holds data (the
// archive or a Data folder, in any letter case), else the first installed folder that does;
// the message names every folder looked in.

#include "engine/app/game_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

struct HoldsCase {
  const char* name;
  const char* file;  // written below the folder; nullptr for none
  bool holds;
};

class HoldsGameDataTest : public testing::TestWithParam<HoldsCase> {};

TEST_P(HoldsGameDataTest, TheArchiveOrADataFolderInAnyCase) {
  const TempWorkDir dir;
  // Writing a file also makes the folders above it, which is how the Data folder cases get theirs.
  // With no file to test, .keep is written so that the folder exists yet holds no game data.
  if (GetParam().file != nullptr) dir.WriteFile(std::string("f/") + GetParam().file, "x");
  else dir.WriteFile("f/.keep", "");
  EXPECT_EQ(HoldsGameData(dir.Path() / "f"), GetParam().holds);
}

// The name alone is not enough: a plain file called Data or a folder called Vexa.res does not
// count, and neither does a settings file by itself.
INSTANTIATE_TEST_SUITE_P(Folders, HoldsGameDataTest,
                         testing::Values(HoldsCase{"Empty", nullptr, false}, HoldsCase{"Archive", "Vexa.res", true},
                                         HoldsCase{"ArchiveLowerCase", "vexa.RES", true},
                                         HoldsCase{"DataFolder", "Data/x.txt", true},
                                         HoldsCase{"DataFolderUpperCase", "DATA/x.txt", true},
                                         HoldsCase{"DataAsAFile", "Data", false},
                                         HoldsCase{"ArchiveAsAFolder", "Vexa.res/x", false},
                                         HoldsCase{"OnlySettings", "scene3d.ini", false}),
                         [](const testing::TestParamInfo<HoldsCase>& info) { return info.param.name; });

TEST(ChooseDataFolder, TheWorkingDirectoryComesFirst) {
  // The temporary folder is also the working directory while dir lives, so a file written at its
  // top is one the game would find where it was started.
  const TempWorkDir dir;
  dir.WriteFile("Vexa.res", "x");
  dir.WriteFile("installed/Vexa.res", "x");
  // Both places hold the archive, so only the order of the search decides.
  const DataFolderChoice choice = ChooseDataFolder({dir.Path() / "installed"});
  // The working directory is given as "." and not by its full path.
  EXPECT_EQ(choice.folder, ".");
  EXPECT_FALSE(choice.installed);
  EXPECT_TRUE(choice.message.empty());
}

TEST(ChooseDataFolder, ThenTheFirstInstalledFolderWithData) {
  const TempWorkDir dir;
  dir.WriteFile("first/readme.txt", "x");
  dir.WriteFile("second/Data/x.txt", "x");
  dir.WriteFile("third/Vexa.res", "x");
  const DataFolderChoice choice = ChooseDataFolder({dir.Path() / "first", dir.Path() / "second", dir.Path() / "third"});
  // The first folder exists but has only a readme, so it is passed over; the third has the archive
  // but comes too late.
  EXPECT_EQ(choice.folder, dir.Path() / "second");
  EXPECT_TRUE(choice.installed);
}

TEST(ChooseDataFolder, WithoutDataTheMessageNamesEveryFolderLookedIn) {
  const TempWorkDir dir;
  // Neither folder was created: a missing folder counts as one without data and is still named in
  // the message.
  const DataFolderChoice none = ChooseDataFolder({dir.Path() / "a", dir.Path() / "b"});
  // An empty folder is how the caller learns that nothing was found; only then is there a message
  // to show.
  EXPECT_TRUE(none.folder.empty());
  // Names are joined with commas and an "or" before the last. The working directory comes first,
  // by its full path, because "." would tell the player little.
  EXPECT_EQ(none.message, "No game data in \"" + dir.Path().string() + "\", \"" + (dir.Path() / "a").string() +
                              "\" or \"" + (dir.Path() / "b").string() +
                              "\": neither Vexa.res nor a Data folder is there. Run the game from the folder "
                              "that holds them, or name it with --dir.");
  // With no installed folders, only the working directory is named, with neither comma nor "or".
  EXPECT_EQ(ChooseDataFolder({}).message.rfind("No game data in \"" + dir.Path().string() + "\": neither", 0), 0u);
}

TEST(InstalledDataFolders, TheEnvironmentVariableReplacesTheCompiledInFolders) {
  // The last argument makes setenv replace a value already set in the environment the tests run
  // in.
  setenv(kDataDirVariable, "/opt/quellor/data", 1);
  EXPECT_EQ(InstalledDataFolders(), std::vector<std::filesystem::path>{"/opt/quellor/data"});
  // The variable belongs to the whole process, so it must be gone before the next call, which then
  // has to read the environment afresh to return the compiled-in list.
  unsetenv(kDataDirVariable);
  const std::vector<std::filesystem::path> compiledIn = InstalledDataFolders();
  ASSERT_FALSE(compiledIn.empty());
  for (const std::filesystem::path& folder : compiledIn) {
    // A relative folder would depend on where the game was started.
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_EQ(folder.filename(), "quellor") << folder;
  }
}

}  // namespace
