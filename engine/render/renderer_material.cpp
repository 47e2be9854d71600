// The render device's material binding: textures, blend word and alpha test of a
// material, skipped when that material is still bound as it left the device.
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

using platform::RenderState;

namespace {

// The words a material binds with.
constexpr int32_t kOpaqueBlendWord = BM_OPAQUE | BM_ZTEST | BM_ZWRITE;  // 0x40C
constexpr int32_t kAddBlendWord = BM_ADD | BM_ZTEST;                    // 0x1004
constexpr int32_t kSubBlendWord = BM_SUB | BM_ZTEST;                    // 0x2004

}  // namespace

void t4kRenderer::SetMaterial(const t4kMaterial* material) {
  if (material == nullptr) {
    ResetMaterial();
    return;
  }
  // The same material again costs nothing while what its binding left is still in force.
  if (material->id == materialId && BindingInForce() == materialBinding) return;
  Flush();
  materialId = material->id;
  ResetTextureStages();
  SetBlendMode(kDefaultBlendWord);
  if (material->flags & MaterialFlag::Texture) {
    SetTexture(material->texture, 0);
    if (material->texture != nullptr && material->texture->hasAlpha == 0) SetBlendMode(kOpaqueBlendWord);
  } else {
    SetTexture(nullptr, 0);
  }
  if (material->flags & MaterialFlag::DetailMap) SetTexture(material->detailTexture, 1);
  if (material->flags & MaterialFlag::EnvMap) BindDeviceTexture(1, material->envCubeTexture.get(), kNoTextureId);
  if (material->flags & MaterialFlag::BumpMap) {
    SetTexture(material->bumpTexture, 0);
    SetTexture(material->texture, 1);
  }
  if (material->flags & MaterialFlag::AddOp) SetBlendMode(kAddBlendWord);
  if (material->flags & MaterialFlag::SubOp) SetBlendMode(kSubBlendWord);
  materialBinding = BindingInForce();
  if (!device) return;
  State(RenderState::AlphaTestEnable, 1);
  State(RenderState::AlphaFunction, platform::GpuCompare::GreaterEqual);
}
