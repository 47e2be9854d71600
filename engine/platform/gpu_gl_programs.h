#pragma once
// The GPU device's own vertex programs and the helpers that build programs. The device's
// vertex work (transform, lighting, texture coordinate generation and transforms, the
// screen-pixel mapping) runs in these GLSL 1.20 programs; the fragment side stays the
// fixed-function texture environment. Private to the GPU device's sources.

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <string_view>

#include "engine/platform/gpu_states.h"

namespace platform {

// Compiles one vertex shader object; 0 with the compiler's log on failure.
GLuint CompileVertexShader(std::string_view source, std::string& log);

// Links vertex shader objects into a program (no fragment shader); 0 with the log on
// failure. The shader objects are detached and deleted either way.
GLuint LinkVertexProgram(std::initializer_list<GLuint> shaders, std::string& log);

// Which build of the program for transformed vertices draws: a program that does only
// the work the states ask for runs much faster on software rasterisers, which run every
// branch of a program for every vertex.
struct WorldProgramVariant {
  bool lit = false;          // lighting on
  int lightCount = 0;        // lights switched on, 0 to kMaxLights; 0 when unlit
  int stageCount = 1;        // texture stages before the first disabled one, 0 to kTextureStages
  uint32_t plainStages = 0;  // bit per stage: its coordinates pass through unchanged
  // Fixed: the light kinds, the specular switch and each stage's coordinate source and
  // transform are built into the program instead of read from uniforms, so the program
  // runs only the branch each one takes. The same arithmetic either way.
  bool fixed = false;
  uint32_t lightTypes = 0;   // fixed: 2 bits per light switched on, its kind as the program numbers it
  bool specular = false;     // fixed and lit: the specular highlight on
  std::array<uint16_t, kTextureStages> stageCoordinates{};  // fixed: per stage, StageCoordinateKey

  bool operator==(const WorldProgramVariant&) const = default;
};

// A stage's coordinate set-up as a fixed variant keeps it: generation (0 set, 1 camera
// normal, 2 camera position, 3 reflection), components the transform yields (0 to 4),
// projected, and the components of the set the stage reads (1 to 4).
constexpr uint16_t StageCoordinateKey(int generation, int count, bool projected, int dims) {
  return static_cast<uint16_t>(generation | count << 2 | (projected ? 1 : 0) << 5 | dims << 6);
}

// How many world program variants a device keeps; a race uses a few dozen.
constexpr int kWorldProgramVariants = 160;

// Source of the program for transformed vertices (world, view, projection, lights).
std::string WorldProgramSource(const WorldProgramVariant& variant);

// Source of the program for pre-transformed screen vertices.
std::string ScreenProgramSource();

// Source of the main() that wraps a game vertex program's ProgramMain.
std::string_view GameProgramMainSource();

// Uniform locations of the world program.
struct WorldProgramUniforms {
  GLint worldView = -1;
  GLint projection = -1;
  GLint normalMatrix = -1;
  GLint textureMatrix = -1;
  GLint texGen = -1;
  GLint texCount = -1;
  GLint texProjected = -1;
  GLint texDims = -1;
  GLint hasNormal = -1;
  GLint hasDiffuse = -1;
  GLint hasSpecular = -1;
  GLint colorVertex = -1;
  GLint normalize = -1;
  GLint specular = -1;
  GLint localViewer = -1;
  GLint rangeFog = -1;
  GLint materialSource = -1;
  GLint materialDiffuse = -1;
  GLint materialAmbient = -1;
  GLint materialSpecular = -1;
  GLint materialEmissive = -1;
  GLint materialPower = -1;
  GLint ambient = -1;
  GLint lightType = -1;
  GLint lightPosition = -1;
  GLint lightDirection = -1;
  GLint lightDiffuse = -1;
  GLint lightSpecular = -1;
  GLint lightAmbient = -1;
  GLint lightAttenuation = -1;
  GLint lightSpot = -1;

  // Looks every location up in the linked program.
  void Load(GLuint program);
};

// Uniform locations of the screen program.
struct ScreenProgramUniforms {
  GLint screen = -1;
  GLint hasDiffuse = -1;
  GLint hasSpecular = -1;

  // Looks every location up in the linked program.
  void Load(GLuint program);
};

}  // namespace platform
