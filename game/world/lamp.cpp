/*
 * Draws lamp posts with a glow sprite above them, and supplies glow helpers that work for any base
 * colour and fade. A lamp's draw measures the camera distance from its mesh's centre, draws the
 * post, then asks for a faded colour; an empty result ends the draw there. The sprite goes through
 * the global renderer and borrows the shared glow texture.
 */
#include "game/world/lamp.h"

#include <algorithm>

#include "engine/core/scalar.h"
#include "engine/render/camera_view.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

t4kHeldTexture gCheckpointGlowTexture;

namespace {

// Additive blending without depth test or writes.
constexpr int32_t kGlowBlendWord = BM_ADD;
// How a lamp's glow fades with distance, and how much it is boosted near the post.
constexpr GlowFade kLampGlowFade{kLampGlowDistance, 0.0005f, 1.1f};

}  // namespace

t4kTexture* CheckpointGlowForDrawing() {
  t4kTexture* const glow = gCheckpointGlowTexture.Get();
  return IsPlaceholderTexture(glow) ? nullptr : glow;
}

std::unique_ptr<UObject> NewLamp() { return std::make_unique<obj_Lamp>(); }

std::optional<t4kColor> FadedGlowColour(t4kColor base, const GlowFade& fade, float distance) {
  // Written as a negated test so that a NaN distance gives no glow either.
  if (!(distance <= fade.range)) return std::nullopt;
  // For a lamp at 1000 units this is (1 - 1000 × 0.0005) × 1.1 = 0.55, so a channel of 100 becomes
  // 55.
  const float strength = std::min((1.0f - distance * fade.fade) * fade.boost, 1.0f);
  const auto scaled = [base, strength](int shift) {
    const float channel = static_cast<float>((base >> shift) & 0xFF) * strength;
    // A fade that reaches zero before its range ends gives a negative strength; clamping before
    // the shift keeps such a value out of the neighbouring channels.
    return static_cast<t4kColor>(std::clamp(RoundToInt(channel), 0, 255)) << shift;
  };
  return (base & 0xFF000000u) | scaled(16) | scaled(8) | scaled(0);
}

void DrawAdditiveGlow(const Vector3& centre, const Vector3& facing, float size, t4kColor colour) {
  if (g_renderer == nullptr || !g_renderer->device) return;
  t4kRenderer& renderer = *g_renderer;
  renderer.Flush();
  renderer.SetMaterial(nullptr);
  renderer.SetTexture(CheckpointGlowForDrawing(), 0);
  renderer.SetBlendMode(kGlowBlendWord);
  renderer.device->SetRenderState(platform::RenderState::FogEnable, 0);
  renderer.DrawGlowSprite(centre, facing, size, colour);
  // The sprite has to go out while fog is still off, so this flush comes before the fog state is
  // put back.
  renderer.Flush();
  renderer.SetMaterial(nullptr);
  renderer.device->SetRenderState(platform::RenderState::FogEnable, renderer.fogEnabled ? 1 : 0);
}

std::optional<t4kColor> LampGlowColour(float distance) { return FadedGlowColour(kLampGlowColour, kLampGlowFade, distance); }

void obj_Lamp::Draw(const CameraView& camera, int) {
  if (g_renderer == nullptr || !g_renderer->device || !MeshVisible()) return;
  position = mesh->Centre();
  const Vector3 towardsCamera = Difference(camera.position, position);
  const float distance = towardsCamera.Length();
  if (distance > kLampDrawDistance) return;
  t4kRenderer& renderer = *g_renderer;
  renderer.SetMaterial(nullptr);
  mesh->DrawGeometry(true);
  const std::optional<t4kColor> glow = LampGlowColour(distance);
  if (!glow) return;
  DrawAdditiveGlow({position.x, position.y + kLampGlowHeight, position.z}, Divided(towardsCamera, distance),
                   kLampGlowSize, *glow);
}
