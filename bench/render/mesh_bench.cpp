// Cost of building a large mesh's material groups and device buffers: a 20 000-triangle
// grid in four materials, as a big scene object is after loading.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/support/bench_device.h"
#include "engine/platform/window.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace {

constexpr int kCells = 100;  // 100 × 100 cells of two triangles each

// A folder of its own for the log and the mesh file, made the working directory.
void EnterWorkFolder() {
  static const bool entered = [] {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "quellor-bench-mesh";
    std::filesystem::create_directories(path);
    std::filesystem::current_path(path);
    return true;
  }();
  (void)entered;
}

// One window and render device for every run, headless unless told otherwise.
t4kRenderer* Device() {
  EnterWorkFolder();
  static bench::BenchDevice device("mesh bench", 320, 240);
  return device.Ready() ? &device.Renderer() : nullptr;
}

// Writes the grid as a text mesh: (kCells + 1)² vertices, 2 kCells² triangles.
const char* WriteGridMesh() {
  static const char* const path = [] {
    EnterWorkFolder();
    std::FILE* file = std::fopen("grid.sco", "w");
    std::fprintf(file, "[ObjectBegin]\nName= grid\nCentralPoint= 0 0 0\nVerts= %d\n", (kCells + 1) * (kCells + 1));
    for (int z = 0; z <= kCells; ++z)
      for (int x = 0; x <= kCells; ++x) std::fprintf(file, "%d %d %d\n", x * 10, (x * z) % 7, z * 10);
    std::fprintf(file, "Faces= %d\n", 2 * kCells * kCells);
    for (int z = 0; z < kCells; ++z)
      for (int x = 0; x < kCells; ++x) {
        const int a = z * (kCells + 1) + x;
        const int b = a + 1;
        const int c = a + kCells + 1;
        const int d = c + 1;
        const char* material = (x + z) % 4 == 0 ? "stone" : (x + z) % 4 == 1 ? "grass" : (x + z) % 4 == 2 ? "wood" : "road";
        std::fprintf(file, "3 %d %d %d %s 0 0 1 0 0 1\n3 %d %d %d %s 1 0 1 1 0 1\n", a, b, c, material, b, d, c, material);
      }
    std::fprintf(file, "[ObjectEnd]\n");
    std::fclose(file);
    return "grid.sco";
  }();
  return path;
}

void BM_BuildBuffers20000Triangles(benchmark::State& state) {
  if (Device() == nullptr) {
    state.SkipWithError("no render device");
    return;
  }
  t4kMeshObject mesh;
  if (!mesh.LoadAscii(WriteGridMesh())) {
    state.SkipWithError("grid mesh did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(mesh.BuildBuffers());
  state.counters["triangles"] = static_cast<double>(mesh.faces.size());
}
BENCHMARK(BM_BuildBuffers20000Triangles)->Unit(benchmark::kMillisecond);

}  // namespace
