// The terrain's costs on a 512 × 512 map of rolling hills: loading it (bitmaps, tree,
// static cull, the first updates), the refinement and mesh rebuild a race runs whenever
// its camera has moved 200 units, along a 20 000-unit lap, and the ground queries.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_device.h"
#include "engine/platform/window.h"
#include "engine/render/bmp_writer.h"
#include "engine/render/renderer.h"
#include "game/world/terrain.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 512;
constexpr float kCell = 100.0f;
// At kCameraStep a frame, a lap takes 20000 / 50 = 400 frames.
constexpr float kLapLength = 20000.0f;
constexpr float kCameraStep = 50.0f;  // how far the camera moves between frames

// A folder holding a 512 × 512 terrain (heights, colours, grass map, detail texture and
// two layers), made once and removed at exit.
class BenchTerrainFolder {
public:
  BenchTerrainFolder() {
    std::string pattern = (fs::temp_directory_path() / "quellor-terrain-bench-XXXXXX").string();
    // On failure root_ stays empty, and the destructor uses that to skip removal.
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    std::vector<uint32_t> heights(kSide * kSide), colours(kSide * kSide), mask(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const size_t i = static_cast<size_t>(y * kSide + x);
        const uint32_t h = Hill(x, y);
        // The height is repeated in red, green and blue to make an opaque grey: 120 becomes
        // 0xFF787878.
        heights[i] = 0xFF000000u | h << 16 | h << 8 | h;
        // At the highest h, 255, red is 80 + 85 = 165 and green 100 + 63 = 163, so no channel
        // spills into its neighbour.
        colours[i] = 0xFF000000u | (80 + h / 3) << 16 | (100 + h / 4) << 8 | 60;
        // The left half of the map is fully covered and the right half bare, so both mask values
        // occur.
        const uint32_t m = x < kSide / 2 ? 255 : 0;
        mask[i] = 0xFF000000u | m << 16 | m << 8 | m;
      }
    Write("height.bmp", heights, kSide);
    Write("colour.bmp", colours, kSide);
    Write("GrassMap.bmp", mask, kSide);
    Write("mask.bmp", mask, kSide);
    const std::vector<uint32_t> plain(256 * 256, 0xFF808080u);
    Write("detail.bmp", plain, 256);
    Write("rock.bmp", plain, 256);
    std::FILE* definition = std::fopen((root_ / "terrain.def").c_str(), "w");
    if (definition == nullptr) return;
    // The names must match the bitmaps written above. The last two lines reuse one image and mask
    // for two layers, differing in their final number.
    std::fputs("height.bmp 100.0 4.0\ncolour.bmp\ndetail.bmp 200\nrock.bmp mask.bmp 120\nrock.bmp mask.bmp 60\n",
               definition);
    std::fclose(definition);
  }
  ~BenchTerrainFolder() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  std::string Path() const { return root_.string(); }

private:
  // Rolling hills with some roughness, as a byte.
  static uint32_t Hill(int x, int y) {
    // The waves stay within 120 ± 107, that is 13 to 227, and the roughness adds 0 to 8. The clamp
    // therefore acts only if these amplitudes are raised, when a value outside a byte would
    // corrupt the packed pixels.
    const double fx = x, fy = y;
    double h = 120 + 60 * std::sin(fx / 41.0) * std::cos(fy / 57.0) + 35 * std::sin((fx + 2 * fy) / 23.0) +
               12 * std::sin(fx / 7.3 + std::cos(fy / 5.1));
    // The products exceed 32 bits for larger coordinates. Unsigned arithmetic makes that wrap well
    // defined, and the roughness comes out the same on each run.
    h += static_cast<double>((static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) % 9u);
    return static_cast<uint32_t>(std::clamp(h, 0.0, 255.0));
  }
  void Write(const char* name, const std::vector<uint32_t>& pixels, int side) const {
    std::FILE* file = std::fopen((root_ / name).c_str(), "wb");
    if (file == nullptr) return;
    WriteBmp24(file, side, side, GetPixelFormatInfo(platform::PixelFormat::A8R8G8B8),
               reinterpret_cast<const uint8_t*>(pixels.data()), side * 4);
    std::fclose(file);
  }

  fs::path root_;
};

const BenchTerrainFolder& Folder() {
  static const BenchTerrainFolder folder;
  return folder;
}

// The log goes to a scratch folder rather than wherever the benchmark was started.
void LogIntoScratch() {
  // The initialiser runs once however often the benchmarks call this, so the directory is changed
  // a single time.
  static const bool moved = [] {
    const fs::path scratch = fs::temp_directory_path() / "quellor-terrain-bench-log";
    fs::create_directories(scratch);
    fs::current_path(scratch);
    return true;
  }();
  (void)moved;
}


void BM_TerrainLoad512(benchmark::State& state) {
  LogIntoScratch();
  const std::string folder = Folder().Path();
  int nodes = 0;
  for (auto _ : state) {
    // The terrain lives for one iteration, so its destruction is timed along with the load.
    Terrain terrain;
    terrain.Load(folder.c_str());
    if (!terrain.loaded) {
      state.SkipWithError("the terrain did not load");
      return;
    }
    nodes = terrain.NodeCount();
    benchmark::DoNotOptimize(terrain.root.get());
  }
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_TerrainLoad512)->Unit(benchmark::kMillisecond);

// The render device the benchmarks that make textures share.
bench::BenchDevice& TerrainBenchDevice() {
  static bench::BenchDevice device("terrain bench", 640, 480);
  return device;
}

void BM_TerrainLoad512WithTextures(benchmark::State& state) {
  LogIntoScratch();
  bench::BenchDevice& device = TerrainBenchDevice();
  if (!device.Ready()) {
    state.SkipWithError("no offscreen OpenGL device");
    return;
  }
  g_renderer = &device.Renderer();
  const std::string folder = Folder().Path();
  for (auto _ : state) {
    Terrain terrain;
    terrain.Load(folder.c_str());
    if (terrain.colorMap == nullptr) {
      state.SkipWithError("the colour map did not load");
      break;
    }
  }
  g_renderer = nullptr;
}
BENCHMARK(BM_TerrainLoad512WithTextures)->Unit(benchmark::kMillisecond);

// A camera driving a lap of 20 000 units around the middle of the terrain, 60 units above
// the ground, at kCameraStep a frame; Draw refines and rebuilds whenever it has moved 200.
void BM_TerrainDriveLap(benchmark::State& state) {
  LogIntoScratch();
  // Loading is kept out of the timing and shared by both arguments. The terrain also keeps its
  // last rebuild position from one call to the next.
  static Terrain terrain;
  if (!terrain.loaded) {
    terrain.Load(Folder().Path().c_str());
    terrain.SetCellSize(kCell);
  }
  if (!terrain.loaded) {
    state.SkipWithError("the terrain did not load");
    return;
  }
  // Set on each call, because the shared terrain still holds the previous argument's threshold.
  terrain.detailThreshold = static_cast<int>(state.range(0));
  terrain.nearDistance = 1000;  // as the race sets it
  const float centre = terrain.WorldSize() / 2.0f;
  // A circumference of 20000 gives a radius of about 3183 units.
  const float radius = kLapLength / (2.0f * 3.14159265f);
  const int frames = static_cast<int>(kLapLength / kCameraStep);

  int64_t rebuilds = 0, vertices = 0, triangles = 0, fullBuffers = 0;
  uint32_t mostVertices = 0, mostTriangles = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < frames; ++frame) {
      // The last frame stops one step short of a full turn, so the next lap's first frame
      // continues at the usual spacing.
      const float angle = 2.0f * 3.14159265f * static_cast<float>(frame) / static_cast<float>(frames);
      const Vector3 ground{centre + radius * std::cos(angle), 0.0f, centre + radius * std::sin(angle)};
      CameraView camera(Vector3{ground.x, terrain.HeightAt(ground) + 60.0f, ground.z});
      const Vector3 before = terrain.lastRebuildPosition;
      terrain.Draw(camera, true);
      // Draw's return value isn't used to detect a rebuild; a changed rebuild position is. Exact
      // comparison works since an untouched position keeps its bits, and frames without a rebuild
      // skip the tallies.
      if (terrain.lastRebuildPosition.x == before.x && terrain.lastRebuildPosition.z == before.z) continue;
      ++rebuilds;
      vertices += terrain.buffer.VertexCount();
      triangles += terrain.buffer.IndexCount() / 3;
      mostVertices = std::max(mostVertices, terrain.buffer.VertexCount());
      mostTriangles = std::max(mostTriangles, terrain.buffer.IndexCount() / 3);
      // A mesh within 24 indices, or 8 triangles, of the capacity counts as full, since refinement
      // may have stopped for lack of room.
      if (terrain.buffer.IndexCount() + 24 >= terrain.buffer.IndexCapacity()) ++fullBuffers;
      if (terrain.buffer.VertexCount() >= terrain.buffer.VertexCapacity()) {
        state.SkipWithError("the mesh went past the vertex buffer");
        return;
      }
    }
  }
  const double perRebuild = rebuilds > 0 ? 1.0 / static_cast<double>(rebuilds) : 0.0;
  state.counters["rebuilds"] = benchmark::Counter(static_cast<double>(rebuilds), benchmark::Counter::kAvgIterations);
  // The inverted rate is elapsed time over rebuilds: 100 rebuilds in 0.5 s report 0.005 s. Frames
  // that only draw are included in that time.
  state.counters["time_per_rebuild"] =
      benchmark::Counter(static_cast<double>(rebuilds), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["vertices_avg"] = static_cast<double>(vertices) * perRebuild;
  state.counters["triangles_avg"] = static_cast<double>(triangles) * perRebuild;
  state.counters["vertices_max"] = mostVertices;
  state.counters["triangles_max"] = mostTriangles;
  // This is a total over all iterations, unlike rebuilds, which is averaged per lap.
  state.counters["full_buffers"] = static_cast<double>(fullBuffers);
}
BENCHMARK(BM_TerrainDriveLap)->Arg(140)->Arg(200)->Unit(benchmark::kMillisecond);

// The refinement and rebuild alone at every 200 units of the same lap, with the textures
// loaded so that each rebuild also sorts the mesh into the lists of the triangles each
// layer's mask can show (range 0: 1 sorts, 0 leaves the layers without lists).
void BM_TerrainRebuildLap(benchmark::State& state) {
  LogIntoScratch();
  bench::BenchDevice& device = TerrainBenchDevice();
  if (!device.Ready()) {
    state.SkipWithError("no offscreen OpenGL device");
    return;
  }
  g_renderer = &device.Renderer();
  {
    Terrain terrain;
    terrain.Load(Folder().Path().c_str());
    terrain.SetCellSize(kCell);
    terrain.detailThreshold = 200;
    terrain.nearDistance = 1000;
    if (state.range(0) == 0) terrain.layerLists.Clear();
    const float centre = terrain.WorldSize() / 2.0f;
    const float radius = kLapLength / (2.0f * 3.14159265f);
    const int rebuilds = static_cast<int>(kLapLength / 200.0f);
    int64_t triangles = 0, listed = 0, count = 0;
    for (auto _ : state) {
      for (int i = 0; i < rebuilds; ++i) {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(rebuilds);
        const Vector3 ground{centre + radius * std::cos(angle), 0.0f, centre + radius * std::sin(angle)};
        terrain.viewer = {ground.x * terrain.treePerWorld, terrain.HeightAt(ground) + 60.0f,
                          ground.z * terrain.treePerWorld};
        terrain.Update();
        terrain.Rebuild();
        triangles += terrain.buffer.IndexCount() / 3;
        listed += static_cast<int64_t>(terrain.layerLists.Indices().size() / 3);
        ++count;
      }
    }
    const double perRebuild = count > 0 ? 1.0 / static_cast<double>(count) : 0.0;
    state.counters["time_per_rebuild"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["triangles_avg"] = static_cast<double>(triangles) * perRebuild;
    state.counters["listed_avg"] = static_cast<double>(listed) * perRebuild;
  }
  g_renderer = nullptr;
}
BENCHMARK(BM_TerrainRebuildLap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The ground queries trucks, roads and props make: a truck's wheels move a few units a
// frame, so the positions walk (range 0: HeightAt, 1: ColorAt).
void BM_TerrainQuery(benchmark::State& state) {
  LogIntoScratch();
  static Terrain terrain;
  if (!terrain.loaded) terrain.Load(Folder().Path().c_str());
  const bool height = state.range(0) == 0;
  float x = 1234.5f, z = 40000.25f, sum = 0.0f;
  for (auto _ : state) {
    // x climbs for about 13 180 steps before restarting and z falls for about 20 500, so the two
    // drift apart and the walk doesn't soon retrace the same points.
    x = x > 50000.0f ? 1234.5f : x + 3.7f;
    z = z < 1000.0f ? 40000.25f : z - 1.9f;
    if (height) {
      sum += terrain.HeightAt({x, 0.0f, z});
    } else {
      benchmark::DoNotOptimize(terrain.ColorAt({x, 0.0f, z}));
    }
  }
  // Using the sum after the loop keeps the compiler from dropping the HeightAt calls as unused.
  benchmark::DoNotOptimize(sum);
  state.SetLabel(height ? "HeightAt" : "ColorAt");
}
BENCHMARK(BM_TerrainQuery)->Arg(0)->Arg(1);

}  // namespace
