// Drawing the terrain: the refresh of the mesh, the base pass (detail texture modulated
// twice by the colour map) and one alpha-blended pass per layer (the layer texture with
// the colour map's copy carrying the layer's mask as alpha).
#include "engine/platform/gpu_buffer.h"
#include "engine/platform/gpu_device.h"
#include "engine/platform/gpu_toolkit.h"
#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "game/pass_breakdown.h"
#include "game/world/terrain.h"

using platform::GpuAddress;
using platform::GpuTexCoordGen;
using platform::GpuTextureArg;
using platform::GpuTextureOp;
using platform::GpuTextureTransform;
using platform::GpuTransform;
using platform::StageState;

namespace {

// The base pass is opaque; the layers blend over it without writing depth.
constexpr int32_t kBaseBlendWord = BM_OPAQUE | BM_ZTEST | BM_ZWRITE;
constexpr int32_t kLayerBlendWord = BM_ALPHA | BM_ZTEST;

// Sets a stage's colour and alpha operations, each with one or two arguments.
void SetStageOps(platform::GpuDevice& device, int stage, uint32_t colourOp, uint32_t colourArg1,
                 uint32_t colourArg2, uint32_t alphaOp, uint32_t alphaArg1) {
  device.SetTextureStageState(stage, StageState::ColorOp, colourOp);
  device.SetTextureStageState(stage, StageState::ColorArg1, colourArg1);
  device.SetTextureStageState(stage, StageState::ColorArg2, colourArg2);
  device.SetTextureStageState(stage, StageState::AlphaOp, alphaOp);
  device.SetTextureStageState(stage, StageState::AlphaArg1, alphaArg1);
}

}  // namespace

Matrix4 TerrainTextureMatrix(const Matrix4& view, float a, float b) {
  Matrix4 cameraToWorld = IdentityMatrix();
  platform::MatrixInverse(view, cameraToWorld);
  // (x, y, z) → (a x, b z, b y): u follows x and v follows z.
  Matrix4 swapAndScale;
  swapAndScale.m[0][0] = a;
  swapAndScale.m[2][1] = b;
  swapAndScale.m[1][2] = b;
  swapAndScale.m[3][3] = 1.0f;
  return cameraToWorld * swapAndScale;
}

void Terrain::Draw(const CameraView& camera, bool rebuildAllowed) {
  if (!loaded) return;
  viewer = {camera.position.x * treePerWorld, camera.position.y, camera.position.z * treePerWorld};
  if (rebuildAllowed &&
      (rebuildPending || Difference(camera.position, lastRebuildPosition).Length() > kTerrainRebuildDistance)) {
    lastRebuildPosition = camera.position;
    rebuildPending = false;
    Update();
    Rebuild();
  }
  // Nothing to draw with: no device, or a mesh without a triangle.
  if (g_renderer == nullptr || !g_renderer->device || buffer.DeviceVertices() == nullptr || buffer.IndexCount() < 3) {
    return;
  }
  t4kRenderer& renderer = *g_renderer;
  platform::GpuDevice& device = *renderer.device;
  renderer.Flush();
  const float size = WorldSize();
  const Matrix4 view = device.GetTransform(GpuTransform::View);

  // Base pass: detail texture on stage 0, colour map on stage 1, both placed by position.
  renderer.SetMaterial(nullptr);
  renderer.SetBlendMode(kBaseBlendWord);
  renderer.SetTexture(detailTexture, 0);
  renderer.SetTexture(colorMap, 1);
  device.SetTransform(GpuTransform::Texture0, TerrainTextureMatrix(view, detailRepeat / size, -detailRepeat / size));
  device.SetTransform(GpuTransform::Texture1, TerrainTextureMatrix(view, 1.0f / size, -1.0f / size));
  for (int stage = 0; stage < 2; ++stage) {
    device.SetTextureStageState(stage, StageState::TexCoordIndex,
                                GpuTexCoordGen::CameraSpacePosition | static_cast<uint32_t>(stage));
    device.SetTextureStageState(stage, StageState::TextureTransformFlags, GpuTextureTransform::Count2);
  }
  SetStageOps(device, 0, GpuTextureOp::SelectArg1, GpuTextureArg::Texture, GpuTextureArg::Current,
              GpuTextureOp::SelectArg1, GpuTextureArg::Texture);
  SetStageOps(device, 1, GpuTextureOp::Modulate2x, GpuTextureArg::Texture, GpuTextureArg::Current,
              GpuTextureOp::SelectArg1, GpuTextureArg::Current);
  BindMesh();
  DrawMesh();
  ThePassBreakdown().Mark("terrain base");
  // The renderer fills the base while the layers are sent.
  device.Submit();

  // Layer passes: each layer's texture shows where its mask's alpha says.
  renderer.SetBlendMode(kLayerBlendWord);
  device.SetTransform(GpuTransform::Texture1, TerrainTextureMatrix(view, 1.0f / size, -1.0f / size));
  SetStageOps(device, 0, GpuTextureOp::SelectArg1, GpuTextureArg::Texture, GpuTextureArg::Current,
              GpuTextureOp::SelectArg1, GpuTextureArg::Texture);
  SetStageOps(device, 1, GpuTextureOp::Modulate2x, GpuTextureArg::Texture, GpuTextureArg::Current,
              GpuTextureOp::SelectArg1, GpuTextureArg::Texture);
  // The layer lists hold where the masks show when their coordinates repeat.
  const bool masksRepeat = device.GetTextureStageState(1, StageState::AddressU) == GpuAddress::Wrap &&
                           device.GetTextureStageState(1, StageState::AddressV) == GpuAddress::Wrap;
  for (int i = 0; i < layerCount; ++i) {
    const float repeat = layerRepeat[static_cast<size_t>(i)];
    device.SetTransform(GpuTransform::Texture0, TerrainTextureMatrix(view, repeat / size, -repeat / size));
    renderer.SetTexture(layerMask[static_cast<size_t>(i)], 1);
    renderer.SetTexture(layerTexture[static_cast<size_t>(i)], 0);
    DrawLayer(i, masksRepeat);
  }
  ThePassBreakdown().Mark("terrain layers");
  // The renderer fills the terrain while the scene's objects are prepared.
  device.Submit();

  // Back to the device's defaults for whatever draws next.
  renderer.SetMaterial(nullptr);
  renderer.SetBlendMode(kDefaultBlendWord);
  for (int stage = 0; stage < 2; ++stage) {
    device.SetTextureStageState(stage, StageState::TextureTransformFlags, GpuTextureTransform::Disable);
    device.SetTextureStageState(stage, StageState::TexCoordIndex, static_cast<uint32_t>(stage));
  }
  renderer.SetVertexFormat(0u);
}

void Terrain::BindMesh() {
  platform::GpuDevice& device = *g_renderer->device;
  g_renderer->SetVertexFormat(platform::kPositionVertexFormat);
  device.SetIndices(buffer.DeviceIndices(), 0);
  device.SetStreamSource(buffer.DeviceVertices(), TerrainBuffer::kVertexSize);
}

void Terrain::DrawLayer(int layer, bool masksRepeat) {
  platform::GpuDevice& device = *g_renderer->device;
  const bool listed = masksRepeat && layerLists.HasList(layer, WorldSize()) &&
                      (layerLists.Count(layer) == 0 || layerLists.DeviceIndices() != nullptr);
  if (!listed) {
    device.SetIndices(buffer.DeviceIndices(), 0);
    DrawMesh();
    return;
  }
  // A mask that is zero under every triangle leaves the framebuffer as it is.
  if (layerLists.Count(layer) == 0) return;
  device.SetIndices(layerLists.DeviceIndices(), 0);
  if (!device.DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0, buffer.VertexCount(),
                                   layerLists.Start(layer), layerLists.Count(layer) / 3)) {
    throw "BOO";
  }
}

void Terrain::DrawMesh() {
  if (!g_renderer->device->DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0, buffer.VertexCount(), 0,
                                                buffer.IndexCount() / 3)) {
    throw "BOO";
  }
}
