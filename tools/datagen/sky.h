#pragma once
// The sky of a track: a gradient dome with the sun (or moon and stars) painted in at
// the sun's direction, and a cloud layer drawn over it with alpha.

#include <cstdint>

#include "tools/datagen/image.h"
#include "tools/datagen/mesh.h"

namespace datagen {

struct SkyLook {
  Colour top, horizon, ground;  // zenith, horizon band, below the horizon (the fog)
  Colour sun;                   // disc and glow colour
  float sunAzimuth = 190, sunElevation = 35;  // degrees
  float sunSize = 1.0f;         // relative size of the disc
  bool night = false;
  float cloudCover = 0.4f;
  Colour cloudLit, cloudShade;
};

// The dome: a sphere cap from below the horizon to the zenith; u follows the
// azimuth, v runs from the zenith (0) to below the horizon (1).
Mesh SkyDomeMesh(float radius);
// A flatter cloud dome with planar texture coordinates that tile every `tile` units.
Mesh CloudDomeMesh(float radius, float tile);
// The dome texture (width × height), sun painted at its azimuth and elevation.
Image SkyTexture(uint64_t seed, const SkyLook& look, int width, int height);
// The tiling cloud texture and its alpha.
void CloudTextures(uint64_t seed, const SkyLook& look, int size, Image& colour, Image& alpha);

// The elevation (degrees) shown on row v of the dome texture.
float SkyElevationAt(float v);

}  // namespace datagen
