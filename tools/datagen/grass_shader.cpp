/*
 * Supplies the grass shader as one string and stores it in the data set. The shader places a blade
 * corner in the world, projects it, and derives both opacity and fog from the projected depth. It
 * defines c10 to c12 itself, while c0 to c9 must be set by whoever draws.
 */
#include "tools/datagen/grass_shader.h"

namespace datagen {

std::string GrassShaderText() {
  // Version 1.1 has no branches, so slt and sge yield opposite 0 or 1 masks that pick the real
  // position or c12, whose z of 2 exceeds its w of 1 and is clipped. With a draw distance of 1000,
  // opacity is full to depth 270, half at 382.5 and zero at 495; feet from depth 595 on are
  // dropped.
  return "vs.1.1\n"
         "; Grass blades: every vertex is one corner of a quad that faces the camera.\n"
         ";  v0 blade foot (world), v3 corner offset (x across, y up), v7 blade texture u, v\n"
         ";  c0-c3 view x projection (transposed), c5.y 1 / (fog end - fog start),\n"
         ";  c5.z 1 / (0.9 x draw distance), c6 across axis, c7 up axis,\n"
         ";  c8 1 / field size (x, z), c9 colour\n"
         "def c10, 1.0, -1.0, 4.0, 0.0\n"
         "def c11, 0.55, -100.0, 0.0, 0.0\n"
         "def c12, 0.0, 0.0, 2.0, 1.0\n"
         "; the corner in the world: foot + x * across + y * up\n"
         "mul r0, v3.x, c6\n"
         "mad r0, v3.y, c7, r0\n"
         "add r0, r0, v0\n"
         "; clip position; r1.w is the depth\n"
         "m4x4 r1, r0, c0\n"
         "; a blade whose foot lies beyond the fade's end by more than a blade reaches (every\n"
         "; corner is within 30 units of its foot, the end is 0.55 x 0.9 of the draw distance)\n"
         "; is faded out at all four corners: it goes beyond the far plane, where it is dropped\n"
         "; before it is set up and filled. Every other vertex keeps its position exactly.\n"
         "dp4 r5.x, v0, c3\n"
         "add r5.x, r5.x, c11.y\n"
         "mul r5.x, r5.x, c5.z\n"
         "slt r5.y, r5.x, c11.x\n"
         "sge r5.z, r5.x, c11.x\n"
         "mul r6, r1, r5.y\n"
         "mad oPos, c12, r5.z, r6\n"
         "; the blade's own texture\n"
         "mov oT0.xy, v7\n"
         "; the colour map under the foot: u = x / size, v = -z / size, as the terrain maps it\n"
         "mov r2, c8\n"
         "mul r2, r2, c10\n"
         "mul oT1.xy, v0.xz, r2.xy\n"
         "; full strength near, faded out from 0.27 to 0.5 of the draw distance, well before\n"
         "; the cells (drawn by their centres' distance) come and go\n"
         "mul r3.x, r1.w, c5.z\n"
         "sub r3.x, c11.x, r3.x\n"
         "mul r3.x, r3.x, c10.z\n"
         "max r3.x, r3.x, c10.w\n"
         "min r3.x, r3.x, c10.x\n"
         "mov oD0.xyz, c9\n"
         "mul oD0.w, c9.w, r3.x\n"
         "; the linear fog factor of the depth\n"
         "mul r4.x, r1.w, c5.y\n"
         "sub oFog.x, c10.x, r4.x\n";
}

// Call once per set, as a second file under the same path is an error.
void BuildGrassShader(DataSet& data) { data.AddText("Data/Grass.vs", GrassShaderText()); }

}  // namespace datagen
