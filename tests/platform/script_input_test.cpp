/*
 * Each test writes a small script to a real file, loads it through InputScript and checks what
 * comes out: parsed events and frame steps, error and notice texts, or the SDL events handed over
 * as time and frames advance. Events leave a script in three ways here: through the callback of
 * TakeDueEvents, through PushDueEvents onto SDL's queue, and through the message pump once
 * SetInputScript has attached the script. Loading works without SDL, but pushing needs the event
 * subsystem. The SDL queue, the fixed step and the attached script outlive a single call, so the
 * tests using the queue drain it before they read from it.
 */
#include "engine/platform/input_script.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <ostream>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/scan_codes.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::InputScript;
using platform::MessageKind;
using platform::ScriptAction;
using platform::ScriptEvent;

class InputScriptTest : public testing::Test {
protected:
  // The member dir_ is built before SetUp runs, so the folder is there when the log starts; the
  // bad-line test later reads t4klog.txt back out of it.
  void SetUp() override { t4kLogStart(); }

  // Loads the text from a real file in the test's folder.
  bool LoadText(InputScript& script, const std::string& text) {
    // The file name is the same on every call, so a test can load several texts in turn into one
    // script, each replacing the last.
    dir_.WriteFile("input.txt", text);
    return script.Load((dir_.Path() / "input.txt").string());
  }

  quellor::test::TempWorkDir dir_;
};

TEST_F(InputScriptTest, ReadsEveryEventKindWithCommentsBlankLinesAndAnyCase) {
  // Thirteen lines give ten events: the comment line, the empty line and the line of blanks count
  // for nothing. The text also mixes LF and CRLF endings, tabs and capitals, repeats time 33, and
  // ends without a line end. Its last time, 4294967295, is the largest that fits in 32 bits.
  const std::string text =
      "# a scripted start\n"
      "0 keydown 28\r\n"
      "\n"
      "   \t \n"
      "33 keyup 28   # the Enter key again\n"
      "33 mousemove 400 300\n"
      "66\tMouseDown\tLEFT\n"
      "99 mouseup right\n"
      "100 mousedown middle\n"
      "150 mousemove -5 70000\n"
      "200 deactivate\n"
      "250 activate\n"
      "4294967295 quit";
  InputScript script;
  ASSERT_TRUE(LoadText(script, text)) << script.Error();
  EXPECT_TRUE(script.Error().empty());
  const std::span<const ScriptEvent> events = script.Events();
  ASSERT_EQ(events.size(), 10u);
  struct Expected {
    uint32_t timeMs;
    ScriptAction action;
  };
  const Expected expected[] = {
      {0, ScriptAction::KeyDown},      {33, ScriptAction::KeyUp},     {33, ScriptAction::MouseMove},
      {66, ScriptAction::MouseDown},   {99, ScriptAction::MouseUp},   {100, ScriptAction::MouseDown},
      {150, ScriptAction::MouseMove},  {200, ScriptAction::Deactivate}, {250, ScriptAction::Activate},
      {4294967295u, ScriptAction::Quit},
  };
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].timeMs, expected[i].timeMs) << i;
    EXPECT_EQ(events[i].action, expected[i].action) << i;
  }
  // Scan codes in a script are decimal, so the 28 of the text is the Enter key.
  EXPECT_EQ(events[0].scanCode, platform::key::Enter);
  EXPECT_EQ(events[1].scanCode, platform::key::Enter);
  EXPECT_EQ(events[2].x, 400);
  EXPECT_EQ(events[2].y, 300);
  EXPECT_EQ(events[3].button, platform::MouseButton::Left);
  EXPECT_EQ(events[4].button, platform::MouseButton::Right);
  EXPECT_EQ(events[5].button, platform::MouseButton::Middle);
  // Coordinates are kept as written, neither clamped to a screen nor cut to 16 bits: -5 stays
  // negative and 70000 stays above 65535.
  EXPECT_EQ(events[6].x, -5);
  EXPECT_EQ(events[6].y, 70000);
}

TEST_F(InputScriptTest, ReadsARecordingsFramesPassesAndEvents) {
  // The times agree with the steps: 0 + 17 = 17, then 17 + 0 = 17, then 17 + 33 = 50, the time of
  // the last event. A step of 0 is legal and still counts as a frame.
  const std::string text =
      "# quellor recording\n"
      "0 keydown 42\n"
      "0 frame 17\n"
      "17 keyrepeat 42\n"
      "17 pass 3\n"
      "17 mousemotion 10 -20 -4 5\n"
      "17 frame 0\n"
      "17 FRAME 33\n"
      "50 mousewheel -2\n";
  InputScript script;
  ASSERT_TRUE(LoadText(script, text)) << script.Error();
  EXPECT_TRUE(script.Notice().empty());
  // Frame lines go to their own list and never appear among the events, which is why eight lines
  // after the header give three steps and four events, the pass line being neither.
  EXPECT_EQ(std::vector<uint32_t>(script.FrameSteps().begin(), script.FrameSteps().end()),
            (std::vector<uint32_t>{17, 0, 33}));
  const std::span<const ScriptEvent> events = script.Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].action, ScriptAction::KeyDown);
  // An event's frame is the number of frame lines above it: none for this key press, one for the
  // repeat, three for the wheel.
  EXPECT_EQ(events[0].frame, 0u);
  EXPECT_EQ(events[1].action, ScriptAction::KeyRepeat);
  EXPECT_EQ(events[1].scanCode, 42);
  EXPECT_EQ(events[1].frame, 1u);
  EXPECT_EQ(events[1].pass, 0u);
  EXPECT_EQ(events[2].action, ScriptAction::MouseMotion);
  EXPECT_EQ(events[2].pass, 3u);
  EXPECT_EQ(std::vector<int32_t>({events[2].x, events[2].y, events[2].dx, events[2].dy}),
            (std::vector<int32_t>{10, -20, -4, 5}));
  EXPECT_EQ(events[3].action, ScriptAction::MouseWheel);
  EXPECT_EQ(events[3].notches, -2);
  EXPECT_EQ(events[3].frame, 3u);
  EXPECT_EQ(events[3].pass, 0u) << "a frame line starts again at the first pass";
}

TEST_F(InputScriptTest, EveryEventFormatsAsTheLineThatReadsBackAsIt) {
  // These lines are already in the form the formatter writes: lower case, single spaces, no
  // comment and no line end. A line such as "66\tMouseDown\tLEFT" loads too, but would not come
  // back letter for letter.
  const std::string lines[] = {"0 keydown 200",      "5 keyup 1",          "6 keyrepeat 57",
                               "7 mousemove -3 480", "8 mousemotion 0 0 -7 9", "9 mousewheel 3",
                               "10 mousedown middle", "11 mouseup right",   "12 deactivate",
                               "13 activate",        "4294967295 quit"};
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  InputScript script;
  ASSERT_TRUE(LoadText(script, text)) << script.Error();
  ASSERT_EQ(script.Events().size(), std::size(lines));
  for (size_t i = 0; i < std::size(lines); ++i) EXPECT_EQ(platform::FormatScriptEvent(script.Events()[i]), lines[i]);
}

TEST_F(InputScriptTest, ARecordingsLastLineCutShortIsLeftOutAndNamed) {
  InputScript script;
  // The header line makes this a recording, and its last line, "33 fra", has no line end. Only
  // that line is dropped: the load succeeds, and the loss is told in Notice, not in Error. A
  // complete but faulty line in a recording still fails the load, as the last of the malformed
  // cases shows.
  ASSERT_TRUE(LoadText(script, "# quellor recording\n0 frame 33\n33 keydown 1\n33 fra")) << script.Error();
  EXPECT_EQ(script.FrameSteps().size(), 1u);
  EXPECT_EQ(script.Events().size(), 1u);
  EXPECT_NE(script.Notice().find("line 4: cut short, left out"), std::string::npos) << script.Notice();
  // A cut that leaves a whole line is a shorter recording and nothing more.
  ASSERT_TRUE(LoadText(script, "# quellor recording\n0 frame 33\n")) << script.Error();
  // The same script object is loaded again, so this also shows that a new load clears the notice
  // of the one before.
  EXPECT_TRUE(script.Notice().empty());
  // Any other script may end without a line end.
  ASSERT_TRUE(LoadText(script, "0 frame 33\n33 keydown 1")) << script.Error();
  // Without the header an unfinished last line is read like any other, so the key press counts.
  EXPECT_EQ(script.Events().size(), 1u);
  EXPECT_TRUE(script.Notice().empty());
}

// A recording's events wait for the frames ahead of them and for their pass; events a
// frame has gone by are late and come at once.
TEST_F(InputScriptTest, EventsComeInTheirFrameAtTheirPass) {
  InputScript script;
  ASSERT_TRUE(LoadText(script,
                       "0 keydown 30\n"
                       "0 frame 10\n"
                       "10 pass 2\n"
                       "10 keyup 30\n"
                       "10 frame 0\n"
                       "10 keydown 31\n"
                       "10 frame 10\n"
                       "20 keydown 32\n"))
      << script.Error();
  std::vector<uint8_t> taken;
  // Asks for what is due at a time and a pass, and returns the scan codes handed over by that call
  // alone, since the list is emptied first. The callback answers true for each event.
  const auto take = [&](uint32_t nowMs, uint32_t pass) {
    taken.clear();
    script.TakeDueEvents(nowMs, pass, [&](const SDL_Event& event) {
      taken.push_back(platform::ScanCodeFromSdl(event.key.keysym.scancode));
      return true;
    });
    return taken;
  };
  using Codes = std::vector<uint8_t>;
  EXPECT_EQ(take(0, 0), Codes{30});
  // The release is stamped 10, so by the clock it is long due at 50, and pass 5 is beyond its pass
  // 2. The untaken frame step alone holds it back.
  EXPECT_EQ(take(50, 5), Codes{}) << "the frame ahead has not been presented";
  // Taking a step is what moves the script on to its next frame; the release then still waits for
  // pass 2 within it.
  ASSERT_EQ(script.TakeFrameStep(), 10u);
  EXPECT_EQ(take(10, 1), Codes{});
  EXPECT_EQ(take(10, 2), Codes{30});
  ASSERT_EQ(script.TakeFrameStep(), 0u);
  // Two steps are taken with no events asked for in between, so key 31, which belongs to the frame
  // after the second step, is overdue once the third is taken.
  ASSERT_EQ(script.TakeFrameStep(), 10u);
  EXPECT_EQ(take(20, 0), (Codes{31, 32})) << "the late event first, then its own";
  EXPECT_EQ(script.TakeFrameStep(), std::nullopt);
  EXPECT_TRUE(script.Finished());
}

// A script's shift keys hold their modifier, as the keyboard's own do in SDL: from the
// shift key's press to its release.
TEST_F(InputScriptTest, AHeldShiftKeyShiftsTheKeysAfterIt) {
  InputScript script;
  ASSERT_TRUE(LoadText(script, "0 keydown 54\n0 keydown 30\n0 keyup 54\n0 keydown 31\n")) << script.Error();
  std::vector<uint16_t> mods;
  script.TakeDueEvents(0, 0, [&](const SDL_Event& event) {
    mods.push_back(event.key.keysym.mod);
    return true;
  });
  // The press of the right shift already carries its own modifier and its release no longer does,
  // so the four events read shift, shift, none, none.
  EXPECT_EQ(mods, (std::vector<uint16_t>{KMOD_RSHIFT, KMOD_RSHIFT, 0, 0}));
}

TEST_F(InputScriptTest, AnEmptyScriptHasNothingToDo) {
  InputScript script;
  ASSERT_TRUE(LoadText(script, "# nothing but a comment\n\n")) << script.Error();
  EXPECT_TRUE(script.Events().empty());
  // A script without events or frames is finished from the start, before anything has been taken
  // from it.
  EXPECT_TRUE(script.Finished());
}

// One malformed script and the report it must cause. The fault may be just the start of the
// message: the case for -1 leaves out the range that the case for 256 spells out.
struct BadLineCase {
  const char* text;
  const char* fault;  // what the error must say, after "line N: "
  int line;
};

// Names the case in test listings by the fault it must report.
void PrintTo(const BadLineCase& bad, std::ostream* out) {
  *out << "line " << bad.line << ": " << testing::PrintToString(std::string(bad.fault));
}

class InputScriptBadLineTest : public InputScriptTest,
                               public testing::WithParamInterface<BadLineCase> {};

TEST_P(InputScriptBadLineTest, RejectsTheWholeScriptNamingTheLineAndTheFault) {
  const BadLineCase& bad = GetParam();
  InputScript script;
  // The length is measured up to the first zero byte, so no case in the table can contain one; the
  // test of binary bytes builds its text by hand for that reason.
  EXPECT_FALSE(LoadText(script, std::string(bad.text, bad.text + std::char_traits<char>::length(bad.text))));
  EXPECT_TRUE(script.Events().empty());
  const std::string expected = "line " + std::to_string(bad.line) + ": " + bad.fault;
  EXPECT_NE(script.Error().find(expected), std::string::npos) << script.Error();
  EXPECT_EQ(script.Error().rfind("InputScript: ", 0), 0u) << script.Error();
  // The log must hold the very text that Error returns, ended by a line end.
  EXPECT_NE(dir_.ReadFile("t4klog.txt").find(script.Error() + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, InputScriptBadLineTest,
    testing::Values(
        BadLineCase{"abc keydown 1\n", "bad time \"abc\"", 1},
        BadLineCase{"-5 keydown 1\n", "bad time \"-5\"", 1},
        BadLineCase{"4294967296 quit\n", "bad time \"4294967296\"", 1},
        BadLineCase{"1.5 quit\n", "bad time \"1.5\"", 1},
        BadLineCase{"0 quit\n100\n", "no event after the time", 2},
        BadLineCase{"100 jump\n", "unknown event \"jump\"", 1},
        BadLineCase{"100 keydown\n", "keydown takes 1 argument(s), 0 given", 1},
        BadLineCase{"100 keyup 1 2\n", "keyup takes 1 argument(s), 2 given", 1},
        BadLineCase{"100 keydown 256\n", "bad scan code \"256\" (0 to 255)", 1},
        BadLineCase{"100 keydown -1\n", "bad scan code \"-1\"", 1},
        BadLineCase{"100 keydown 0x1c\n", "bad scan code \"0x1c\"", 1},
        BadLineCase{"100 keydown 84\n", "scan code 84 is no key of the keyboard", 1},
        BadLineCase{"100 mousemove 5\n", "mousemove takes 2 argument(s), 1 given", 1},
        BadLineCase{"100 mousemove a 5\n", "bad x coordinate \"a\"", 1},
        BadLineCase{"100 mousemove 5 9999999999\n", "bad y coordinate \"9999999999\"", 1},
        BadLineCase{"100 mousedown top\n", "unknown button \"top\" (left, right or middle)", 1},
        BadLineCase{"100 mouseup\n", "mouseup takes 1 argument(s), 0 given", 1},
        BadLineCase{"100 quit now\n", "quit takes 0 argument(s), 1 given", 1},
        BadLineCase{"200 activate\n100 deactivate\n", "time 100 is before the previous line's 200", 2},
        BadLineCase{"0 keydown 1\n# fine\n\n10 keydown 1 # still fine\n20 keyup x\n",
                    "bad scan code \"x\"", 5},
        BadLineCase{"\x7f\x45LF\x02\x01\x01", "bad time \"\x7f\x45LF\x02\x01\x01\"", 1},
        BadLineCase{"10 keydown 1\x01\n", "bad scan code \"1\x01\"", 1},
        BadLineCase{"0 frame\n", "frame takes 1 argument(s), 0 given", 1},
        BadLineCase{"0 frame 33 1\n", "frame takes 1 argument(s), 2 given", 1},
        BadLineCase{"0 frame -33\n", "bad step \"-33\" (0 to 4294967295)", 1},
        BadLineCase{"0 frame 33\n33 frame 4294967296\n", "bad step \"4294967296\"", 2},
        BadLineCase{"0 pass x\n", "bad pass \"x\"", 1},
        BadLineCase{"0 frame 50\n50 keydown 1\n40 frame 10\n", "time 40 is before the previous line's 50", 3},
        BadLineCase{"0 keyrepeat 84\n", "scan code 84 is no key of the keyboard", 1},
        BadLineCase{"0 mousemotion 1 2 3\n", "mousemotion takes 4 argument(s), 3 given", 1},
        BadLineCase{"0 mousemotion 1 2 3 z\n", "bad y travel \"z\"", 1},
        BadLineCase{"0 mousewheel 0\n", "a wheel turn of 0 notches", 1},
        BadLineCase{"0 mousewheel up\n", "bad number of notches \"up\"", 1},
        BadLineCase{"# quellor recording\n0 frame 33\n33 frame 3x\n", "bad step \"3x\"", 3}));

TEST_F(InputScriptTest, BinaryBytesAndOverlongWordsAreReportedShortened) {
  std::string text = "10 ";
  text += std::string(5000, 'k');
  // The zero byte is added as a character, since a string literal given to += would end there.
  text += '\0';
  text += " 1\n";
  InputScript script;
  EXPECT_FALSE(LoadText(script, text));
  EXPECT_NE(script.Error().find("line 1: unknown event \"kkkk"), std::string::npos);
  EXPECT_LT(script.Error().size(), 200u) << "the word is cut short";
}

TEST_F(InputScriptTest, AMissingFileIsAClearError) {
  InputScript script;
  EXPECT_FALSE(script.Load((dir_.Path() / "no-such-script.txt").string()));
  EXPECT_NE(script.Error().find("InputScript: can't open "), std::string::npos);
  EXPECT_NE(script.Error().find("no-such-script.txt"), std::string::npos);
  EXPECT_TRUE(script.Events().empty());
}

TEST_F(InputScriptTest, AFailedLoadForgetsTheScriptBefore) {
  InputScript script;
  ASSERT_TRUE(LoadText(script, "0 quit\n")) << script.Error();
  // The first line of the second text is valid by itself, yet it isn't kept either: after a failed
  // load the script holds neither the old events nor part of the new ones.
  EXPECT_FALSE(LoadText(script, "0 quit\nbad\n"));
  EXPECT_TRUE(script.Events().empty());
  EXPECT_EQ(script.PushDueEvents(1000), 0u);
}

// The events travel SDL's queue and come out of the message pump, each when the clock
// reaches its time.
TEST_F(InputScriptTest, TheMessagePumpDeliversEachEventWhenItIsDue) {
  platform::EventSubsystem events;
  ASSERT_TRUE(events.Started());
  platform::DiscardMessages();
  InputScript script;
  ASSERT_TRUE(LoadText(script,
                       "0 keydown 1\n"
                       "20 keyup 1\n"
                       "20 mousemove 30 40\n"
                       "45 mousedown middle\n"
                       "50 deactivate\n"
                       "60 activate\n"
                       "90 quit\n"))
      << script.Error();
  // With a fixed step the clock moves 10 ms for each presented frame and not with real time, so
  // the times seen below are exact multiples of 10.
  platform::SetFixedStep(10);
  // The pump is given a pointer to a local script, so it has to be detached again before the test
  // returns.
  platform::SetInputScript(&script);
  struct Seen {
    uint32_t timeMs;
    MessageKind kind;
  };
  std::vector<Seen> seen;
  std::vector<platform::Message> messages;
  bool quit = false;
  // The limit of 200 ms, well past the quit at 90, ends the loop if the quit never arrives.
  while (!quit && platform::TickCount() <= 200) {
    platform::Message message;
    while (platform::PeekMessage(message)) {
      // GetMessage returns false for the quit message. That message is still recorded below before
      // the loop is left.
      quit = !platform::GetMessage(message);
      seen.push_back({platform::TickCount(), message.kind});
      messages.push_back(message);
      if (quit) break;
    }
    // This moves the clock on, and it comes after the queue is empty, so all messages due at one
    // time are stamped with the same tick.
    platform::OnFramePresented();
  }
  platform::SetInputScript(nullptr);
  platform::SetFixedStep(0);
  platform::DiscardMessages();

  ASSERT_TRUE(quit);
  EXPECT_TRUE(script.Finished());
  // Events come out at the first tick that reaches their time: the click written for 45 is seen at
  // 50, ahead of the deactivation that was written for 50.
  const std::vector<std::pair<uint32_t, MessageKind>> expected = {
      {0, MessageKind::KeyDown},   {20, MessageKind::KeyUp},        {20, MessageKind::MouseMove},
      {50, MessageKind::MouseButtonDown}, {50, MessageKind::Deactivate}, {60, MessageKind::Activate},
      {90, MessageKind::Quit}};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].timeMs, expected[i].first) << i;
    EXPECT_EQ(seen[i].kind, expected[i].second) << i;
  }
  EXPECT_EQ(messages[0].scanCode, platform::key::Escape);
  EXPECT_EQ(messages[2].x, 30);
  EXPECT_EQ(messages[2].y, 40);
  EXPECT_EQ(messages[3].button, platform::MouseButton::Middle);
  EXPECT_EQ(messages[3].x, 30) << "a click lands where the cursor is";
}

TEST_F(InputScriptTest, EventsWaitWhileSdlIsNotRunning) {
  // The test means something only if no earlier test left SDL's events running.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  InputScript script;
  ASSERT_TRUE(LoadText(script, "0 keydown 57\n5 keyup 57\n")) << script.Error();
  // Both events are due at 10, but with no queue to take them none is pushed, and they stay in the
  // script for later.
  EXPECT_EQ(script.PushDueEvents(10), 0u);
  EXPECT_FALSE(script.Finished());
  platform::EventSubsystem events;
  platform::DiscardMessages();
  // Only the time passed in counts: after the call with 10, a call with 0 pushes just the key
  // press, 4 pushes nothing and 5 pushes the release.
  EXPECT_EQ(script.PushDueEvents(0), 1u);
  EXPECT_EQ(script.PushDueEvents(4), 0u);
  EXPECT_EQ(script.PushDueEvents(5), 1u);
  // Finished means that the script has handed everything over; both events are still in SDL's
  // queue at this point.
  EXPECT_TRUE(script.Finished());
  SDL_Event event;
  ASSERT_EQ(SDL_PollEvent(&event), 1);
  EXPECT_EQ(event.type, SDL_KEYDOWN);
  EXPECT_EQ(event.key.keysym.scancode, SDL_SCANCODE_SPACE);
  ASSERT_EQ(SDL_PollEvent(&event), 1);
  EXPECT_EQ(event.type, SDL_KEYUP);
}

}  // namespace
