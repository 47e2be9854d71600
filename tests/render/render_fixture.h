#pragma once
// A render device on a real OpenGL context (SDL's offscreen driver on Mesa) shared by the
// tests of one suite, with helpers to read the presented frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "tests/support/temp_dir.h"

namespace quellor::test {

// A window and a render device in one display mode, made global for as long as it lives.
class RenderDevice {
public:
  RenderDevice(int width, int height, int depth, uint32_t flags = kModeWindowed) {
    window_.Create("render test", width, height);
    renderer_.Create(window_);
    modeSet_ = renderer_.SetMode(width, height, depth, flags);
    g_renderer = &renderer_;
  }
  ~RenderDevice() {
    renderer_.Shutdown();
    g_renderer = nullptr;
  }
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  bool ModeSet() const { return modeSet_; }
  t4kRenderer& Renderer() { return renderer_; }
  platform::Window& Window() { return window_; }

private:
  platform::Window window_;
  t4kRenderer renderer_;
  bool modeSet_ = false;
};

// The pixel (x, y) of a presented frame, 0xFFRRGGBB.
inline uint32_t FramePixel(const platform::GpuFrame& frame, int x, int y) {
  return frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)];
}

// Suites drawing on one shared width × height 32-bit windowed device. Each test runs in
// its own temporary working folder (so its log starts empty) with the counters reset.
template <int width, int height>
class SharedRenderDeviceTestOf : public testing::Test {
protected:
  static constexpr int kWidth = width;
  static constexpr int kHeight = height;

  static void SetUpTestSuite() {
    suiteDir_ = new TempWorkDir;
    device_ = new RenderDevice(kWidth, kHeight, 32);
  }
  static void TearDownTestSuite() {
    delete device_;
    device_ = nullptr;
    delete suiteDir_;
    suiteDir_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(device_->ModeSet());
    dir_ = std::make_unique<TempWorkDir>();
    renderer().fogColor = 0xFF000000;
    renderer().device->ResetCounters();
  }
  void TearDown() override { dir_.reset(); }

  static t4kRenderer& renderer() { return device_->Renderer(); }
  static platform::GpuDevice& gpu() { return *device_->Renderer().device; }
  // The frame presented last.
  static platform::GpuFrame Presented() {
    platform::GpuFrame frame;
    EXPECT_TRUE(gpu().ReadPresentedFrame(frame));
    return frame;
  }
  const TempWorkDir& dir() const { return *dir_; }

private:
  static inline TempWorkDir* suiteDir_ = nullptr;
  static inline RenderDevice* device_ = nullptr;
  std::unique_ptr<TempWorkDir> dir_;
};

// The common case: 640 × 480.
class SharedRenderDeviceTest : public SharedRenderDeviceTestOf<640, 480> {};

}  // namespace quellor::test
