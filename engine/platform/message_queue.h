#pragma once
// The window messages of the game, built from SDL's event queue. The game pumps them the
// Windows way: peek without removal, get, translate, dispatch to the window procedure
// installed with SetMessageHandler.
//
// Every call that looks at the queue first takes in everything SDL has pending (after
// the input script, if one is installed, has pushed its due events). Taking an event in
// is also what feeds the keyboard and mouse sources and the cursor, so they see every
// event at once, however slowly the game works through its messages.

#include <cstdint>
#include <functional>

#include "engine/platform/mouse_source.h"

namespace platform {

class InputRecorder;
class InputScript;

enum class MessageKind : uint8_t {
  Quit,             // the program should end (SDL's quit event or PostQuitMessage)
  Activate,         // the window gained the focus
  Deactivate,       // the window lost the focus or was minimised
  Paint,            // the window needs drawing again
  KeyDown,          // a key went down (repeat set for the system's typematic repeats)
  KeyUp,            // a key went up
  Char,             // the character a key types, made by TranslateMessage
  MouseMove,        // the cursor moved
  MouseButtonDown,  // a mouse button went down
  MouseButtonUp,    // a mouse button went up
  MouseWheel,       // the wheel turned
};

struct Message {
  MessageKind kind = MessageKind::Quit;
  uint32_t timeMs = 0;     // clock time when the message was queued
  int exitCode = 0;        // Quit: the program's exit code
  uint8_t scanCode = 0;    // KeyDown, KeyUp, Char: the key's scan code
  bool repeat = false;     // KeyDown: the key was already down
  bool shift = false;      // KeyDown: a shift key was held
  char character = 0;      // Char: the character typed
  int x = 0;               // mouse messages: the cursor in window pixels
  int y = 0;
  MouseButton button = MouseButton::Left;  // MouseButtonDown, MouseButtonUp
  int wheel = 0;           // MouseWheel: kWheelNotch per notch, away from the player positive
};

// The window procedure: what DispatchMessage hands each message to.
using MessageHandler = std::function<void(const Message&)>;

// Keeps SDL's event subsystem running while it lives (SDL counts the references).
class EventSubsystem {
public:
  EventSubsystem();
  ~EventSubsystem();
  EventSubsystem(const EventSubsystem&) = delete;
  EventSubsystem& operator=(const EventSubsystem&) = delete;

  // False when SDL's event subsystem could not start.
  bool Started() const { return started_; }

private:
  bool started_ = false;
};

// Installs the window procedure; an empty handler removes it.
void SetMessageHandler(MessageHandler handler);

// Installs the input replay whose due events each pump takes in, in place of the live
// keyboard, mouse and focus (only the window system's quit still comes through); null
// removes it. The script must outlive its installation.
void SetInputScript(InputScript* script);

// True while an input script stands in for the live keyboard and mouse.
bool ScriptedInput();

// Installs the recorder that writes down every input event the pump takes in; null
// removes it. While a script or a recorder is installed, exposure notices make no paint
// messages (they carry nothing a run depends on and could not be replayed). The
// recorder must outlive its installation.
void SetInputRecorder(InputRecorder* recorder);

// Takes every event SDL has pending into the queue, feeding the input sources.
void PumpEvents();

// Copies the next message into out without removing it; false when none is pending.
bool PeekMessage(Message& out);

// Removes the next message into out, waiting for one when none is pending. False when it
// is the quit message (and when SDL is not running and nothing is pending: no message
// can ever come, so out is then a quit message too).
bool GetMessage(Message& out);

// Waits until a message is pending or timeoutMs have passed, without using the processor
// meanwhile; true when a message is pending. A signal that ends the program (SIGTERM,
// SIGINT) arrives as the quit message and ends the wait too.
bool WaitMessage(uint32_t timeoutMs);

// For a key going down that types a character, queues a Char message right after it.
// True when one was queued.
bool TranslateMessage(const Message& message);

// Hands the message to the window procedure. False when none is installed.
bool DispatchMessage(const Message& message);

// Queues the quit message with the exit code.
void PostQuitMessage(int exitCode);

// Throws away every queued message and every event SDL has pending, unread.
void DiscardMessages();

}  // namespace platform
