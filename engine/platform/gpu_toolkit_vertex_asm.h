#pragma once
// The toolkit's vertex-shader assembler: the 1.1 vertex-shader assembly dialect in, GLSL
// 1.20 source for GpuDevice::CreateVertexProgram out (the contract of gpu_vertex_program.h).
//
// The dialect: a version line "vs.1.1" (or "vs.1.0") before any instruction; comments from
// ";" or "//" to the end of the line; "def cN, x, y, z, w" constants; the registers v0-v15
// (inputs, placed by the input format's declaration: position v0, normal v3, point size v4,
// diffuse v5, specular v6, coordinate set N in v7 + N), r0-r11, c0-c95 (written cN or c[N],
// or c[a0.x + N] relative to the address register), a0.x, and the outputs oPos, oD0, oD1,
// oT0-oT7, oFog and oPts; the instructions mov add sub mul mad dp3 dp4 rcp rsq min max slt
// sge exp expp log logp lit dst frc m4x4 m4x3 m3x4 m3x3 m3x2 mova nop; source swizzles
// (.x, .xy, .xyzw: a short swizzle repeats its last letter), negation and write masks.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// What assembling gave: the GLSL source, or an error text naming the line and the fault.
struct VertexAssembly {
  bool ok = false;
  std::string glsl;
  std::string error;
};

// Assembles vertex-shader text for vertices of the flexible format `inputFormat`; an
// input register the format does not declare is an error.
VertexAssembly AssembleVertexShader(std::string_view text, uint32_t inputFormat);

}  // namespace platform
