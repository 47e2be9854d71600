// The recorder on the real message pump: what it writes for the events the window system
// delivers, that the file reads back as the same run, and that a replay takes only its
// own events and the window system's quit.
#include "engine/platform/input_recorder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/input_script.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/mouse_source.h"
#include "tests/input/sdl_test_events.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::InputRecorder;
using platform::InputScript;
using platform::Message;
using platform::MessageKind;
using namespace quellor::test;

class InputRecorderTest : public testing::Test {
protected:
  void SetUp() override {
    t4kLogStart();
    ASSERT_TRUE(events_.Started());
    // The cursor starts in the corner, wherever earlier tests left it, and the test at
    // the start of a frame.
    PushMotion(0, 0, 0, 0);
    platform::PumpEvents();
    platform::DiscardMessages();
    platform::OnFramePresented();
    platform::SetFixedStep(20);
  }
  void TearDown() override {
    platform::SetInputRecorder(nullptr);
    platform::SetInputScript(nullptr);
    platform::SetStepObserver({});
    platform::SetFixedStep(0);
    platform::DiscardMessages();
  }

  // Records the pump's events and the clock's steps into the file.
  void StartRecording(InputRecorder& recorder, const std::string& header) {
    ASSERT_TRUE(recorder.Open(Path("run.txt"), header)) << recorder.Error();
    platform::SetStepObserver([&recorder](uint32_t fromMs, uint32_t stepMs) { recorder.Frame(fromMs, stepMs); });
    platform::SetInputRecorder(&recorder);
  }

  // The kinds of every pending message, taken.
  static std::vector<MessageKind> TakeAll() {
    std::vector<MessageKind> kinds;
    Message message;
    while (platform::PeekMessage(message)) {
      platform::GetMessage(message);
      kinds.push_back(message.kind);
    }
    return kinds;
  }

  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }

  TempWorkDir dir_;
  platform::EventSubsystem events_;
};

TEST_F(InputRecorderTest, WritesEachStepAndEachEventAtItsTimeAndPass) {
  InputRecorder recorder;
  StartRecording(recorder, "first note\nsecond note");
  PushKey(SDL_SCANCODE_UP, true);
  PushMotion(15, 25, 15, 25);  // from the cursor at its start
  platform::PumpEvents();
  platform::OnFramePresented();
  platform::PumpEvents();  // pass 0 of the second frame takes nothing
  PushKey(SDL_SCANCODE_UP, true, true);
  PushMotion(15, 25, 4, 0);  // pressed against a confined edge: travel without moving
  platform::PumpEvents();
  PushWheel(2, true);
  PushButton(SDL_BUTTON_RIGHT, true, 15, 25);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  platform::PumpEvents();
  platform::OnFramePresented();
  PushKey(SDL_SCANCODE_UP, false);
  PushKey(SDL_SCANCODE_F13, true);  // no key of the game: not taken, not written
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  platform::PumpEvents();
  recorder.Close();

  EXPECT_EQ(dir_.ReadFile("run.txt"),
            "# quellor recording\n"
            "# first note\n"
            "# second note\n"
            "0 keydown 200\n"
            "0 mousemove 15 25\n"
            "0 frame 20\n"
            "20 pass 1\n"
            "20 keyrepeat 200\n"
            "20 mousemotion 15 25 4 0\n"
            "20 pass 2\n"
            "20 mousewheel -2\n"
            "20 mousedown right\n"
            "20 deactivate\n"
            "20 frame 20\n"
            "40 keyup 200\n"
            "40 activate\n"
            "40 quit\n");
  const std::vector<MessageKind> expected = {
      MessageKind::KeyDown,         MessageKind::MouseMove,  MessageKind::KeyDown,  MessageKind::MouseMove,
      MessageKind::MouseWheel,      MessageKind::MouseButtonDown, MessageKind::Deactivate, MessageKind::KeyUp,
      MessageKind::Activate,        MessageKind::Quit};
  EXPECT_EQ(TakeAll(), expected) << "a recorded run makes no paint messages";

  InputScript script;
  ASSERT_TRUE(script.Load(Path("run.txt"))) << script.Error();
  EXPECT_EQ(script.FrameSteps().size(), 2u);
  ASSERT_EQ(script.Events().size(), 10u);
  EXPECT_EQ(script.Events()[3].pass, 1u);
  EXPECT_EQ(script.Events()[4].pass, 2u);
  EXPECT_EQ(script.Events()[7].frame, 2u);
}

// A replay that is recorded again writes what it replays, line for line, and takes
// nothing live but the quit.
TEST_F(InputRecorderTest, AReplayRecordedAgainWritesTheSameLinesAndIgnoresTheLiveInput) {
  const std::string recording =
      "# quellor recording\n"
      "0 keydown 57\n"
      "0 frame 20\n"
      "20 pass 1\n"
      "20 mousemove 7 8\n"
      "20 frame 35\n"
      "55 keyup 57\n";
  dir_.WriteFile("replayed.txt", recording);
  InputScript script;
  ASSERT_TRUE(script.Load(Path("replayed.txt"))) << script.Error();
  platform::SetStepSource([&script] { return script.TakeFrameStep(); });
  platform::SetInputScript(&script);
  InputRecorder recorder;
  StartRecording(recorder, "again");

  PushKey(SDL_SCANCODE_A, true);  // the live keyboard, mouse and focus are ignored
  PushMotion(300, 200, 1, 1);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  std::vector<MessageKind> kinds;
  for (int frame = 0; frame < 3; ++frame) {
    for (int pass = 0; pass < 3; ++pass) platform::PumpEvents();
    for (const MessageKind kind : TakeAll()) kinds.push_back(kind);
    platform::OnFramePresented();
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  platform::PumpEvents();
  for (const MessageKind kind : TakeAll()) kinds.push_back(kind);
  recorder.Close();
  platform::SetStepSource({});

  EXPECT_EQ(kinds, (std::vector<MessageKind>{MessageKind::KeyDown, MessageKind::MouseMove, MessageKind::KeyUp,
                                             MessageKind::Quit}));
  EXPECT_EQ(platform::TickCount(), 75u) << "two replayed steps, then the fixed step";
  std::string expected = recording;
  expected.insert(std::string("# quellor recording\n").size(), "# again\n");
  expected += "55 frame 20\n75 quit\n";
  EXPECT_EQ(dir_.ReadFile("run.txt"), expected);
}

TEST_F(InputRecorderTest, AFileThatCannotBeWrittenIsAClearError) {
  InputRecorder recorder;
  EXPECT_FALSE(recorder.Open(Path("no-such-folder/run.txt"), ""));
  EXPECT_FALSE(recorder.IsOpen());
  EXPECT_NE(recorder.Error().find("InputRecorder: can't write "), std::string::npos) << recorder.Error();
  EXPECT_NE(recorder.Error().find("no-such-folder/run.txt"), std::string::npos);
  recorder.Frame(0, 20);  // nothing to write to, and no harm done
}

}  // namespace
