/*
 * Builds a sky's geometry and its pixels separately and keeps them in step through one convention:
 * azimuth 0 points along +Z and turns towards +X, and SkyElevationAt turns texture height into
 * degrees. The dome mesh places its rings with that function, and SkyTexture works out the
 * direction each pixel will be seen in, so the painted sun lands at its real bearing. The cloud
 * layer stands apart, with planar coordinates on its mesh and noise that wraps at the texture's
 * edges.
 */
#include "tools/datagen/sky.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/noise.h"
#include "tools/datagen/rng.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLowest = -25.0f;  // degrees below the horizon where the dome ends

}  // namespace

// Linear over 115 degrees: v = 0 gives 90, v = 1 gives -25, and the horizon falls at v = 90 / 115,
// about 0.78. Mesh and texture both rely on it, so a change here moves them together.
float SkyElevationAt(float v) { return 90.0f - v * (90.0f - kLowest); }

Mesh SkyDomeMesh(float radius) {
  Mesh mesh("SkyDome");
  const int sides = 32, rings = 12;
  auto point = [&](int ring, int side) {
    const float elevation = SkyElevationAt(static_cast<float>(ring) / rings) * kPi / 180.0f;
    const float azimuth = 2 * kPi * side / sides;
    return Vector3{radius * std::cos(elevation) * std::sin(azimuth), radius * std::sin(elevation),
                   radius * std::cos(elevation) * std::cos(azimuth)};
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int side = 0; side < sides; ++side) {
      // In ring 0 the two upper corners meet at the zenith, so those quads collapse to triangles.
      const Vector3 p[4] = {point(ring + 1, side), point(ring, side), point(ring, side + 1), point(ring + 1, side + 1)};
      // The last side ends at u = 1 instead of returning to 0, which would squeeze the whole
      // texture backwards into one column.
      const float u0 = static_cast<float>(side) / sides, u1 = static_cast<float>(side + 1) / sides;
      const float v0 = static_cast<float>(ring) / rings, v1 = static_cast<float>(ring + 1) / rings;
      const float uv[4][2] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
      const Vector3 mid = {(p[0].x + p[2].x) * 0.5f, (p[0].y + p[2].y) * 0.5f, (p[0].z + p[2].z) * 0.5f};
      AddQuad(mesh, "sky", p, uv, Scaled(mid, -1.0f));  // seen from inside
    }
  return mesh;
}

Mesh CloudDomeMesh(float radius, float tile) {
  Mesh mesh("CloudDome");
  const int sides = 32, rings = 8;
  auto point = [&](int ring, int side) {
    const float t = static_cast<float>(ring) / rings;  // 0 at the zenith, 1 at the rim
    const float azimuth = 2 * kPi * side / sides;
    const float r = radius * t;
    // Height falls as a parabola from 0.135 of the radius overhead to 0.015 at the rim: 135 down
    // to 15 for a radius of 1000.
    return Vector3{r * std::sin(azimuth), radius * 0.12f * (1.0f - t * t) + radius * 0.015f, r * std::cos(azimuth)};
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int side = 0; side < sides; ++side) {
      const Vector3 p[4] = {point(ring + 1, side), point(ring, side), point(ring, side + 1), point(ring + 1, side + 1)};
      float uv[4][2];
      for (int k = 0; k < 4; ++k) {
        // These run well outside 0..1 on a wide dome, so the texture has to repeat.
        uv[k][0] = p[k].x / tile;
        uv[k][1] = p[k].z / tile;
      }
      AddQuad(mesh, "clouds", p, uv, {0, -1, 0});
    }
  return mesh;
}

Image SkyTexture(uint64_t seed, const SkyLook& look, int width, int height) {
  Rng rng(seed);
  const Noise2 haze(seed + 1);
  Image image(width, height);
  const float sunAz = look.sunAzimuth * kPi / 180.0f, sunEl = look.sunElevation * kPi / 180.0f;
  const Vector3 sun = {std::sin(sunAz) * std::cos(sunEl), std::sin(sunEl), std::cos(sunAz) * std::cos(sunEl)};
  for (int y = 0; y < height; ++y) {
    const float elevation = SkyElevationAt((y + 0.5f) / height);
    for (int x = 0; x < width; ++x) {
      const float azimuth = 2 * kPi * (x + 0.5f) / width;
      const float el = elevation * kPi / 180.0f;
      const Vector3 dir = {std::sin(azimuth) * std::cos(el), std::sin(el), std::cos(azimuth) * std::cos(el)};
      Colour c;
      if (elevation >= 0) {
        // The power below 1 leaves the horizon colour quickly: 10 degrees up, t is already about
        // 0.37.
        const float t = std::pow(elevation / 90.0f, 0.45f);
        c = Lerp(look.horizon, look.top, t);
      } else {
        c = Lerp(look.horizon, look.ground, SmoothStep(0.0f, 8.0f, -elevation));
      }
      // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
      const float cosAngle = std::clamp(Dot(dir, sun), -1.0f, 1.0f);
      const float angle = std::acos(cosAngle) * 180.0f / kPi;
      const float size = look.sunSize;
      // Wide warm glow, bright halo and the disc itself.
      const float glow = std::exp(-angle / (look.night ? 10.0f : 28.0f)) * (look.night ? 0.25f : 0.55f);
      const float halo = std::exp(-angle / (4.0f * size)) * 0.7f;
      c = Lerp(c, look.sun, std::clamp(glow + halo, 0.0f, 1.0f));
      // The disc's rim is soft between 1.7 and 2.2 times sunSize, in degrees from the centre.
      if (angle < 2.2f * size) c = Lerp(c, look.night ? Colour{235, 238, 250} : Colour{255, 253, 240}, SmoothStep(2.2f * size, 1.7f * size, angle));
      // A faint band of haze near the horizon.
      const float h = haze.FbmTiled(x * 8.0f / width, y * 2.0f / height, 8, 3);
      if (elevation > -5 && elevation < 20) c = Scale(c, 1.0f + h * 0.04f * (1.0f - elevation / 20.0f));
      image.Set(x, y, ToRgb(c));
    }
  }
  if (look.night) {
    // Stars thin out towards the horizon.
    for (int i = 0; i < width * height / 90; ++i) {
      const int x = rng.Int(width), y = rng.Int(height);
      const float elevation = SkyElevationAt((y + 0.5f) / height);
      // Skipped tries are not replaced, so fewer stars appear than the loop count.
      if (elevation < 8) continue;
      const float brightness = static_cast<float>(rng.Range(0.3, 1.0)) * SmoothStep(8.0f, 30.0f, elevation);
      const Colour star = {200 + 55 * brightness, 205 + 50 * brightness, 230 + 25 * brightness};
      image.Blend(x, y, star, brightness);
      if (brightness > 0.9f) {
        image.Blend(x + 1, y, star, 0.4f);
        image.Blend(x, y + 1, star, 0.4f);
      }
    }
  }
  return image;
}

void CloudTextures(uint64_t seed, const SkyLook& look, int size, Image& colour, Image& alpha) {
  const Noise2 shape(seed), detail(seed + 1);
  colour = Image(size, size);
  alpha = Image(size, size);
  // More cover lowers the threshold: 0.4 gives 0.31, and mid-range noise (n = d = 0.5) then has
  // density (0.625 - 0.31) * 2.2, about 0.69.
  const float threshold = 0.55f - look.cloudCover * 0.6f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The cell count across the image equals the period, here 4 and below 16; change both
      // together or seams show between tiles.
      const float n = shape.FbmTiled(x * 4.0f / size, y * 4.0f / size, 4, 5, 0.55f) * 0.5f + 0.5f;
      const float d = detail.FbmTiled(x * 16.0f / size, y * 16.0f / size, 16, 3) * 0.5f + 0.5f;
      const float density = std::clamp((n + d * 0.25f - threshold) * 2.2f, 0.0f, 1.0f);
      const Colour c = Lerp(look.cloudLit, look.cloudShade, std::clamp(density * 0.8f + (d - 0.5f) * 0.4f, 0.0f, 1.0f));
      colour.Set(x, y, ToRgb(c));
      const float a = 255.0f * std::pow(density, 0.8f) * (look.night ? 0.6f : 0.95f);
      alpha.Set(x, y, ToRgb({a, a, a}));
    }
}

}  // namespace datagen
