/*
 * Checks how file requests written with backslashes and any letter case are matched to the
 * spelling on disk. Each test lays out a few files in a temporary work folder, which the relative
 * requests are resolved against, then compares the resolved text with the real names.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

TEST(PathResolver, MatchesEveryComponentIgnoringCase) {
  TempWorkDir dir;
  dir.WriteFile("Data/Tracks/001/world.dat", "x");
  dir.WriteFile("Data/Objects/Objects.MAT", "y");

  struct Case { const char* request; const char* expected; };
  const Case cases[] = {
      {"Data\\Tracks\\001\\world.dat", "Data/Tracks/001/world.dat"},
      {"data\\TRACKS\\001\\World.Dat", "Data/Tracks/001/world.dat"},
      {"DATA\\Objects\\objects.mat", "Data/Objects/Objects.MAT"},
      {"Data//Tracks\\\\001/world.dat", "Data/Tracks/001/world.dat"},
      {"./data/objects/OBJECTS.mat", "./Data/Objects/Objects.MAT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ResolvePath(c.request), c.expected) << c.request;
    EXPECT_TRUE(platform::PathExists(c.request)) << c.request;
  }
}

TEST(PathResolver, KeepsMissingComponentsAsWritten) {
  TempWorkDir dir;
  dir.WriteFile("Data/Images/a.bmp", "x");
  EXPECT_EQ(platform::ResolvePath("data\\images\\New.BMP"), "Data/Images/New.BMP");
  // Data is still matched before the gap. Missing finds nothing, so it and the name after it stay
  // as requested, with the separators turned all the same.
  EXPECT_EQ(platform::ResolvePath("data\\Missing\\b.bmp"), "Data/Missing/b.bmp");
  EXPECT_FALSE(platform::PathExists("data\\images\\New.BMP"));
}

TEST(PathResolver, OpensForWritingUnderAnExistingFolderOfOtherCase) {
  TempWorkDir dir;
  dir.WriteFile("Data/Fonts/keep.txt", "");
  // The file doesn't exist yet, so only its folders can be matched; reading it back as
  // Data/Fonts/new.bin proves no second DATA folder was made.
  std::FILE* file = platform::OpenFile("DATA\\FONTS\\new.bin", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("hello", file);
  std::fclose(file);
  EXPECT_EQ(dir.ReadFile("Data/Fonts/new.bin"), "hello");
}

TEST(PathResolver, AbsolutePathsResolveToo) {
  TempWorkDir dir;
  dir.WriteFile("Sub/File.txt", "x");
  const std::string upper = (dir.Path() / "SUB" / "file.TXT").string();
  EXPECT_EQ(platform::ResolvePath(upper), (dir.Path() / "Sub" / "File.txt").string());
}

}  // namespace
