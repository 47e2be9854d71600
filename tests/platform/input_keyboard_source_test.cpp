/*
 * Pushes synthetic SDL key events and checks what a buffered keyboard source gives back as scan
 * codes with a down flag. Events reach a source when SDL's queue is taken in, which pumping,
 * peeking at messages or reading a source brings about, so a test may push and read with no pump
 * between. That queue outlives a single test, so the fixture empties it before and after each one.
 */
#include "engine/platform/keyboard_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/message_queue.h"
#include "engine/platform/scan_codes.h"
#include "tests/input/sdl_test_events.h"

namespace {

using quellor::test::PushKey;

class KeyboardSourceTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(events_.Started());
    platform::DiscardMessages();
  }
  void TearDown() override { platform::DiscardMessages(); }

  // Reads everything buffered.
  static std::vector<platform::KeyEvent> ReadAll(platform::KeyboardSource& source) {
    // One slot more than a full buffer, so a source that kept too many events would show a size
    // above kBufferSize. Read returns how many it wrote, and the resize cuts off the unused tail.
    std::vector<platform::KeyEvent> events(platform::KeyboardSource::kBufferSize + 1);
    events.resize(source.Read(events));
    return events;
  }

  platform::EventSubsystem events_;
};

TEST_F(KeyboardSourceTest, ReadTakesTheOldestEventsInOrderAndLeavesTheRest) {
  platform::KeyboardSource source;
  ASSERT_TRUE(source.Started());
  PushKey(SDL_SCANCODE_A, true);
  PushKey(SDL_SCANCODE_S, true);
  PushKey(SDL_SCANCODE_A, false);
  std::vector<platform::KeyEvent> first(2);
  ASSERT_EQ(source.Read(first), 2u);
  EXPECT_EQ(first[0].scanCode, platform::key::A);
  EXPECT_TRUE(first[0].down);
  EXPECT_EQ(first[1].scanCode, platform::key::S);
  const std::vector<platform::KeyEvent> rest = ReadAll(source);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].scanCode, platform::key::A);
  EXPECT_FALSE(rest[0].down);
  EXPECT_TRUE(ReadAll(source).empty());
}

TEST_F(KeyboardSourceTest, AFullBufferDropsItsOldestEvents) {
  platform::KeyboardSource source;
  const SDL_Scancode letters[] = {SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E};
  // The letters repeat every 3 pushes and the down flag every 2, so the pattern repeats only after
  // 6 and a small shift in the kept range shows. The first event kept is push 50: 50 % 3 = 2 gives
  // E, and 50 is even, so it is down.
  for (int i = 0; i < 150; ++i) PushKey(letters[i % 3], i % 2 == 0);
  const std::vector<platform::KeyEvent> kept = ReadAll(source);
  ASSERT_EQ(kept.size(), platform::KeyboardSource::kBufferSize);
  EXPECT_EQ(source.DroppedEvents(), 50u);
  for (size_t i = 0; i < kept.size(); ++i) {
    const size_t pushed = i + 50;  // the first 50 made room
    EXPECT_EQ(kept[i].scanCode, platform::ScanCodeFromSdl(letters[pushed % 3])) << i;
    EXPECT_EQ(kept[i].down, pushed % 2 == 0) << i;
  }
}

TEST_F(KeyboardSourceTest, EverySourceSeesTheEventsTakenInWhileItLives) {
  platform::KeyboardSource early;
  PushKey(SDL_SCANCODE_F1, true);
  // Pumping before the late source exists gives F1 to the early one alone. F2 is still in SDL's
  // queue when the early source is read, and that read has to deliver it to both.
  platform::PumpEvents();
  platform::KeyboardSource late;
  PushKey(SDL_SCANCODE_F2, true);
  EXPECT_EQ(ReadAll(early).size(), 2u);
  const std::vector<platform::KeyEvent> seenLate = ReadAll(late);
  ASSERT_EQ(seenLate.size(), 1u);
  EXPECT_EQ(seenLate[0].scanCode, platform::key::F2);
}

TEST_F(KeyboardSourceTest, DiscardEmptiesTheBufferAndWhatSdlStillHeld) {
  platform::KeyboardSource source;
  PushKey(SDL_SCANCODE_A, true);
  // Moves A into the source's buffer while B stays in SDL's queue, so Discard has to clear both
  // places.
  platform::PumpEvents();
  PushKey(SDL_SCANCODE_B, true);
  source.Discard();
  EXPECT_TRUE(ReadAll(source).empty());
  PushKey(SDL_SCANCODE_C, true);
  EXPECT_EQ(ReadAll(source).size(), 1u);
}

TEST_F(KeyboardSourceTest, TypematicRepeatsAndUnknownKeysAreNotEvents) {
  platform::KeyboardSource source;
  PushKey(SDL_SCANCODE_UP, true);
  PushKey(SDL_SCANCODE_UP, true, /*repeat=*/true);
  PushKey(SDL_SCANCODE_F13, true);
  PushKey(SDL_SCANCODE_UP, false);
  const std::vector<platform::KeyEvent> events = ReadAll(source);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].down);
  EXPECT_FALSE(events[1].down);
}

TEST_F(KeyboardSourceTest, PeekingAtMessagesFeedsTheSourceWithoutLosingTheMessage) {
  platform::KeyboardSource source;
  PushKey(SDL_SCANCODE_SPACE, true);
  platform::Message message;
  // Peeking takes in SDL's queue and so fills the source, yet the message must stay for
  // GetMessage, even after the source has been read.
  ASSERT_TRUE(platform::PeekMessage(message));
  EXPECT_EQ(ReadAll(source).size(), 1u);
  ASSERT_TRUE(platform::GetMessage(message));
  EXPECT_EQ(message.scanCode, platform::key::Space);
}

}  // namespace
