#include "tests/support/scoped_env.h"
#include "engine/platform/message_box.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/window.h"

namespace {

using quellor::test::ScopedEnv;

struct HeadlessCase {
  const char* what;
  // Null here, or in the display below, removes the variable for that case.
  const char* videoDriver;
  const char* display;
};

// None of these can show a box: the text goes to standard error and the call returns.
TEST(MessageBox, HeadlessRunsGetTheTextOnStandardErrorAndNeverBlock) {
  // The first two cases name a display, so the driver alone has to rule out a box; the third has
  // neither.
  const HeadlessCase cases[] = {
      {"offscreen driver", "offscreen", ":0"},
      {"dummy driver", "dummy", ":0"},
      {"no display server", nullptr, nullptr},
  };
  // Removed for the whole loop, or a Wayland desktop could offer the last case a display.
  const ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
  for (const HeadlessCase& run : cases) {
    const ScopedEnv driver("SDL_VIDEODRIVER", run.videoDriver);
    const ScopedEnv display("DISPLAY", run.display);
    testing::internal::CaptureStderr();
    const bool shown = platform::ShowMessageBox("Exception", "Can't load Data\\Tracks\\001");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(shown) << run.what;
    EXPECT_EQ(written, "Exception: Can't load Data\\Tracks\\001\n") << run.what;
  }
}

TEST(MessageBox, ARunningOffscreenWindowIsNoDisplayEither) {
  platform::Window window;
  ASSERT_TRUE(window.Create("owner", 32, 32)) << window.Error();
  // Set once the window is already running offscreen, so a display named in the environment must
  // not outweigh the driver in use.
  const ScopedEnv display("DISPLAY", ":0");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::ShowMessageBox("Error", "Window Creation Failed", &window));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Window Creation Failed\n");
}

// SDL catches SIGTERM and SIGINT and only queues a quit, which a waiting box never reads;
// before a box is shown the signals end the process again.
TEST(MessageBoxDeathTest, SignalsEndTheProgramWhileABoxWouldWait) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) std::exit(2);
          std::raise(signal);  // SDL's handler: a quit event, and the process goes on
          if (SDL_QuitRequested() == SDL_FALSE) std::exit(3);
          platform::LetSignalsEndTheProgram();
          std::raise(signal);
          std::exit(0);
        },
        testing::KilledBySignal(signal), "");
  }
}

}  // namespace
