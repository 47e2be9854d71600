#pragma once
// A headless window with a render device in a windowed display mode, for benchmarks that
// draw or make textures. The device becomes the game's render device while it lives.

#include <cstdlib>

#include "engine/platform/window.h"
#include "engine/render/renderer.h"

namespace bench {

class BenchDevice {
public:
  BenchDevice(const char* title, int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!window_.Create(title, width, height) || !renderer_.Create(window_)) return;
    ready_ = renderer_.SetMode(width, height, 32, kModeWindowed);
    if (ready_) g_renderer = &renderer_;
  }
  ~BenchDevice() {
    if (g_renderer == &renderer_) g_renderer = nullptr;
    renderer_.Shutdown();
  }
  BenchDevice(const BenchDevice&) = delete;
  BenchDevice& operator=(const BenchDevice&) = delete;

  bool Ready() const { return ready_; }
  t4kRenderer& Renderer() { return renderer_; }

private:
  platform::Window window_;
  t4kRenderer renderer_;
  bool ready_ = false;
};

}  // namespace bench
