// The GPU device's vertex programs: which one draws, and the uniforms each is given.
// Uniform groups carry versions, so a group goes to OpenGL only after it changed.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/gpu_device.h"
#include "engine/platform/gpu_device_gl.h"
#include "engine/platform/gpu_toolkit.h"

namespace platform {
namespace {

// Maps the game's clip space (y up, depth 0..w) to OpenGL's with rows top first
// (y down, depth −w..w): y' = −y, z' = 2z − w.
const Matrix4 kClipCorrection = [] {
  Matrix4 matrix = IdentityMatrix();
  matrix.m[1][1] = -1.0f;
  // Vectors are rows in these matrices, so m[3][2] is what w adds to z. Depth 0 becomes −w, and
  // depth w becomes 2w − w = w.
  matrix.m[2][2] = 2.0f;
  matrix.m[3][2] = -1.0f;
  return matrix;
}();

// The 3 × 3 that turns normals the way `worldView` turns positions (its inverse
// transpose), row by row, for a uniform given with transpose set.
std::array<float, 9> NormalMatrixRows(const Matrix4& worldView) {
  Matrix4 inverse;
  // A matrix without an inverse, such as one that scales an axis to 0, is used as it stands, so
  // normals still get some direction.
  const Matrix4& source = MatrixInverse(worldView, inverse) ? inverse : worldView;
  // n' = n × transpose(inverse): as a column operation that is inverse × n, so the
  // uniform holds the inverse's own rows.
  std::array<float, 9> rows{};
  // Only the upper 3 × 3 is taken, since moving an object does not turn its normals.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) rows[row * 3 + column] = source.m[row][column];
  return rows;
}

// The light kind as the world program numbers it: 1 point, 2 spot, 3 directional.
int ProgramLightType(uint32_t type) {
  // The results fit in two bits, which CurrentWorldVariant relies on when it packs them. An
  // unknown kind gives 0, which the program's light loop skips.
  if (type == GpuLightType::Point) return 1;
  if (type == GpuLightType::Spot) return 2;
  if (type == GpuLightType::Directional) return 3;
  return 0;
}

// A zero vector stays zero, where dividing by its length would yield values that are not numbers.
Vector3 UnitOrZero(const Vector3& v) {
  const float length = v.Length();
  return length > 0.0f ? Scaled(v, 1.0f / length) : Vector3{};
}

// Four floats of a colour value.
void PutColour(float* out, const GpuColorValue& colour) {
  out[0] = colour.r;
  out[1] = colour.g;
  out[2] = colour.b;
  out[3] = colour.a;
}

// The coordinate set-up of a stage as the world program's uniforms give it.
uint16_t StageKey(const std::array<uint32_t, kStageStateSlots>& states, const GpuVertexLayout& layout) {
  // Gathers the same four values that UploadWorldUniforms sends as uniforms, so a fixed variant
  // and a variant that reads uniforms treat a stage alike.
  const uint32_t index = states[static_cast<uint32_t>(StageState::TexCoordIndex)];
  const uint32_t flags = states[static_cast<uint32_t>(StageState::TextureTransformFlags)];
  const int set = static_cast<int>(index & GpuTexCoordGen::SetMask);
  // The component count is held to at most 4. A stage that names a coordinate set the vertices
  // lack is taken to read two components.
  return StageCoordinateKey(static_cast<int>((index >> 16) & 3), static_cast<int>(std::min<uint32_t>(flags & 0xFF, 4)),
                            (flags & GpuTextureTransform::Projected) != 0,
                            set < layout.texCoordSets ? layout.texCoordComponents[set] : 2);
}

}  // namespace

// Picks the program for a draw and brings its uniforms up to date. A program set by the game wins,
// even for pretransformed vertices; those otherwise take the screen program, and the rest a world
// variant.
void GpuDevice::ApplyProgram(const GpuVertexLayout& layout) {
  GlStateCache& cache = gl_->cache;
  if (program_ != nullptr) {
    // The program must be in use before its uniforms are sent, because glUniform calls write to
    // the current program. The other two branches keep the same order.
    cache.UseProgram(program_->program_);
    UploadGameUniforms(*program_);
  } else if (layout.pretransformed) {
    cache.UseProgram(gl_->screenProgram);
    UploadScreenUniforms(layout);
  } else {
    GpuWorldProgram* world = WorldProgramFor(CurrentWorldVariant(layout));
    // A variant that cannot be built draws with the one that has everything on.
    if (world == nullptr) world = WorldProgramFor({true, kMaxLights, kTextureStages});
    // With no world program to be had, this returns without changing the program in use or any
    // uniform.
    if (world == nullptr) return;
    cache.UseProgram(world->program);
    UploadWorldUniforms(*world, layout);
  }
}

// Reduces the current states to the key of a world program. Whatever a variant reads from uniforms
// instead is left at its default in the key, so draws that differ only in that share one program.
WorldProgramVariant GpuDevice::CurrentWorldVariant(const GpuVertexLayout& layout) const {
  WorldProgramVariant variant;
  variant.fixed = fixedWorldPrograms_;
  variant.lit = renderStates_[static_cast<uint32_t>(RenderState::Lighting)] != 0;
  if (variant.lit) {
    // The lights in the order the light uniforms list them.
    for (int slot = 0; slot < kLightSlots && variant.lightCount < kMaxLights; ++slot) {
      // Disabled slots take no number: with slots 0 and 3 enabled, these become lights 0 and 1.
      // UploadWorldUniforms must skip the same slots, or a light's kind would be paired with
      // another light's values.
      if (!lightEnabled_[slot]) continue;
      // Two bits per light, the first light lowest. A directional light (3) followed by a point
      // light (1) gives 3 | 1 << 2 = 7.
      if (variant.fixed)
        variant.lightTypes |= static_cast<uint32_t>(ProgramLightType(lights_[slot].type)) << (2 * variant.lightCount);
      ++variant.lightCount;
    }
    // Without the fixed form the program reads the specular switch from a uniform, so it does not
    // belong in the key.
    variant.specular = variant.fixed && renderStates_[static_cast<uint32_t>(RenderState::SpecularEnable)] != 0;
  }
  // Stages from the first disabled one on take no coordinates; a stage that neither
  // generates nor transforms its coordinates passes them through.
  variant.stageCount = 0;
  while (variant.stageCount < kTextureStages) {
    const auto& states = stageStates_[variant.stageCount];
    if (states[static_cast<uint32_t>(StageState::ColorOp)] == GpuTextureOp::Disable) break;
    // The upper half of the index state tells how coordinates are generated, 0 meaning they come
    // from the vertex; its low bits name the coordinate set.
    const uint32_t generation = (states[static_cast<uint32_t>(StageState::TexCoordIndex)] >> 16) & 3;
    const uint32_t transformed = states[static_cast<uint32_t>(StageState::TextureTransformFlags)] & 0xFF;
    // Stage 0 plain, stage 1 generating and stage 2 disabled end as stageCount 2 and plainStages
    // 1. Stage 1 gets a key only in a fixed variant; otherwise its set-up is read from uniforms.
    if (generation == 0 && transformed == 0) variant.plainStages |= 1u << variant.stageCount;
    else if (variant.fixed) variant.stageCoordinates[static_cast<size_t>(variant.stageCount)] = StageKey(states, layout);
    ++variant.stageCount;
  }
  return variant;
}

// Expects the program to be in use already. Uniform values belong to a program object, so each
// variant keeps its own record of the versions it was given, and one that was idle for a while
// catches up at its next draw.
void GpuDevice::UploadWorldUniforms(GpuWorldProgram& program, const GpuVertexLayout& layout) {
  GpuWorldProgram::Uploaded& uploaded = program.uploaded;
  // A variant may not use all of these uniforms. Their locations are then −1, and OpenGL ignores a
  // glUniform call on −1, so the groups are sent without asking which variant this is.
  const WorldProgramUniforms& at = program.at;
  GlStateCache& cache = gl_->cache;
  const auto state = [this](RenderState which) { return renderStates_[static_cast<uint32_t>(which)]; };

  if (uploaded.transforms != transformsVersion_) {
    // With row vectors the leftmost matrix applies first: object to world, then world to eye. The
    // projection stays separate because lighting, fog and generated coordinates need the eye-space
    // position.
    const Matrix4 worldView = world_ * view_;
    const Matrix4 projection = projection_ * kClipCorrection;
    const std::array<float, 9> normal = NormalMatrixRows(worldView);
    // No transpose is asked for: rows of a row-vector matrix, read by OpenGL as columns, are just
    // what the program's matrix × vector order needs. The normal matrix is listed by its own rows
    // and does need it.
    glUniformMatrix4fv(at.worldView, 1, GL_FALSE, &worldView.m[0][0]);
    glUniformMatrix4fv(at.projection, 1, GL_FALSE, &projection.m[0][0]);
    glUniformMatrix3fv(at.normalMatrix, 1, GL_TRUE, normal.data());
    cache.CountChange();
    uploaded.transforms = transformsVersion_;
  }

  // The component counts depend on the vertex format as well as on the stage states. The format is
  // recorded by the next group, not here, so that group still sees the change; swapping the two
  // would leave old component counts in place.
  if (uploaded.texCoords != texCoordVersion_ || uploaded.format != layout.format) {
    std::array<GLint, kTextureStages> generation{}, count{}, projected{}, dims{};
    std::array<float, kTextureStages * 16> matrices{};
    // Stages beyond the variant's count are sent too, so the recorded version holds for the whole
    // group.
    for (int stage = 0; stage < kTextureStages; ++stage) {
      const uint32_t index = stageStates_[stage][static_cast<uint32_t>(StageState::TexCoordIndex)];
      const uint32_t flags = stageStates_[stage][static_cast<uint32_t>(StageState::TextureTransformFlags)];
      const int set = static_cast<int>(index & GpuTexCoordGen::SetMask);
      generation[stage] = static_cast<GLint>((index >> 16) & 3);
      count[stage] = static_cast<GLint>(std::min<uint32_t>(flags & 0xFF, 4));
      projected[stage] = (flags & GpuTextureTransform::Projected) != 0;
      dims[stage] = set < layout.texCoordSets ? layout.texCoordComponents[set] : 2;
      std::memcpy(&matrices[stage * 16], &textureMatrices_[stage].m[0][0], 16 * sizeof(float));
    }
    glUniform1iv(at.texGen, kTextureStages, generation.data());
    glUniform1iv(at.texCount, kTextureStages, count.data());
    glUniform1iv(at.texProjected, kTextureStages, projected.data());
    glUniform1iv(at.texDims, kTextureStages, dims.data());
    glUniformMatrix4fv(at.textureMatrix, kTextureStages, GL_FALSE, matrices.data());
    cache.CountChange();
    uploaded.texCoords = texCoordVersion_;
  }

  // A negative offset means the vertices lack that element; the program then uses its own default
  // for it.
  if (uploaded.format != layout.format) {
    glUniform1i(at.hasNormal, layout.normalOffset >= 0);
    glUniform1i(at.hasDiffuse, layout.diffuseOffset >= 0);
    glUniform1i(at.hasSpecular, layout.specularOffset >= 0);
    cache.CountChange();
    uploaded.format = layout.format;
  }

  if (uploaded.lighting != lightingVersion_) {
    glUniform1i(at.colorVertex, state(RenderState::ColorVertex) != 0);
    glUniform1i(at.normalize, state(RenderState::NormalizeNormals) != 0);
    glUniform1i(at.specular, state(RenderState::SpecularEnable) != 0);
    glUniform1i(at.localViewer, state(RenderState::LocalViewer) != 0);
    // Range (radial) fog applies to per-vertex fog only; per-pixel fog goes by depth.
    glUniform1i(at.rangeFog,
                state(RenderState::RangeFogEnable) != 0 && state(RenderState::FogTableMode) == GpuFog::None);
    // The order is fixed by the program, which reads x for diffuse, y for specular, z for ambient
    // and w for emissive.
    glUniform4i(at.materialSource, static_cast<GLint>(state(RenderState::DiffuseMaterialSource)),
                static_cast<GLint>(state(RenderState::SpecularMaterialSource)),
                static_cast<GLint>(state(RenderState::AmbientMaterialSource)),
                static_cast<GLint>(state(RenderState::EmissiveMaterialSource)));
    glUniform4fv(at.ambient, 1, ColourToGl(state(RenderState::Ambient)).data());
    cache.CountChange();
    uploaded.lighting = lightingVersion_;
  }

  if (uploaded.material != materialVersion_) {
    // The colours lie end to end, four floats apiece, so each uniform reads from its own multiple
    // of 4.
    float colours[16];
    PutColour(colours, material_.diffuse);
    PutColour(colours + 4, material_.ambient);
    PutColour(colours + 8, material_.specular);
    PutColour(colours + 12, material_.emissive);
    glUniform4fv(at.materialDiffuse, 1, colours);
    glUniform4fv(at.materialAmbient, 1, colours + 4);
    glUniform4fv(at.materialSpecular, 1, colours + 8);
    glUniform4fv(at.materialEmissive, 1, colours + 12);
    glUniform1f(at.materialPower, material_.power);
    cache.CountChange();
    uploaded.material = materialVersion_;
  }

  if (uploaded.lights != lightsVersion_) {
    // Filled with zeros, so entries past the last enabled light have kind 0. A program whose loop
    // covers more lights than are enabled skips them by that.
    std::array<GLint, kMaxLights> type{};
    std::array<float, kMaxLights * 3> position{}, direction{}, spot{};
    std::array<float, kMaxLights * 4> diffuse{}, specular{}, ambient{}, attenuation{};
    int active = 0;
    // The same walk as in CurrentWorldVariant, so light i here is light i in the variant's packed
    // kinds.
    for (int slot = 0; slot < kLightSlots && active < kMaxLights; ++slot) {
      if (!lightEnabled_[slot]) continue;
      const GpuLight& light = lights_[slot];
      // Lights are placed in world space; the program works in eye space.
      const Vector3 eyePosition = TransformPoint(light.position, view_);
      // The program takes this direction as a unit vector in its dot products, and the view matrix
      // could have changed its length.
      const Vector3 eyeDirection = UnitOrZero(TransformDirection(light.direction, view_));
      type[active] = ProgramLightType(light.type);
      position[active * 3] = eyePosition.x;
      position[active * 3 + 1] = eyePosition.y;
      position[active * 3 + 2] = eyePosition.z;
      direction[active * 3] = eyeDirection.x;
      direction[active * 3 + 1] = eyeDirection.y;
      direction[active * 3 + 2] = eyeDirection.z;
      PutColour(&diffuse[active * 4], light.diffuse);
      PutColour(&specular[active * 4], light.specular);
      PutColour(&ambient[active * 4], light.ambient);
      attenuation[active * 4] = light.attenuation0;
      attenuation[active * 4 + 1] = light.attenuation1;
      attenuation[active * 4 + 2] = light.attenuation2;
      attenuation[active * 4 + 3] = light.range;
      // The angles span the whole cone, hence the halves. Sending cosines lets the program compare
      // them with a dot product and do without an inverse cosine: an angle of 90 degrees gives cos
      // 45° = 0.707.
      spot[active * 3] = std::cos(light.theta * 0.5f);
      spot[active * 3 + 1] = std::cos(light.phi * 0.5f);
      spot[active * 3 + 2] = light.falloff;
      ++active;
    }
    glUniform1iv(at.lightType, kMaxLights, type.data());
    glUniform3fv(at.lightPosition, kMaxLights, position.data());
    glUniform3fv(at.lightDirection, kMaxLights, direction.data());
    glUniform4fv(at.lightDiffuse, kMaxLights, diffuse.data());
    glUniform4fv(at.lightSpecular, kMaxLights, specular.data());
    glUniform4fv(at.lightAmbient, kMaxLights, ambient.data());
    glUniform4fv(at.lightAttenuation, kMaxLights, attenuation.data());
    glUniform3fv(at.lightSpot, kMaxLights, spot.data());
    cache.CountChange();
    // Eye-space values also depend on view_, so the group stays right only while lightsVersion_
    // moves with the view as well as with the lights.
    uploaded.lights = lightsVersion_;
  }
}

// The record sits beside the program in gl_, as there is a single screen program. Like the world
// uniforms, these go to whichever program is in use.
void GpuDevice::UploadScreenUniforms(const GpuVertexLayout& layout) {
  GpuDeviceGl::ScreenUploaded& uploaded = gl_->screenUploaded;
  const ScreenProgramUniforms& at = gl_->screen;
  if (uploaded.viewport != viewportVersion_) {
    // Scale and origin that take pixels to −1..1. In a viewport 640 wide starting at 0, the scale
    // is 0.003125: window position 320 gives 320 × 0.003125 − 1 = 0, the middle.
    glUniform4f(at.screen, 2.0f / static_cast<float>(viewport_.width), 2.0f / static_cast<float>(viewport_.height),
                static_cast<float>(viewport_.x), static_cast<float>(viewport_.y));
    gl_->cache.CountChange();
    uploaded.viewport = viewportVersion_;
  }
  if (uploaded.format != layout.format) {
    glUniform1i(at.hasDiffuse, layout.diffuseOffset >= 0);
    glUniform1i(at.hasSpecular, layout.specularOffset >= 0);
    gl_->cache.CountChange();
    uploaded.format = layout.format;
  }
}

// Sends the constants as one block even if a single one changed. A negative location means the
// linked program has no such uniform, and that part is passed over.
void GpuDevice::UploadGameUniforms(const GpuVertexProgram& program) {
  if (program.constantsLocation_ >= 0 && program.uploadedConstantsVersion_ != constantsVersion_) {
    glUniform4fv(program.constantsLocation_, kVertexShaderConstants, constants_.data());
    gl_->cache.CountChange();
    program.uploadedConstantsVersion_ = constantsVersion_;
  }
  // Table fog needs both fog itself and a table mode. It tells the wrapping main() to replace the
  // program's own fog value with one taken from w.
  const int tableFog = renderStates_[static_cast<uint32_t>(RenderState::FogEnable)] != 0 &&
                       renderStates_[static_cast<uint32_t>(RenderState::FogTableMode)] != GpuFog::None;
  if (program.tableFogLocation_ >= 0 && program.uploadedTableFog_ != tableFog) {
    glUniform1i(program.tableFogLocation_, tableFog);
    gl_->cache.CountChange();
    program.uploadedTableFog_ = tableFog;
  }
}

}  // namespace platform
