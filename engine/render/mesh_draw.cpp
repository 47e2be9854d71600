// Drawing a mesh on the render device: through the materials' drawing routines with the
// selected lights, as plain geometry under the caller's states, or with its lighting map.
#include "engine/platform/gpu_toolkit.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

using platform::GpuDevice;
using platform::GpuPrimitive;
using platform::GpuTextureArg;
using platform::GpuTextureOp;
using platform::GpuTransform;
using platform::RenderState;
using platform::StageState;

namespace {

// World transform and vertex-shader constants 0..3 = transpose(world × view × projection).
void SetWorld(t4kRenderer& renderer, const Matrix4& world) {
  renderer.device->SetTransform(GpuTransform::World, world);
  const Matrix4 constants = platform::MatrixTranspose(world * renderer.view * renderer.projection);
  renderer.device->SetVertexShaderConstants(0, &constants.m[0][0], 4);
}

// Every hardware light slot off.
void SwitchOffLights(GpuDevice& device) {
  for (int slot = 0; slot < platform::kLightSlots; ++slot) device.LightEnable(slot, false);
}

// One indexed draw of the triangles of indices first .. end − 1.
void DrawRange(GpuDevice& device, int32_t first, int32_t end) {
  const int32_t count = end - first;
  if (count < 3) return;
  device.DrawIndexedPrimitive(GpuPrimitive::TriangleList, static_cast<uint32_t>(first), static_cast<uint32_t>(count),
                              static_cast<uint32_t>(first), static_cast<uint32_t>(count / 3));
}

// A colour byte as a 0..1 float.
float Channel(t4kColor colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; }

// The device material of a lighting-map draw: the colour's red, green and blue with the
// given opacity as diffuse, everything else zero.
platform::GpuMaterial TintMaterial(t4kColor colour, float opacity) {
  platform::GpuMaterial lighting;
  lighting.diffuse = {Channel(colour, 16), Channel(colour, 8), Channel(colour, 0), opacity};
  return lighting;
}

// Stage 1 modulates what is drawn by twice the lighting map from coordinate set 1.
void SetLightMapStage(GpuDevice& device) {
  device.SetTextureStageState(1, StageState::ColorOp, GpuTextureOp::Modulate2x);
  device.SetTextureStageState(1, StageState::ColorArg1, GpuTextureArg::Texture);
  device.SetTextureStageState(1, StageState::ColorArg2, GpuTextureArg::Current);
  device.SetTextureStageState(1, StageState::AlphaOp, GpuTextureOp::SelectArg2);
  device.SetTextureStageState(1, StageState::AlphaArg2, GpuTextureArg::Current);
  device.SetTextureStageState(1, StageState::TexCoordIndex, 1);
}

// Stage 1 off again, taking coordinate set 1.
void ResetLightMapStage(GpuDevice& device) {
  device.SetTextureStageState(1, StageState::TexCoordIndex, 1);
  device.SetTextureStageState(1, StageState::ColorOp, GpuTextureOp::Disable);
  device.SetTextureStageState(1, StageState::AlphaOp, GpuTextureOp::Disable);
}

// The material's diffuse texture, or none.
const t4kTexture* DiffuseOf(const t4kMaterial* material) { return material != nullptr ? material->texture : nullptr; }

}  // namespace

bool t4kMeshObject::BindForDrawing() {
  t4kRenderer* renderer = DrawingRenderer();
  if (renderer == nullptr || (flags & kMeshValid) == 0 || groupCount == 0) return false;
  // A mesh loaded before the render device existed makes its buffers now.
  if ((!vertexBuffer || !indexBuffer) && FillDeviceBuffers() != 0) return false;
  const Matrix4 translation = platform::MatrixTranslation(position.x, position.y, position.z);
  SetWorld(*renderer, orientation * translation);
  renderer->device->SetIndices(indexBuffer.get(), 0);
  renderer->device->SetStreamSource(vertexBuffer.get(), kWorldVertexSize);
  return true;
}

bool t4kMeshObject::BindLights(float range, bool white) {
  if (lightSystem == nullptr) return false;
  if (lightSystem->Select(boundsMin, boundsSize, range) == 0) {
    ClearLit();
    return false;
  }
  flags |= kMeshLit;
  lightSystem->ApplySelectedToDevice(white);
  return true;
}

void t4kMeshObject::Draw(bool onScreen) {
  t4kRenderer* renderer = DrawingRenderer();
  if (renderer == nullptr) return;
  GpuDevice& device = *renderer->device;
  renderer->Flush();
  SwitchOffLights(device);
  if (!BindForDrawing()) {
    ClearLit();
    return;
  }
  const bool lit = BindLights(kMeshLightRange, false);
  for (int g = 0; g < groupCount; ++g) {
    const MeshGroup& group = groups[static_cast<size_t>(g)];
    const int32_t count = onScreen ? group.endIndex - group.firstIndex : 0;
    // A group without a material (none was ever bound) draws under the states in force.
    if (group.material == nullptr)
      DrawRange(device, group.firstIndex, group.firstIndex + count);
    else
      group.material->drawRoutine(*group.material, lightSystem, group.firstIndex, count, group.firstIndex, count / 3);
  }
  lightSystem = nullptr;
  if (lit) {
    SetVertexLighting(device, false);
    SwitchOffLights(device);
  }
  renderer->Flush();
  SetWorld(*renderer, IdentityMatrix());
}

void t4kMeshObject::DrawGeometry(bool textured, bool onScreen) {
  t4kRenderer* renderer = DrawingRenderer();
  if (renderer == nullptr) return;
  renderer->Flush();
  if (!BindForDrawing()) return;
  GpuDevice& device = *renderer->device;
  if (textured) {
    for (int g = 0; g < groupCount; ++g) {
      const MeshGroup& group = groups[static_cast<size_t>(g)];
      renderer->SetTexture(DiffuseOf(group.material), 0);
      if (onScreen) DrawRange(device, group.firstIndex, group.endIndex);
    }
  } else if (onScreen) {
    DrawRange(device, 0, 3 * faceCount);
  }
  SetWorld(*renderer, IdentityMatrix());
  renderer->Flush();
}

void t4kMeshObject::DrawLightMapped(bool perGroup, bool lit, t4kColor colour) {
  t4kRenderer* renderer = DrawingRenderer();
  if (renderer == nullptr) return;
  GpuDevice& device = *renderer->device;
  renderer->Flush();
  if (!BindForDrawing()) {
    ClearLit();
    return;
  }
  SwitchOffLights(device);
  device.SetRenderState(RenderState::Ambient, kLightMappedAmbient);
  if (lit) SetVertexLighting(device, true);
  const bool lightsBound = lit && BindLights(kMeshLightMappedRange, true);
  renderer->SetTexture(lightingMap, 1);
  SetLightMapStage(device);
  if (perGroup) {
    for (int g = 0; g < groupCount; ++g) {
      const MeshGroup& group = groups[static_cast<size_t>(g)];
      const float opacity = group.material != nullptr ? static_cast<float>(group.material->Opacity()) / 255.0f : 1.0f;
      renderer->SetTexture(DiffuseOf(group.material), 0);
      device.SetMaterial(TintMaterial(colour, opacity));
      DrawRange(device, group.firstIndex, group.endIndex);
    }
  } else {
    device.SetMaterial(TintMaterial(colour, 1.0f));
    DrawRange(device, 0, 3 * faceCount);
  }
  lightSystem = nullptr;
  // Lighting switched on here goes off again even when no light was bound, so the
  // draws that follow are not lit by accident.
  if (lit || lightsBound) SetVertexLighting(device, false);
  device.SetRenderState(RenderState::Ambient, renderer->ambientColor);
  ResetLightMapStage(device);
  SetWorld(*renderer, IdentityMatrix());
  SwitchOffLights(device);
  renderer->Flush();
}
