/*
 * Pushes SDL key events into the queue and checks what t4kKeyboard reports: whether a key is held,
 * and a press latch that reading clears. Its queries poll for new events themselves, so a pushed
 * key shows up at the next question. Key repeat depends on the platform clock, which runs here in
 * fixed steps that advance when a frame is presented, making every expected time exact. The event
 * subsystem must be running before the keyboard is initialised, and the message queue and clock
 * are shared by the whole process, so they are cleaned up around each test.
 */
#include "engine/input/keyboard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/scan_codes.h"
#include "tests/input/sdl_test_events.h"

namespace {

using quellor::test::PushKey;
namespace key = platform::key;

class KeyboardTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(events_.Started());
    // Drops events left in the shared queue by an earlier test, which would otherwise show up as
    // key presses in this one.
    platform::DiscardMessages();
    // Ten milliseconds per presented frame instead of real time. The expected times also count on
    // the clock reading 0 at the first frame.
    platform::SetFixedStep(10);
    ASSERT_EQ(keyboard_.Init(), 1);
  }
  void TearDown() override {
    keyboard_.Release();
    platform::SetFixedStep(0);
    platform::DiscardMessages();
  }

  // Runs frames of the fixed step until the clock reaches endMs; at each frame, first
  // the due key events are pushed, then WasKeyPressed(key) is asked and the clock times
  // when it said 1 are collected.
  struct TimedKey {
    uint32_t timeMs;
    SDL_Scancode scancode;
    bool down;
  };
  // The script must be sorted by time, because next only moves forward. An event takes effect at
  // the first frame at or after its time: with a step of 33, a release at 400 arrives at 429.
  std::vector<uint32_t> PressTimes(int key, const std::vector<TimedKey>& script, uint32_t endMs) {
    std::vector<uint32_t> times;
    size_t next = 0;
    while (platform::TickCount() <= endMs) {
      const uint32_t now = platform::TickCount();
      for (; next < script.size() && script[next].timeMs <= now; ++next) {
        PushKey(script[next].scancode, script[next].down);
      }
      if (keyboard_.WasKeyPressed(key) == 1) times.push_back(now);
      // Advances the fixed-step clock; without it the loop would never reach endMs.
      platform::OnFramePresented();
    }
    return times;
  }

  // Declared before the keyboard so that it is started first and shut down last.
  platform::EventSubsystem events_;
  t4kKeyboard keyboard_;
};

TEST_F(KeyboardTest, KeyPressedAndReleasedBetweenPollsStaysLatchedUntilRead) {
  PushKey(SDL_SCANCODE_A, true);
  PushKey(SDL_SCANCODE_A, false);
  // This query already takes in both events, leaving the key up, yet the latch set by the press
  // stays. The first WasKeyPressed returns it and clears it, so the second gets 0.
  EXPECT_EQ(keyboard_.IsKeyDown(key::A), 0);
  EXPECT_EQ(keyboard_.WasKeyPressed(key::A), 1);
  EXPECT_EQ(keyboard_.WasKeyPressed(key::A), 0);
}

// A step and hold time, with the clock times at which WasKeyPressed should return 1, the initial
// press included.
struct RepeatCase {
  uint32_t stepMs;
  uint32_t holdMs;
  std::vector<uint32_t> pressTimes;
};

// Names the case in test listings by its step and hold.
void PrintTo(const RepeatCase& held, std::ostream* out) {
  *out << "step " << held.stepMs << " ms, held " << held.holdMs << " ms";
}

class KeyboardRepeatTest : public KeyboardTest,
                           public testing::WithParamInterface<RepeatCase> {};

TEST_P(KeyboardRepeatTest, HeldKeyRepeatsAfter200MsThenEvery100Ms) {
  const RepeatCase& held = GetParam();
  // Replaces the step of 10 that SetUp chose, before any event is pushed.
  platform::SetFixedStep(held.stepMs);
  const std::vector<TimedKey> script = {{0, SDL_SCANCODE_ESCAPE, true},
                                        {held.holdMs, SDL_SCANCODE_ESCAPE, false}};
  // Runs 500 ms past the release, long enough for further repeats to show if the release did not
  // stop them.
  EXPECT_EQ(PressTimes(key::Escape, script, held.holdMs + 500), held.pressTimes);
}

// Each repeat is due 100 ms after the poll that fired the last one, and a poll must be later than
// the due time. With step 10: due at 200, fired at 210, due at 310, fired at 320. With step 33:
// due at 200, fired at 231, due at 331, fired at 363.
INSTANTIATE_TEST_SUITE_P(
    Steps, KeyboardRepeatTest,
    testing::Values(RepeatCase{10, 350, {0, 210, 320}},   // the first poll past each due time
                    RepeatCase{33, 400, {0, 231, 363}},   // a 30 Hz frame loop
                    RepeatCase{1, 305, {0, 201, 302}},    // due times are exclusive
                    RepeatCase{10, 150, {0}}));           // released before the first repeat

TEST_F(KeyboardTest, OnlyTheMostRecentKeyRepeatsAndReleasingAnotherKeyKeepsIt) {
  const std::vector<TimedKey> script = {{0, SDL_SCANCODE_A, true},
                                        {50, SDL_SCANCODE_B, true},
                                        {300, SDL_SCANCODE_A, false},
                                        {500, SDL_SCANCODE_B, false}};
  std::vector<uint32_t> timesA;
  std::vector<uint32_t> timesB;
  size_t next = 0;
  // PressTimes asks about one key only; here both must be asked in the same frame, so its loop is
  // written out.
  while (platform::TickCount() <= 800) {
    const uint32_t now = platform::TickCount();
    for (; next < script.size() && script[next].timeMs <= now; ++next) {
      PushKey(script[next].scancode, script[next].down);
    }
    if (keyboard_.WasKeyPressed(key::A) == 1) timesA.push_back(now);
    if (keyboard_.WasKeyPressed(key::B) == 1) timesB.push_back(now);
    platform::OnFramePresented();
  }
  // B's press at 50 takes over the repeat before A's first one is due at 200, so A reports only
  // its press.
  EXPECT_EQ(timesA, std::vector<uint32_t>({0}));
  // B repeats 200 ms after its own press and then every 100: due at 250, 360 and 470, seen at 260,
  // 370 and 480. A's release at 300 does not disturb this, and B's release at 500 comes before the
  // next due time of 580.
  EXPECT_EQ(timesB, std::vector<uint32_t>({50, 260, 370, 480}));
}

TEST_F(KeyboardTest, ReleasingTheRepeatingKeyStopsAllRepeat) {
  const std::vector<TimedKey> script = {{0, SDL_SCANCODE_A, true},
                                        {20, SDL_SCANCODE_B, true},
                                        {100, SDL_SCANCODE_B, false}};
  // B took the repeat over at 20, and its release at 100 does not hand it back to A, although A is
  // still held to the end.
  EXPECT_EQ(PressTimes(key::A, script, 600), std::vector<uint32_t>({0}));
  EXPECT_EQ(keyboard_.IsKeyDown(key::A), 1);
}

TEST_F(KeyboardTest, ClearingWhileHeldBringsTheLatchBackAtTheNextRepeatTime) {
  PushKey(SDL_SCANCODE_ESCAPE, true);
  std::vector<uint32_t> times;
  while (platform::TickCount() <= 400) {
    const uint32_t now = platform::TickCount();
    EXPECT_EQ(keyboard_.IsKeyDown(key::Escape), 1);  // polls; the latches stay as they are
    // Clears the latch of the press at 0, which nobody has read, but not the held state or the
    // repeat timer. The latch therefore returns at 210, the time it would have repeated anyway,
    // and not at 100.
    if (now == 100) keyboard_.ClearPressed();
    if (now >= 100 && keyboard_.WasKeyPressed(key::Escape) == 1) times.push_back(now);
    platform::OnFramePresented();
  }
  EXPECT_EQ(times, std::vector<uint32_t>({210, 320}));
}

TEST_F(KeyboardTest, SystemTypematicRepeatsDoNotLatch) {
  PushKey(SDL_SCANCODE_SPACE, true);
  EXPECT_EQ(keyboard_.WasKeyPressed(key::Space), 1);
  // SDL's own repeat events are ignored, so the repeat rate comes from the keyboard class and not
  // from the user's system settings.
  PushKey(SDL_SCANCODE_SPACE, true, /*repeat=*/true);
  PushKey(SDL_SCANCODE_SPACE, true, /*repeat=*/true);
  EXPECT_EQ(keyboard_.WasKeyPressed(key::Space), 0);
  EXPECT_EQ(keyboard_.IsKeyDown(key::Space), 1);
}

TEST_F(KeyboardTest, FlushForgetsHeldKeysAndStopsTheirRepeat) {
  PushKey(SDL_SCANCODE_ESCAPE, true);
  ASSERT_EQ(keyboard_.IsKeyDown(key::Escape), 1);
  PushKey(SDL_SCANCODE_ESCAPE, false);  // the release is thrown away with the buffer
  EXPECT_EQ(keyboard_.Flush(), 1);
  // Flush discarded the release before it was polled, so the keyboard can only stop repeating by
  // forgetting the held key itself. The run to 600 passes several due times.
  EXPECT_EQ(PressTimes(key::Escape, {}, 600), std::vector<uint32_t>());
  EXPECT_EQ(keyboard_.IsKeyDown(key::Escape), 0);
}

TEST_F(KeyboardTest, InitAfterReleaseStartsWithNoKeysHeld) {
  PushKey(SDL_SCANCODE_UP, true);
  ASSERT_EQ(keyboard_.IsKeyDown(key::Up), 1);
  keyboard_.Release();
  PushKey(SDL_SCANCODE_UP, false);  // released while the keyboard was closed
  ASSERT_EQ(keyboard_.Init(), 1);
  // The closed keyboard never saw the release, so state kept from before Release would leave the
  // key stuck down.
  EXPECT_EQ(keyboard_.IsKeyDown(key::Up), 0);
  EXPECT_EQ(keyboard_.WasKeyPressed(key::Up), 0);
  EXPECT_EQ(keyboard_.Init(), 1);  // already open
}

TEST_F(KeyboardTest, EveryQueryReturnsZeroAfterRelease) {
  PushKey(SDL_SCANCODE_LEFT, true);
  // Makes sure that Left is recorded as held before closing, so the 0 below comes from the closed
  // state and not from a key that was never seen.
  ASSERT_EQ(keyboard_.IsKeyDown(key::Left), 1);
  keyboard_.Release();
  PushKey(SDL_SCANCODE_RIGHT, true);
  EXPECT_EQ(keyboard_.Poll(), 0);
  EXPECT_EQ(keyboard_.IsKeyDown(key::Left), 0);
  EXPECT_EQ(keyboard_.IsKeyDown(key::Right), 0);
  EXPECT_EQ(keyboard_.WasKeyPressed(key::Right), 0);
  EXPECT_EQ(keyboard_.Flush(), 0);
}

TEST(KeyboardClosed, QueriesBeforeInitReturnZero) {
  // This test has no fixture, so it starts the event subsystem that PushKey needs and clears the
  // queue itself at the end.
  platform::EventSubsystem events;
  t4kKeyboard keyboard;
  PushKey(SDL_SCANCODE_A, true);
  EXPECT_EQ(keyboard.Poll(), 0);
  EXPECT_EQ(keyboard.IsKeyDown(key::A), 0);
  EXPECT_EQ(keyboard.WasKeyPressed(key::A), 0);
  EXPECT_EQ(keyboard.Flush(), 0);
  platform::DiscardMessages();
}

TEST_F(KeyboardTest, KeysOutsideTheScanCodeRangeAreNeverHeld) {
  PushKey(SDL_SCANCODE_A, true);
  // -1 and 256 lie just outside the range of 0 to 255, and the large values would index far beyond
  // a key table. The check on A afterwards shows that such queries leave the real state alone.
  for (const int outside : {-1, 256, 100000, -100000}) {
    EXPECT_EQ(keyboard_.IsKeyDown(outside), 0) << outside;
    EXPECT_EQ(keyboard_.WasKeyPressed(outside), 0) << outside;
  }
  EXPECT_EQ(keyboard_.IsKeyDown(key::A), 1);
}

TEST_F(KeyboardTest, RaceControlsReadTheirHeldKeys) {
  struct Control {
    SDL_Scancode scancode;
    int scanCode;
  };
  // The codes are plain numbers rather than the key constants, so a change to those constants
  // cannot hide a changed mapping.
  const Control controls[] = {{SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205},
                              {SDL_SCANCODE_UP, 200},   {SDL_SCANCODE_DOWN, 208},
                              {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_ESCAPE, 1},
                              {SDL_SCANCODE_F1, 59},    {SDL_SCANCODE_F12, 88}};
  for (const Control& control : controls) {
    PushKey(control.scancode, true);
    EXPECT_EQ(keyboard_.IsKeyDown(control.scanCode), 1) << control.scanCode;
    PushKey(control.scancode, false);
    EXPECT_EQ(keyboard_.IsKeyDown(control.scanCode), 0) << control.scanCode;
  }
}

// The menus take at most one window message per frame; the keyboard still sees every key
// at once, and polling it leaves the messages in the queue.
TEST_F(KeyboardTest, KeyboardSeesEveryKeyWhileTheGameTakesOneMessagePerFrame) {
  PushKey(SDL_SCANCODE_Q, true);
  PushKey(SDL_SCANCODE_W, true);
  PushKey(SDL_SCANCODE_E, true);
  platform::Message message;
  // Peeking leaves the message in the queue, so the GetMessage below still returns Q.
  ASSERT_TRUE(platform::PeekMessage(message));
  ASSERT_TRUE(platform::GetMessage(message));
  EXPECT_EQ(message.scanCode, key::Q);
  // Only Q has been taken as a message, but all three keys are already held. W and E are still
  // delivered as messages afterwards, so the two readers do not consume each other's events.
  EXPECT_EQ(keyboard_.IsKeyDown(key::Q), 1);
  EXPECT_EQ(keyboard_.IsKeyDown(key::W), 1);
  EXPECT_EQ(keyboard_.IsKeyDown(key::E), 1);
  ASSERT_TRUE(platform::GetMessage(message));
  EXPECT_EQ(message.scanCode, key::W);
  ASSERT_TRUE(platform::GetMessage(message));
  EXPECT_EQ(message.scanCode, key::E);
  EXPECT_FALSE(platform::PeekMessage(message));
}

TEST_F(KeyboardTest, ABurstLargerThanTheBufferLosesItsOldestEvents) {
  // 1 + 110 + 1 events before the first poll: Escape's press is the one lost.
  PushKey(SDL_SCANCODE_ESCAPE, true);
  for (int i = 0; i < 55; ++i) {
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_A, false);
  }
  // Pushed last, so finding it held shows that the newest events are kept when the oldest are
  // dropped.
  PushKey(SDL_SCANCODE_Z, true);
  EXPECT_EQ(keyboard_.WasKeyPressed(key::Escape), 0);
  EXPECT_EQ(keyboard_.WasKeyPressed(key::A), 1);
  EXPECT_EQ(keyboard_.IsKeyDown(key::A), 0);
  EXPECT_EQ(keyboard_.IsKeyDown(key::Z), 1);
}

}  // namespace
