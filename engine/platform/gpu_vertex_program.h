#pragma once
// A vertex program: the game's own vertex processing in place of the device's. It is made
// by GpuDevice::CreateVertexProgram from GLSL 1.20 vertex source and linked without a
// fragment shader, so the texture stages, fog, alpha test and blending still apply.
//
// The source's contract (what the shader assembler emits):
//  - it defines `void ProgramMain()` (not main: the device supplies main, which calls it);
//  - ProgramMain writes gl_Position in the game's clip space (x right, y up, depth 0..w);
//    the device then maps it to OpenGL's (depth −w..w, rows top first);
//  - it may declare `uniform vec4 c[96];`, the constants of SetVertexShaderConstants;
//  - it reads the vertex from gl_Vertex, gl_Normal, gl_Color (diffuse), gl_SecondaryColor
//    (specular) and gl_MultiTexCoordN (coordinate set N of its input format);
//  - it writes gl_FrontColor, gl_FrontSecondaryColor and gl_TexCoord[stage]; it may write
//    gl_FogFragCoord (fog distance) for per-vertex fog; with per-pixel fog on, the device
//    uses the depth |w| of gl_Position instead, as the classic pipeline did.

#include <cstdint>

#include "engine/platform/gpu_resource.h"

namespace platform {

class GpuVertexProgram : public GpuResource {
public:
  ~GpuVertexProgram() override;

  // The flexible vertex format of the stream the program reads.
  uint32_t InputFormat() const { return inputFormat_; }

private:
  friend class GpuDevice;
  GpuVertexProgram(GpuDevice& device, uint32_t program, uint32_t inputFormat);
  void OnDeviceLost() override { program_ = 0; }

  uint32_t program_;
  uint32_t inputFormat_;
  int constantsLocation_ = -1;
  int tableFogLocation_ = -1;
  mutable uint64_t uploadedConstantsVersion_ = 0;  // what the program's uniforms were last given
  mutable int uploadedTableFog_ = -1;
};

}  // namespace platform
