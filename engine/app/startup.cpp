#include "engine/app/startup.h"

#include <cstdio>
#include <memory>

#include "engine/app/frame_monitor.h"
#include "engine/app/shell.h"
#include "engine/core/archive.h"
#include "engine/core/bad_data.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/input/mouse.h"
#include "engine/platform/paths.h"
#include "engine/render/renderer.h"

namespace {

// The render device g_renderer points at.
std::unique_ptr<t4kRenderer>& OwnedRenderer() {
  static std::unique_ptr<t4kRenderer> renderer;
  return renderer;
}

// Records a start-up failure in the log and in error; always false.
bool Fail(std::string& error, std::string reason) {
  t4kLogPrint("%s\n", reason.c_str());
  error = std::move(reason);
  return false;
}

// Creates the render device (which starts the log and the keyboard), reads the display
// mode and sets it.
bool StartDisplay(const StartUpSettings& settings, std::string& error) {
  OwnedRenderer() = std::make_unique<t4kRenderer>();
  g_renderer = OwnedRenderer().get();
  if (!g_renderer->Create(*MainWindow)) return Fail(error, "Render Device Creation Failed");
  AppMouse = &GameMouse();
  g_renderer->presentAtOnce = settings.presentAtOnce;
  // Read only now: reading the mode logs it, and creating the device started the log afresh.
  const DisplayModeRequest mode = settings.readDisplayMode();
  if (!g_renderer->SetMode(mode.width, mode.height, mode.depth, mode.flags)) {
    char reason[128];
    std::snprintf(reason, sizeof reason, "Display Mode %dx%dx%d Not Available", mode.width, mode.height, mode.depth);
    return Fail(error, reason);
  }
  return true;
}

// Puts the window over the whole display mode at the top-left corner and shows it.
void ShowWindowAtScreenSize() {
  MainWindow->Move(0, 0);
  MainWindow->Resize(static_cast<int>(g_renderer->screenWidth), static_cast<int>(g_renderer->screenHeight));
  MainWindow->Show();
}

// Draws and presents one cleared frame, the first thing the player sees.
void PresentEmptyFrame() {
  const FrameLoopScope loop("startup");
  g_renderer->BeginFrame(true);
  g_renderer->EndFrame();
  TheFrameMonitor().Step();
}

// Centres the cursor and takes the mouse.
void AcquireMouse() {
  GameMouse().SetCursorPos(static_cast<int>(g_renderer->halfWidth), static_cast<int>(g_renderer->halfHeight));
  GameMouse().Acquire();
}

// Mounts the resource archive; says in the log when there is none to read.
void MountResourceArchive() {
  const int namesBefore = ZFileSet::Global().NameCount();
  if (t4kMountArchive(kResourceArchive) == 0) {
    if (platform::PathExists(kResourceArchive))
      t4kLogBadData(kResourceArchive, "not a resource archive; only the files on disk are read");
    else
      t4kLogPrint("ZFile: no %s; only the files on disk are read\n", kResourceArchive);
  } else if (ZFileSet::Global().NameCount() == namesBefore) {
    t4kLogBadData(kResourceArchive, "holds no member that can be read");
  }
}

}  // namespace

bool StartUp(const StartUpSettings& settings, std::string& error) {
  // The settings load runs before the render device starts the log afresh: what it
  // writes is held and follows the log's banner.
  t4kLogHold();
  settings.load();
  if (!StartDisplay(settings, error)) {
    t4kLogReleaseHeld();
    return false;
  }
  ShowWindowAtScreenSize();
  PresentEmptyFrame();
  AcquireMouse();
  g_renderer->defaultTextureFormat = settings.apply();
  MountResourceArchive();
  return true;
}

void ShutDown() {
  AppMouse = nullptr;
  if (OwnedRenderer()) OwnedRenderer()->Shutdown();
  g_renderer = nullptr;
  OwnedRenderer().reset();
}
