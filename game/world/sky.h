#pragma once
// Sky: a small stack of textured dome meshes drawn first in every frame, behind
// everything, as if seen from a fixed point near the origin, so the dome never comes
// closer as the trucks move. Read from the track's SKY folder ("skydome.shd").

#include <array>
#include <memory>

#include "engine/core/color.h"
#include "engine/render/camera_view.h"
#include "engine/render/mesh.h"

class t4kTexture;

// How a layer is blended over what lies behind it.
struct SkyBlend {
  enum : int { Opaque = 1001, Additive = 1002, Subtractive = 1003, Alpha = 1004 };
};

inline constexpr int kSkyMaxLayers = 16;
// The fixed point the sky is seen from, and the planes it is drawn with.
inline constexpr Vector3 kSkyEye{0.0f, -300.0f, 0.0f};
inline constexpr float kSkyNearPlane = 1.0f;
inline constexpr float kSkyFarPlane = 262000.0f;

struct SkyLayer {
  std::unique_ptr<t4kMeshObject> mesh;
  float angle = 0.0f;           // kept below 3600 when drawn; nothing advances it
  int blend = SkyBlend::Opaque;
  t4kTexture* texture = nullptr;
};

class Sky {
public:
  int layerCount = 0;
  std::array<SkyLayer, kSkyMaxLayers> layers;
  bool loaded = false;

  Sky() = default;
  // Destroy.
  ~Sky();
  Sky(const Sky&) = delete;
  Sky& operator=(const Sky&) = delete;

  // Reads folder\skydome.shd: a layer count, then per layer a flags word, a mesh file, a
  // texture file and an alpha file (used by alpha layers only). A missing file leaves the
  // sky unloaded and undrawn; layers past the sixteenth and malformed lines are left out
  // with a log line.
  void Load(const char* folder);
  // Draws the layers in order from the fixed eye point in the camera's direction, each
  // texture tinted by the factor, without depth; the camera is set back afterwards.
  void Draw(const CameraView& camera, t4kColor factor);
  // The same layers drawn after opaque work that wrote depth: every sky pixel lies on the
  // far plane and is kept only where nothing was drawn, so the sky shows exactly as if it
  // had been drawn first and covered, without filling the pixels that cover it.
  void DrawBehindScene(const CameraView& camera, t4kColor factor);
  // Deletes the meshes, gives the textures back and returns to unloaded.
  void Destroy();

private:
  // The layers with the depth bits added to each layer's blend word.
  void DrawLayers(const CameraView& camera, t4kColor factor, int32_t depthBits);
};

// The blend of a flags word: "DRAWNZ", "ALPHA", "ADD" and "SUB" are looked for in that
// order and the last found wins; opaque when none is there.
int SkyBlendFromFlags(const char* flags);
// The blend-mode word a layer's blend draws with (none tests or writes depth).
int32_t SkyBlendWord(int blend);
