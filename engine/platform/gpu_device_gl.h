#pragma once
// The OpenGL objects and shadows the GPU device owns. Private to the device's sources.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

#include "engine/platform/gpu_gl_programs.h"
#include "engine/platform/gpu_gl_state.h"

namespace platform {

// An 0xAARRGGBB colour as OpenGL's red, green, blue, alpha floats.
inline GlVec4 ColourToGl(uint32_t argb) {
  return {static_cast<float>(argb >> 16 & 0xFF) / 255.0f, static_cast<float>(argb >> 8 & 0xFF) / 255.0f,
          static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24 & 0xFF) / 255.0f};
}

// One variant of the world program and the uniform groups it was last given.
struct GpuWorldProgram {
  WorldProgramVariant variant;
  bool made = false;    // this entry holds a variant (built, or failed to build)
  GLuint program = 0;
  WorldProgramUniforms at;
  struct Uploaded {
    uint64_t transforms = 0;
    uint64_t texCoords = 0;
    uint64_t lighting = 0;
    uint64_t material = 0;
    uint64_t lights = 0;
    uint32_t format = 0xFFFFFFFFu;
  } uploaded;
};

struct GpuDeviceGl {
  explicit GpuDeviceGl(GpuCounters& counters) : cache(counters) {}

  GlStateCache cache;

  // The back buffer: two colour renderbuffers drawn and presented in turn, one depth.
  GLuint backBufferColour[2] = {0, 0};
  GLuint backBufferFramebuffer[2] = {0, 0};
  GLuint backBufferDepth = 0;

  // The device's vertex programs and what each was last given. The world program's
  // variants are built the first time a draw needs them.
  std::array<GpuWorldProgram, kWorldProgramVariants> worldPrograms;
  GLuint screenProgram = 0;
  ScreenProgramUniforms screen;
  struct ScreenUploaded {
    uint64_t viewport = 0;
    uint32_t format = 0xFFFFFFFFu;
  } screenUploaded;

  // A 1 × 1 white texture for stages whose operation runs without reading a texture.
  GLuint whiteTexture = 0;
};

}  // namespace platform
