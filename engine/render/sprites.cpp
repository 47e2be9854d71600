/*
 * Draws textured or plain rectangles in screen space and switches texture filtering, both through
 * the global renderer and both doing nothing without one. Sprites are queued in the renderer,
 * whereas filter changes go straight to the device after a flush.
 */
#include "engine/render/sprites.h"

#include <array>

#include "engine/render/renderer.h"

using platform::GpuFilter;
using platform::StageState;

namespace {

// Texture coordinates of the whole texture, corner by corner.
constexpr float kWholeTexture[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

void DrawSprite(float x, float y, float width, float height, t4kColor colour, const t4kTexture* texture,
                const float* corners) {
  if (g_renderer == nullptr) return;
  // With x = 100 and a width of 64 the quad spans 99.5 to 163.5.
  const float left = x - 0.5f;
  const float top = y - 0.5f;
  const float positions[8] = {left, top, left + width, top, left + width, top + height, left, top + height};
  const float* uv = corners != nullptr ? corners : kWholeTexture;
  std::array<ScreenVertex, 4> quad{};
  for (size_t k = 0; k < quad.size(); ++k) {
    ScreenVertex& vertex = quad[k];
    vertex.x = positions[2 * k];
    vertex.y = positions[2 * k + 1];
    vertex.diffuse = colour;
    vertex.tu0 = uv[2 * k];
    vertex.tv0 = uv[2 * k + 1];
    // The second coordinate set is filled only for whole-texture sprites; custom corners apply to
    // the first set alone.
    if (corners == nullptr) {
      vertex.tu1 = uv[2 * k];
      vertex.tv1 = uv[2 * k + 1];
    }
  }
  // The texture must be set before the quad is queued: a change on stage 0 flushes what was queued
  // under the previous one.
  g_renderer->SetTexture(texture, 0);
  g_renderer->DrawScreenPolygon(static_cast<int>(quad.size()), quad.data());
}

void SetTextureFiltering(bool linear, int stage) {
  if (g_renderer == nullptr) return;
  // Sprites already queued must be drawn with the old filters.
  g_renderer->Flush();
  platform::GpuDevice* device = g_renderer->device.get();
  if (device == nullptr || stage >= platform::kTextureStages) return;
  const uint32_t filter = linear ? GpuFilter::Linear : GpuFilter::Point;
  // A negative stage widens the range to all stages; otherwise the loop runs once.
  const int first = stage < 0 ? 0 : stage;
  const int last = stage < 0 ? platform::kTextureStages - 1 : stage;
  for (int s = first; s <= last; ++s) {
    device->SetTextureStageState(s, StageState::MagFilter, filter);
    device->SetTextureStageState(s, StageState::MinFilter, filter);
    device->SetTextureStageState(s, StageState::MipFilter, filter);
  }
}
