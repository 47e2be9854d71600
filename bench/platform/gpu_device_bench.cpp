// GPU device benchmarks on a hidden 640 × 480 window (the offscreen driver on Mesa when
// there is no display): what one frame of many screen sprites costs, and what state
// shadowing saves when many small draws change states between them. Each reports, per
// frame, the draw calls, the state calls received and those that reached OpenGL.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/platform/gpu_device.h"
#include "engine/platform/gpu_toolkit.h"

namespace {

using namespace platform;

// The game's pre-transformed vertex (format 0x4C4).
struct ScreenVertex {
  // The fields pack without padding into 16 + 8 + 32 = 56 bytes. That size is the stream stride,
  // so layout and kScreenVertexFormat must change together.
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float uv[8];
};

// The game's world vertex (format 0x500452).
struct WorldVertex {
  // This packs into 24 + 4 + 40 = 68 bytes, again used as the stride, and has to agree with
  // kWorldVertexFormat.
  float x, y, z, nx, ny, nz;
  uint32_t diffuse;
  float uv0[2], uv1[2], uvw2[3], uvw3[3];
};

// A hidden window and a device on it, for one benchmark.
class BenchDevice {
public:
  // A failed step returns early and leaves device_ null, which the bool conversion reports.
  // Benchmarks test that before using the unchecked -> and * operators.
  BenchDevice() {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    // SDL applies OpenGL attributes when a window is created, so this has to come before
    // SDL_CreateWindow.
    GpuDevice::PrepareWindowAttributes();
    window_ = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return;
    device_ = GpuDevice::Create(window_, GpuModeRequest{640, 480, 32, PixelFormat::D24S8, true});
  }
  ~BenchDevice() {
    // The device is released by hand because members are destroyed after this body, by which time
    // its window would be gone.
    device_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  GpuDevice* operator->() { return device_.get(); }
  GpuDevice& operator*() { return *device_; }
  explicit operator bool() const { return device_ != nullptr; }

private:
  SDL_Window* window_ = nullptr;
  std::unique_ptr<GpuDevice> device_;
};

// A small textured sprite image with an alpha edge.
std::unique_ptr<GpuTexture> SpriteTexture(GpuDevice& device, uint32_t tint) {
  auto texture = device.CreateTexture(16, 16, 1, PixelFormat::A8R8G8B8);
  const GpuLockedRect rect = texture->Lock(0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t alpha = (x == 0 || y == 0 || x == 15 || y == 15) ? 0x40u : 0xFFu;
      // The tint's own alpha is dropped in favour of the computed one: 0xFFFFC040 becomes
      // 0x40FFC040 on the border and stays 0xFFFFC040 inside.
      const uint32_t pixel = alpha << 24 | (tint & 0x00FFFFFF);
      // Rows advance by the locked pitch, which may be larger than the 64 bytes of pixels in a
      // row.
      std::memcpy(rect.bits + y * rect.pitch + x * 4, &pixel, 4);
    }
  texture->Unlock(0);
  return texture;
}

// Per-frame averages of the device's counters.
void ReportCounters(benchmark::State& state, const GpuCounters& counters) {
  // kAvgIterations divides by the iteration count, and one iteration is one frame. The result is
  // right only if the counters were reset just before the timed loop.
  const auto perFrame = [](uint64_t value) { return benchmark::Counter(static_cast<double>(value), benchmark::Counter::kAvgIterations); };
  state.counters["draw_calls"] = perFrame(counters.drawCalls);
  state.counters["state_requests"] = perFrame(counters.stateRequests);
  state.counters["state_changes"] = perFrame(counters.stateChanges);
  state.counters["texture_binds"] = perFrame(counters.textureBinds);
  state.counters["buffer_uploads"] = perFrame(counters.bufferUploads);
}

// 10 000 textured, alpha-blended 6 × 6 sprites written with one discard lock and drawn
// with one indexed call, then presented.
void BM_TenThousandScreenQuadsInOneBatch(benchmark::State& state) {
  BenchDevice device;
  if (!device) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  constexpr int kQuads = 10000;
  auto vertices = device->CreateVertexBuffer(kQuads * 4 * sizeof(ScreenVertex), GpuUsage::Dynamic | GpuUsage::WriteOnly,
                                             kScreenVertexFormat);
  auto indices = device->CreateIndexBuffer(kQuads * 6 * 2, GpuUsage::WriteOnly, GpuIndexFormat::Index16);
  auto* index = reinterpret_cast<uint16_t*>(indices->Lock(0, 0));
  // Quad 1 yields 4, 5, 6, 4, 6, 7. The highest index is 9999 * 4 + 3 = 39999, which fits 16 bits;
  // beyond 16384 quads the cast would wrap.
  for (int quad = 0; quad < kQuads; ++quad)
    for (int corner : {0, 1, 2, 0, 2, 3}) *index++ = static_cast<uint16_t>(quad * 4 + corner);
  indices->Unlock();
  auto texture = SpriteTexture(*device, 0xFFFFC040);
  // The fixed seed makes repeated runs of one build draw the same sprites, so their overlap and
  // fill cost stay comparable.
  std::mt19937 random(7);
  // The upper limits are the window size less the 6-pixel sprite: 640 - 6 and 480 - 6. After the
  // half-pixel shift below, a right edge reaches 639.5 at most.
  std::uniform_real_distribution<float> x(0.0f, 634.0f), y(0.0f, 474.0f);
  std::vector<ScreenVertex> sprites;
  for (int quad = 0; quad < kQuads; ++quad) {
    const float left = x(random) - 0.5f, top = y(random) - 0.5f;
    // Corners run top left, top right, bottom right, bottom left, the order the index pattern 0,
    // 1, 2, 0, 2, 3 expects. The same coordinates fill the first two uv pairs and the rest stay
    // zero.
    for (const auto& [cx, cy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
      sprites.push_back({left + 6.0f * cx, top + 6.0f * cy, 0.5f, 1.0f, 0xFFFFFFFF, 0,
                         {float(cx), float(cy), float(cx), float(cy), 0, 0, 0, 0}});
  }
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetRenderState(RenderState::DepthEnable, 0);
  device->SetRenderState(RenderState::AlphaBlendEnable, 1);
  device->SetRenderState(RenderState::SourceBlend, GpuBlend::SourceAlpha);
  device->SetRenderState(RenderState::DestinationBlend, GpuBlend::InverseSourceAlpha);
  device->SetTextureStageState(0, StageState::MagFilter, GpuFilter::Linear);
  device->SetTextureStageState(0, StageState::MinFilter, GpuFilter::Linear);
  device->SetTexture(0, texture.get());
  device->SetVertexFormat(kScreenVertexFormat);
  device->SetStreamSource(vertices.get(), sizeof(ScreenVertex));
  device->SetIndices(indices.get(), 0);
  // Resetting after the set-up keeps its state calls and uploads out of the per-frame figures.
  device->ResetCounters();
  for (auto _ : state) {
    device->Clear(GpuClear::Target | GpuClear::ZBuffer, 0xFF203040, 1.0f, 0);
    device->BeginScene();
    // A discard lock gives up the old contents, so all 40 000 vertices, 2 240 000 bytes, are
    // copied again each frame. That copy is part of what is measured.
    uint8_t* bytes = vertices->Lock(0, 0, GpuLock::Discard | GpuLock::NoSysLock);
    std::memcpy(bytes, sprites.data(), sprites.size() * sizeof(ScreenVertex));
    vertices->Unlock();
    // Four vertices and two triangles per quad make 40 000 vertices and 20 000 triangles, matching
    // the 60 000 indices written above.
    device->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, kQuads * 4, 0, kQuads * 2);
    device->EndScene();
    device->Present();
  }
  ReportCounters(state, device->Counters());
}
BENCHMARK(BM_TenThousandScreenQuadsInOneBatch)->Unit(benchmark::kMillisecond);

// 1 000 small lit, textured world quads per frame from one static buffer, each with its
// own world transform, and every `range(0)`-th draw switching texture and blending; the
// rest set the same states again, as mesh and material code does.
void BM_ThousandSmallDrawsWithStateChanges(benchmark::State& state) {
  BenchDevice device;
  if (!device) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  // This is a divisor below, so a registered argument must not be zero. With 1 each draw starts a
  // new group; with 1000 the frame is a single group.
  const int changeEvery = static_cast<int>(state.range(0));
  constexpr int kDraws = 1000;
  auto vertices = device->CreateVertexBuffer(4 * sizeof(WorldVertex), GpuUsage::WriteOnly, kWorldVertexFormat);
  const WorldVertex quad[] = {{-1, 1, 0, 0, 0, -1, 0xFFFFFFFF, {0, 0}, {0, 0}, {}, {}},
                              {1, 1, 0, 0, 0, -1, 0xFFFFFFFF, {1, 0}, {1, 0}, {}, {}},
                              {1, -1, 0, 0, 0, -1, 0xFFFFFFFF, {1, 1}, {1, 1}, {}, {}},
                              {-1, -1, 0, 0, 0, -1, 0xFFFFFFFF, {0, 1}, {0, 1}, {}, {}}};
  std::memcpy(vertices->Lock(0, 0), quad, sizeof quad);
  vertices->Unlock();
  auto indices = device->CreateIndexBuffer(6 * 2, GpuUsage::WriteOnly, GpuIndexFormat::Index16);
  const uint16_t order[] = {0, 1, 2, 0, 2, 3};
  std::memcpy(indices->Lock(0, 0), order, sizeof order);
  indices->Unlock();
  std::unique_ptr<GpuTexture> textures[] = {SpriteTexture(*device, 0xFFFF0000), SpriteTexture(*device, 0xFF00FF00),
                                            SpriteTexture(*device, 0xFF0000FF), SpriteTexture(*device, 0xFFFFFFFF)};
  GpuLight sun;
  sun.diffuse = {1, 1, 1, 1};
  // The light runs along +z, opposite to the quads' normals, which face the camera placed at z =
  // -60.
  sun.direction = {0, 0, 1};
  device->SetLight(0, sun);
  device->LightEnable(0, true);
  GpuMaterial material;
  material.diffuse = material.ambient = {1, 1, 1, 1};
  device->SetMaterial(material);
  device->SetTransform(GpuTransform::View, MatrixLookAtLH({0, 0, -60}, {0, 0, 0}, {0, 1, 0}));
  device->SetTransform(GpuTransform::Projection, MatrixPerspectiveFovLH(1.2f, 4.0f / 3.0f, 1.0f, 1000.0f));
  device->SetVertexFormat(kWorldVertexFormat);
  device->SetStreamSource(vertices.get(), sizeof(WorldVertex));
  device->SetIndices(indices.get(), 0);
  std::vector<Matrix4> placements;
  // The placements form a grid of 40 columns by 25 rows. Draw 41 lands at x = 1 * 2 - 40 = -38 and
  // y = 1 * 2 - 25 = -23. The spacing equals the quad's width of 2, so neighbours touch without
  // overlapping.
  for (int draw = 0; draw < kDraws; ++draw)
    placements.push_back(MatrixTranslation(static_cast<float>(draw % 40) * 2.0f - 40.0f,
                                           static_cast<float>(draw / 40) * 2.0f - 25.0f, 0.0f));
  device->ResetCounters();
  for (auto _ : state) {
    device->Clear(GpuClear::Target | GpuClear::ZBuffer, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    for (int draw = 0; draw < kDraws; ++draw) {
      // With changeEvery at 10, draws 0 to 9 use texture 0 unblended and draws 10 to 19 use
      // texture 1 blended. Even groups never blend and odd ones always do.
      const int group = draw / changeEvery;
      device->SetTexture(0, textures[group % 4].get());
      device->SetRenderState(RenderState::AlphaBlendEnable, group % 2);
      device->SetRenderState(RenderState::SourceBlend, GpuBlend::SourceAlpha);
      device->SetRenderState(RenderState::DestinationBlend, GpuBlend::InverseSourceAlpha);
      device->SetRenderState(RenderState::Lighting, 1);
      device->SetRenderState(RenderState::DepthEnable, 1);
      device->SetTextureStageState(0, StageState::ColorOp, GpuTextureOp::Modulate);
      // No two placements are equal, so the world transform really changes from draw to draw, even
      // when the other states repeat.
      device->SetTransform(GpuTransform::World, placements[static_cast<size_t>(draw)]);
      device->DrawIndexedPrimitive(GpuPrimitive::TriangleList, 0, 4, 0, 2);
    }
    device->EndScene();
    device->Present();
  }
  ReportCounters(state, device->Counters());
}
BENCHMARK(BM_ThousandSmallDrawsWithStateChanges)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
