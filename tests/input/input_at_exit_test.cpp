// The game's keyboard and mouse are statics made before their sources open, so at
// program exit they are destroyed after the list of live sources would be, were it an
// ordinary static. Left open at exit, each must still leave that list cleanly (under
// AddressSanitizer a destroyed list is a use after free, which fails the child's exit).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"

namespace {

struct OpenCase {
  const char* what;
  int (*open)();  // opens the game's device; 1 when it did
};

TEST(InputAtExit, TheGameKeyboardAndMouseLeftOpenEndTheProgramCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const OpenCase cases[] = {
      {"keyboard", [] { return GameKeyboard().Init(); }},
      {"mouse", [] { return GameMouse().Acquire(); }},
      {"both", [] { return GameKeyboard().Init() + GameMouse().Acquire() - 1; }},
  };
  for (const OpenCase& c : cases) {
    // Each case runs in a fresh process, in which nothing has touched a source before.
    EXPECT_EXIT(std::exit(c.open() == 1 ? 0 : 2), testing::ExitedWithCode(0), "") << c.what;
  }
}

}  // namespace
