#include "engine/app/shell.h"

#include <memory>

#include "engine/app/frame_monitor.h"
#include "engine/app/window_icon.h"
#include "engine/core/log.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/gpu_device.h"
#include "engine/platform/message_box.h"
#include "engine/platform/mouse_source.h"

platform::Window* MainWindow = nullptr;
int32_t AppInactive = 0;
t4kMouse* AppMouse = nullptr;

namespace {

// Gets the pending message into message and hands it on; false when it is the quit message.
bool DispatchNextMessage(platform::Message& message) {
  if (!platform::GetMessage(message)) return false;
  platform::TranslateMessage(message);
  platform::DispatchMessage(message);
  return true;
}

// Dispatches the pending messages up to the quit message, which stays queued; true when
// the quit is waiting.
bool DispatchUpToQuit() {
  platform::Message message;
  while (platform::PeekMessage(message)) {
    if (message.kind == platform::MessageKind::Quit) return true;
    DispatchNextMessage(message);
  }
  return false;
}

}  // namespace

int CreateMainWindow() {
  if (MainWindow != nullptr) return 1;
  auto window = std::make_unique<platform::Window>();
  platform::GpuDevice::PrepareWindowAttributes();
  // The window system centres the new window on the screen.
  if (!window->Create(kWindowTitle, kInitialWindowSize, kInitialWindowSize)) {
    platform::ShowMessageBox("Error", "Window Creation Failed");
    return 0;
  }
  const WindowIconPixels icon = MakeWindowIcon();
  window->SetIcon(icon, kWindowIconSize, kWindowIconSize);
  window->Hide();
  // The window lives until the process ends (or DestroyMainWindow), reachable from here.
  MainWindow = window.release();
  AppInactive = 0;
  platform::SetMessageHandler(MainWindowProc);
  platform::SystemCursor().Show(false);
  return 1;
}

void DestroyMainWindow() {
  platform::SetMessageHandler({});
  delete MainWindow;
  MainWindow = nullptr;
}

void MainWindowProc(const platform::Message& message) {
  switch (message.kind) {
    case platform::MessageKind::Activate:
      OnActivate();
      break;
    case platform::MessageKind::Deactivate:
      OnDeactivate();
      break;
    default:
      // Painting draws nothing: every frame is drawn whole by the frame loops.
      break;
  }
}

void OnActivate() {
  if (AppInactive != 1) return;
  AppInactive = 0;
  t4kLogPrint("Application activated\n");
  if (AppMouse != nullptr) AppMouse->Acquire();
}

void OnDeactivate() {
  if (AppInactive != 0) return;
  AppInactive = 1;
  t4kLogPrint("Application deactivated: the game waits\n");
  if (AppMouse != nullptr) AppMouse->Release();
}

int PumpMessages() {
  if (AppInactive == 0) return 0;
  platform::OnFrameSkipped();
  TheFrameMonitor().StepInactive();
  platform::WaitMessage(kInactiveWaitMs);
  // A quit is left for the frame pumping that follows, which ends the loop.
  return DispatchUpToQuit() ? 0 : 1;
}

bool PumpFrameMessage() {
  TheFrameMonitor().Step();
  platform::Message message;
  while (platform::PeekMessage(message)) {
    if (!DispatchNextMessage(message)) return false;
  }
  return true;
}

FramePump PumpFrame() {
  if (PumpMessages() == 1) return FramePump::Skip;
  TheFrameMonitor().Step();
  return DispatchUpToQuit() ? FramePump::Quit : FramePump::Draw;
}
