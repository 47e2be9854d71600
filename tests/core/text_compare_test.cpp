#include "engine/core/text_compare.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string_view>

namespace {

struct CompareCase {
  std::string_view a, b;
  bool equal;
};

TEST(TextCompare, NamesCompareAsciiLettersOnlyWhateverTheLocale) {
  // A locale whose tolower folds Latin-1 capitals must not change how names compare.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  constexpr CompareCase cases[] = {
      {"Data\\Tracks\\001\\World.dat", "data\\tracks\\001\\world.DAT", true},
      {"Software", "SOFTWARE", true},
      {"name", "names", false},
      {"", "", true},
      {"\xC9t\xE9", "\xE9t\xE9", false},  // Latin-1 capital E acute is not a small one
      {"[", "{", false},                    // '[' + 32 is '{': only letters fold
  };
  for (const CompareCase& c : cases) EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  std::setlocale(LC_CTYPE, "C");
}

TEST(TextCompare, KeysMatchAtTheLineStartAndNeverReadPastItsEnd) {
  EXPECT_TRUE(LineStartsWithKey("opacity= 200", "Opacity"));
  EXPECT_TRUE(LineStartsWithKey("[LIGHTBEGIN]\n", "[LightBegin]"));
  EXPECT_FALSE(LineStartsWithKey("Opa", "Opacity"));  // the line ends inside the key
  EXPECT_FALSE(LineStartsWithKey(" Opacity= 1", "Opacity"));
  EXPECT_TRUE(LineStartsWithKey("anything", ""));
  EXPECT_TRUE(StartsWithIgnoringAsciiCase("NONE.bmp", "none"));
  EXPECT_FALSE(StartsWithIgnoringAsciiCase("no", "none"));
}

}  // namespace
