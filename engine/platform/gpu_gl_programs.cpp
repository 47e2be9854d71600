/*
 * Builds the GLSL text of the device's vertex programs, compiles and links it, and looks up the
 * uniforms. The world program is a common body with a variant's switches put in after its first
 * line and one line per texture stage added at its end; the screen program is completed in a
 * similar way. CompileVertexShader makes shaders, LinkVertexProgram consumes them, and a Load
 * function then reads locations from the linked program. Uniform names in the text and in the Load
 * functions must match, since a misspelt one just yields −1.
 */
#include "engine/platform/gpu_gl_programs.h"

#include <vector>

namespace platform {
namespace {

// Declarations and helpers of the world program; main() is appended per stage count.
constexpr std::string_view kWorldProgramBody = R"(#version 120
uniform mat4 uWorldView;
uniform mat4 uProjection;          // the game's projection mapped to OpenGL's clip space
uniform mat3 uNormalMatrix;
uniform mat4 uTextureMatrix[8];
uniform int uTexGen[8];            // 0 set, 1 camera normal, 2 camera position, 3 reflection
uniform int uTexCount[8];          // 0 no transform, else components the transform yields
uniform bool uTexProjected[8];
uniform int uTexDims[8];           // components of the coordinate set the stage reads
uniform bool uHasNormal;
uniform bool uHasDiffuse;
uniform bool uHasSpecular;
uniform bool uColorVertex;
uniform bool uNormalize;
uniform bool uSpecular;
uniform bool uLocalViewer;
uniform bool uRangeFog;
uniform ivec4 uMaterialSource;     // diffuse, specular, ambient, emissive
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec4 uAmbient;
uniform int uLightType[8];         // 0 off, 1 point, 2 spot, 3 directional
uniform vec3 uLightPosition[8];    // eye space
uniform vec3 uLightDirection[8];   // eye space, unit, the way the light travels
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightAttenuation[8]; // a0, a1, a2, range
uniform vec3 uLightSpot[8];        // cos(theta / 2), cos(phi / 2), falloff

// A material colour from where the material-source state says it comes from.
vec4 MaterialColour(int source, vec4 material) {
  if (uColorVertex) {
    if (source == 1 && uHasDiffuse) return gl_Color;
    if (source == 2 && uHasSpecular) return gl_SecondaryColor;
  }
  return material;
}

// The lit diffuse and specular colours of a vertex at eye-space position `eye`.
void Light(vec3 eye, vec3 normal, out vec4 colour, out vec4 specular) {
  vec4 diffuseMaterial = MaterialColour(uMaterialSource.x, uMaterialDiffuse);
  vec4 specularMaterial = MaterialColour(uMaterialSource.y, uMaterialSpecular);
  vec4 ambientMaterial = MaterialColour(uMaterialSource.z, uMaterialAmbient);
  vec4 emissiveMaterial = MaterialColour(uMaterialSource.w, uMaterialEmissive);
  vec3 ambientSum = uAmbient.rgb;
  vec3 diffuseSum = vec3(0.0);
  vec3 specularSum = vec3(0.0);
  vec3 toViewer = (uLocalViewer && dot(eye, eye) > 0.0) ? -normalize(eye) : vec3(0.0, 0.0, -1.0);
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    if (LIGHT_TYPE(i) == 0) continue;
    vec3 toLight;
    float strength = 1.0;
    if (LIGHT_TYPE(i) == 3) {
      toLight = -uLightDirection[i];
    } else {
      vec3 offset = uLightPosition[i] - eye;
      float distance = length(offset);
      if (distance > uLightAttenuation[i].w) continue;  // out of range: no light at all
      toLight = distance > 0.0 ? offset / distance : vec3(0.0, 0.0, -1.0);
      float falloff = uLightAttenuation[i].x + uLightAttenuation[i].y * distance +
                      uLightAttenuation[i].z * distance * distance;
      strength = falloff > 0.0 ? 1.0 / falloff : 1.0;
      if (LIGHT_TYPE(i) == 2) {
        float rho = dot(-toLight, uLightDirection[i]);
        vec3 cone = uLightSpot[i];
        if (rho <= cone.y) strength = 0.0;
        else if (rho < cone.x) strength *= pow((rho - cone.y) / (cone.x - cone.y), cone.z);
      }
    }
    ambientSum += strength * uLightAmbient[i].rgb;
    float facing = max(dot(normal, toLight), 0.0);
    diffuseSum += strength * facing * uLightDiffuse[i].rgb;
    if (SPECULAR && facing > 0.0) {
      float highlight = max(dot(normal, normalize(toViewer + toLight)), 0.0);
      float shine = uMaterialPower > 0.0 ? pow(highlight, uMaterialPower) : 1.0;
      specularSum += strength * shine * uLightSpecular[i].rgb;
    }
  }
  colour = clamp(vec4(emissiveMaterial.rgb + ambientMaterial.rgb * ambientSum +
                      diffuseMaterial.rgb * diffuseSum, diffuseMaterial.a), 0.0, 1.0);
  specular = clamp(vec4(specularMaterial.rgb * specularSum, 0.0), 0.0, 1.0);
}

// The coordinates stage `stage` samples with: the vertex's set or a generated vector,
// through the stage's texture transform. The set-up comes from the uniforms, or from
// constants in a fixed variant, which leave only the branch taken.
vec4 StageCoordinate(int stage, vec4 raw, vec3 eye, vec3 normal, int generation, int count, bool projected,
                     int dims) {
  vec4 source;
  if (generation == 1) {
    source = vec4(normal, 1.0);
  } else if (generation == 2) {
    source = vec4(eye, 1.0);
  } else if (generation == 3) {
    vec3 incident = (uLocalViewer && dot(eye, eye) > 0.0) ? normalize(eye) : vec3(0.0, 0.0, 1.0);
    vec3 unitNormal = dot(normal, normal) > 0.0 ? normalize(normal) : normal;
    source = vec4(reflect(incident, unitNormal), 1.0);
  } else {
    if (count == 0) return raw;
    // A short set is widened with 1 after its last component, so a 2D set's translation
    // sits in the matrix's third row.
    source = dims == 1 ? vec4(raw.x, 1.0, 0.0, 0.0)
           : dims == 2 ? vec4(raw.xy, 1.0, 0.0)
           : dims == 3 ? vec4(raw.xyz, 1.0) : raw;
  }
  if (count == 0) return source;
  vec4 t = uTextureMatrix[stage] * source;
  if (projected) {
    if (count == 2) return vec4(t.x, 0.0, 0.0, t.y);
    if (count == 3) return vec4(t.xy, 0.0, t.z);
    return t;
  }
  if (count == 1) return vec4(t.x, 0.0, 0.0, 1.0);
  if (count == 2) return vec4(t.xy, 0.0, 1.0);
  return vec4(t.xyz, 1.0);
}

void main() {
  vec4 eyePosition = uWorldView * vec4(gl_Vertex.xyz, 1.0);
  gl_Position = uProjection * eyePosition;
  vec3 eye = eyePosition.xyz;
  vec3 normal = uHasNormal ? uNormalMatrix * gl_Normal : vec3(0.0);
  if (uNormalize && dot(normal, normal) > 0.0) normal = normalize(normal);
#if LIT
  vec4 colour;
  vec4 specular;
  Light(eye, normal, colour, specular);
  gl_FrontColor = colour;
  gl_FrontSecondaryColor = specular;
#else
  gl_FrontColor = uHasDiffuse ? gl_Color : vec4(1.0);
  gl_FrontSecondaryColor = uHasSpecular ? gl_SecondaryColor : vec4(0.0);
#endif
  gl_FogFragCoord = uRangeFog ? length(eye) : abs(eye.z);
)";

// For vertices already in pixels, whose w holds the reciprocal of the clip-space w. Multiplying
// the position by w cancels OpenGL's later division but keeps texture coordinates in perspective;
// a w of 0 counts as 1. Depth 0..1 becomes −1..1, and y is not negated because rows run top first.
// The text stops inside main(), which ScreenProgramSource finishes.
constexpr std::string_view kScreenProgramBody = R"(#version 120
uniform vec4 uScreen;  // 2 / viewport width, 2 / viewport height, viewport left, viewport top
uniform bool uHasDiffuse;
uniform bool uHasSpecular;

void main() {
  // The game's pixel p has its centre at p; OpenGL's at p + 0.5.
  float w = gl_Vertex.w != 0.0 ? 1.0 / gl_Vertex.w : 1.0;
  vec2 window = gl_Vertex.xy + vec2(0.5);
  vec2 ndc = (window - uScreen.zw) * uScreen.xy - vec2(1.0);
  gl_Position = vec4(ndc, 2.0 * gl_Vertex.z - 1.0, 1.0) * w;
  gl_FrontColor = uHasDiffuse ? gl_Color : vec4(1.0);
  gl_FrontSecondaryColor = uHasSpecular ? gl_SecondaryColor : vec4(0.0);
  gl_FogFragCoord = 0.0;
)";

// Wraps a program of the game: ProgramMain is declared here and must be defined by another shader
// linked with this one. Fog starts at 0 for programs that write none. The last two lines make the
// same change of clip space that kClipCorrection makes for the world program, and must follow
// ProgramMain because they alter the position it wrote.
constexpr std::string_view kGameProgramMain = R"(#version 120
uniform bool t4kTableFog;
void ProgramMain();

void main() {
  gl_FogFragCoord = 0.0;
  ProgramMain();
  if (t4kTableFog) gl_FogFragCoord = abs(gl_Position.w);
  gl_Position.y = -gl_Position.y;                            // rows top first
  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;       // depth 0..w to -w..w
}
)";

// The info log of a shader or program object.
std::string InfoLog(GLuint object, bool isProgram) {
  // The length stays 0 if OpenGL has nothing to report, and the result is then an empty string.
  GLint length = 0;
  if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing zero, so the string first has room for it; the trimming
  // below takes it off again.
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// The compiler keeps its built-in functions from the first compile on (several MB on
// Mesa); programs are built seldom, so they are given back after every link and the next
// compile builds them again. The call exists from OpenGL 4.1 or with ES2 compatibility.
void ReleaseShaderCompiler() {
  // Worked out at the first call and kept, so an OpenGL context must be current by then. The
  // version is ten times the major number plus the minor, so 41 is 4.1.
  static const bool available = epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
  if (available) glReleaseShaderCompiler();
}

}  // namespace

// Returns a shader the caller owns, normally until LinkVertexProgram takes it over, or 0 on
// failure. The log is written on failure only, so a string passed in keeps its old text after a
// success.
GLuint CompileVertexShader(std::string_view source, std::string& log) {
  const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
  const GLchar* text = source.data();
  // The length is given because a string_view need not end in a zero.
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  log = InfoLog(shader, false);
  glDeleteShader(shader);
  return 0;
}

// Takes over the shaders: they are deleted whether or not the link succeeds, so the caller must
// not use their handles afterwards. The result is a program the caller owns, or 0 with the reason
// in the log.
GLuint LinkVertexProgram(std::initializer_list<GLuint> shaders, std::string& log) {
  const GLuint program = glCreateProgram();
  for (GLuint shader : shaders) glAttachShader(program, shader);
  glLinkProgram(program);
  for (GLuint shader : shaders) {
    // A shader marked for deletion lives on while it is attached, so it is detached first to free
    // its memory at once. The linked program no longer needs it.
    glDetachShader(program, shader);
    glDeleteShader(shader);
  }
  ReleaseShaderCompiler();
  GLint linked = GL_FALSE;
  // The link result is kept in the program object, so it can be read after the shaders and the
  // compiler's memory are gone.
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  log = InfoLog(program, true);
  glDeleteProgram(program);
  return 0;
}

namespace {

// The switches of a variant, placed after the version line: LIT, LIGHT_COUNT, and how
// the light loop learns each light's kind and whether highlights are on.
std::string VariantDefines(const WorldProgramVariant& variant) {
  // An unlit variant counts no lights, whatever lightCount says, since its main() never calls
  // Light.
  const int lights = variant.lit ? variant.lightCount : 0;
  std::string defines = "#define LIT " + std::to_string(variant.lit ? 1 : 0) + "\n#define LIGHT_COUNT " +
                        std::to_string(lights) + "\n";
  // Here the kinds and the highlight switch stay uniforms, so one program serves any mix of light
  // kinds for a given count.
  if (!variant.fixed) return defines + "#define LIGHT_TYPE(i) uLightType[i]\n#define SPECULAR uSpecular\n";
  // A constant kind per light: after the loop is unrolled each light keeps only its branch.
  std::string types = "#define LIGHT_TYPE(i) (";
  // Builds a chain of choices with a closing 0 for other indices. Two lights with packed kinds 7
  // give "(i == 0 ? 3 : i == 1 ? 1 : 0)": directional, then point.
  for (int i = 0; i < lights; ++i)
    types += "i == " + std::to_string(i) + " ? " + std::to_string((variant.lightTypes >> (2 * i)) & 3) + " : ";
  return defines + types + "0)\n#define SPECULAR " + (variant.specular ? "true" : "false") + "\n";
}

// The call that gives stage `index` its coordinates.
std::string StageCoordinateCall(const WorldProgramVariant& variant, int stage) {
  const std::string index = std::to_string(stage);
  // By default the set-up is read from the uniforms at run time; a fixed variant writes numbers in
  // its place.
  std::string setUp = "uTexGen[" + index + "], uTexCount[" + index + "], uTexProjected[" + index + "], uTexDims[" +
                      index + "]";
  if (variant.fixed) {
    // The key holds generation in bits 0–1, count in bits 2–4, projection in bit 5 and component
    // count from bit 6. Key 142 is 2 + (3 << 2) + (2 << 6), which becomes "2, 3, false, 2".
    const uint16_t key = variant.stageCoordinates[static_cast<size_t>(stage)];
    setUp = std::to_string(key & 3) + ", " + std::to_string((key >> 2) & 7) + ", " +
            ((key >> 5) & 1 ? "true" : "false") + ", " + std::to_string((key >> 6) & 7);
  }
  return "StageCoordinate(" + index + ", gl_MultiTexCoord" + index + ", eye, normal, " + setUp + ")";
}

}  // namespace

// The body ends inside main(), so the stage lines added here can use its eye and normal variables,
// and the closing brace comes last.
std::string WorldProgramSource(const WorldProgramVariant& variant) {
  // The version line comes first; the variant's switches follow it.
  std::string source(kWorldProgramBody);
  // GLSL accepts nothing but comments and blank space before #version, so the switches cannot
  // simply go in front.
  const size_t afterVersion = source.find('\n') + 1;
  source.insert(afterVersion, VariantDefines(variant));
  // The lines are written out per stage because gl_MultiTexCoord0, gl_MultiTexCoord1 and so on are
  // separate names that a GLSL loop could not index. Stages past stageCount get no line, so their
  // coordinates are never written.
  for (int stage = 0; stage < variant.stageCount; ++stage) {
    const std::string index = std::to_string(stage);
    // A plain stage is a bare copy, which spares it the call and any use of the texture matrices.
    if (variant.plainStages & (1u << stage))
      source += "  gl_TexCoord[" + index + "] = gl_MultiTexCoord" + index + ";\n";
    else
      source += "  gl_TexCoord[" + index + "] = " + StageCoordinateCall(variant, stage) + ";\n";
  }
  return source + "}\n";
}

// There is one screen program with no variants, so the coordinates of all stages are passed
// through, whether or not a draw uses them.
std::string ScreenProgramSource() {
  std::string source(kScreenProgramBody);
  for (int stage = 0; stage < kTextureStages; ++stage) {
    const std::string index = std::to_string(stage);
    source += "  gl_TexCoord[" + index + "] = gl_MultiTexCoord" + index + ";\n";
  }
  return source + "}\n";
}

// The view refers to constant text, so it stays valid for as long as the process runs.
std::string_view GameProgramMainSource() { return kGameProgramMain; }

// Needs a successfully linked program, and the locations hold for that program alone, so each
// variant loads its own set. Uniforms the linker dropped come back as −1: a fixed variant never
// reads uLightType, for one.
void WorldProgramUniforms::Load(GLuint program) {
  // Looks up one uniform by name.
  auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  worldView = at("uWorldView");
  projection = at("uProjection");
  normalMatrix = at("uNormalMatrix");
  // An array's bare name gives the location of its first element, from which one glUniform call
  // with a count fills the whole array.
  textureMatrix = at("uTextureMatrix");
  texGen = at("uTexGen");
  texCount = at("uTexCount");
  texProjected = at("uTexProjected");
  texDims = at("uTexDims");
  hasNormal = at("uHasNormal");
  hasDiffuse = at("uHasDiffuse");
  hasSpecular = at("uHasSpecular");
  colorVertex = at("uColorVertex");
  normalize = at("uNormalize");
  specular = at("uSpecular");
  localViewer = at("uLocalViewer");
  rangeFog = at("uRangeFog");
  materialSource = at("uMaterialSource");
  materialDiffuse = at("uMaterialDiffuse");
  materialAmbient = at("uMaterialAmbient");
  materialSpecular = at("uMaterialSpecular");
  materialEmissive = at("uMaterialEmissive");
  materialPower = at("uMaterialPower");
  ambient = at("uAmbient");
  lightType = at("uLightType");
  lightPosition = at("uLightPosition");
  lightDirection = at("uLightDirection");
  lightDiffuse = at("uLightDiffuse");
  lightSpecular = at("uLightSpecular");
  lightAmbient = at("uLightAmbient");
  lightAttenuation = at("uLightAttenuation");
  lightSpot = at("uLightSpot");
}

// The names overlap with the world program's, but the locations belong to this program and cannot
// be exchanged with it.
void ScreenProgramUniforms::Load(GLuint program) {
  screen = glGetUniformLocation(program, "uScreen");
  hasDiffuse = glGetUniformLocation(program, "uHasDiffuse");
  hasSpecular = glGetUniformLocation(program, "uHasSpecular");
}

}  // namespace platform
