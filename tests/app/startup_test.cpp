/*
 * Runs the whole engine start-up and shutdown and checks the order of the steps, the log and the
 * failure path. StartUp calls the settings steps load, readDisplayMode and apply at set points;
 * the callbacks made here look at the log file, window, cursor and frame count at that moment and
 * note them in Observed, which the test checks afterwards. The main window must exist before
 * StartUp and outlive ShutDown. The window, renderer, mouse and log are shared by the process, so
 * each test has to undo what it brought up.
 */
#include "engine/app/startup.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/shell.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/mouse_source.h"
#include "engine/render/renderer.h"
#include "tests/core/zip_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;
using quellor::test::ZipWriter;

// What each settings step saw of the start-up around it.
struct Observed {
  bool loaded = false;
  // The flags start as the opposite of what the ordered start-up test expects, so a step that
  // never runs fails the test instead of passing unnoticed.
  bool logExistedAtLoad = true;
  bool keyboardLoggedBeforeModeRead = false;
  bool modesLoggedBeforeModeRead = true;
  bool applied = false;
  bool formatsLoggedBeforeApply = false;
  bool windowShownBeforeApply = false;
  platform::PixelRect windowAtApply;
  bool mouseHeldAtApply = false;
  uint64_t framesAtApply = 0;
  bool archiveMountedBeforeApply = true;
};

class StartUpTest : public testing::Test {
protected:
  void SetUp() override {
    platform::SetFixedStep(0);
    ASSERT_EQ(CreateMainWindow(), 1);
  }
  void TearDown() override {
    // The engine goes down while its window still exists. This also runs after a failed StartUp
    // and after tests that shut down themselves, so ShutDown must bear being called twice.
    ShutDown();
    platform::DiscardMessages();
    DestroyMainWindow();
    // The cursor's show count is a counter, and making the main window lowered it by one; this
    // evens it out for the next test.
    platform::SystemCursor().Show(true);
  }

  // Settings steps that record what they see and ask for mode.
  StartUpSettings Recording(DisplayModeRequest mode) {
    StartUpSettings settings;
    // The callbacks hold a pointer to the fixture, so the settings must not be used after the test
    // ends.
    settings.load = [this] {
      seen_.loaded = true;
      // An empty read stands for no log yet.
      seen_.logExistedAtLoad = !work_.ReadFile("t4klog.txt").empty();
    };
    // The mode is captured by value, since the parameter is gone by the time StartUp calls this.
    settings.readDisplayMode = [this, mode] {
      const std::string log = work_.ReadFile("t4klog.txt");
      seen_.keyboardLoggedBeforeModeRead = log.find("Input Devices enabled: Mouse, Keyboard\n") != std::string::npos;
      seen_.modesLoggedBeforeModeRead = log.find("Mode 0:") != std::string::npos;
      return mode;
    };
    settings.apply = [this] {
      // The log is read from disk in the middle of start-up, so whatever was logged before this
      // step has to be in the file already.
      const std::string log = work_.ReadFile("t4klog.txt");
      seen_.applied = true;
      seen_.formatsLoggedBeforeApply = log.find("Special Texture Formats availability\n") != std::string::npos;
      seen_.archiveMountedBeforeApply = log.find("ZFile added") != std::string::npos;
      seen_.windowShownBeforeApply = MainWindow->IsVisible();
      seen_.windowAtApply = MainWindow->Bounds();
      seen_.mouseHeldAtApply = platform::SystemCursor().IsConfined();
      seen_.framesAtApply = platform::PresentedFrames();
      // StartUp passes this format on to the renderer as its default texture format.
      return platform::PixelFormat::A4R4G4B4;
    };
    return settings;
  }

  // This is also the working directory, where StartUp finds the archive and writes the log. As a
  // member it is destroyed only after TearDown, so the folder is still there during ShutDown.
  TempWorkDir work_;
  Observed seen_;
};

TEST_F(StartUpTest, BringsTheEngineUpInOrder) {
  // One compressed and one uncompressed entry, named with backslashes as the game's own paths are.
  work_.WriteFile("Vexa.res", ZipWriter()
                                  .AddDeflated("Data\\Startup\\probe.txt", "from the archive\n")
                                  .AddStored("Data\\Startup\\second.txt", "2")
                                  .Build());
  std::string error;
  ASSERT_TRUE(StartUp(Recording({640, 480, 32, 4}), error)) << error;
  EXPECT_TRUE(error.empty());

  EXPECT_TRUE(seen_.loaded);
  // The settings are loaded before the log file is made.
  EXPECT_FALSE(seen_.logExistedAtLoad);
  EXPECT_TRUE(seen_.keyboardLoggedBeforeModeRead);
  // The mode is asked for after the input devices are up but before the display's modes are
  // listed.
  EXPECT_FALSE(seen_.modesLoggedBeforeModeRead);
  ASSERT_TRUE(seen_.applied);
  EXPECT_TRUE(seen_.formatsLoggedBeforeApply);
  // The archive is added only after apply, so that step cannot count on files inside it.
  EXPECT_FALSE(seen_.archiveMountedBeforeApply);
  EXPECT_TRUE(seen_.windowShownBeforeApply);
  // By now the window has taken the size of the requested mode.
  EXPECT_EQ(seen_.windowAtApply.right - seen_.windowAtApply.left, 640);
  EXPECT_EQ(seen_.windowAtApply.bottom - seen_.windowAtApply.top, 480);
  EXPECT_TRUE(seen_.mouseHeldAtApply);
  // One frame has already been presented before the settings are applied.
  EXPECT_EQ(seen_.framesAtApply, 1u);

  ASSERT_NE(g_renderer, nullptr);
  EXPECT_EQ(g_renderer->defaultTextureFormat, platform::PixelFormat::A4R4G4B4);
  EXPECT_EQ(AppMouse, &GameMouse());
  const std::string log = work_.ReadFile("t4klog.txt");
  EXPECT_NE(log.find("ZFile added Data\\Startup\\probe.txt\n"), std::string::npos) << log;
  // The file exists only inside the archive, so reading its text proves that the archive was added
  // and the entry unpacked.
  const t4kFileHandle probe(t4kFileOpen("Data\\Startup\\probe.txt", "rb"));
  ASSERT_NE(probe, nullptr);
  char line[64] = {};
  ASSERT_NE(t4kFileReadLine(line, sizeof line, probe.get()), nullptr);
  EXPECT_STREQ(line, "from the archive\n");
}

TEST_F(StartUpTest, AMissingArchiveIsNoErrorButIsLogged) {
  std::string error;
  ASSERT_TRUE(StartUp(Recording({640, 480, 16, 4}), error)) << error;
  const std::string log = work_.ReadFile("t4klog.txt");
  EXPECT_EQ(log.find("ZFile added"), std::string::npos);
  EXPECT_NE(log.find("ZFile: no Vexa.res; only the files on disk are read\n"), std::string::npos) << log;
}

TEST_F(StartUpTest, WhatTheSettingsLoadLogsFollowsTheBannerInOrder) {
  work_.WriteFile("t4klog.txt", "the last run's log\n");
  StartUpSettings settings = Recording({640, 480, 32, 4});
  // Replaces the recording step. It logs before the log file exists, so the lines have to be held
  // back until it does.
  settings.load = [] {
    t4kLogPrint("first early line\n");
    t4kLogPrint("second early line %d\n", 2);
  };
  std::string error;
  ASSERT_TRUE(StartUp(settings, error)) << error;
  const std::string log = work_.ReadFile("t4klog.txt");
  EXPECT_EQ(log.rfind("T4K: Log started at ", 0), 0u) << log;
  // The banner ends with an empty line; the + 2 below steps over both newline characters to the
  // first held line.
  const size_t bannerEnd = log.find("\n\n");
  ASSERT_NE(bannerEnd, std::string::npos) << log;
  // Right after the banner's empty line, before everything the device logs.
  const std::string early = "first early line\nsecond early line 2\n";
  EXPECT_EQ(log.compare(bannerEnd + 2, early.size(), early), 0) << log;
  // Each run starts the log anew instead of adding to the old one.
  EXPECT_EQ(log.find("the last run's log"), std::string::npos);
  // Once the log has started, lines are written at once again.
  t4kLogPrint("a later line\n");
  EXPECT_NE(work_.ReadFile("t4klog.txt").find("a later line\n"), std::string::npos);
}

TEST_F(StartUpTest, WhatTheSettingsLoadLogsIsKeptWhenTheDisplayFails) {
  // A size the display does not offer, which makes StartUp fail after the settings were loaded.
  StartUpSettings settings = Recording({123, 45, 16, 0});
  settings.load = [] { t4kLogPrint("early line\n"); };
  std::string error;
  EXPECT_FALSE(StartUp(settings, error));
  const std::string log = work_.ReadFile("t4klog.txt");
  const size_t early = log.find("early line\n");
  EXPECT_NE(early, std::string::npos) << log;
  // The held lines are written before the error, so the log keeps the order in which things
  // happened.
  EXPECT_LT(early, log.find("Display Mode 123x45x16 Not Available\n")) << log;
}

TEST_F(StartUpTest, AModeTheDisplayLacksFailsWithAReasonAndShutsDownCleanly) {
  std::string error;
  EXPECT_FALSE(StartUp(Recording({123, 45, 16, 0}), error));
  EXPECT_EQ(error, "Display Mode 123x45x16 Not Available");
  // The failure comes before apply, so the settings never touch a half-made display.
  EXPECT_FALSE(seen_.applied);
  EXPECT_NE(work_.ReadFile("t4klog.txt").find("Display Mode 123x45x16 Not Available\n"), std::string::npos);
  // Shutting down after a failed start must work and leave both pointers null; TearDown then does
  // it once more.
  ShutDown();
  EXPECT_EQ(g_renderer, nullptr);
  EXPECT_EQ(AppMouse, nullptr);
}

TEST_F(StartUpTest, ShutDownReleasesTheMouseAndTheDevice) {
  std::string error;
  ASSERT_TRUE(StartUp(Recording({640, 480, 32, 4}), error)) << error;
  ASSERT_TRUE(platform::SystemCursor().IsConfined());
  ShutDown();
  EXPECT_EQ(g_renderer, nullptr);
  EXPECT_FALSE(platform::SystemCursor().IsConfined());
  // A deactivation after the end touches no mouse.
  OnDeactivate();
  EXPECT_EQ(AppInactive, 1);
  // With no mouse object, only the flag changes and the cursor stays free. This call also sets
  // AppInactive back to 0 for the next test, which TearDown does not do.
  OnActivate();
  EXPECT_FALSE(platform::SystemCursor().IsConfined());
}

}  // namespace
