#include "tools/datagen/road_textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/datagen/font.h"
#include "tools/datagen/noise.h"
#include "tools/datagen/rng.h"

namespace datagen {

namespace {

Colour Clamp(const Colour& c) {
  return {std::clamp(c.r, 0.0f, 255.0f), std::clamp(c.g, 0.0f, 255.0f), std::clamp(c.b, 0.0f, 255.0f)};
}

// A value in 0..1 from a pixel's coordinates, the same every time.
float PixelHash(uint64_t seed, int x, int y) {
  return static_cast<float>(Mix64(seed ^ (static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(y))) >> 40) /
         16777216.0f;
}

// A patched repair of the surface: a rectangle of fresher asphalt across part of the road.
struct Repair {
  float t0, t1, v0, v1;  // across the asphalt (0..1) and along the picture (0..1)
};

// Paint of a marking at a point: 1 on the line, 0 beside it, soft at the edges (`pixel`
// is one pixel's share of the asphalt's width).
float Stripe(float t, float from, float to, float pixel) {
  return std::clamp((t - from) / pixel + 0.5f, 0.0f, 1.0f) * std::clamp((to - t) / pixel + 0.5f, 0.0f, 1.0f);
}

}  // namespace

TexturePair RoadTexture(uint64_t seed, int width, int length, const RoadLook& look) {
  const Noise2 tone(seed), grain(seed + 1), cracks(seed + 2), warp(seed + 3), stains(seed + 4), paint(seed + 5);
  Rng rng(seed + 6);
  TexturePair out{Image(width, length), Image(width, length)};
  // Noise is sampled with square features: x runs over a quarter of the period the picture
  // repeats with along v (the picture is four road widths long).
  const int period = 16;
  const float across = static_cast<float>(width) / length;
  const float edge0 = (1.0f - look.asphaltFraction) * 0.5f, edge1 = 1.0f - edge0;
  const float pixel = 1.0f / (width * look.asphaltFraction);
  std::vector<Repair> repairs;
  const int repairCount = static_cast<int>(std::lround(look.wear * 4));
  for (int i = 0; i < repairCount; ++i) {
    // Over one wheel track, a few metres long.
    const float track = (rng.Chance(0.5) ? 0.25f : 0.75f) + (rng.Chance(0.5) ? -0.085f : 0.085f);
    const float half = static_cast<float>(rng.Range(0.05, 0.09));
    const float v0 = static_cast<float>(rng.Range(0.02, 0.9));
    repairs.push_back({track - half, track + half, v0, v0 + static_cast<float>(rng.Range(0.02, 0.07))});
  }
  for (int y = 0; y < length; ++y)
    for (int x = 0; x < width; ++x) {
      const float u = (x + 0.5f) / width, v = (y + 0.5f) / length;
      const float nx = u * period * across, ny = v * period;
      const float broad = tone.FbmTiled(nx * 0.5f, ny * 0.5f, period / 2, 3);
      const float fine = grain.FbmTiled(nx * 16, ny * 16, period * 16, 2);
      const float stone = PixelHash(seed, x, y);
      const float t = (u - edge0) / (edge1 - edge0);
      // The asphalt's ragged edge against the verge.
      const float ragged = 0.008f * warp.FbmTiled(nx * 8, ny * 8, period * 8, 2);
      const bool onVerge = t + ragged < 0 || t - ragged > 1;
      Colour c = Scale(look.asphalt, 1.0f + broad * 0.10f + fine * 0.10f);
      if (stone > 0.93f) c = Lerp(c, {185, 182, 176}, (stone - 0.93f) * 6.0f);
      if (stone < 0.05f) c = Scale(c, 0.8f);
      // Wheel tracks: polished and darkened by rubber, two in each lane.
      float tracks = 0;
      for (const float lane : {0.25f, 0.75f})
        for (const float wheel : {-0.085f, 0.085f}) tracks += std::exp(-std::pow((t - lane - wheel) * 28.0f, 2.0f));
      c = Scale(c, 1.0f - tracks * (0.05f + 0.06f * look.wear));
      // Oil dripped along the middle of each lane.
      for (const float lane : {0.25f, 0.75f}) {
        const float drip = std::exp(-std::pow((t - lane) * 22.0f, 2.0f));
        const float blot = std::max(0.0f, stains.FbmTiled(nx * 3, ny * 3, period * 3, 3) + 0.1f);
        c = Scale(c, 1.0f - drip * blot * 0.35f * (0.4f + look.wear));
      }
      // Repairs: fresher, darker and smoother asphalt with a sealed seam.
      for (const Repair& r : repairs) {
        if (t < r.t0 || t > r.t1 || v < r.v0 || v > r.v1) continue;
        const float seam = std::min({t - r.t0, r.t1 - t, (v - r.v0) * length / width, (r.v1 - v) * length / width});
        c = Scale(Lerp(c, Scale(look.asphalt, 1.0f + fine * 0.04f), 0.5f), seam < 0.006f ? 0.82f : 0.96f);
      }
      // Cracks in a few weathered patches, mostly lengthwise and near the edges.
      const float w = warp.FbmTiled(nx, ny, period, 2);
      const float crack = 1.0f - std::fabs(cracks.FbmTiled(nx * 3 + w * 2, ny * 1.2f, period * 3, 3));
      const float weathered = SmoothStep(0.15f, 0.45f, tone.FbmTiled(nx * 1.5f + 7, ny * 1.5f, period * 3 / 2, 2) + look.wear * 0.3f +
                                                         0.3f * SmoothStep(0.3f, 0.05f, std::min(t, 1 - t)));
      if (crack > 0.992f && weathered > 0) c = Scale(c, 1.0f - 0.3f * weathered);
      // Markings: solid edge lines and the centre line, worn where the traffic runs.
      const float wornPaint = std::clamp(0.95f - look.wear * 0.6f * std::max(0.0f, paint.FbmTiled(nx * 6, ny * 6, period * 6, 3) + 0.2f), 0.0f, 1.0f);
      const float edgeLine = std::max(Stripe(t, 0.03f, 0.055f, pixel), Stripe(t, 0.945f, 0.97f, pixel));
      float centre = 0;
      if (look.doubleCentreLine) {
        centre = std::max(Stripe(t, 0.484f, 0.496f, pixel), Stripe(t, 0.504f, 0.516f, pixel));
      } else {
        const float dash = std::fmod(v * 4.0f, 1.0f);
        centre = Stripe(t, 0.489f, 0.511f, pixel) * std::clamp((dash - 0.05f) * 60, 0.0f, 1.0f) * std::clamp((0.45f - dash) * 60, 0.0f, 1.0f);
      }
      c = Lerp(c, Scale(look.edgeLine, 0.92f + fine * 0.08f), edgeLine * wornPaint);
      c = Lerp(c, Scale(look.centreLine, 0.92f + fine * 0.08f), centre * wornPaint);
      float alpha = 255;
      if (onVerge) {
        // The verge: loose gravel, fading into the ground at its outer edge. The game tints
        // the road by the terrain's colour map once where the ground takes it twice, so the
        // gravel is pale to meet the ground beside it.
        const float g = 0.5f + 0.5f * fine;
        c = Scale(Lerp({190, 180, 160}, {232, 222, 200}, g), 0.92f + broad * 0.16f);
        if (stone > 0.9f) c = Lerp(c, {160, 150, 136}, 0.6f);
        const float out = u < edge0 ? u / edge0 : (1.0f - u) / edge0;
        alpha = 255 * 0.8f * SmoothStep(0.0f, 0.9f, out);
      }
      out.colour.Set(x, y, ToRgb(Clamp(c)));
      out.alpha.Set(x, y, ToRgb({alpha, alpha, alpha}));
    }
  return out;
}

Image KerbTexture(int width, int height, const Colour& first, const Colour& second) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float v = (y + 0.5f) / height, u = (x + 0.5f) / width;
      const bool firstBlock = v < 0.5f;
      const float inBlock = std::fmod(v * 2.0f, 1.0f);
      // Rounded top: lit towards the road, darker at the outer lip and the joints.
      const float bevel = 0.8f + 0.25f * std::sin(u * 3.14159265f) - (inBlock < 0.03f || inBlock > 0.97f ? 0.3f : 0.0f);
      image.Set(x, y, ToRgb(Clamp(Scale(firstBlock ? first : second, bevel))));
    }
  return image;
}

Image BannerTexture(int width, int height, const std::string& text, const Colour& ground, const Colour& ink,
                    const Colour& border) {
  Image image(width, height, ToRgb(ground));
  const int b = std::max(2, height / 12);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (x < b || y < b || x >= width - b || y >= height - b) {
        image.Set(x, y, ToRgb(border));
      } else {
        const float shade = 1.0f - 0.25f * std::fabs(y - height * 0.5f) / (height * 0.5f);
        image.Set(x, y, ToRgb(Scale(ground, shade)));
      }
    }
  int scale = std::max(1, (height - 4 * b) / 7);
  while (scale > 1 && TextWidth(text, scale) > width - 6 * b) --scale;
  DrawTextCentred(image, text, width / 2, (height - 7 * scale) / 2, scale, ink);
  return image;
}

Image StartBannerTexture(int width, int height) {
  Image image(width, height);
  const int flag = height * 5 / 16;  // chequered flags at both ends
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (x < flag || x >= width - flag) {
        const int cell = std::max(1, flag / 3);
        const bool white = (((x < flag ? x : x - (width - flag)) / cell) + y / cell) % 2 == 0;
        image.Set(x, y, white ? Rgb{238, 238, 238} : Rgb{22, 22, 26});
        continue;
      }
      const float shade = 1.0f - 0.22f * std::fabs(y - height * 0.5f) / (height * 0.5f);
      image.Set(x, y, ToRgb(Scale({196, 28, 26}, shade)));
    }
  const int border = std::max(2, height / 16);
  image.FillRect(flag, 0, width - 2 * flag, border, {250, 250, 250});
  image.FillRect(flag, height - border, width - 2 * flag, border, {250, 250, 250});
  const int inner = width - 2 * flag - 4 * border;
  int title = std::max(1, height / 2 / 7);
  while (title > 1 && TextWidth("QUELLOR RACING", title) > inner) --title;
  int sub = std::max(1, title * 3 / 4);
  while (sub > 1 && TextWidth("START  FINISH", sub) > inner) --sub;
  const int gap = std::max(1, height / 16);
  const int top = (height - 7 * title - 7 * sub - gap) / 2;
  DrawTextCentred(image, "QUELLOR RACING", width / 2, top, title, {255, 214, 60});
  DrawTextCentred(image, "START  FINISH", width / 2, top + 7 * title + gap, sub, {255, 255, 255});
  return image;
}

Image CheckpointBannerTexture(int width, int height, int number) {
  return BannerTexture(width, height, "CHECKPOINT " + std::to_string(number), {240, 150, 20}, {20, 20, 24}, {30, 30, 30});
}

Image BoardTexture(int width, int height, const std::string& headline, const std::string& line, const Colour& ground,
                   const Colour& ink) {
  Image image(width, height);
  const int frame = std::max(2, height / 20);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool edge = x < frame || y < frame || x >= width - frame || y >= height - frame;
      const float shade = 0.9f + 0.1f * (1.0f - static_cast<float>(y) / height);
      image.Set(x, y, edge ? Rgb{60, 60, 64} : ToRgb(Scale(ground, shade)));
    }
  const int inner = width - 6 * frame;
  int big = std::max(1, height / 2 / 7);
  while (big > 1 && TextWidth(headline, big) > inner) --big;
  int small = std::max(1, big / 2);
  while (small > 1 && TextWidth(line, small) > inner) --small;
  const int gap = std::max(1, height / 14);
  const int top = (height - 7 * big - (line.empty() ? 0 : 7 * small + gap)) / 2;
  DrawTextCentred(image, headline, width / 2, top, big, ink);
  if (!line.empty()) DrawTextCentred(image, line, width / 2, top + 7 * big + gap, small, ink, false);
  return image;
}

Image LightPoolTexture(int size, const Colour& light) {
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f) / (size * 0.5f);
      // Bright under the lamp, then the long soft tail of a street light; black at the rim.
      const float core = std::exp(-d * d * 5.0f);
      const float t = (0.75f * core + 0.25f * (1.0f - d)) * SmoothStep(1.0f, 0.8f, d);
      image.Set(x, y, ToRgb(Scale(light, std::max(0.0f, t))));
    }
  return image;
}

}  // namespace datagen
