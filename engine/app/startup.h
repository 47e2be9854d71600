#pragma once
// Start-up and shutdown of the engine around the game: settings, render device and
// display mode, the window at the screen's size, one empty frame, the mouse, and the
// resource archive; at the end the render device and its input objects go again.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/platform/pixel_format.h"

class t4kRenderer;

// The display mode asked for: size, colour bits and the render device's mode flags.
struct DisplayModeRequest {
  int width = 0;
  int height = 0;
  int depth = 0;
  uint32_t flags = 0;
};

// What start-up takes from the game's settings, each at its moment.
struct StartUpSettings {
  std::function<void()> load;                             // first of all: the stored settings
  std::function<DisplayModeRequest()> readDisplayMode;    // once the log has started (it logs the mode)
  std::function<platform::PixelFormat()> apply;           // once the mode is set: the default texture format
  bool presentAtOnce = false;  // benchmarks: a window presents without waiting for the display
};

// The resource archive mounted at the end of start-up; a missing one is no error.
inline constexpr const char* kResourceArchive = "Vexa.res";

// Brings the engine up on MainWindow (which must exist). False, with the reason in error
// (and in the log), when the render device or the display mode cannot be made; whatever
// was made is still released by ShutDown.
bool StartUp(const StartUpSettings& settings, std::string& error);

// Shuts the render device down (releasing the keyboard and mouse) and deletes it. Safe to
// call when start-up failed part way or never ran.
void ShutDown();
