/*
 * Keeps a shadow copy of OpenGL's state and passes a setting on only when it differs from that
 * copy. A setter compares, stores the new value, makes the call and raises a counter; settings
 * that belong to a texture unit select the unit first, and the vertex arrays share ApplyArray.
 * SyncAll pushes the whole shadow to OpenGL and is needed before the setters can be relied on, and
 * again after other code has changed the state directly. The Forget methods keep the shadow true
 * when an object is deleted, since OpenGL may reuse its name.
 */
#include "engine/platform/gpu_gl_state.h"

#include <type_traits>

namespace platform {
namespace {

// Indexed by GlCap, so the order must match the enumerators. A GlCap added without a name here
// would leave a 0 entry, which OpenGL rejects.
constexpr std::array<GLenum, static_cast<int>(GlCap::Count)> kCapNames = {
    GL_DEPTH_TEST, GL_BLEND, GL_ALPHA_TEST, GL_CULL_FACE, GL_FOG, GL_COLOR_SUM,
    GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST};

// Buffer name no real buffer has: forces the next pointer call after a forget.
constexpr GLuint kStaleBuffer = 0xFFFFFFFFu;

// A byte offset into the bound buffer in the form the pointer calls take.
const void* OffsetPointer(uintptr_t offset) { return reinterpret_cast<const void*>(offset); }

// The pointer calls record whichever buffer is bound to GL_ARRAY_BUFFER at that moment and treat
// the pointer as an offset into it, so ApplyArray binds the buffer before calling any of these.
void SetVertexPointer(const GlArray& a) { glVertexPointer(a.size, a.type, a.stride, OffsetPointer(a.offset)); }
// Normals have three components by definition, so the call takes no size and the array's size is
// not used.
void SetNormalPointer(const GlArray& a) { glNormalPointer(a.type, a.stride, OffsetPointer(a.offset)); }
void SetColorPointer(const GlArray& a) { glColorPointer(a.size, a.type, a.stride, OffsetPointer(a.offset)); }
void SetSecondaryColorPointer(const GlArray& a) {
  glSecondaryColorPointer(a.size, a.type, a.stride, OffsetPointer(a.offset));
}
// Acts on the client-active texture unit, which TexCoordArray selects beforehand.
void SetTexCoordPointer(const GlArray& a) { glTexCoordPointer(a.size, a.type, a.stride, OffsetPointer(a.offset)); }

}  // namespace

// Sends values without comparing, because the shadow cannot be trusted to match OpenGL at this
// point. Vertex arrays are the exception to restoring: they are switched off and their shadows
// reset, so callers must describe their arrays again before drawing.
void GlStateCache::SyncAll() {
  for (int cap = 0; cap < static_cast<int>(GlCap::Count); ++cap)
    ApplyEnabled(static_cast<GlCap>(cap), enabled_[cap]);
  glDepthMask(depthMask_ ? GL_TRUE : GL_FALSE);
  glDepthFunc(depthFunc_);
  glBlendFunc(blendSource_, blendDestination_);
  glAlphaFunc(alphaFunc_, alphaReference_);
  glCullFace(cullFace_);
  glFrontFace(GL_CCW);  // never changes: the device's winding rule is fixed (see docs)
  glPolygonMode(GL_FRONT_AND_BACK, polygonMode_);
  glShadeModel(shadeModel_);
  glPolygonOffset(offsetFactor_, offsetUnits_);
  glFogi(GL_FOG_MODE, static_cast<GLint>(fogMode_));
  glFogfv(GL_FOG_COLOR, fogColor_.data());
  glFogf(GL_FOG_START, fogStart_);
  glFogf(GL_FOG_END, fogEnd_);
  glFogf(GL_FOG_DENSITY, fogDensity_);
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
  glDepthRange(depthNear_, depthFar_);
  glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
  glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
  glClearDepth(clearDepth_);
  glClearStencil(clearStencil_);
  glColorMask(colorMask_, colorMask_, colorMask_, colorMask_);
  // Selects units with raw calls, leaving activeUnit_ and clientActiveUnit_ untouched so that both
  // selectors can be put back after the loop.
  for (int unit = 0; unit < kGlTextureUnits; ++unit) {
    Unit& state = units_[unit];
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, state.bound2D);
    glBindTexture(GL_TEXTURE_CUBE_MAP, state.boundCube);
    // Both targets go off first, as OpenGL may have either one on; with both enabled the cube map
    // would win.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    if (state.enabledTarget != 0) glEnable(state.enabledTarget);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // Forced, so all 16 combiner values are sent although the wanted state is the shadow itself.
    // These also raise stateChanges, unlike the direct calls in this method.
    ApplyCombiner(unit, state.combiner, true);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, state.envColor.data());
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, state.lodBias);
    glClientActiveTexture(GL_TEXTURE0 + unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    state.texCoords = GlArray{};
  }
  // The loop left the last unit selected; without this, a later per-unit setter could skip its
  // selection and change the wrong unit.
  glActiveTexture(GL_TEXTURE0 + activeUnit_);
  glClientActiveTexture(GL_TEXTURE0 + clientActiveUnit_);
  glUseProgram(program_);
  glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
  vertexArray_ = normalArray_ = colorArray_ = secondaryColorArray_ = GlArray{};
}

// Leaves the shadow and the counter alone, which lets SyncAll use it to resend values that have
// not changed.
void GlStateCache::ApplyEnabled(GlCap cap, bool on) {
  const GLenum name = kCapNames[static_cast<int>(cap)];
  if (on) glEnable(name);
  else glDisable(name);
}

void GlStateCache::SetEnabled(GlCap cap, bool on) {
  bool& shadow = enabled_[static_cast<int>(cap)];
  if (shadow == on) return;
  shadow = on;
  ApplyEnabled(cap, on);
  ++counters_.stateChanges;
}

// The mask also governs depth clears: glClear leaves the depth buffer as it is while the mask is
// off.
void GlStateCache::DepthMask(bool on) {
  if (depthMask_ == on) return;
  depthMask_ = on;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
  ++counters_.stateChanges;
}

void GlStateCache::DepthFunc(GLenum function) {
  if (depthFunc_ == function) return;
  depthFunc_ = function;
  glDepthFunc(function);
  ++counters_.stateChanges;
}

// One OpenGL call sets both factors, so a change in either sends the pair and counts once.
void GlStateCache::BlendFunc(GLenum source, GLenum destination) {
  if (blendSource_ == source && blendDestination_ == destination) return;
  blendSource_ = source;
  blendDestination_ = destination;
  glBlendFunc(source, destination);
  ++counters_.stateChanges;
}

// Compares the reference exactly, so even a tiny difference causes a new call.
void GlStateCache::AlphaFunc(GLenum function, GLfloat reference) {
  if (alphaFunc_ == function && alphaReference_ == reference) return;
  alphaFunc_ = function;
  alphaReference_ = reference;
  glAlphaFunc(function, reference);
  ++counters_.stateChanges;
}

// Has an effect only while GL_CULL_FACE is enabled through SetEnabled. With the front face fixed
// as counter-clockwise, this choice alone decides which winding is dropped.
void GlStateCache::CullFace(GLenum face) {
  if (cullFace_ == face) return;
  cullFace_ = face;
  glCullFace(face);
  ++counters_.stateChanges;
}

void GlStateCache::PolygonMode(GLenum mode) {
  if (polygonMode_ == mode) return;
  polygonMode_ = mode;
  glPolygonMode(GL_FRONT_AND_BACK, mode);
  ++counters_.stateChanges;
}

void GlStateCache::ShadeModel(GLenum model) {
  if (shadeModel_ == model) return;
  shadeModel_ = model;
  glShadeModel(model);
  ++counters_.stateChanges;
}

// The values are stored even while the offset is disabled. GL_POLYGON_OFFSET_FILL covers filled
// polygons only, so line or point polygon modes are drawn without it.
void GlStateCache::PolygonOffset(GLfloat factor, GLfloat units) {
  if (offsetFactor_ == factor && offsetUnits_ == units) return;
  offsetFactor_ = factor;
  offsetUnits_ = units;
  glPolygonOffset(factor, units);
  ++counters_.stateChanges;
}

// The mode decides which other fog values matter: GL_LINEAR reads start and end, the exponential
// modes read the density.
void GlStateCache::FogMode(GLenum mode) {
  if (fogMode_ == mode) return;
  fogMode_ = mode;
  glFogi(GL_FOG_MODE, static_cast<GLint>(mode));
  ++counters_.stateChanges;
}

void GlStateCache::FogColor(const GlVec4& colour) {
  if (fogColor_ == colour) return;
  fogColor_ = colour;
  glFogfv(GL_FOG_COLOR, colour.data());
  ++counters_.stateChanges;
}

void GlStateCache::FogRange(GLfloat start, GLfloat end) {
  if (fogStart_ != start) {
    fogStart_ = start;
    glFogf(GL_FOG_START, start);
    ++counters_.stateChanges;
  }
  if (fogEnd_ != end) {
    fogEnd_ = end;
    glFogf(GL_FOG_END, end);
    ++counters_.stateChanges;
  }
}

void GlStateCache::FogDensity(GLfloat density) {
  if (fogDensity_ == density) return;
  fogDensity_ = density;
  glFogf(GL_FOG_DENSITY, density);
  ++counters_.stateChanges;
}

// Coordinates follow OpenGL's convention, with x and y as the lower-left corner of the rectangle.
void GlStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  const std::array<GLint, 4> wanted{x, y, width, height};
  if (viewport_ == wanted) return;
  viewport_ = wanted;
  glViewport(x, y, width, height);
  ++counters_.stateChanges;
}

void GlStateCache::DepthRange(GLfloat nearValue, GLfloat farValue) {
  if (depthNear_ == nearValue && depthFar_ == farValue) return;
  depthNear_ = nearValue;
  depthFar_ = farValue;
  glDepthRange(nearValue, farValue);
  ++counters_.stateChanges;
}

// The box is kept while the scissor test is off. When the test is on, it limits clears as well as
// drawing.
void GlStateCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  const std::array<GLint, 4> wanted{x, y, width, height};
  if (scissor_ == wanted) return;
  scissor_ = wanted;
  glScissor(x, y, width, height);
  ++counters_.stateChanges;
}

void GlStateCache::ClearColor(const GlVec4& colour) {
  if (clearColor_ == colour) return;
  clearColor_ = colour;
  glClearColor(colour[0], colour[1], colour[2], colour[3]);
  ++counters_.stateChanges;
}

void GlStateCache::ClearDepth(GLfloat depth) {
  if (clearDepth_ == depth) return;
  clearDepth_ = depth;
  glClearDepth(depth);
  ++counters_.stateChanges;
}

void GlStateCache::ClearStencil(GLint stencil) {
  if (clearStencil_ == stencil) return;
  clearStencil_ = stencil;
  glClearStencil(stencil);
  ++counters_.stateChanges;
}

// One flag drives all four channels, so single channels cannot be masked through this cache.
// Colour clears obey it too.
void GlStateCache::ColorMask(bool on) {
  if (colorMask_ == on) return;
  colorMask_ = on;
  glColorMask(on, on, on, on);
  ++counters_.stateChanges;
}

// Selects the unit for texture binds, enables and environment calls. Texture coordinate arrays use
// a separate selector, set by ClientActiveTexture.
void GlStateCache::ActiveTexture(int unit) {
  if (activeUnit_ == unit) return;
  activeUnit_ = unit;
  glActiveTexture(GL_TEXTURE0 + unit);
  ++counters_.stateChanges;
}

// A unit holds a 2D and a cube binding side by side; any target other than GL_TEXTURE_CUBE_MAP is
// tracked as 2D. If the name is already bound, the method returns without selecting the unit, so
// code that goes on to edit the bound texture must call ActiveTexture itself.
void GlStateCache::BindTexture(int unit, GLenum target, GLuint name) {
  GLuint& bound = target == GL_TEXTURE_CUBE_MAP ? units_[unit].boundCube : units_[unit].bound2D;
  if (bound == name) return;
  ActiveTexture(unit);
  bound = name;
  glBindTexture(target, name);
  ++counters_.textureBinds;
}

// Target 0 means no texturing on the unit. Binding and enabling are independent, so a texture may
// stay bound while its target is off.
void GlStateCache::EnableTexturing(int unit, GLenum target) {
  Unit& state = units_[unit];
  if (state.enabledTarget == target) return;
  ActiveTexture(unit);
  // The old target goes off before the new one comes on, which keeps at most one enabled. Going
  // from 2D to cube makes two calls but counts as one change.
  if (state.enabledTarget != 0) glDisable(state.enabledTarget);
  if (target != 0) glEnable(target);
  state.enabledTarget = target;
  ++counters_.stateChanges;
}

// The caller must have made the unit active, since glTexEnv acts on the active unit. Values are
// compared one by one: if two combiners differ only in one source, one call is made out of a
// possible 16.
void GlStateCache::ApplyCombiner(int unit, const GlCombiner& wanted, bool force) {
  GlCombiner& shadow = units_[unit].combiner;
  // Sets one environment value when it differs from the shadow (or always when forced).
  auto set = [&](GLenum name, auto& current, auto value) {
    if (!force && current == value) return;
    current = value;
    // Picks the call by the value's type at compile time, so a float keeps its fraction instead of
    // being cut to an integer.
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, GLfloat>) glTexEnvf(GL_TEXTURE_ENV, name, value);
    else glTexEnvi(GL_TEXTURE_ENV, name, static_cast<GLint>(value));
    ++counters_.stateChanges;
  };
  set(GL_COMBINE_RGB, shadow.rgbMode, wanted.rgbMode);
  set(GL_COMBINE_ALPHA, shadow.alphaMode, wanted.alphaMode);
  constexpr GLenum kRgbSource[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
  constexpr GLenum kRgbOperand[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
  constexpr GLenum kAlphaSource[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
  constexpr GLenum kAlphaOperand[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
  // Sets source and operand for the three combiner arguments, colour and alpha apart, which makes
  // 12 of the 16 values.
  for (int i = 0; i < 3; ++i) {
    set(kRgbSource[i], shadow.rgbSource[i], wanted.rgbSource[i]);
    set(kRgbOperand[i], shadow.rgbOperand[i], wanted.rgbOperand[i]);
    set(kAlphaSource[i], shadow.alphaSource[i], wanted.alphaSource[i]);
    set(kAlphaOperand[i], shadow.alphaOperand[i], wanted.alphaOperand[i]);
  }
  set(GL_RGB_SCALE, shadow.rgbScale, wanted.rgbScale);
  set(GL_ALPHA_SCALE, shadow.alphaScale, wanted.alphaScale);
}

// Compares the whole combiner first, so an unchanged one does not even cause a unit switch.
void GlStateCache::Combiner(int unit, const GlCombiner& combiner) {
  if (units_[unit].combiner == combiner) return;
  ActiveTexture(unit);
  ApplyCombiner(unit, combiner, false);
}

void GlStateCache::EnvColor(int unit, const GlVec4& colour) {
  if (units_[unit].envColor == colour) return;
  ActiveTexture(unit);
  units_[unit].envColor = colour;
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour.data());
  ++counters_.stateChanges;
}

// The bias belongs to the unit, not to the texture, so it stays in force when another texture is
// bound there.
void GlStateCache::LodBias(int unit, GLfloat bias) {
  if (units_[unit].lodBias == bias) return;
  ActiveTexture(unit);
  units_[unit].lodBias = bias;
  glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, bias);
  ++counters_.stateChanges;
}

// Program 0 returns vertex work to the fixed-function pipeline.
void GlStateCache::UseProgram(GLuint program) {
  if (program_ == program) return;
  program_ = program;
  glUseProgram(program);
  ++counters_.stateChanges;
}

// Arrays already described keep the buffer they were given, so changing this binding does not
// redirect them; it matters for later pointer calls and buffer uploads.
void GlStateCache::BindArrayBuffer(GLuint buffer) {
  if (arrayBuffer_ == buffer) return;
  arrayBuffer_ = buffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  ++counters_.stateChanges;
}

// Unlike the array buffer, this binding is read at the moment of an indexed draw.
void GlStateCache::BindElementBuffer(GLuint buffer) {
  if (elementBuffer_ == buffer) return;
  elementBuffer_ = buffer;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  ++counters_.stateChanges;
}

// Tracked apart from the read framebuffer, so a copy can read from one and write to another. Name
// 0 is the default framebuffer.
void GlStateCache::BindDrawFramebuffer(GLuint framebuffer) {
  if (drawFramebuffer_ == framebuffer) return;
  drawFramebuffer_ = framebuffer;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  ++counters_.stateChanges;
}

void GlStateCache::BindReadFramebuffer(GLuint framebuffer) {
  if (readFramebuffer_ == framebuffer) return;
  readFramebuffer_ = framebuffer;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  ++counters_.stateChanges;
}

void GlStateCache::ClientActiveTexture(int unit) {
  if (clientActiveUnit_ == unit) return;
  clientActiveUnit_ = unit;
  glClientActiveTexture(GL_TEXTURE0 + unit);
  ++counters_.stateChanges;
}

// Brings one array in line in two steps: the on/off switch, then the pointer. A newly enabled
// array with a new layout in a buffer not yet bound counts three changes: enable, bind and
// pointer.
void GlStateCache::ApplyArray(GLenum clientState, GlArray& shadow, const GlArray& wanted,
                              void (*pointer)(const GlArray&)) {
  if (shadow.enabled != wanted.enabled) {
    if (wanted.enabled) glEnableClientState(clientState);
    else glDisableClientState(clientState);
    shadow.enabled = wanted.enabled;
    ++counters_.stateChanges;
  }
  // A disabled array keeps its old description in the shadow, so turning it on again with the same
  // layout needs no pointer call.
  if (!wanted.enabled) return;
  GlArray pointerPart = wanted;
  pointerPart.enabled = shadow.enabled;
  // The enabled flags agree by now, so this comparison comes down to the buffer and layout fields.
  if (shadow == pointerPart) return;
  // Has to come before the pointer call, which captures the buffer bound at that time.
  BindArrayBuffer(wanted.buffer);
  pointer(wanted);
  shadow = wanted;
  ++counters_.stateChanges;
}

void GlStateCache::VertexArray(const GlArray& array) {
  ApplyArray(GL_VERTEX_ARRAY, vertexArray_, array, SetVertexPointer);
}

void GlStateCache::NormalArray(const GlArray& array) {
  ApplyArray(GL_NORMAL_ARRAY, normalArray_, array, SetNormalPointer);
}

void GlStateCache::ColorArray(const GlArray& array) {
  ApplyArray(GL_COLOR_ARRAY, colorArray_, array, SetColorPointer);
}

void GlStateCache::SecondaryColorArray(const GlArray& array) {
  ApplyArray(GL_SECONDARY_COLOR_ARRAY, secondaryColorArray_, array, SetSecondaryColorPointer);
}

// Makes the same tests as ApplyArray ahead of time, so an unchanged array does not switch the
// client unit.
void GlStateCache::TexCoordArray(int unit, const GlArray& array) {
  GlArray& shadow = units_[unit].texCoords;
  GlArray pointerPart = array;
  pointerPart.enabled = shadow.enabled;
  // Two disabled arrays count as equal whatever their layouts say.
  if (shadow.enabled == array.enabled && (!array.enabled || shadow == pointerPart)) return;
  ClientActiveTexture(unit);
  ApplyArray(GL_TEXTURE_COORD_ARRAY, shadow, array, SetTexCoordPointer);
}

// OpenGL resets the current context's bindings of a deleted texture to 0, and the shadow follows.
// Otherwise a new texture given the same name would look already bound and its bind would be
// skipped.
void GlStateCache::ForgetTexture(GLuint name) {
  for (Unit& unit : units_) {
    if (unit.bound2D == name) unit.bound2D = 0;
    if (unit.boundCube == name) unit.boundCube = 0;
  }
}

void GlStateCache::ForgetBuffer(GLuint name) {
  if (arrayBuffer_ == name) arrayBuffer_ = 0;
  if (elementBuffer_ == name) elementBuffer_ = 0;
  // The arrays get a name that matches no real buffer, not 0, so the next description differs and
  // the pointer is sent again even if a new buffer reuses the old name and layout. Their enabled
  // flags stay as they are.
  for (GlArray* array : {&vertexArray_, &normalArray_, &colorArray_, &secondaryColorArray_})
    if (array->buffer == name) array->buffer = kStaleBuffer;
  for (Unit& unit : units_)
    if (unit.texCoords.buffer == name) unit.texCoords.buffer = kStaleBuffer;
}

void GlStateCache::ForgetProgram(GLuint name) {
  if (program_ != name) return;
  program_ = 0;
  glUseProgram(0);  // a program in use would otherwise live on after its deletion
}

// Deleting a bound framebuffer returns that binding to 0, so no OpenGL call is needed here, just
// the matching shadow values.
void GlStateCache::ForgetFramebuffer(GLuint name) {
  if (drawFramebuffer_ == name) drawFramebuffer_ = 0;
  if (readFramebuffer_ == name) readFramebuffer_ = 0;
}

}  // namespace platform
