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

// The id of a texture as the stage-0 filter remembers it.
int32_t TextureId(const t4kTexture* texture) { return texture != nullptr ? texture->id : kNoTextureId; }

// The texture a material leaves on stage 0.
const t4kTexture* Stage0TextureOf(const t4kMaterial& material) {
  if (material.flags & MaterialFlag::BumpMap) return material.bumpTexture;
  if (material.flags & MaterialFlag::Texture) return material.texture;
  return nullptr;
}

// The blend word a material leaves in force.
int32_t BlendWordOf(const t4kMaterial& material) {
  if (material.flags & MaterialFlag::SubOp) return kSubBlendWord;
  if (material.flags & MaterialFlag::AddOp) return kAddBlendWord;
  const bool opaqueTexture = (material.flags & MaterialFlag::Texture) && material.texture != nullptr &&
                             material.texture->hasAlpha == 0;
  return opaqueTexture ? kOpaqueBlendWord : kDefaultBlendWord;
}

}  // namespace

void t4kRenderer::SetMaterial(const t4kMaterial* material) {
  if (material == nullptr) {
    ResetMaterial();
    return;
  }
  // The same material again costs nothing while its stage-0 texture and blend word are
  // still in force (sprites and other drawing between two groups may have changed them).
  if (material->id == materialId && stage0TextureId == TextureId(Stage0TextureOf(*material)) &&
      blendWord == BlendWordOf(*material)) {
    return;
  }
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
  if ((material->flags & MaterialFlag::EnvMap) && device) device->SetTexture(1, material->envCubeTexture.get());
  if (material->flags & MaterialFlag::BumpMap) {
    SetTexture(material->bumpTexture, 0);
    SetTexture(material->texture, 1);
  }
  if (material->flags & MaterialFlag::AddOp) SetBlendMode(kAddBlendWord);
  if (material->flags & MaterialFlag::SubOp) SetBlendMode(kSubBlendWord);
  if (!device) return;
  State(RenderState::AlphaTestEnable, 1);
  State(RenderState::AlphaFunction, platform::GpuCompare::GreaterEqual);
}
