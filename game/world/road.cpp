#include "game/world/road.h"

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "game/world/terrain.h"

using platform::GpuTexCoordGen;
using platform::GpuTextureArg;
using platform::GpuTextureOp;
using platform::GpuTextureTransform;
using platform::RenderState;
using platform::StageState;

namespace {

// Alpha blending with depth test and no depth writes; the default word afterwards.
constexpr int32_t kRoadBlendWord = BM_ALPHA | BM_ZTEST;
constexpr int32_t kAfterRoadBlendWord = BM_ALPHA | BM_ZTEST | BM_ZWRITE;

// Stage 0 takes the road's texture as it is; stage 1 multiplies it by the colour map,
// whose coordinates come from the camera-space position through a two-component transform.
void SetRoadStages(platform::GpuDevice& device, const Matrix4& view) {
  // A point at x = 6400, z = 12800 gets u = 0.25 and v = -0.5. The view is needed because the
  // generated coordinates are in camera space, while the colour map is laid out in world space.
  const float span = 1.0f / kRoadColourMapSpan;
  device.SetTransform(platform::GpuTransform::Texture1, TerrainTextureMatrix(view, span, -span));
  device.SetTextureStageState(1, StageState::TexCoordIndex, GpuTexCoordGen::CameraSpacePosition);
  device.SetTextureStageState(1, StageState::TextureTransformFlags, GpuTextureTransform::Count2);
  // Alpha passes through from stage 0, so the road's own texture decides its transparency and the
  // colour map only tints it.
  device.SetTextureStageState(1, StageState::AlphaOp, GpuTextureOp::SelectArg2);
  device.SetTextureStageState(1, StageState::AlphaArg2, GpuTextureArg::Current);
  device.SetTextureStageState(1, StageState::ColorOp, GpuTextureOp::Modulate);
  device.SetTextureStageState(1, StageState::ColorArg1, GpuTextureArg::Texture);
  device.SetTextureStageState(1, StageState::ColorArg2, GpuTextureArg::Current);
  device.SetTextureStageState(0, StageState::ColorOp, GpuTextureOp::SelectArg1);
  device.SetTextureStageState(0, StageState::ColorArg1, GpuTextureArg::Texture);
  device.SetTextureStageState(0, StageState::AlphaOp, GpuTextureOp::SelectArg1);
  device.SetTextureStageState(0, StageState::AlphaArg1, GpuTextureArg::Texture);
}

}  // namespace

std::unique_ptr<UObject> NewRoad() { return std::make_unique<obj_Road>(); }

void RaiseVerticesOnTerrain(t4kMeshObject& mesh, float alreadyRaised) {
  for (int32_t i = 0; i < mesh.vertexCount; ++i) {
    Vector3& vertex = mesh.positions[static_cast<size_t>(i)];
    vertex.y += g_terrain->HeightAt(vertex) - alreadyRaised;
  }
}

int obj_Road::Initialise() {
  if (g_terrain == nullptr || !mesh) return 1;
  t4kLogPrint("Road created\n");
  RaiseVerticesOnTerrain(*mesh);
  for (t4kMeshFace& face : mesh->faces)
    for (int k = 0; k < 3; ++k) face.cornerColour[k] = g_terrain->ColorAt(*face.vertex[k]);
  // Bounds, face planes and normals depend on the raised positions, and the buffers come last so
  // that they take in the finished mesh.
  mesh->ComputeBounds();
  mesh->RecomputeFacePlanes();
  mesh->SmoothNormalsPerVertex();
  mesh->BakePosition();
  mesh->BuildBuffers();
  return 1;
}

void obj_Road::Draw(const CameraView&, int) {
  if (!mesh || g_renderer == nullptr || !g_renderer->device) return;
  t4kRenderer& renderer = *g_renderer;
  platform::GpuDevice& device = *renderer.device;
  renderer.Flush();
  device.SetRenderState(RenderState::DepthBias, kRoadDepthBias);
  renderer.SetMaterial(nullptr);
  renderer.SetBlendMode(kRoadBlendWord);
  SetRoadStages(device, renderer.view);
  renderer.SetTexture(g_terrain != nullptr ? g_terrain->colorMap : nullptr, 1);
  // A road wholly outside the view would be clipped away triangle by triangle: it sends
  // nothing, and leaves the same states behind.
  mesh->DrawGeometry(true, MeshVisible());
  renderer.SetMaterial(nullptr);
  renderer.SetBlendMode(kAfterRoadBlendWord);
  device.SetRenderState(RenderState::DepthBias, 0);
}
