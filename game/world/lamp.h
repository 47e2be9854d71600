#pragma once
// obj_Lamp: a lamp post, drawn within 3000 units of the camera, with an additive glow
// above it within 2000 units that fades linearly from full strength (up to about 182
// units) to black at 2000.

#include <memory>
#include <optional>

#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "engine/render/held_texture.h"
#include "game/objects/building.h"

class t4kTexture;

inline constexpr float kLampDrawDistance = 3000.0f;
inline constexpr float kLampGlowDistance = 2000.0f;
inline constexpr float kLampGlowHeight = 40.0f;   // above the mesh's box centre
inline constexpr float kLampGlowSize = 250.0f;
inline constexpr t4kColor kLampGlowColour = 0xFF646496u;

// The glow texture the checkpoints load ("Data\Images\CheckGlow.bmp"), held for the
// loaded track and given back when the track unloads; lamps borrow it.
extern t4kHeldTexture gCheckpointGlowTexture;

// The glow texture to draw with: none before a checkpoint has loaded it, and none when
// the file was missing (its placeholder is not drawn): the glow is then untextured.
t4kTexture* CheckpointGlowForDrawing();

// How a glow fades with its distance from the camera: full within range, strength
// (1 - distance * fade) * boost held to at most 1, and none beyond range.
struct GlowFade {
  float range = 0.0f;
  float fade = 0.0f;
  float boost = 1.0f;
};

// The colour of a glow of the base colour at a distance: red, green and blue scaled by
// the fade's strength and rounded, alpha kept; none beyond the fade's range.
std::optional<t4kColor> FadedGlowColour(t4kColor base, const GlowFade& fade, float distance);

// Draws the shared glow texture as an additive sprite of the size, colour and centre,
// facing along the unit direction towards the camera, without fog; the device is left
// with no material and the fog as the render device has it.
void DrawAdditiveGlow(const Vector3& centre, const Vector3& facing, float size, t4kColor colour);

class obj_Lamp : public obj_Building {
public:
  // Draws the post and its glow; the position follows the mesh's centre.
  void Draw(const CameraView& camera, int pass) override;
};

// The glow's colour at a distance from the camera, or none beyond 2000 units.
std::optional<t4kColor> LampGlowColour(float distance);

// The factory of the class registry.
std::unique_ptr<UObject> NewLamp();
