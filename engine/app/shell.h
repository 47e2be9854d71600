#pragma once
// The application shell: the one main window, the window procedure that tracks whether
// the game is in the foreground, and the two ways frame loops pump window messages.
// Everything runs on the main thread; the window procedure is called from the pumping.

#include <cstdint>

#include "engine/platform/message_queue.h"
#include "engine/platform/window.h"

class t4kMouse;

// The window's caption.
inline constexpr const char* kWindowTitle = "Quellor Racing";
// The window's size until start-up gives it the display mode's.
inline constexpr int kInitialWindowSize = 300;

// The one top-level window; null until CreateMainWindow has made it.
extern platform::Window* MainWindow;
// 1 while the application is in the background, 0 while it is active.
extern int32_t AppInactive;
// The mouse that activation acquires and deactivation releases; null until start-up has
// brought up the input objects.
extern t4kMouse* AppMouse;

// Makes the main window: captioned, with the game's icon, 300 × 300 centred on the screen,
// hidden, with the window procedure installed and the system cursor hidden once. On
// failure shows "Window Creation Failed" in an "Error" box and returns 0; 1 otherwise
// (also when the window already exists). The window then lives until the process ends:
// the window system stays up to the last moment, as the graphics driver expects.
int CreateMainWindow();

// Closes the main window and removes the window procedure. The program itself never
// calls it; tests do, to start each case from no window.
void DestroyMainWindow();

// The window procedure: activation and deactivation notices switch AppInactive.
void MainWindowProc(const platform::Message& message);

// The game comes to the foreground: AppInactive 0 and the mouse acquired, on a change only.
void OnActivate();

// The game goes to the background: AppInactive 1 and the mouse released, on a change only.
void OnDeactivate();

// How long an inactive pass waits for the next window message before it gives up.
inline constexpr uint32_t kInactiveWaitMs = 20;

// What a frame loop does after pumping.
enum class FramePump : uint8_t {
  Draw,  // the application is active: run and draw the frame
  Skip,  // the application is inactive: nothing to run or draw; pump again
  Quit,  // the quit message came: the loop's function returns at once
};

// The pumping every frame loop calls once at the top of each pass, and the only one it
// needs: PumpMessages, then (unless the frame is skipped) the frame pumping of
// PumpFrameMessage, except that the quit message is never taken from the queue: every
// enclosing loop, and any loop started later, meets it at its next pass and ends too.
//   while (...) {
//     const FramePump pump = PumpFrame();
//     if (pump == FramePump::Quit) return ...;
//     if (pump == FramePump::Skip) continue;
//     ... the frame ...
//   }
FramePump PumpFrame();

// While the application is active: 0 at once, the queue untouched. While it is inactive:
// advances the fixed-step clock by one step (and the frame monitor, which may end the run
// at the frame limit), waits up to kInactiveWaitMs for a message, dispatches every pending
// message and returns 1, so the caller skips its frame. A quit message stops it: the quit
// stays queued and the result is 0, so the caller's frame pumping meets it and ends the loop.
int PumpMessages();

// The frame loops' pumping, once per frame: counts the frame for the frame monitor (which
// may end the run at the frame limit), then dispatches the pending messages. False when
// one of them is the quit message: the loop's function returns at once.
bool PumpFrameMessage();
