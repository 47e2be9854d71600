/*
 * Drives platform::Window through SDL and reads the results back from its getters and, in places,
 * straight from SDL. SDL's video subsystem is process-wide state that these tests share: it comes
 * up with a window's Create and goes down with the last window, so each window lives in a local
 * scope. The final test names a driver that does not exist and can run only while SDL video is
 * down.
 */
#include "tests/support/scoped_env.h"
#include "engine/platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>


namespace {

TEST(Window, OpensHiddenForOpenGlWithTheTitleAndSize) {
  platform::Window window;
  ASSERT_TRUE(window.Create("Quellor Racing", 64, 48)) << window.Error();
  ASSERT_NE(window.Handle(), nullptr);
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  const uint32_t flags = SDL_GetWindowFlags(window.Handle());
  EXPECT_NE(flags & SDL_WINDOW_OPENGL, 0u);
  EXPECT_NE(flags & SDL_WINDOW_HIDDEN, 0u);
  EXPECT_FALSE(window.IsVisible());
  EXPECT_EQ(window.Title(), "Quellor Racing");
  const platform::PixelRect bounds = window.Bounds();
  EXPECT_EQ(bounds.right - bounds.left, 64);
  EXPECT_EQ(bounds.bottom - bounds.top, 48);
}

TEST(Window, OpensCentredOnTheScreen) {
  platform::Window window;
  ASSERT_TRUE(window.Create("centred", 300, 300)) << window.Error();
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
  const platform::PixelSize screen = window.ScreenSize();
  EXPECT_EQ(screen.width, display.w);
  EXPECT_EQ(screen.height, display.h);
  // A screen no wider than the window would make the expected offset zero or negative. On a
  // 1024-pixel-wide screen, for example, left is (1024 - 300) / 2 = 362.
  ASSERT_GT(screen.width, 300);
  const platform::PixelRect bounds = window.Bounds();
  EXPECT_EQ(bounds.left, (screen.width - 300) / 2);
  EXPECT_EQ(bounds.top, (screen.height - 300) / 2);
}

TEST(Window, ShowsHidesMovesAndResizes) {
  platform::Window window;
  ASSERT_TRUE(window.Create("moves", 64, 48)) << window.Error();
  window.Show();
  EXPECT_TRUE(window.IsVisible());
  window.Move(0, 0);
  window.Resize(80, 60);
  platform::PixelRect bounds = window.Bounds();
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 80);
  EXPECT_EQ(bounds.bottom, 60);
  window.Move(7, 9);
  bounds = window.Bounds();
  EXPECT_EQ(bounds.left, 7);
  EXPECT_EQ(bounds.top, 9);
  // Moving keeps the size, so the right edge follows the left: 7 + 80 = 87.
  EXPECT_EQ(bounds.right, 87);
  window.Hide();
  EXPECT_FALSE(window.IsVisible());
  window.SetTitle("Quellor Racing");
  EXPECT_EQ(window.Title(), "Quellor Racing");
}

struct IconCase {
  const char* what;
  int width;
  int height;
  size_t pixels;
  bool accepted;
};

TEST(Window, TakesAnIconOnlyWhenThePixelsMatchTheSize) {
  platform::Window window;
  // Holds 1024 pixels, the largest count in the table below, so each span taken from it stays
  // inside the buffer.
  const std::vector<uint32_t> pixels(32 * 32, 0xFF208040u);
  EXPECT_FALSE(window.SetIcon(pixels, 32, 32)) << "no window yet";
  ASSERT_TRUE(window.Create("icon", 64, 48)) << window.Error();
  // The zero-width case has a matching count, 0 * 32 = 0 pixels, so it must be refused for its
  // width and not for the count.
  const IconCase cases[] = {
      {"32 x 32", 32, 32, 32 * 32, true},     {"16 x 8", 16, 8, 16 * 8, true},
      {"too few pixels", 32, 32, 32 * 31, false}, {"too many pixels", 16, 16, 32 * 32, false},
      {"zero width", 0, 32, 0, false},         {"negative height", 32, -1, 0, false},
  };
  for (const IconCase& icon : cases) {
    const std::span<const uint32_t> given(pixels.data(), icon.pixels);
    EXPECT_EQ(window.SetIcon(given, icon.width, icon.height), icon.accepted) << icon.what;
  }
}

TEST(Window, CallsBeforeCreateDoNothing) {
  platform::Window window;
  window.Show();
  window.Move(3, 3);
  window.Resize(10, 10);
  window.SetTitle("nothing");
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_FALSE(window.IsVisible());
  EXPECT_EQ(window.Title(), "");
  EXPECT_EQ(window.ScreenSize().width, 0);
  EXPECT_EQ(window.Bounds().right, 0);
}

TEST(Window, SdlVideoStaysUpUntilTheLastWindowGoes) {
  {
    platform::Window first;
    ASSERT_TRUE(first.Create("first", 32, 32)) << first.Error();
    {
      platform::Window second;
      ASSERT_TRUE(second.Create("second", 32, 32)) << second.Error();
    }
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(first.Title(), "first");
    // A second Create on an open window fails and leaves a reason in Error.
    EXPECT_FALSE(first.Create("again", 32, 32)) << "a window is made once";
    EXPECT_FALSE(first.Error().empty());
  }
  // Holds only if nothing else in the process has SDL video initialised.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

using quellor::test::ScopedEnv;

TEST(Window, ReportsWhyItCouldNotOpen) {
  // SDL chooses its driver when video is initialised. If it were already up, the variable set
  // below would not be read and Create could succeed.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "SDL video is held elsewhere in this process";
  const ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
  platform::Window window;
  EXPECT_FALSE(window.Create("Quellor Racing", 64, 48));
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_NE(window.Error().find("SDL video"), std::string::npos) << window.Error();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
