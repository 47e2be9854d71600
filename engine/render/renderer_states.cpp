// The render device's state operations: fog, blend-mode words, textures and stages,
// vertex formats and texture formats.
#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

using platform::GpuTextureArg;
using platform::GpuTextureOp;
using platform::PixelFormat;
using platform::RenderState;
using platform::StageState;

namespace {

// The material mip-level count is held to this range.
constexpr int kMaxMaterialMipLevels = 8;

}  // namespace

// The choice is recorded even without a device. Colour and distances are read from the fields
// during this call, so changing those fields alone later does not reach the device.
void t4kRenderer::SetFog(bool on) {
  fogEnabled = on ? 1 : 0;
  if (!device) return;
  if (!on) {
    State(RenderState::FogEnable, 0);
    return;
  }
  State(RenderState::FogEnable, 1);
  State(RenderState::FogColor, fogColor);
  State(RenderState::FogTableMode, platform::GpuFog::Linear);
  State(RenderState::FogStart, platform::GpuFloatBits(fogStart));
  State(RenderState::FogEnd, platform::GpuFloatBits(fogEnd));
}

// A negative word restores the last pushed word, or changes nothing when the stack is empty. With
// A in force, SetBlendMode(B | BM_PUSH) saves A and applies B; SetBlendMode(-1) then brings A
// back.
void t4kRenderer::SetBlendMode(int32_t word) {
  if (word < 0) {
    if (const std::optional<int32_t> saved = blendStack.Pop()) SetBlendMode(*saved);
    return;
  }
  // A push onto a full stack is not kept; the word itself still applies.
  if (word & BM_PUSH) blendStack.Push(blendWord);
  // The push above precedes the equality test below, so pushing the word already in force still
  // leaves an entry for the matching pop.
  const int32_t stripped = word & kBlendWordMask;
  if (stripped == blendWord) return;
  // Queued geometry has to be drawn under the old word before the states change.
  Flush();
  blendWord = stripped;
  ApplyBlendWord(stripped);
}

// A word that describes no blending leaves the device's blend switch and factors as they were; one
// that disables blending leaves just the factors.
void t4kRenderer::ApplyBlendWord(int32_t word) {
  if (!device) return;
  const BlendWordStates states = DescribeBlendWord(word);
  State(RenderState::DepthEnable, states.depthTest ? 1 : 0);
  State(RenderState::DepthWriteEnable, states.depthWrite ? 1 : 0);
  if (!states.blending) return;
  State(RenderState::AlphaBlendEnable, states.blending->enabled ? 1 : 0);
  if (!states.blending->enabled) return;
  State(RenderState::SourceBlend, states.blending->source);
  State(RenderState::DestinationBlend, states.blending->destination);
}

// An out-of-range stage is ignored. Only stage 0 is compared by id; the other stages flush and
// rebind on each call.
void t4kRenderer::SetTexture(const t4kTexture* texture, int stage) {
  if (stage < 0 || stage >= platform::kTextureStages) return;
  // Stage 0 already holding this texture, or already holding none, costs nothing.
  if (stage == 0 && (texture != nullptr ? texture->id : kNoTextureId) == stage0TextureId) return;
  BindDeviceTexture(stage, texture != nullptr ? texture->deviceTexture.get() : nullptr,
                    texture != nullptr ? texture->id : kNoTextureId);
}

// The flush comes first so that queued vertices draw with the texture they were queued for. The
// bookkeeping is updated even without a device.
void t4kRenderer::BindDeviceTexture(int stage, const platform::GpuTexture* texture, int32_t textureId) {
  Flush();
  if (device) device->SetTexture(stage, texture);
  if (stage == 0) stage0TextureId = textureId;
  if (stage == 1) stage1Texture = texture;
}

void t4kRenderer::ResetTextureStages() {
  for (int stage = 0; stage < platform::kTextureStages; ++stage) SetTexture(nullptr, stage);
  if (!device) return;
  // Stage 0 multiplies texture by diffuse for both colour and alpha; the later stages are switched
  // off.
  device->SetTextureStageState(0, StageState::AlphaOp, GpuTextureOp::Modulate);
  device->SetTextureStageState(0, StageState::AlphaArg1, GpuTextureArg::Texture);
  device->SetTextureStageState(0, StageState::AlphaArg2, GpuTextureArg::Diffuse);
  device->SetTextureStageState(0, StageState::ColorOp, GpuTextureOp::Modulate);
  device->SetTextureStageState(0, StageState::ColorArg1, GpuTextureArg::Texture);
  device->SetTextureStageState(0, StageState::ColorArg2, GpuTextureArg::Diffuse);
  for (int stage = 1; stage < platform::kTextureStages; ++stage) {
    device->SetTextureStageState(stage, StageState::ColorOp, GpuTextureOp::Disable);
    device->SetTextureStageState(stage, StageState::AlphaOp, GpuTextureOp::Disable);
  }
}

// Forgetting the id stops SetMaterial from taking its shortcut when the previous material comes
// back.
void t4kRenderer::ResetMaterial() {
  materialId = kNoMaterialId;
  ResetTextureStages();
  SetBlendMode(kDefaultBlendWord);
}

void t4kRenderer::SetMipBias(float bias) {
  if (!device) return;
  for (int stage = 0; stage < 4; ++stage) {
    device->SetTextureStageState(stage, StageState::MipMapLodBias, platform::GpuFloatBits(bias));
  }
}

void t4kRenderer::SetVertexFormat(uint32_t format) {
  if (!device) return;
  // The program is unbound so that the fixed vertex processing takes over. Nothing is flushed
  // here; t4kVertexShader::Bind flushes before it calls.
  device->SetVertexShader(nullptr);
  device->SetVertexFormat(format == 0 ? platform::kWorldVertexFormat : format);
}

void t4kRenderer::SetVertexFormat(const platform::GpuVertexProgram* program) {
  if (program == nullptr) {
    SetVertexFormat(0u);
    return;
  }
  if (device) device->SetVertexShader(program);
}

void t4kRenderer::SetTextureReduction(int count) {
  // A count of -3 becomes 0 and 12 becomes 8.
  materialMipLevels = std::clamp(count, 0, kMaxMaterialMipLevels);
}

bool t4kRenderer::IsTextureFormatSupported(PixelFormat format) const {
  return device && device->IsTextureFormatSupported(format);
}

// Without a device no format counts as supported, so the default is returned.
PixelFormat t4kRenderer::ChooseTextureFormat(PixelFormat format) const {
  if (format != PixelFormat::Unknown && IsTextureFormatSupported(format)) return format;
  return defaultTextureFormat;
}

const PixelFormatInfo& t4kRenderer::GetPixelFormatInfo(PixelFormat format) const {
  // The leading :: selects the free function; without it this method would call itself.
  return ::GetPixelFormatInfo(format);
}

t4kRenderer* DrawingRenderer() { return g_renderer != nullptr && g_renderer->device ? g_renderer : nullptr; }

void SetVertexLighting(platform::GpuDevice& device, bool lit) {
  device.SetRenderState(RenderState::Lighting, lit ? 1 : 0);
  device.SetRenderState(RenderState::ColorVertex, lit ? 0 : 1);
}
