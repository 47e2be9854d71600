/*
 * Checks the platform message queue by pushing synthetic SDL events and looking at what peek, get,
 * translate, dispatch and discard make of them. The queue and the installed handler are reached
 * through free functions and outlive a single test, so the fixture empties the queue before and
 * after a test and removes the handler. In a frame loop an event is peeked as a Message, taken off
 * by get, then translated and dispatched. The final test stands outside the fixture because it
 * needs SDL's event subsystem to be down.
 */
#include "engine/platform/message_queue.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/scan_codes.h"
#include "engine/platform/window.h"
#include "tests/input/sdl_test_events.h"

namespace {

using platform::Message;
using platform::MessageKind;
using namespace quellor::test;

class MessageQueueTest : public testing::Test {
protected:
  // A failed start is fatal here, and gtest then skips the test body but still calls TearDown.
  void SetUp() override {
    ASSERT_TRUE(events_.Started());
    platform::DiscardMessages();
  }
  void TearDown() override {
    // Handlers installed by the tests capture locals of the test body by reference, so one left
    // behind would write through dangling references at the next dispatch.
    platform::SetMessageHandler({});
    platform::DiscardMessages();
  }

  // Takes every pending message.
  static std::vector<Message> TakeAll() {
    std::vector<Message> messages;
    Message message;
    while (platform::PeekMessage(message)) {
      // The result is not tested, since it is false for a quit message, which still has to be
      // collected. Peeking first ends the loop on an empty queue.
      platform::GetMessage(message);
      messages.push_back(message);
    }
    return messages;
  }

  // Constructed before SetUp and destroyed after TearDown, so the queue is discarded while this
  // object still exists.
  platform::EventSubsystem events_;
};

TEST_F(MessageQueueTest, PeekLeavesTheMessageAndGetTakesIt) {
  Message message;
  EXPECT_FALSE(platform::PeekMessage(message));
  PushKey(SDL_SCANCODE_ESCAPE, true);
  ASSERT_TRUE(platform::PeekMessage(message));
  EXPECT_EQ(message.kind, MessageKind::KeyDown);
  ASSERT_TRUE(platform::PeekMessage(message));
  EXPECT_EQ(message.scanCode, platform::key::Escape);
  ASSERT_TRUE(platform::GetMessage(message));
  EXPECT_EQ(message.kind, MessageKind::KeyDown);
  EXPECT_FALSE(platform::PeekMessage(message));
}

// Pairs one way of pushing an SDL event with the single message it should yield. A plain function
// pointer is enough because the lambdas capture nothing.
struct EventCase {
  const char* what;
  void (*push)();
  MessageKind kind;
};

TEST_F(MessageQueueTest, SdlEventsBecomeTheWindowMessages) {
  const EventCase cases[] = {
      {"focus gained", [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }, MessageKind::Activate},
      {"focus lost", [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }, MessageKind::Deactivate},
      {"minimised", [] { PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); }, MessageKind::Deactivate},
      {"exposed", [] { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }, MessageKind::Paint},
      {"quit", [] { PushQuit(); }, MessageKind::Quit},
      {"key down", [] { PushKey(SDL_SCANCODE_F1, true); }, MessageKind::KeyDown},
      {"key up", [] { PushKey(SDL_SCANCODE_F1, false); }, MessageKind::KeyUp},
      {"motion", [] { PushMotion(3, 4, 1, 1); }, MessageKind::MouseMove},
      {"button down", [] { PushButton(SDL_BUTTON_RIGHT, true, 5, 6); }, MessageKind::MouseButtonDown},
      {"button up", [] { PushButton(SDL_BUTTON_RIGHT, false, 5, 6); }, MessageKind::MouseButtonUp},
      {"wheel", [] { PushWheel(-2); }, MessageKind::MouseWheel},
  };
  for (const EventCase& event : cases) {
    event.push();
    const std::vector<Message> messages = TakeAll();
    ASSERT_EQ(messages.size(), 1u) << event.what;
    EXPECT_EQ(messages[0].kind, event.kind) << event.what;
  }
}

TEST_F(MessageQueueTest, MessagesCarryTheirDetails) {
  PushKey(SDL_SCANCODE_UP, true, /*repeat=*/true);
  PushMotion(30, 20, 2, 1);
  PushButton(SDL_BUTTON_MIDDLE, true, 31, 21);
  PushWheel(-2);
  const std::vector<Message> messages = TakeAll();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].scanCode, platform::key::Up);
  EXPECT_TRUE(messages[0].repeat);
  EXPECT_EQ(messages[1].x, 30);
  EXPECT_EQ(messages[1].y, 20);
  EXPECT_EQ(messages[2].button, platform::MouseButton::Middle);
  EXPECT_EQ(messages[2].x, 31);
  EXPECT_EQ(messages[2].y, 21);
  // A wheel step counts 120 units and keeps its sign: -2 × 120 = -240.
  EXPECT_EQ(messages[3].wheel, -240);
}

TEST_F(MessageQueueTest, EventsTheGameHasNoUseForMakeNoMessage) {
  PushKey(SDL_SCANCODE_F13, true);        // not a key of the table
  PushButton(SDL_BUTTON_X1, true);        // no fourth button
  PushWindowEvent(SDL_WINDOWEVENT_MOVED);  // nothing to do
  PushWheel(0);
  EXPECT_TRUE(TakeAll().empty());
}

// Alt and F10 opened the window menu on the system the game was made for; here they
// are plain keys and leave the window active.
TEST_F(MessageQueueTest, AltAndF10AreOrdinaryKeys) {
  const SDL_Scancode keys[] = {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, SDL_SCANCODE_F10};
  for (const SDL_Scancode key : keys) {
    PushKey(key, true);
    PushKey(key, false);
  }
  const std::vector<Message> messages = TakeAll();
  ASSERT_EQ(messages.size(), 6u);
  const uint8_t codes[] = {platform::key::LeftAlt, platform::key::RightAlt, platform::key::F10};
  for (size_t i = 0; i < 3; ++i) {
    // Key i owns the messages 2i and 2i + 1, down before up; for right Alt, i = 1, these are 2 and
    // 3.
    EXPECT_EQ(messages[2 * i].kind, MessageKind::KeyDown);
    EXPECT_EQ(messages[2 * i].scanCode, codes[i]);
    EXPECT_EQ(messages[2 * i + 1].kind, MessageKind::KeyUp);
    EXPECT_EQ(messages[2 * i + 1].scanCode, codes[i]);
  }
}

TEST_F(MessageQueueTest, GetSaysFalseForTheQuitMessage) {
  PushQuit();
  Message message;
  ASSERT_TRUE(platform::PeekMessage(message));  // SDL's quit is queued first
  platform::PostQuitMessage(3);
  // A false result does not mean an empty queue: the message is still filled in and removed, so
  // the next get reaches the second quit.
  EXPECT_FALSE(platform::GetMessage(message));
  EXPECT_EQ(message.kind, MessageKind::Quit);
  // The exit codes tell the two quits apart: 0 from SDL's quit, 3 from PostQuitMessage.
  EXPECT_EQ(message.exitCode, 0);
  EXPECT_FALSE(platform::GetMessage(message));
  EXPECT_EQ(message.exitCode, 3);
}

TEST_F(MessageQueueTest, DispatchHandsMessagesToTheInstalledProcedure) {
  Message message;
  message.kind = MessageKind::Paint;
  EXPECT_FALSE(platform::DispatchMessage(message)) << "no procedure installed";
  std::vector<MessageKind> seen;
  platform::SetMessageHandler([&](const Message& handled) { seen.push_back(handled.kind); });
  EXPECT_TRUE(platform::DispatchMessage(message));
  message.kind = MessageKind::Deactivate;
  EXPECT_TRUE(platform::DispatchMessage(message));
  EXPECT_EQ(seen, std::vector<MessageKind>({MessageKind::Paint, MessageKind::Deactivate}));
}

struct TranslateCase {
  SDL_Scancode key;
  uint16_t modifiers;
  char character;  // 0: nothing typed
};

// The characters come from the keyboard layout, which SDL's video provides.
TEST_F(MessageQueueTest, TranslateQueuesTheTypedCharacterRightAfterItsKey) {
  platform::Window window;
  ASSERT_TRUE(window.Create("layout", 32, 32)) << window.Error();
  // Creating a window can queue events of its own, such as focus or exposure, which would
  // otherwise come out ahead of the keys.
  platform::DiscardMessages();
  const TranslateCase cases[] = {
      {SDL_SCANCODE_A, KMOD_NONE, 'a'},      {SDL_SCANCODE_A, KMOD_LSHIFT, 'A'},
      {SDL_SCANCODE_1, KMOD_NONE, '1'},      {SDL_SCANCODE_SPACE, KMOD_NONE, ' '},
      {SDL_SCANCODE_RETURN, KMOD_NONE, '\r'}, {SDL_SCANCODE_ESCAPE, KMOD_NONE, '\x1b'},
      {SDL_SCANCODE_F1, KMOD_NONE, 0},       {SDL_SCANCODE_LEFT, KMOD_NONE, 0},
      {SDL_SCANCODE_LSHIFT, KMOD_NONE, 0},
  };
  for (const TranslateCase& typed : cases) {
    // Press and release are both pending before the translation, so the character has to be put
    // ahead of the key-up; appended at the end it would come out after it.
    PushKey(typed.key, true, false, typed.modifiers);
    PushKey(typed.key, false);
    Message message;
    ASSERT_TRUE(platform::PeekMessage(message) && platform::GetMessage(message));
    EXPECT_EQ(platform::TranslateMessage(message), typed.character != 0);
    // This takes the character when one was typed, otherwise the key-up directly. The extra get
    // below then brings the first case to its key-up as well.
    ASSERT_TRUE(platform::PeekMessage(message) && platform::GetMessage(message));
    if (typed.character != 0) {
      EXPECT_EQ(message.kind, MessageKind::Char);
      EXPECT_EQ(message.character, typed.character);
      ASSERT_TRUE(platform::PeekMessage(message) && platform::GetMessage(message));
    }
    EXPECT_EQ(message.kind, MessageKind::KeyUp);
    EXPECT_FALSE(platform::TranslateMessage(message)) << "key-ups type nothing";
  }
}

// The pumping rule of the frame loops: peek; when a message is pending, get it; a quit
// message ends the loop at once, anything else is translated and dispatched.
TEST_F(MessageQueueTest, TheFrameLoopPumpingRuleStopsAtTheQuitMessage) {
  std::vector<MessageKind> dispatched;
  platform::SetMessageHandler([&](const Message& message) { dispatched.push_back(message.kind); });
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushQuit();
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);

  bool quit = false;
  Message message;
  while (!quit && platform::PeekMessage(message)) {
    // For the quit, get returns false with the message already taken, so the loop ends before it
    // could be translated or dispatched.
    if (!platform::GetMessage(message)) {
      quit = true;
      break;
    }
    platform::TranslateMessage(message);
    platform::DispatchMessage(message);
  }
  EXPECT_TRUE(quit);
  EXPECT_EQ(dispatched, std::vector<MessageKind>({MessageKind::Deactivate, MessageKind::Activate}));
  ASSERT_TRUE(platform::PeekMessage(message));
  EXPECT_EQ(message.kind, MessageKind::Paint) << "messages after the quit stay queued";
}

TEST_F(MessageQueueTest, DiscardThrowsAwayQueuedMessagesAndSdlEvents) {
  PushQuit();
  Message message;
  ASSERT_TRUE(platform::PeekMessage(message));
  // The peek has already brought the quit into the queue, while this key is still an SDL event, so
  // the discard has to clear both places.
  PushKey(SDL_SCANCODE_A, true);
  platform::DiscardMessages();
  EXPECT_FALSE(platform::PeekMessage(message));
}

TEST(MessageQueueWithoutSdl, GetDoesNotWaitForeverWhenNothingCanArrive) {
  // With the subsystem down no event can arrive, so a get that waited would never return; it
  // reports a quit instead.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  platform::DiscardMessages();
  Message message;
  // A starting kind other than Quit makes sure that the Quit below was written by the queue.
  message.kind = MessageKind::Paint;
  EXPECT_FALSE(platform::PeekMessage(message));
  EXPECT_FALSE(platform::GetMessage(message));
  EXPECT_EQ(message.kind, MessageKind::Quit);
}

}  // namespace
