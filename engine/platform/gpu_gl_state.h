#pragma once
// The shadow of every OpenGL state the GPU device touches. Each setter compares with the
// shadow and calls OpenGL only for a real change, counting the calls it makes; nothing is
// ever read back from OpenGL. Private to the GPU device's sources.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

#include "engine/platform/gpu_counters.h"

namespace platform {

constexpr int kGlTextureUnits = 8;

// The texture-environment combiner set-up of one texture unit.
struct GlCombiner {
  GLenum rgbMode = GL_MODULATE;
  GLenum alphaMode = GL_MODULATE;
  std::array<GLenum, 3> rgbSource{GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
  std::array<GLenum, 3> rgbOperand{GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
  std::array<GLenum, 3> alphaSource{GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
  std::array<GLenum, 3> alphaOperand{GL_SRC_ALPHA, GL_SRC_ALPHA, GL_SRC_ALPHA};
  GLfloat rgbScale = 1.0f;
  GLfloat alphaScale = 1.0f;
  bool operator==(const GlCombiner&) const = default;
};

// One client-side vertex array: enabled or not, and where it reads.
struct GlArray {
  bool enabled = false;
  GLuint buffer = 0;
  GLint size = 0;
  GLenum type = GL_FLOAT;
  GLsizei stride = 0;
  uintptr_t offset = 0;
  bool operator==(const GlArray&) const = default;
};

// The capabilities switched with glEnable / glDisable.
enum class GlCap { DepthTest, Blend, AlphaTest, CullFace, Fog, ColorSum, PolygonOffsetFill, ScissorTest, Count };

// Four floats of a colour or a rectangle.
using GlVec4 = std::array<GLfloat, 4>;

class GlStateCache {
public:
  explicit GlStateCache(GpuCounters& counters) : counters_(counters) {}

  // Sends every shadowed value to OpenGL once, so the shadow and OpenGL agree.
  void SyncAll();

  // Each setter below stands for the OpenGL call of the same name and makes it only when
  // the value differs from the shadow. SetEnabled is glEnable / glDisable.
  void SetEnabled(GlCap cap, bool on);
  void DepthMask(bool on);
  void DepthFunc(GLenum function);
  void BlendFunc(GLenum source, GLenum destination);
  void AlphaFunc(GLenum function, GLfloat reference);
  void CullFace(GLenum face);
  void PolygonMode(GLenum mode);
  void ShadeModel(GLenum model);
  void PolygonOffset(GLfloat factor, GLfloat units);
  void FogMode(GLenum mode);
  void FogColor(const GlVec4& colour);
  void FogRange(GLfloat start, GLfloat end);
  void FogDensity(GLfloat density);
  void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
  void DepthRange(GLfloat nearValue, GLfloat farValue);
  void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
  void ClearColor(const GlVec4& colour);
  void ClearDepth(GLfloat depth);
  void ClearStencil(GLint stencil);
  void ColorMask(bool on);

  // Texture units.
  void ActiveTexture(int unit);
  void BindTexture(int unit, GLenum target, GLuint name);
  // Which target (GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or 0 for none) samples on the unit.
  void EnableTexturing(int unit, GLenum target);
  void Combiner(int unit, const GlCombiner& combiner);
  void EnvColor(int unit, const GlVec4& colour);
  void LodBias(int unit, GLfloat bias);

  // Objects.
  void UseProgram(GLuint program);
  void BindArrayBuffer(GLuint buffer);
  void BindElementBuffer(GLuint buffer);
  void BindDrawFramebuffer(GLuint framebuffer);
  void BindReadFramebuffer(GLuint framebuffer);

  // Vertex arrays.
  void VertexArray(const GlArray& array);
  void NormalArray(const GlArray& array);
  void ColorArray(const GlArray& array);
  void SecondaryColorArray(const GlArray& array);
  void TexCoordArray(int unit, const GlArray& array);

  // Drops every shadowed reference to an object OpenGL is about to delete.
  void ForgetTexture(GLuint name);
  void ForgetBuffer(GLuint name);
  void ForgetProgram(GLuint name);
  void ForgetFramebuffer(GLuint name);

  // Counts one OpenGL state call made outside the setters (uniforms, matrices).
  void CountChange() { ++counters_.stateChanges; }

private:
  // Per-unit texture state.
  struct Unit {
    GLuint bound2D = 0;
    GLuint boundCube = 0;
    GLenum enabledTarget = 0;
    GlCombiner combiner;
    GlVec4 envColor{0, 0, 0, 0};
    GLfloat lodBias = 0.0f;
    GlArray texCoords;
  };

  // Issues glEnable/glDisable for the cap.
  void ApplyEnabled(GlCap cap, bool on);
  void ApplyCombiner(int unit, const GlCombiner& wanted, bool force);
  void ClientActiveTexture(int unit);
  void ApplyArray(GLenum clientState, GlArray& shadow, const GlArray& wanted, void (*pointer)(const GlArray&));

  GpuCounters& counters_;
  std::array<bool, static_cast<int>(GlCap::Count)> enabled_{};
  bool depthMask_ = true;
  GLenum depthFunc_ = GL_LESS;
  GLenum blendSource_ = GL_ONE;
  GLenum blendDestination_ = GL_ZERO;
  GLenum alphaFunc_ = GL_ALWAYS;
  GLfloat alphaReference_ = 0.0f;
  GLenum cullFace_ = GL_BACK;
  GLenum polygonMode_ = GL_FILL;
  GLenum shadeModel_ = GL_SMOOTH;
  GLfloat offsetFactor_ = 0.0f;
  GLfloat offsetUnits_ = 0.0f;
  GLenum fogMode_ = GL_LINEAR;
  GlVec4 fogColor_{0, 0, 0, 0};
  GLfloat fogStart_ = 0.0f;
  GLfloat fogEnd_ = 1.0f;
  GLfloat fogDensity_ = 1.0f;
  std::array<GLint, 4> viewport_{0, 0, 1, 1};
  GLfloat depthNear_ = 0.0f;
  GLfloat depthFar_ = 1.0f;
  std::array<GLint, 4> scissor_{0, 0, 1, 1};
  GlVec4 clearColor_{0, 0, 0, 0};
  GLfloat clearDepth_ = 1.0f;
  GLint clearStencil_ = 0;
  bool colorMask_ = true;
  int activeUnit_ = 0;
  int clientActiveUnit_ = 0;
  std::array<Unit, kGlTextureUnits> units_{};
  GLuint program_ = 0;
  GLuint arrayBuffer_ = 0;
  GLuint elementBuffer_ = 0;
  GLuint drawFramebuffer_ = 0;
  GLuint readFramebuffer_ = 0;
  GlArray vertexArray_;
  GlArray normalArray_;
  GlArray colorArray_;
  GlArray secondaryColorArray_;
};

}  // namespace platform
