// The GPU device's draw calls: the recorded states go to OpenGL through the state shadow
// just before each draw.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/gpu_device.h"
#include "engine/platform/gpu_device_gl.h"

namespace platform {
namespace {

// Problems logged once per device (bits of problemsLogged_).
enum Problem : int {
  // Each kind has a bit of its own, because LogOnce tests and sets these values as masks; a new
  // kind needs the next free bit.
  kNoBuffers = 1 << 0,
  kIndexRange = 1 << 1,
  kVertexRange = 1 << 2,
  kVertexFormat = 1 << 3,
  kPrimitive = 1 << 4,
};

// The default covers the always-pass comparison and any unrecognised value, so a bad state lets
// pixels through rather than hiding them.
GLenum CompareToGl(uint32_t function) {
  switch (function) {
    case GpuCompare::Never: return GL_NEVER;
    case GpuCompare::Less: return GL_LESS;
    case GpuCompare::Equal: return GL_EQUAL;
    case GpuCompare::LessEqual: return GL_LEQUAL;
    case GpuCompare::Greater: return GL_GREATER;
    case GpuCompare::NotEqual: return GL_NOTEQUAL;
    case GpuCompare::GreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// The two "both" source factors have no case here, since each stands for a pair; ApplyRasterStates
// handles them before calling this. Unrecognised factors become GL_ONE.
GLenum BlendToGl(uint32_t factor) {
  switch (factor) {
    case GpuBlend::Zero: return GL_ZERO;
    case GpuBlend::SourceColor: return GL_SRC_COLOR;
    case GpuBlend::InverseSourceColor: return GL_ONE_MINUS_SRC_COLOR;
    case GpuBlend::SourceAlpha: return GL_SRC_ALPHA;
    case GpuBlend::InverseSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case GpuBlend::DestinationAlpha: return GL_DST_ALPHA;
    case GpuBlend::InverseDestinationAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case GpuBlend::DestinationColor: return GL_DST_COLOR;
    case GpuBlend::InverseDestinationColor: return GL_ONE_MINUS_DST_COLOR;
    case GpuBlend::SourceAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// The alpha reference as OpenGL compares it. The game's reference is a byte (only the low
// eight bits of the state count) and the comparison is between bytes; moving the reference
// half a step keeps "alpha equals the reference" on the intended side despite rounding.
GLfloat AlphaReferenceToGl(uint32_t reference, uint32_t function) {
  const float byte = static_cast<float>(reference & 0xFF);
  switch (function) {
    // These two split just below the reference. For 128 the threshold is 127.5 / 255 = 0.5: an
    // alpha of 128 (about 0.502) passes GreaterEqual and 127 (about 0.498) fails. Reference 0
    // would go negative, so it is held at 0.
    case GpuCompare::Less:
    case GpuCompare::GreaterEqual: return std::max(0.0f, (byte - 0.5f) / 255.0f);
    // These two split just above the reference. For 128 the threshold is 128.5 / 255, about 0.504,
    // so 128 fails Greater and 129 passes. Reference 255 is held at 1, where Greater passes
    // nothing and LessEqual passes everything.
    case GpuCompare::Greater:
    case GpuCompare::LessEqual: return std::min(1.0f, (byte + 0.5f) / 255.0f);
    // Equal and NotEqual need the exact value, as half a step either way would match no byte;
    // Never and Always ignore the reference.
    default: return byte / 255.0f;
  }
}

// Linear is also the answer for unrecognised modes. The caller rules out GpuFog::None first, so
// that never arrives here as linear fog.
GLenum FogModeToGl(uint32_t mode) {
  if (mode == GpuFog::Exp) return GL_EXP;
  if (mode == GpuFog::Exp2) return GL_EXP2;
  return GL_LINEAR;
}

// --- The texture-stage combiner -------------------------------------------------------

// The combiner input an argument word selects. The specular colour is not a combiner
// input in OpenGL 2.1; it reads as the diffuse colour. The temporary register is not
// offered; it reads as the current colour.
GLenum ArgumentSource(uint32_t argument) {
  // The mask drops the modifier bits (complement, alpha replicate); ColourOperand and AlphaOperand
  // turn those into the operand instead.
  switch (argument & GpuTextureArg::SelectMask) {
    case GpuTextureArg::Diffuse:
    case GpuTextureArg::Specular: return GL_PRIMARY_COLOR;
    case GpuTextureArg::Texture: return GL_TEXTURE;
    case GpuTextureArg::TFactor: return GL_CONSTANT;
    default: return GL_PREVIOUS;
  }
}

GLenum ColourOperand(uint32_t argument) {
  const bool complement = (argument & GpuTextureArg::Complement) != 0;
  // Alpha replicate feeds the argument's alpha to all three colour channels. It combines with
  // complement: an alpha of 0.25 then reads as 0.75 in red, green and blue.
  if (argument & GpuTextureArg::AlphaReplicate) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

GLenum AlphaOperand(uint32_t argument) {
  // Alpha replicate makes no difference here, since the alpha half reads only alpha, and OpenGL
  // accepts no colour operands for it.
  return (argument & GpuTextureArg::Complement) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

// One half (colour or alpha) of a combiner set-up.
struct Equation {
  GLenum mode = GL_MODULATE;
  // Slots 0 and 1 hold the stage's two arguments. Slot 2 is the interpolation weight, which only
  // GL_INTERPOLATE reads.
  std::array<GLenum, 3> source{GL_PREVIOUS, GL_PREVIOUS, GL_PREVIOUS};
  std::array<GLenum, 3> operand{GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
  GLfloat scale = 1.0f;
};

// The equation of a stage operation on two arguments. Operations OpenGL's combiner cannot
// express (add smooth) fall back to the nearest it can (add).
Equation StageEquation(uint32_t operation, uint32_t argument1, uint32_t argument2, bool alpha) {
  // The two halves differ in how an argument's modifier bits become an operand, and in the dot
  // product below; the rest is shared.
  const auto operand = alpha ? AlphaOperand : ColourOperand;
  Equation equation;
  equation.source = {ArgumentSource(argument1), ArgumentSource(argument2), GL_PREVIOUS};
  equation.operand = {operand(argument1), operand(argument2), GL_SRC_ALPHA};
  // A blend stage interpolates between its arguments by the alpha of `by`.
  auto blendBy = [&equation](GLenum by) {
    // GL_INTERPOLATE gives slot0 * w + slot1 * (1 - w), with w from slot 2. With a weight of 0.25
    // the result is a quarter of the first argument and three quarters of the second.
    equation.mode = GL_INTERPOLATE;
    equation.source[2] = by;
    equation.operand[2] = GL_SRC_ALPHA;
  };
  switch (operation) {
    case GpuTextureOp::SelectArg1: equation.mode = GL_REPLACE; break;
    case GpuTextureOp::SelectArg2:
      // GL_REPLACE reads slot 0 alone, so the second argument, with its operand, has to move
      // there.
      equation.mode = GL_REPLACE;
      equation.source[0] = equation.source[1];
      equation.operand[0] = equation.operand[1];
      break;
    case GpuTextureOp::Modulate: equation.mode = GL_MODULATE; break;
    // The scale multiplies the result before it is clamped to 0..1: 0.5 * 0.5 gives 0.5 with a
    // scale of 2 and 1.0 with a scale of 4.
    case GpuTextureOp::Modulate2x: equation.mode = GL_MODULATE; equation.scale = 2.0f; break;
    case GpuTextureOp::Modulate4x: equation.mode = GL_MODULATE; equation.scale = 4.0f; break;
    case GpuTextureOp::Add:
    case GpuTextureOp::AddSmooth: equation.mode = GL_ADD; break;
    // Signed add is a + b - 0.5, so 0.75 and 0.5 give 0.75. The 2x form doubles that to 1.5, which
    // clamps to 1.
    case GpuTextureOp::AddSigned: equation.mode = GL_ADD_SIGNED; break;
    case GpuTextureOp::AddSigned2x: equation.mode = GL_ADD_SIGNED; equation.scale = 2.0f; break;
    case GpuTextureOp::Subtract: equation.mode = GL_SUBTRACT; break;
    case GpuTextureOp::BlendDiffuseAlpha: blendBy(GL_PRIMARY_COLOR); break;
    case GpuTextureOp::BlendTextureAlpha: blendBy(GL_TEXTURE); break;
    case GpuTextureOp::BlendFactorAlpha: blendBy(GL_CONSTANT); break;
    case GpuTextureOp::BlendCurrentAlpha: blendBy(GL_PREVIOUS); break;
    // The dot product lands in all four channels, alpha included, as the classic
    // pipeline did; the alpha combiner has no dot product and modulates instead.
    case GpuTextureOp::DotProduct3: equation.mode = alpha ? GL_MODULATE : GL_DOT3_RGBA; break;
    // Unrecognised operations modulate. Disable is not meant to get this far: ApplyStages stops at
    // a disabled colour operation and StageCombiner replaces a disabled alpha one.
    default: equation.mode = GL_MODULATE; break;
  }
  return equation;
}

// The combiner of a stage from its colour and alpha operations. A disabled alpha
// operation keeps the current alpha.
GlCombiner StageCombiner(const std::array<uint32_t, kStageStateSlots>& states) {
  const auto at = [&states](StageState state) { return states[static_cast<uint32_t>(state)]; };
  const Equation colour = StageEquation(at(StageState::ColorOp), at(StageState::ColorArg1),
                                        at(StageState::ColorArg2), false);
  const bool alphaOff = at(StageState::AlphaOp) == GpuTextureOp::Disable;
  const Equation alpha =
      alphaOff ? StageEquation(GpuTextureOp::SelectArg1, GpuTextureArg::Current, GpuTextureArg::Current, true)
               : StageEquation(at(StageState::AlphaOp), at(StageState::AlphaArg1), at(StageState::AlphaArg2), true);
  GlCombiner combiner;
  // When the colour mode is GL_DOT3_RGBA, OpenGL writes the dot product to alpha too and ignores
  // the alpha half copied below.
  combiner.rgbMode = colour.mode;
  combiner.rgbSource = colour.source;
  combiner.rgbOperand = colour.operand;
  combiner.rgbScale = colour.scale;
  combiner.alphaMode = alpha.mode;
  combiner.alphaSource = alpha.source;
  combiner.alphaOperand = alpha.operand;
  combiner.alphaScale = alpha.scale;
  return combiner;
}

// True when an operation on two arguments reads `wanted` (an argument selector).
bool OperationReads(uint32_t operation, uint32_t argument1, uint32_t argument2, uint32_t wanted) {
  // Only the selector bits are compared, so a complemented or alpha-replicated texture argument
  // still counts as reading the texture.
  const bool first = (argument1 & GpuTextureArg::SelectMask) == wanted;
  const bool second = (argument2 & GpuTextureArg::SelectMask) == wanted;
  switch (operation) {
    case GpuTextureOp::Disable: return false;
    // A select operation ignores its other argument, so a texture named there doesn't count as
    // read.
    case GpuTextureOp::SelectArg1: return first;
    case GpuTextureOp::SelectArg2: return second;
    // This blend takes its weight from the texture's alpha, so it reads the texture even when
    // neither argument names it.
    case GpuTextureOp::BlendTextureAlpha: return wanted == GpuTextureArg::Texture || first || second;
    default: return first || second;
  }
}

// True when the stage's colour or alpha operation reads its texture.
bool StageReadsTexture(const std::array<uint32_t, kStageStateSlots>& states) {
  const auto at = [&states](StageState state) { return states[static_cast<uint32_t>(state)]; };
  // Either half is enough. A disabled alpha operation reads nothing, whatever its leftover
  // arguments say.
  return OperationReads(at(StageState::ColorOp), at(StageState::ColorArg1), at(StageState::ColorArg2),
                        GpuTextureArg::Texture) ||
         OperationReads(at(StageState::AlphaOp), at(StageState::AlphaArg1), at(StageState::AlphaArg2),
                        GpuTextureArg::Texture);
}

// Plain wrapping is the default and also serves unrecognised modes. Clamp goes to the edge texel,
// so the border colour shows only in Border mode.
GLint WrapToGl(uint32_t address) {
  switch (address) {
    case GpuAddress::Mirror: return GL_MIRRORED_REPEAT;
    case GpuAddress::Clamp: return GL_CLAMP_TO_EDGE;
    case GpuAddress::Border: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

GLint MinFilterToGl(uint32_t minFilter, uint32_t mipFilter, bool hasMips) {
  // Every filter value from Linear upwards counts as linear, so this relies on the numeric order
  // of the GpuFilter values.
  const bool linear = minFilter >= GpuFilter::Linear;
  // A mipmap filter on a texture without its mip levels would leave it incomplete, and OpenGL
  // would then not sample it; single-level textures get a plain filter whatever mip filter is set.
  if (!hasMips || mipFilter == GpuFilter::None) return linear ? GL_LINEAR : GL_NEAREST;
  if (mipFilter == GpuFilter::Point) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// --- Primitives -------------------------------------------------------------------------

GLenum PrimitiveToGl(GpuPrimitive type) {
  // The default stands for triangle lists. The draw calls turn unknown kinds away with
  // IsKnownPrimitive before they reach this.
  switch (type) {
    case GpuPrimitive::PointList: return GL_POINTS;
    case GpuPrimitive::LineList: return GL_LINES;
    case GpuPrimitive::LineStrip: return GL_LINE_STRIP;
    case GpuPrimitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case GpuPrimitive::TriangleFan: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

// Vertices (or indices) primitiveCount primitives of a kind take; 0 for an unknown kind.
uint64_t VerticesFor(GpuPrimitive type, uint32_t primitiveCount) {
  // Without this, the strip and fan formulas would ask for one or two vertices to draw nothing.
  if (primitiveCount == 0) return 0;
  // The sum is done in 64 bits because tripling a large 32-bit count would wrap, and a wrapped
  // count could slip through the range checks of the draw calls.
  const uint64_t count = primitiveCount;
  switch (type) {
    case GpuPrimitive::PointList: return count;
    case GpuPrimitive::LineList: return 2 * count;
    // Strips and fans share vertices between neighbours: five lines take 6 vertices as a strip,
    // and five triangles take 7 as a strip or fan against 15 as a list.
    case GpuPrimitive::LineStrip: return count + 1;
    case GpuPrimitive::TriangleList: return 3 * count;
    case GpuPrimitive::TriangleStrip:
    case GpuPrimitive::TriangleFan: return count + 2;
  }
  return 0;
}

bool IsKnownPrimitive(GpuPrimitive type) {
  // The range must match the kinds VerticesFor counts. The draw calls need this separate test
  // because they take a count of 0 as an empty draw that succeeds. A new kind has to be added
  // here, in VerticesFor and in PrimitiveToGl.
  return static_cast<uint32_t>(type) >= 1 && static_cast<uint32_t>(type) <= 6;
}

}  // namespace

// --- The device -------------------------------------------------------------------------

void GpuDevice::LogOnce(int problem, const char* message) {
  // The bit belongs to the problem, not the caller: both draw calls report missing buffers with
  // kNoBuffers, so whichever fails first silences the other.
  if (problemsLogged_ & static_cast<uint32_t>(problem)) return;
  problemsLogged_ |= static_cast<uint32_t>(problem);
  t4kLogPrint("%s", message);
}

// Turns the recorded render states into cache calls. Settings that matter only while a feature is
// on, such as blend factors or fog values, are left alone while it is off, and are set again from
// the recorded states once it is on.
void GpuDevice::ApplyRasterStates(bool pretransformed) {
  GlStateCache& cache = gl_->cache;
  const auto state = [this](RenderState which) { return renderStates_[static_cast<uint32_t>(which)]; };
  cache.SetEnabled(GlCap::ScissorTest, false);
  cache.SetEnabled(GlCap::DepthTest, state(RenderState::DepthEnable) != 0);
  // OpenGL writes no depth while the depth test is off, so the mask matters only together with the
  // test above.
  cache.DepthMask(state(RenderState::DepthWriteEnable) != 0);
  cache.DepthFunc(CompareToGl(state(RenderState::DepthFunction)));

  const bool blending = state(RenderState::AlphaBlendEnable) != 0;
  cache.SetEnabled(GlCap::Blend, blending);
  if (blending) {
    const uint32_t source = state(RenderState::SourceBlend);
    // A "both" factor fixes source and destination together, so the recorded destination factor is
    // ignored for it.
    if (source == GpuBlend::BothSourceAlpha) cache.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else if (source == GpuBlend::BothInverseSourceAlpha) cache.BlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
    else cache.BlendFunc(BlendToGl(source), BlendToGl(state(RenderState::DestinationBlend)));
  }

  const bool alphaTest = state(RenderState::AlphaTestEnable) != 0;
  cache.SetEnabled(GlCap::AlphaTest, alphaTest);
  if (alphaTest) {
    // The function goes into the reference as well, since the half-step shift depends on which
    // comparison is made.
    const uint32_t function = state(RenderState::AlphaFunction);
    cache.AlphaFunc(CompareToGl(function), AlphaReferenceToGl(state(RenderState::AlphaReference), function));
  }

  // Front faces wind clockwise on screen. Every framebuffer holds its top row first, which
  // turns the screen's clockwise into OpenGL's counter-clockwise (its front, GL_CCW).
  const uint32_t cull = state(RenderState::CullMode);
  // The cull mode names the winding to drop. Any value other than these two leaves both sides
  // visible.
  cache.SetEnabled(GlCap::CullFace, cull == GpuCull::Clockwise || cull == GpuCull::CounterClockwise);
  if (cull == GpuCull::Clockwise) cache.CullFace(GL_FRONT);
  else if (cull == GpuCull::CounterClockwise) cache.CullFace(GL_BACK);

  const uint32_t fill = state(RenderState::FillMode);
  cache.PolygonMode(fill == GpuFill::Point ? GL_POINT : fill == GpuFill::Wireframe ? GL_LINE : GL_FILL);
  cache.ShadeModel(state(RenderState::ShadeMode) == GpuShade::Flat ? GL_FLAT : GL_SMOOTH);
  // The bias is capped at 16 and negated, which pulls polygons towards the viewer: 3 becomes -3
  // units and 40 becomes -16. The slope factor stays 0, so the shift doesn't depend on the
  // polygon's tilt.
  const uint32_t bias = std::min<uint32_t>(state(RenderState::DepthBias), 16);
  cache.SetEnabled(GlCap::PolygonOffsetFill, bias != 0);
  if (bias != 0) cache.PolygonOffset(0.0f, -static_cast<float>(bias));
  // Colour sum adds the secondary (specular) colour after texturing, which is how specular shows
  // although the combiner can't read it.
  cache.SetEnabled(GlCap::ColorSum, state(RenderState::SpecularEnable) != 0);

  // Screen-space vertices are never fogged.
  const uint32_t tableMode = state(RenderState::FogTableMode);
  // The table mode wins when both are set; the vertex mode counts only when the table mode is
  // none.
  const uint32_t fogMode = tableMode != GpuFog::None ? tableMode : state(RenderState::FogVertexMode);
  const bool fog = state(RenderState::FogEnable) != 0 && fogMode != GpuFog::None && !pretransformed;
  cache.SetEnabled(GlCap::Fog, fog);
  if (fog) {
    cache.FogMode(FogModeToGl(fogMode));
    cache.FogColor(ColourToGl(state(RenderState::FogColor)));
    // The states are 32-bit words; these hold the bit pattern of a float, so they are
    // reinterpreted, not converted as numbers.
    cache.FogRange(GpuBitsToFloat(state(RenderState::FogStart)), GpuBitsToFloat(state(RenderState::FogEnd)));
    cache.FogDensity(GpuBitsToFloat(state(RenderState::FogDensity)));
  }
}

// Sets up each texture unit from its stage's states. A stage ends in one of three ways: switched
// off, running with its own texture, or running with the white texture because its operations read
// none.
void GpuDevice::ApplyStages() {
  GlStateCache& cache = gl_->cache;
  // One texture factor serves all stages, while OpenGL keeps a constant colour per unit, so it is
  // copied to each active unit below.
  const GlVec4 factor = ColourToGl(renderStates_[static_cast<uint32_t>(RenderState::TextureFactor)]);
  bool chainEnded = false;
  for (int stage = 0; stage < kTextureStages; ++stage) {
    const auto& states = stageStates_[stage];
    // A disabled stage ends the chain: it and every later stage do nothing.
    chainEnded = chainEnded || states[static_cast<uint32_t>(StageState::ColorOp)] == GpuTextureOp::Disable;
    const GpuTexture* texture = textures_[stage];
    // A stage without a texture whose operation reads one passes its input through.
    if (chainEnded || (texture == nullptr && StageReadsTexture(states))) {
      // Target 0 turns texturing off for the unit, and OpenGL's fixed combiner then hands the
      // previous colour on unchanged. The rest of the unit's set-up doesn't matter while it is
      // off.
      cache.EnableTexturing(stage, 0);
      continue;
    }
    const GLenum target = texture ? texture->target_ : GL_TEXTURE_2D;
    // The fixed combiner runs on a unit only while a texture target is enabled there. A stage that
    // works on colours alone therefore needs some texture bound, and the white one fills that
    // place.
    cache.BindTexture(stage, target, texture ? texture->name_ : gl_->whiteTexture);
    cache.EnableTexturing(stage, target);
    // This has to follow BindTexture, because sampling parameters are written to whatever texture
    // the unit has bound. The shared white texture keeps its own sampling.
    if (texture) ApplySampling(stage, *texture);
    cache.Combiner(stage, StageCombiner(states));
    cache.EnvColor(stage, factor);
    cache.LodBias(stage, GpuBitsToFloat(states[static_cast<uint32_t>(StageState::MipMapLodBias)]));
  }
}

// OpenGL 2.1 keeps sampling parameters in the texture object, not in the unit. The stage's wishes
// are therefore compared with what the texture last received, and only the differences are sent.
void GpuDevice::ApplySampling(int stage, const GpuTexture& texture) {
  const auto& states = stageStates_[stage];
  const auto at = [&states](StageState state) { return states[static_cast<uint32_t>(state)]; };
  GpuTexture::Sampling wanted;
  wanted.magFilter = at(StageState::MagFilter) >= GpuFilter::Linear ? GL_LINEAR : GL_NEAREST;
  wanted.minFilter = MinFilterToGl(at(StageState::MinFilter), at(StageState::MipFilter), texture.levels_ > 1);
  wanted.wrapS = WrapToGl(at(StageState::AddressU));
  wanted.wrapT = WrapToGl(at(StageState::AddressV));
  // Only cube textures use a third coordinate. The others get a fixed value, so a change of
  // AddressW alone doesn't make them look out of date.
  wanted.wrapR = texture.IsCube() ? WrapToGl(at(StageState::AddressW)) : GL_REPEAT;
  wanted.border = at(StageState::BorderColor);
  // Levels larger than the base level are skipped. The clamp keeps it on an existing level: with 4
  // levels, a request for 9 becomes 3. The texture must have at least one level, or the
  // subtraction wraps.
  wanted.baseLevel = static_cast<int>(std::min<uint32_t>(at(StageState::MaxMipLevel), texture.levels_ - 1));
  GpuTexture::Sampling& current = texture.sampling_;
  if (current == wanted) return;
  GlStateCache& cache = gl_->cache;
  // glTexParameter acts on the active unit, which need not be this stage's after the early return
  // was not taken.
  cache.ActiveTexture(stage);
  const GLenum target = texture.target_;
  // Sets one texture parameter when it differs from what the texture object holds.
  auto parameter = [&](GLenum name, int& held, int value) {
    if (held == value) return;
    held = value;
    glTexParameteri(target, name, value);
    cache.CountChange();
  };
  parameter(GL_TEXTURE_MAG_FILTER, current.magFilter, wanted.magFilter);
  parameter(GL_TEXTURE_MIN_FILTER, current.minFilter, wanted.minFilter);
  parameter(GL_TEXTURE_WRAP_S, current.wrapS, wanted.wrapS);
  parameter(GL_TEXTURE_WRAP_T, current.wrapT, wanted.wrapT);
  if (texture.IsCube()) parameter(GL_TEXTURE_WRAP_R, current.wrapR, wanted.wrapR);
  // Keeps the record equal to the wanted sampling for textures that skip the call above; otherwise
  // the comparison at the top could fail on each draw.
  current.wrapR = wanted.wrapR;
  parameter(GL_TEXTURE_BASE_LEVEL, current.baseLevel, wanted.baseLevel);
  if (current.border != wanted.border) {
    current.border = wanted.border;
    const GlVec4 colour = ColourToGl(wanted.border);
    glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, colour.data());
    cache.CountChange();
  }
}

// Describes where each vertex field lies in the current stream. The draw calls have already
// checked that stream_ is set, and CoverVertexRange that the range fits.
void GpuDevice::ApplyVertexArrays(const GpuVertexLayout& layout, uint32_t baseVertex) {
  GlStateCache& cache = gl_->cache;
  const GLuint buffer = stream_->name_;
  // A stride of 0 means tightly packed vertices, as in CoverVertexRange; the two must agree, or
  // the checked range would not be the one read.
  const auto stride = static_cast<GLsizei>(streamStride_ != 0 ? streamStride_ : static_cast<uint32_t>(layout.size));
  // The base vertex goes into the array offsets because glDrawElements takes none. With base 100,
  // stride 32 and a field at offset 12, the array starts at byte 3212.
  const uintptr_t base = uintptr_t{baseVertex} * static_cast<uintptr_t>(stride);
  // The array of one field, or a disabled one when the format lacks it.
  auto field = [&](int offset, GLint size, GLenum type) {
    return offset < 0 ? GlArray{} : GlArray{true, buffer, size, type, stride, base + static_cast<uintptr_t>(offset)};
  };
  // Pretransformed positions carry a fourth float next to x, y and z.
  cache.VertexArray(field(layout.positionOffset, layout.pretransformed ? 4 : 3, GL_FLOAT));
  cache.NormalArray(field(layout.normalOffset, 3, GL_FLOAT));
  // GL_BGRA in place of a component count tells OpenGL that the bytes lie in blue, green, red,
  // alpha order.
  cache.ColorArray(field(layout.diffuseOffset, GL_BGRA, GL_UNSIGNED_BYTE));
  cache.SecondaryColorArray(field(layout.specularOffset, GL_BGRA, GL_UNSIGNED_BYTE));
  for (int unit = 0; unit < kTextureStages; ++unit) {
    // The device's own programs give each stage the set it names; a game program reads
    // set N from gl_MultiTexCoordN.
    const int set = program_ != nullptr
                        ? unit
                        : static_cast<int>(stageStates_[unit][static_cast<uint32_t>(StageState::TexCoordIndex)] &
                                           GpuTexCoordGen::SetMask);
    // The test also guards the indexing below. A stage naming a set the format lacks gets a
    // disabled array, and several stages may name the same set.
    if (set < layout.texCoordSets) {
      cache.TexCoordArray(unit, field(layout.texCoordOffset[set], layout.texCoordComponents[set], GL_FLOAT));
    } else {
      cache.TexCoordArray(unit, GlArray{});
    }
  }
}

bool GpuDevice::CoverVertexRange(const GpuVertexLayout& layout, uint32_t baseVertex, uint32_t lastVertex) {
  const uint64_t stride = streamStride_ != 0 ? streamStride_ : static_cast<uint64_t>(layout.size);
  // The last vertex needs only its fields, not a full stride. Base 100, last index 49, stride 32
  // and size 24 end at 149 * 32 + 24 = 4792. Adding base and index in 64 bits keeps the sum from
  // wrapping.
  const uint64_t end = (uint64_t{baseVertex} + lastVertex) * stride + static_cast<uint64_t>(layout.size);
  // A stride shorter than the format, which would make vertices overlap, is refused with the same
  // message as a range past the end.
  if (stride >= static_cast<uint64_t>(layout.size) && end <= stream_->Size()) {
    stream_->Cover(static_cast<uint32_t>(end));
    return true;
  }
  LogOnce(kVertexRange, "GpuDevice: a draw would read past its vertex buffer; not drawn\n");
  return false;
}

// Does everything the two draw calls share. The checks come first, so a refused draw leaves the
// OpenGL state untouched. lastVertex is counted from baseVertex.
bool GpuDevice::PrepareDraw(uint32_t baseVertex, uint32_t lastVertex) {
  // A game program's own input format takes precedence over the recorded vertex format.
  const auto layout = DecodeVertexFormat(program_ != nullptr ? program_->InputFormat() : vertexFormat_);
  if (!layout) {
    LogOnce(kVertexFormat, "GpuDevice: a draw with a vertex format the device can't read; not drawn\n");
    return false;
  }
  if (!CoverVertexRange(*layout, baseVertex, lastVertex)) return false;
  // The vertex data must reach OpenGL before the draw reads it; the range was covered just above,
  // so it is settled by now.
  stream_->SendPending();
  GlStateCache& cache = gl_->cache;
  cache.BindDrawFramebuffer(CurrentFramebuffer());
  cache.Viewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
                 static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
  cache.DepthRange(viewport_.minZ, viewport_.maxZ);
  // The flag only switches fog off. With a game program bound, the fog states apply even if the
  // layout is marked pretransformed.
  ApplyRasterStates(layout->pretransformed && program_ == nullptr);
  ApplyStages();
  ApplyProgram(*layout);
  ApplyVertexArrays(*layout, baseVertex);
  return true;
}

bool GpuDevice::DrawIndexedPrimitive(GpuPrimitive type, uint32_t minIndex, uint32_t vertexCount,
                                     uint32_t startIndex, uint32_t primitiveCount) {
  (void)minIndex;     // the range is worked out from the indices themselves
  (void)vertexCount;
  if (indices_ == nullptr || stream_ == nullptr) {
    LogOnce(kNoBuffers, "GpuDevice: a draw without a vertex or index buffer; not drawn\n");
    return false;
  }
  // This comes before VerticesFor, whose 0 for an unknown kind would otherwise be reported as a
  // successful empty draw.
  if (!IsKnownPrimitive(type)) {
    LogOnce(kPrimitive, "GpuDevice: a draw of an unknown primitive kind; not drawn\n");
    return false;
  }
  const uint64_t count = VerticesFor(type, primitiveCount);
  if (count == 0) return true;
  // count is 64 bits wide, so the sum can't wrap. Starting at index 6, four listed triangles need
  // 6 + 12 = 18 indices.
  if (startIndex + count > indices_->IndexCapacity()) {
    LogOnce(kIndexRange, "GpuDevice: a draw would read past its index buffer; not drawn\n");
    return false;
  }
  // The highest index drawn bounds what OpenGL will fetch from the vertex buffer. A
  // dynamic buffer holds what was written from its start; past that its indices are 0.
  uint32_t highest = 0;
  const uint8_t* bytes = indices_->bytes_.data();
  // Whole indices in the buffer's own bytes, which can be fewer than its capacity.
  const uint64_t held = indices_->bytes_.size() / indices_->IndexSize();
  // Only indices actually held are scanned. If 12 are drawn from 0 and 8 are held, the last four
  // count as 0 and can't raise the maximum. A start past the held ones skips the scan and leaves
  // it at 0.
  const uint64_t end = std::min<uint64_t>(startIndex + count, held);
  if (startIndex < end && indices_->Format() == GpuIndexFormat::Index16) {
    const auto* first = reinterpret_cast<const uint16_t*>(bytes);
    highest = *std::max_element(first + startIndex, first + end);
  } else if (startIndex < end) {
    const auto* first = reinterpret_cast<const uint32_t*>(bytes);
    highest = *std::max_element(first + startIndex, first + end);
  }
  // The highest index is relative to the base vertex; PrepareDraw adds the two when it checks the
  // vertex buffer.
  if (!PrepareDraw(baseVertex_, highest)) return false;
  indices_->Cover(static_cast<uint32_t>((startIndex + count) * indices_->IndexSize()));
  indices_->SendPending();
  gl_->cache.BindElementBuffer(indices_->name_);
  const GLenum indexType = indices_->Format() == GpuIndexFormat::Index16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  // With an element buffer bound, the last argument is a byte offset and not a pointer: index 6 of
  // a 16-bit buffer is at byte 12.
  glDrawElements(PrimitiveToGl(type), static_cast<GLsizei>(count), indexType,
                 reinterpret_cast<const void*>(uintptr_t{startIndex} * indices_->IndexSize()));
  // Only draws that were issued are counted; refused and empty ones return earlier.
  ++counters_.drawCalls;
  counters_.primitives += primitiveCount;
  return true;
}

bool GpuDevice::DrawPrimitive(GpuPrimitive type, uint32_t startVertex, uint32_t primitiveCount) {
  if (stream_ == nullptr) {
    LogOnce(kNoBuffers, "GpuDevice: a draw without a vertex or index buffer; not drawn\n");
    return false;
  }
  if (!IsKnownPrimitive(type)) {
    LogOnce(kPrimitive, "GpuDevice: a draw of an unknown primitive kind; not drawn\n");
    return false;
  }
  const uint64_t count = VerticesFor(type, primitiveCount);
  if (count == 0) return true;
  // The last vertex is start + count - 1, so a strip of two triangles from vertex 10 ends at 13.
  // count is at least 1 here, so nothing goes below zero. The base is 0 because glDrawArrays takes
  // the start itself, and baseVertex_ plays no part.
  if (startVertex + count - 1 > UINT32_MAX || !PrepareDraw(0, static_cast<uint32_t>(startVertex + count - 1)))
    return false;
  glDrawArrays(PrimitiveToGl(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
  ++counters_.drawCalls;
  counters_.primitives += primitiveCount;
  return true;
}

}  // namespace platform
