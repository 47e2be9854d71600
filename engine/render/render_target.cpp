/*
 * Makes a device texture that can be drawn into and swaps it in and out as the device's target.
 * Create hands the device texture to a wrapper on the renderer's list and keeps the depth surface
 * itself. Begin saves the current target and screen size and End restores them; both flush first,
 * so queued primitives land in the picture they were queued for.
 */
#include "engine/render/render_target.h"

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

t4kRenderTarget::~t4kRenderTarget() { Release(); }

bool t4kRenderTarget::Create(float width, float height, int newViewportWidth, int newViewportHeight, int mipLevels) {
  // Render targets have a single level, whatever is asked.
  static_cast<void>(mipLevels);
  // A second Create replaces the earlier target, and ends drawing into it if that is still going
  // on.
  Release();
  if (g_renderer == nullptr || !g_renderer->device) return false;
  platform::GpuDevice& device = *g_renderer->device;
  viewportWidth = static_cast<float>(newViewportWidth);
  viewportHeight = static_cast<float>(newViewportHeight);
  textureWidth = width;
  textureHeight = height;
  const int pixelWidth = static_cast<int>(width);
  const int pixelHeight = static_cast<int>(height);
  std::unique_ptr<platform::GpuTexture> target = device.CreateRenderTarget(pixelWidth, pixelHeight);
  std::unique_ptr<platform::GpuDepthSurface> depth =
      device.CreateDepthSurface(pixelWidth, pixelHeight, device.DepthFormat());
  // On failure texture stays null, so Begin and Release do nothing; whichever half was made is
  // freed on return.
  if (!target || !depth) return false;
  // The plain pointer is taken before target is moved into the wrapper below, which leaves target
  // empty.
  targetTexture = target.get();
  depthSurface = std::move(depth);
  texture = g_renderer->NewTexture();
  texture->width = pixelWidth;
  texture->height = pixelHeight;
  texture->format = target->Format();
  texture->pixelFormat = &GetPixelFormatInfo(texture->format);
  texture->levelCount = target->LevelCount();
  texture->deviceTexture = std::move(target);
  return true;
}

void t4kRenderTarget::Begin() {
  if (texture == nullptr || drawing || g_renderer == nullptr || !g_renderer->device) return;
  t4kRenderer& renderer = *g_renderer;
  // What is queued belongs to the picture drawn so far.
  renderer.Flush();
  savedTarget = renderer.device->GetRenderTarget();
  // If the device refuses, drawing stays false: the screen size is untouched and the matching End
  // does nothing.
  if (!renderer.device->SetRenderTarget(targetTexture, depthSurface.get())) return;
  drawing = true;
  savedScreenWidth = renderer.screenWidth;
  savedScreenHeight = renderer.screenHeight;
  renderer.screenWidth = viewportWidth;
  renderer.screenHeight = viewportHeight;
  renderer.halfWidth = viewportWidth / 2.0f;
  renderer.halfHeight = viewportHeight / 2.0f;
  renderer.SetViewport(0.0f, 0.0f, viewportWidth, viewportHeight);
  renderer.presentSuppressed = true;
}

void t4kRenderTarget::End() {
  if (!drawing || g_renderer == nullptr || !g_renderer->device) return;
  t4kRenderer& renderer = *g_renderer;
  renderer.Flush();
  renderer.presentSuppressed = false;
  renderer.device->SetRenderTarget(savedTarget, nullptr);
  renderer.screenWidth = savedScreenWidth;
  renderer.screenHeight = savedScreenHeight;
  renderer.halfWidth = savedScreenWidth / 2.0f;
  renderer.halfHeight = savedScreenHeight / 2.0f;
  // Needs the screen size restored above, because the viewport is built from it.
  renderer.ResetViewport();
  drawing = false;
}

void t4kRenderTarget::Release() {
  if (texture == nullptr) return;
  // Drawing must be sent back before the texture goes, or the device would still be aimed at it.
  End();
  if (g_renderer != nullptr) g_renderer->ReleaseTexture(texture);
  texture = nullptr;
  targetTexture = nullptr;
  depthSurface.reset();
}
