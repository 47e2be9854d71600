// Costs of the render device: a frame of 10 000 screen sprites through the screen batch
// (with the draw calls it takes reported per frame), and loading a 1024 × 1024 bitmap
// into a texture with its whole mip chain.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/bench_device.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "engine/render/texture.h"

namespace {

// A folder of its own for the log and the bitmap, made the working directory.
std::filesystem::path WorkFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "quellor-bench-render";
    std::filesystem::create_directories(path);
    std::filesystem::current_path(path);
    return path;
  }();
  return folder;
}

// One window and render device for every benchmark, headless unless told otherwise.
t4kRenderer* Device() {
  WorkFolder();
  static bench::BenchDevice device("render bench", 800, 600);
  return device.Ready() ? &device.Renderer() : nullptr;
}

// Writes a 24-bit bitmap of a colour pattern.
void WriteBitmap(const char* path, int width, int height) {
  std::vector<uint8_t> file(54 + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  const auto put = [&file](size_t offset, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (size_t i = 54; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 / 3);
  if (std::FILE* out = std::fopen(path, "wb")) {
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
  }
}

void BM_DrawSpritesFrame(benchmark::State& state) {
  t4kRenderer* renderer = Device();
  if (renderer == nullptr) {
    state.SkipWithError("no render device");
    return;
  }
  t4kTexture* texture = renderer->NewTexture();
  texture->Create(16, 16, platform::PixelFormat::A8R8G8B8, 1);
  const int sprites = static_cast<int>(state.range(0));
  uint64_t drawCalls = 0;
  for (auto _ : state) {
    renderer->device->ResetCounters();
    renderer->BeginFrame(true);
    for (int i = 0; i < sprites; ++i) {
      DrawSprite(static_cast<float>(i % 100) * 8, static_cast<float>(i / 100 % 75) * 8, 8, 8, 0xFFFFFFFF, texture);
    }
    renderer->EndFrame();
    drawCalls = renderer->device->Counters().drawCalls;
  }
  state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls);
  state.SetItemsProcessed(state.iterations() * sprites);
  renderer->ResetTextureStages();
  renderer->ReleaseTexture(texture);
}
BENCHMARK(BM_DrawSpritesFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadTexture1024WithMips(benchmark::State& state) {
  t4kRenderer* renderer = Device();
  if (renderer == nullptr) {
    state.SkipWithError("no render device");
    return;
  }
  WriteBitmap("big.bmp", 1024, 1024);
  int levels = 0;
  for (auto _ : state) {
    t4kTexture* texture = renderer->LoadTexture("big.bmp", platform::PixelFormat::A8R8G8B8, nullptr, 0);
    if (texture == nullptr) {
      state.SkipWithError("the texture did not load");
      return;
    }
    levels = texture->levelCount;
    renderer->ReleaseTexture(texture);
  }
  state.counters["levels"] = levels;
}
BENCHMARK(BM_LoadTexture1024WithMips)->Unit(benchmark::kMillisecond);

}  // namespace
