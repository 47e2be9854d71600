/*
 * Measures a baseline frame: makes one texture, then draws it over the whole screen for the asked
 * number of frames under the loop name "reference". Each frame ends in a monitor step, which books
 * its wall time to that name when statistics are on.
 */
#include "engine/app/bench_reference.h"

#include <cstdint>

#include "engine/app/frame_monitor.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "engine/render/texture.h"

namespace {

constexpr int kReferenceTextureSide = 256;

// A 256 x 256 texture of a plain pattern, for the quad to sample.
t4kTexture* MakeReferenceTexture(t4kRenderer& renderer) {
  t4kTexture* texture = renderer.NewTexture();
  if (!texture->Create(kReferenceTextureSide, kReferenceTextureSide, platform::PixelFormat::A8R8G8B8, 1)) {
    renderer.ReleaseTexture(texture);
    return nullptr;
  }
  if (uint8_t* pixels = texture->Lock(false)) {
    for (int y = 0; y < kReferenceTextureSide; ++y) {
      // Rows are stepped by the pitch, in bytes, since a locked row may be longer than 256 * 4
      // bytes.
      auto* row = reinterpret_cast<uint32_t*>(pixels + y * texture->pitch);
      // Opaque alpha, then x, y and x ^ y in one byte each; none exceeds 255, so they can't
      // overlap. x = 3, y = 5 gives 0xFF030506.
      for (int x = 0; x < kReferenceTextureSide; ++x) row[x] = 0xFF000000u | static_cast<uint32_t>(x << 16 | y << 8 | (x ^ y));
    }
    texture->Unlock();
  }
  return texture;
}

}  // namespace

void RunReferenceFrames(int frames) {
  if (g_renderer == nullptr || !g_renderer->device) return;
  t4kRenderer& renderer = *g_renderer;
  t4kTexture* const texture = MakeReferenceTexture(renderer);
  // Entering the loop restarts the timing, so opening it after the texture is made keeps that work
  // out of the first frame's time.
  const FrameLoopScope scope("reference");
  for (int frame = 0; frame < frames; ++frame) {
    renderer.BeginFrame(true);
    renderer.SetMaterial(nullptr);
    DrawSprite(0.0f, 0.0f, renderer.screenWidth, renderer.screenHeight, 0xFFFFFFFF, texture);
    renderer.EndFrame();
    renderer.device->Finish();
    TheFrameMonitor().Step();
  }
  if (texture != nullptr) renderer.ReleaseTexture(texture);
}
