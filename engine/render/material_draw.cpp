// The four drawing routines of materials. Each sets the states its material needs,
// issues one indexed triangle-list draw of the group from the bound buffers, and puts
// back the states it changed.
#include "engine/core/matrix.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

using platform::GpuAddress;
using platform::GpuColorValue;
using platform::GpuDevice;
using platform::GpuMaterial;
using platform::GpuTexCoordGen;
using platform::GpuTextureArg;
using platform::GpuTextureOp;
using platform::GpuTextureTransform;
using platform::GpuTransform;
using platform::RenderState;
using platform::StageState;

namespace {

// The opacity of a material as a 0..1 float.
float OpacityOf(const t4kMaterial& material) { return static_cast<float>(material.Opacity()) / 255.0f; }

// The group's draw call; nothing for a negative range.
void DrawGroup(GpuDevice& device, int firstVertex, int vertexCount, int firstIndex, int triangleCount) {
  // Tested before the casts below, which would turn a negative int into a huge unsigned value. A
  // group without triangles issues no call either.
  if (firstVertex < 0 || vertexCount < 0 || firstIndex < 0 || triangleCount <= 0) return;
  device.DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, static_cast<uint32_t>(firstVertex),
                              static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(firstIndex),
                              static_cast<uint32_t>(triangleCount));
}

// A stage's colour operation with its two arguments.
void SetColourOp(GpuDevice& device, int stage, uint32_t op, uint32_t arg1, uint32_t arg2) {
  device.SetTextureStageState(stage, StageState::ColorOp, op);
  device.SetTextureStageState(stage, StageState::ColorArg1, arg1);
  device.SetTextureStageState(stage, StageState::ColorArg2, arg2);
}

// A stage's alpha operation with its two arguments.
void SetAlphaOp(GpuDevice& device, int stage, uint32_t op, uint32_t arg1, uint32_t arg2) {
  device.SetTextureStageState(stage, StageState::AlphaOp, op);
  device.SetTextureStageState(stage, StageState::AlphaArg1, arg1);
  device.SetTextureStageState(stage, StageState::AlphaArg2, arg2);
}

// Stage 0 modulates texture and diffuse in colour and alpha.
void ModulateStage0(GpuDevice& device) {
  // With lighting on, the diffuse alpha comes from the device material, so the material's opacity
  // reaches the output through this product: texture alpha 0.5 with opacity 0.5 gives 0.25.
  SetColourOp(device, 0, GpuTextureOp::Modulate, GpuTextureArg::Texture, GpuTextureArg::Diffuse);
  SetAlphaOp(device, 0, GpuTextureOp::Modulate, GpuTextureArg::Texture, GpuTextureArg::Diffuse);
}

// Stages 2 and 3 end the chain.
void DisableStages2And3(GpuDevice& device) {
  for (int stage = 2; stage <= 3; ++stage) {
    device.SetTextureStageState(stage, StageState::ColorOp, GpuTextureOp::Disable);
    device.SetTextureStageState(stage, StageState::AlphaOp, GpuTextureOp::Disable);
  }
}

// A device material with white diffuse of the given alpha, the given ambient colour and
// no specular or emissive part.
GpuMaterial WhiteMaterial(float diffuseAlpha, GpuColorValue ambient) {
  GpuMaterial lighting;
  lighting.diffuse = {1.0f, 1.0f, 1.0f, diffuseAlpha};
  lighting.ambient = ambient;
  return lighting;
}

// The texture transform of stage 1: set `flags` and `matrix`.
void SetStage1Transform(GpuDevice& device, uint32_t flags, const Matrix4& matrix) {
  device.SetTextureStageState(1, StageState::TextureTransformFlags, flags);
  device.SetTransform(GpuTransform::Texture1, matrix);
}

}  // namespace

void DrawDefault(const t4kMaterial& material, t4kLightSystem* /*lights*/, int firstVertex, int vertexCount,
                 int firstIndex, int triangleCount) {
  // DrawingRenderer is asked before any state is touched, so a null answer leaves the device
  // unchanged and the group undrawn.
  t4kRenderer* renderer = DrawingRenderer();
  if (renderer == nullptr) return;
  GpuDevice& device = *renderer->device;
  renderer->SetMaterial(&material);
  // Additive and darkening materials skip lighting and show their vertex colours as they are;
  // either flag is enough.
  const bool unlit = (material.flags & (MaterialFlag::AddOp | MaterialFlag::SubOp)) != 0;
  SetVertexLighting(device, !unlit);
  // White ambient lets the renderer's ambient colour, set below, through unscaled. The material's
  // own colour is not used here; only its opacity is.
  GpuMaterial lighting = WhiteMaterial(OpacityOf(material), {1.0f, 1.0f, 1.0f, 1.0f});
  lighting.specular = {1.0f, 1.0f, 1.0f, 0.5f};
  lighting.power = material.specular;
  device.SetMaterial(lighting);
  // A power of 0 leaves the specular state untouched. The same flag decides the reset after the
  // draw, so the two stay paired.
  const bool specular = material.specular != 0.0f;
  if (specular) device.SetRenderState(RenderState::SpecularEnable, 1);
  device.SetRenderState(RenderState::Ambient, renderer->ambientColor);

  DrawGroup(device, firstVertex, vertexCount, firstIndex, triangleCount);

  // Lighting is switched off whether or not this group used it, so each routine here must choose
  // its own lighting on entry. The material stays selected, unlike in the other three routines.
  SetVertexLighting(device, false);
  if (specular) device.SetRenderState(RenderState::SpecularEnable, 0);
}

void DrawEnvMap(const t4kMaterial& material, t4kLightSystem* /*lights*/, int firstVertex, int vertexCount,
                int firstIndex, int triangleCount) {
  t4kRenderer* renderer = DrawingRenderer();
  if (renderer == nullptr) return;
  GpuDevice& device = *renderer->device;
  SetVertexLighting(device, true);
  renderer->SetMaterial(&material);
  // Puts envPower in the alpha byte above a white colour: 128 gives 0x80FFFFFF, an alpha of about
  // 0.502. Only the low 8 bits survive the shift, so the power must stay within 0..255; 256 would
  // act as 0.
  device.SetRenderState(RenderState::TextureFactor, (static_cast<uint32_t>(material.envPower) << 24) + 0x00FFFFFFu);
  const float opacity = OpacityOf(material);
  device.SetMaterial(WhiteMaterial(opacity, {1.0f, 1.0f, 1.0f, opacity}));
  device.SetRenderState(RenderState::Ambient, renderer->ambientColor);
  // The reflection vector is computed from the normals, which a scaled world matrix would leave at
  // the wrong length.
  device.SetRenderState(RenderState::NormalizeNormals, 1);
  // Stage 1 takes generated coordinates instead of a vertex set. A cube map is looked up by
  // direction, so three components are passed on, and the identity matrix leaves them as
  // generated.
  device.SetTextureStageState(1, StageState::TexCoordIndex, GpuTexCoordGen::CameraSpaceReflectionVector);
  SetStage1Transform(device, GpuTextureTransform::Count3, IdentityMatrix());
  // Clamping keeps filtering at the border of a cube face from wrapping round to its opposite
  // edge.
  device.SetTextureStageState(1, StageState::AddressU, GpuAddress::Clamp);
  device.SetTextureStageState(1, StageState::AddressV, GpuAddress::Clamp);
  ModulateStage0(device);
  // environment × envPower / 255 + base × (1 − envPower / 255)
  SetColourOp(device, 1, GpuTextureOp::BlendFactorAlpha, GpuTextureArg::Texture, GpuTextureArg::Current);
  // Alpha passes through from stage 0, so the cube map changes the colour but not the opacity.
  SetAlphaOp(device, 1, GpuTextureOp::SelectArg2, GpuTextureArg::Texture, GpuTextureArg::Current);
  DisableStages2And3(device);

  DrawGroup(device, firstVertex, vertexCount, firstIndex, triangleCount);

  // Stage 1 is put back to no texture, the plain second coordinate set, no transform and wrapping.
  // Left as it was, the next draw using this stage would get reflection coordinates.
  renderer->SetTexture(nullptr, 1);
  device.SetTextureStageState(1, StageState::TexCoordIndex, 1);
  SetStage1Transform(device, GpuTextureTransform::Disable, IdentityMatrix());
  device.SetTextureStageState(1, StageState::AddressU, GpuAddress::Wrap);
  device.SetTextureStageState(1, StageState::AddressV, GpuAddress::Wrap);
  // Deselecting the material keeps its identity from standing as the current one after the stages
  // have been changed behind it.
  renderer->SetMaterial(nullptr);
  device.SetRenderState(RenderState::NormalizeNormals, 0);
  SetVertexLighting(device, false);
}

void DrawBumpMap(const t4kMaterial& material, t4kLightSystem* /*lights*/, int firstVertex, int vertexCount,
                 int firstIndex, int triangleCount) {
  t4kRenderer* renderer = DrawingRenderer();
  if (renderer == nullptr) return;
  GpuDevice& device = *renderer->device;
  // With lighting off, the diffuse input of stage 0 is the raw vertex colour, which serves here as
  // the vector the normal map is dotted with.
  SetVertexLighting(device, false);
  // The result is added to the pixels already there, so the group's base pass must be drawn before
  // this one.
  renderer->SetBlendMode(BM_ADD | BM_ZTEST);
  renderer->SetTexture(material.bumpTexture, 0);
  // The operation reads each channel as a signed value around one half. A texel and a vertex
  // colour both near (128, 128, 255) give about 4 × 0.5 × 0.5 = 1, full brightness; vectors at
  // right angles give 0.
  SetColourOp(device, 0, GpuTextureOp::DotProduct3, GpuTextureArg::Texture, GpuTextureArg::Diffuse);
  SetAlphaOp(device, 0, GpuTextureOp::SelectArg2, GpuTextureArg::Texture, GpuTextureArg::Diffuse);
  // Scales the dot product by the texture factor, which this routine does not set itself.
  SetColourOp(device, 1, GpuTextureOp::Modulate, GpuTextureArg::TFactor, GpuTextureArg::Current);
  // The arguments are the other way round from the other routines, so the second one selected here
  // is the factor's alpha, not that of stage 0.
  SetAlphaOp(device, 1, GpuTextureOp::SelectArg2, GpuTextureArg::Current, GpuTextureArg::TFactor);
  DisableStages2And3(device);

  DrawGroup(device, firstVertex, vertexCount, firstIndex, triangleCount);

  renderer->SetMaterial(nullptr);
}

void DrawDetailMap(const t4kMaterial& material, t4kLightSystem* /*lights*/, int firstVertex, int vertexCount,
                   int firstIndex, int triangleCount) {
  t4kRenderer* renderer = DrawingRenderer();
  if (renderer == nullptr) return;
  GpuDevice& device = *renderer->device;
  SetVertexLighting(device, true);
  renderer->SetMaterial(&material);
  const float opacity = OpacityOf(material);
  device.SetMaterial(WhiteMaterial(opacity, {1.0f, 1.0f, 1.0f, opacity}));
  device.SetRenderState(RenderState::Ambient, renderer->ambientColor);
  // Only the two diagonal terms for u and v are scaled, matching the two components passed on.
  // With the default 0.0625, a coordinate of 16 becomes 1, so one repeat of the detail map spans
  // 16 units.
  Matrix4 detailScale = IdentityMatrix();
  detailScale.m[0][0] = material.detailScale;
  detailScale.m[1][1] = material.detailScale;
  SetStage1Transform(device, GpuTextureTransform::Count2, detailScale);
  // Index 1 is the second coordinate set, so the vertices must carry one besides the set of the
  // diffuse texture.
  device.SetTextureStageState(1, StageState::TexCoordIndex, 1);
  ModulateStage0(device);
  // The doubling makes mid grey neutral: a detail texel of 128 gives 2 × 128 / 255, about 1.004.
  // Darker texels darken the base, and lighter ones brighten it until it saturates.
  SetColourOp(device, 1, GpuTextureOp::Modulate2x, GpuTextureArg::Texture, GpuTextureArg::Current);
  // The detail map's own alpha is ignored; the opacity from stage 0 is kept.
  SetAlphaOp(device, 1, GpuTextureOp::SelectArg2, GpuTextureArg::Texture, GpuTextureArg::Current);
  DisableStages2And3(device);

  DrawGroup(device, firstVertex, vertexCount, firstIndex, triangleCount);

  SetVertexLighting(device, false);
  // Turning the transform off is enough, since the scale matrix left behind then has no effect.
  // The coordinate index stays at 1, the value DrawEnvMap also restores.
  device.SetTextureStageState(1, StageState::TextureTransformFlags, GpuTextureTransform::Disable);
  renderer->SetMaterial(nullptr);
}
