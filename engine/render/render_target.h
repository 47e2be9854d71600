#pragma once
// t4kRenderTarget: a texture the render device can draw into instead of the back buffer,
// then draw like any other texture. Drawing into it takes the size of its viewport as the
// device's screen size and holds back presenting until End.

#include <memory>

#include "engine/platform/gpu_texture.h"

class t4kTexture;

class t4kRenderTarget {
public:
  t4kRenderTarget() = default;
  ~t4kRenderTarget();
  t4kRenderTarget(const t4kRenderTarget&) = delete;
  t4kRenderTarget& operator=(const t4kRenderTarget&) = delete;

  // Makes a width × height target (in the back buffer's format, one level) whose drawing
  // covers viewportWidth × viewportHeight from its top-left corner, with its own depth
  // surface. False when the device cannot make it.
  bool Create(float width, float height, int viewportWidth, int viewportHeight, int mipLevels);
  // Redirects drawing into the target.
  void Begin();
  // Sends drawing back to where it went before Begin.
  void End();
  // Frees the target and its depth surface.
  void Release();

  // The texture to draw the target with; null before Create.
  t4kTexture* Texture() const { return texture; }

  platform::GpuTexture* savedTarget = nullptr;  // what was drawn into before Begin (null: the back buffer)
  platform::GpuTexture* targetTexture = nullptr;  // owned by the wrapper texture
  std::unique_ptr<platform::GpuDepthSurface> depthSurface;
  t4kTexture* texture = nullptr;  // the wrapper on the device's texture list
  float viewportWidth = 0.0f;
  float viewportHeight = 0.0f;
  float textureWidth = 0.0f;
  float textureHeight = 0.0f;
  float savedScreenWidth = 0.0f;
  float savedScreenHeight = 0.0f;
  bool drawing = false;  // between Begin and End
};
