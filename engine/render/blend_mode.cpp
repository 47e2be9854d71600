/*
 * Turns a packed blend word into depth and blend settings, and keeps a bounded last-in, first-out
 * stack of such words. Nothing here touches the device.
 */
#include "engine/render/blend_mode.h"

#include "engine/platform/gpu_states.h"

using platform::GpuBlend;

BlendWordStates DescribeBlendWord(int32_t word) {
  BlendWordStates states;
  states.depthTest = (word & BM_ZTEST) != 0;
  states.depthWrite = (word & BM_ZWRITE) != 0;
  if (word & BM_OPAQUE) {
    states.blending = BlendFactors{false, 0, 0};
  } else if (word & BM_ALPHA) {
    states.blending = BlendFactors{true, GpuBlend::SourceAlpha, GpuBlend::InverseSourceAlpha};
  } else if (word & BM_ADD) {
    states.blending = BlendFactors{true, GpuBlend::One, GpuBlend::One};
  } else if (word & BM_SUB) {
    states.blending = BlendFactors{true, GpuBlend::Zero, GpuBlend::InverseSourceColor};
  } else if (word & BM_MUL) {
    states.blending = BlendFactors{true, GpuBlend::Zero, GpuBlend::SourceColor};
  }
  // Tested outside the chain so that it wins over an earlier choice: BM_ALPHA | BM_ADDMUL gives
  // One and SourceColor.
  if (word & BM_ADDMUL) states.blending = BlendFactors{true, GpuBlend::One, GpuBlend::SourceColor};
  return states;
}

bool BlendModeStack::Push(int32_t word) {
  if (depth_ == kCapacity) return false;
  // depth_ is both the count and the next free slot.
  words_[static_cast<size_t>(depth_++)] = word;
  return true;
}

std::optional<int32_t> BlendModeStack::Pop() {
  if (depth_ == 0) return std::nullopt;
  return words_[static_cast<size_t>(--depth_)];
}
