/*
 * Generates pictures pixel by pixel from a seed and a few colours. Most of the functions follow
 * one pattern: build noise fields from neighbouring seeds, sample them at each pixel, blend or
 * scale the given colours, then clamp and store. Features repeat a whole number of times across
 * the picture wherever opposite edges have to meet. Some functions also draw from a sequential
 * Rng, so the order and number of its draws decide the result for a seed. The functions share no
 * state and hand back new images by value.
 */
#include "tools/datagen/textures.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/noise.h"
#include "tools/datagen/rng.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;

// Noise that tiles over a picture of `size` pixels with `cells` features across.
float TileFbm(const Noise2& noise, int x, int y, int size, int cells, int octaves, float gain = 0.5f) {
  // Maps the picture's width to exactly `cells` noise units and passes the same number as the wrap
  // period, so the pixel after the last one would equal the first. With size 512 and cells 4, x =
  // 128 samples at 1.0 and x = 512 would sample at 4.0, which wraps to 0. The cast to float keeps
  // the division from truncating.
  return noise.FbmTiled(x * static_cast<float>(cells) / size, y * static_cast<float>(cells) / size, cells, octaves,
                        gain);
}

// Scaling by noise can push a channel past the byte range, for example 240 * 1.25 = 300, so
// colours are limited to 0..255 before they go to ToRgb.
Colour Clamp(const Colour& c) {
  return {std::clamp(c.r, 0.0f, 255.0f), std::clamp(c.g, 0.0f, 255.0f), std::clamp(c.b, 0.0f, 255.0f)};
}

}  // namespace

// Three noise fields at rising frequency give patches (4 cells), mottling (32) and speckles (128).
// `roughness` weights the last two only, so at 0 just the broad patches remain.
Image GroundTexture(uint64_t seed, int size, const Colour& base, const Colour& dark, const Colour& light,
                    float roughness) {
  const Noise2 broad(seed), fine(seed + 1), speck(seed + 2);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float a = TileFbm(broad, x, y, size, 4, 4);
      const float b = TileFbm(fine, x, y, size, 32, 3);
      const float s = TileFbm(speck, x, y, size, 128, 1);
      // The sign of the broad noise picks the direction of the blend and its size the amount. At a
      // = 0.3 the colour moves 0.48 of the way to `light`; from 0.625 on, the min holds it at the
      // full tone.
      Colour c = a < 0 ? Lerp(base, dark, std::min(1.0f, -a * 1.6f)) : Lerp(base, light, std::min(1.0f, a * 1.6f));
      c = Scale(c, 1.0f + b * 0.25f * roughness);
      // Only the peaks of the finest noise become speckles, and the blend starts at zero on the
      // threshold so they have no hard rim. With roughness 1, s = 0.75 gives a blend of 0.4.
      if (s > 0.55f) c = Lerp(c, light, (s - 0.55f) * 2.0f * roughness);
      if (s < -0.6f) c = Lerp(c, dark, (-s - 0.6f) * 2.0f * roughness);
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

// A cosine across x makes the rows. Because `rows` is an integer, a whole number of periods fits
// the width and the left and right edges meet. With size 512 and 16 rows, x = 0 is on a crop row
// and x = 16 is in the soil between two.
Image FieldRowsTexture(uint64_t seed, int size, const Colour& soil, const Colour& crop, int rows) {
  const Noise2 noise(seed), fine(seed + 7);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The noise is added to x in pixels, before the conversion to rows, so the waviness of a row
      // stays about two pixels whatever the row count.
      const float phase = (x + TileFbm(noise, x, y, size, 4, 2) * 2.0f) * rows / size;
      const float row = 0.5f + 0.5f * std::cos(phase * 2 * kPi);
      const float n = TileFbm(fine, x, y, size, 64, 2);
      Colour c = Lerp(soil, crop, SmoothStep(0.35f, 0.75f, row + n * 0.3f));
      image.Set(x, y, ToRgb(Clamp(Scale(c, 1.0f + n * 0.2f))));
    }
  return image;
}

Image RockTexture(uint64_t seed, int size, const Colour& base, const Colour& strata) {
  const Noise2 noise(seed), cracks(seed + 3), warp(seed + 5);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float w = TileFbm(warp, x, y, size, 4, 3);
      // Six whole periods fit the height, which lets the strata wrap from bottom to top. The warp
      // noise shifts y by up to 12 pixels per unit, bending bands that would otherwise be
      // straight.
      const float band = 0.5f + 0.5f * std::sin((y + w * 12.0f) * 2 * kPi * 6 / size);
      const float n = TileFbm(noise, x, y, size, 16, 4);
      // The value peaks at 1 where the noise passes through zero, and those crossings form thin
      // connected lines. The SmoothStep below starts darkening at |noise| = 0.035 and reaches its
      // full 25% at 0.01.
      const float crack = 1.0f - std::fabs(TileFbm(cracks, x, y, size, 8, 3));
      Colour c = Lerp(base, strata, band * 0.5f + n * 0.3f);
      c = Scale(c, 0.85f + n * 0.3f);
      // Fine cracks, soft at their edges, so the rock does not turn into a maze from afar.
      c = Scale(c, 1.0f - 0.25f * SmoothStep(0.965f, 0.99f, crack));
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

Image WaterTexture(uint64_t seed, int size, const Colour& deep, const Colour& light) {
  const Noise2 noise(seed), fine(seed + 1);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float a = TileFbm(noise, x, y, size, 8, 3);
      const float b = TileFbm(fine, x, y, size, 32, 2);
      // Negative noise is cut to zero and the cube suppresses small values, so highlights stay
      // sparse: b = 0.2 adds 0.024 to the blend, while b = 0.5 adds 0.375.
      const float ripple = std::pow(std::max(0.0f, b), 3.0f) * 3.0f;
      image.Set(x, y, ToRgb(Clamp(Lerp(deep, light, 0.3f + a * 0.3f + ripple))));
    }
  return image;
}

// Each brick gets one random brightness, drawn up front in course order, and the pixel loop looks
// it up by index. The number of courses is even, so the half-brick stagger also matches where the
// bottom edge meets the top.
Image BrickTexture(uint64_t seed, int size, const Colour& brick, const Colour& mortar) {
  Rng rng(seed);
  const Noise2 noise(seed + 1);
  const int courses = 16, perCourse = 8;
  std::vector<float> shade(courses * perCourse);
  for (float& s : shade) s = static_cast<float>(rng.Range(0.8, 1.15));
  Image image(size, size);
  const float courseH = static_cast<float>(size) / courses, brickW = static_cast<float>(size) / perCourse;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int course = static_cast<int>(y / courseH);
      const float offset = (course % 2) * brickW * 0.5f;
      // Wrapping after the shift joins the brick that is cut by the picture's side. With size 512
      // a brick is 64 wide; in course 1, x = 490 gives bx = 10 and x = 0 gives bx = 32. Both fall
      // in column 0, index 8, and so share one shade.
      const float bx = std::fmod(x + offset, static_cast<float>(size));
      const int index = course * perCourse + static_cast<int>(bx / brickW) % perCourse;
      const float fx = std::fmod(bx, brickW), fy = std::fmod(static_cast<float>(y), courseH);
      const float n = TileFbm(noise, x, y, size, 32, 2);
      // Joints are two pixels wide at any picture size, on the left and top side of each brick.
      const bool joint = fx < 2.0f || fy < 2.0f;
      const Colour c = joint ? Scale(mortar, 1.0f + n * 0.2f) : Scale(brick, shade[index] * (1.0f + n * 0.15f));
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

Image PlasterTexture(uint64_t seed, int size, const Colour& paint) {
  const Noise2 noise(seed), stains(seed + 1);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float n = TileFbm(noise, x, y, size, 32, 3);
      const float s = TileFbm(stains, x, y, size, 4, 3);
      // Stains only darken, and only where the broad noise exceeds 0.2: s = 0.6 takes 12% off the
      // brightness. The finer noise varies the paint by 6% per unit either way.
      Colour c = Scale(paint, 1.0f + n * 0.06f - std::max(0.0f, s - 0.2f) * 0.3f);
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

// One brightness per board is drawn before the pixels, so neighbouring boards differ while each
// stays even along its length. `boards` must be at least 1, since it divides the width.
Image PlanksTexture(uint64_t seed, int size, const Colour& wood, int boards) {
  Rng rng(seed);
  const Noise2 grain(seed + 1);
  std::vector<float> shade(boards);
  for (float& s : shade) s = static_cast<float>(rng.Range(0.8, 1.1));
  Image image(size, size);
  const float boardW = static_cast<float>(size) / boards;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The min keeps the index inside `shade` should x / boardW round up to `boards` at the right
      // edge.
      const int board = std::min(boards - 1, static_cast<int>(x / boardW));
      const float fx = std::fmod(static_cast<float>(x), boardW);
      // Sixteen noise cells across but two down stretch the grain eight times along the board.
      // Both counts are multiples of the wrap period 2, which keeps the noise seamless.
      const float g = grain.FbmTiled(x * 16.0f / size, y * 2.0f / size, 2, 3);
      const float lines = 0.5f + 0.5f * std::sin((x * 0.9f + g * 6.0f) * 1.7f);
      Colour c = Scale(wood, shade[board] * (0.9f + lines * 0.15f + g * 0.1f));
      if (fx < 1.5f) c = Scale(c, 0.45f);
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

Image CorrugatedTexture(uint64_t seed, int size, const Colour& metal, float rust) {
  const Noise2 noise(seed), rustNoise(seed + 1);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Twenty-four whole waves cross the width, so the sheet wraps sideways. Brightness swings
      // between 0.5 and 1.0.
      const float wave = 0.75f + 0.25f * std::sin(x * 2 * kPi * 24 / size);
      const float n = TileFbm(noise, x, y, size, 16, 2);
      const float r = TileFbm(rustNoise, x, y, size, 6, 4);
      Colour c = Scale(metal, wave * (1.0f + n * 0.08f));
      // Rust runs down from the top edge.
      const float streak = r + (1.0f - y / static_cast<float>(size)) * 0.2f;
      // `rust` lowers the threshold from 0.55 at 0 to 0.15 at 1, and the blend grows from zero at
      // that threshold. With rust 0.5 and noise 0.25 in the top row, streak is 0.45 against a
      // threshold of 0.35, giving a blend of 0.3.
      if (streak > 0.55f - rust * 0.4f) c = Lerp(c, {130, 70, 35}, std::min(1.0f, (streak - 0.55f + rust * 0.4f) * 3.0f));
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

// Works like BrickTexture: shades are drawn first, odd rows shift by half a tile and wrap at the
// side, and the even row count keeps the stagger consistent from bottom to top.
Image RoofTilesTexture(uint64_t seed, int size, const Colour& tile) {
  Rng rng(seed);
  const Noise2 noise(seed + 1);
  const int rows = 12, perRow = 12;
  std::vector<float> shade(rows * perRow);
  for (float& s : shade) s = static_cast<float>(rng.Range(0.82, 1.12));
  Image image(size, size);
  const float rowH = static_cast<float>(size) / rows, tileW = static_cast<float>(size) / perRow;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int row = static_cast<int>(y / rowH);
      const float bx = std::fmod(x + (row % 2) * tileW * 0.5f, static_cast<float>(size));
      const float fy = std::fmod(static_cast<float>(y), rowH) / rowH;
      const float fx = std::fmod(bx, tileW) / tileW;
      const float n = TileFbm(noise, x, y, size, 32, 2);
      // fx and fy run from 0 to 1 within a tile. Brightness climbs from 0.7 to 1.1 down the tile,
      // then the last 8% drops to 0.55 of that as the shadow under the lip; the first 6% of the
      // width is the gap to the next tile.
      float light = 0.7f + 0.4f * fy;  // each course is lit at its lower lip
      if (fx < 0.06f) light *= 0.6f;
      if (fy > 0.92f) light *= 0.55f;
      const int index = row * perRow + static_cast<int>(bx / tileW) % perRow;
      image.Set(x, y, ToRgb(Clamp(Scale(tile, light * shade[index] * (1.0f + n * 0.1f)))));
    }
  return image;
}

Image ConcreteTexture(uint64_t seed, int size, const Colour& base) {
  const Noise2 noise(seed), fine(seed + 1);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float n = TileFbm(noise, x, y, size, 8, 3);
      const float f = TileFbm(fine, x, y, size, 64, 2);
      Colour c = Scale(base, 1.0f + n * 0.1f + f * 0.08f);
      // Splits the picture into two by two slabs with joints two pixels wide. At size 512 the dark
      // columns are 0, 1, 256 and 257. `size` must be at least 2, or the modulus is zero.
      if (x % (size / 2) < 2 || y % (size / 2) < 2) c = Scale(c, 0.7f);
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

// Paints windows over a copy of `wall`, leaving the caller's picture unchanged. Positions are
// computed from `size`, so it has to match the width and height of `wall`.
Image WindowWallTexture(uint64_t seed, int size, const Image& wall, int columns, int rows, bool lit) {
  Rng rng(seed);
  Image image = wall;
  const float cellW = static_cast<float>(size) / columns, cellH = static_cast<float>(size) / rows;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      // The glass covers the middle half of a cell's width. With size 512 and four columns a cell
      // is 128 wide, and the first pane runs from x = 32 to 96.
      const int x0 = static_cast<int>(column * cellW + cellW * 0.25f), x1 = static_cast<int>((column + 1) * cellW - cellW * 0.25f);
      const int y0 = static_cast<int>(row * cellH + cellH * 0.22f), y1 = static_cast<int>((row + 1) * cellH - cellH * 0.2f);
      // The random draw happens only when `lit` is set; for an unlit wall the seed has no effect
      // on the picture.
      const bool glow = lit && rng.Chance(0.6);
      const Colour glass = glow ? Colour{255, 214, 140} : Colour{70, 88, 110};
      // The frame is filled as a full rectangle two pixels larger than the pane, and the glass
      // loop then paints over its middle. Swapping the two would hide the glass.
      for (int y = y0 - 2; y <= y1 + 2; ++y)
        for (int x = x0 - 2; x <= x1 + 2; ++x) image.Set(x, y, ToRgb({235, 232, 222}));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          // Runs from 0 at the top of the pane to 1 at the bottom; the max avoids dividing by zero
          // when a pane is one pixel high. Dark glass fades from a pale sky tone to its own
          // colour.
          const float t = static_cast<float>(y - y0) / std::max(1, y1 - y0);
          Colour c = glow ? Scale(glass, 0.9f + 0.1f * t) : Lerp({120, 150, 180}, glass, t);
          if (x == (x0 + x1) / 2 || y == (y0 + y1) / 2) c = {225, 222, 212};
          image.Set(x, y, ToRgb(c));
        }
      for (int x = x0 - 3; x <= x1 + 3; ++x) image.Set(x, y1 + 3, ToRgb({200, 198, 190}));
    }
  return image;
}

Image BarkTexture(uint64_t seed, int size, const Colour& bark) {
  const Noise2 noise(seed);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float n = noise.FbmTiled(x * 16.0f / size, y * 2.0f / size, 2, 4);
      // Ridges follow the zero crossings of a noise stretched eight times along v, which gives
      // long upright lines.
      const float ridge = 1.0f - std::fabs(noise.FbmTiled(x * 8.0f / size, y * 1.0f / size, 1, 3));
      image.Set(x, y, ToRgb(Clamp(Scale(bark, 0.7f + ridge * 0.4f + n * 0.15f))));
    }
  return image;
}

// Paints every leaf disc into the colour picture and the mask with the same centre and radius, so
// the two stay aligned. The trunk comes after the discs and covers the leaves in front of it.
TexturePair LeafCrownTexture(uint64_t seed, int size, const Colour& leaf) {
  Rng rng(seed);
  const Noise2 noise(seed + 1);
  // The background starts as a darkened leaf colour, so filtering at the edge of the mask mixes in
  // green tones instead of an unrelated colour.
  TexturePair out{Image(size, size, ToRgb(Scale(leaf, 0.5f))), Image(size, size)};
  // Clusters of leaves: discs scattered inside an egg-shaped crown.
  for (int i = 0; i < 900; ++i) {
    const float a = static_cast<float>(rng.Range(0, 2 * kPi));
    // The square root spreads the discs evenly over the area; a plain uniform radius would crowd
    // them at the centre.
    const float r = static_cast<float>(std::sqrt(rng.Unit()));
    const float cx = size * (0.5f + 0.42f * r * std::cos(a));
    const float cy = size * (0.46f + 0.38f * r * std::sin(a));
    const float radius = static_cast<float>(rng.Range(size * 0.015, size * 0.04));
    // Discs near the top are brighter, as if lit from above: at cy = 0.08 * size the base shade is
    // about 1.10, at 0.84 * size about 0.65, each with a random 0.15 either way.
    const float shade = 0.55f + 0.6f * (1.0f - cy / size) + static_cast<float>(rng.Range(-0.15, 0.15));
    out.colour.FillCircle(cx, cy, radius, Scale(leaf, shade));
    out.alpha.FillCircle(cx, cy, radius, {255, 255, 255});
  }
  // The trunk shows at the bottom.
  for (int y = static_cast<int>(size * 0.78f); y < size; ++y)
    for (int x = size / 2 - size / 40; x <= size / 2 + size / 40; ++x) {
      out.colour.Set(x, y, ToRgb({85, 60, 40}));
      out.alpha.Set(x, y, {255, 255, 255});
    }
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float n = TileFbm(noise, x, y, size, 32, 2);
      Rgb c = out.colour.Get(x, y);
      out.colour.Set(x, y, ToRgb(Clamp(Scale(ToColour(c), 1.0f + n * 0.2f))));
    }
  return out;
}

// Eight whole tiers fit the height, so the picture wraps along v. Noise moves each tier by up to
// 10 pixels per unit to break the straight bands.
Image NeedlesTexture(uint64_t seed, int size, const Colour& needles) {
  const Noise2 noise(seed), fine(seed + 1);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float n = TileFbm(noise, x, y, size, 8, 3);
      const float f = TileFbm(fine, x, y, size, 64, 1);
      // Drooping tiers: darker bands at each branch layer.
      const float tier = 0.5f + 0.5f * std::sin((y + n * 10.0f) * 2 * kPi * 8 / size);
      image.Set(x, y, ToRgb(Clamp(Scale(needles, 0.65f + tier * 0.35f + f * 0.2f))));
    }
  return image;
}

TexturePair GrassBladesTexture(uint64_t seed, int size, const Colour& blade, const Colour& tip) {
  Rng rng(seed);
  TexturePair out{Image(size, size, ToRgb(Scale(blade, 0.7f))), Image(size, size)};
  // Four kinds side by side, each a quarter of the width.
  for (int kind = 0; kind < 4; ++kind) {
    const float x0 = kind * size / 4.0f, w = size / 4.0f;
    // The strips grow denser from left to right, with 10, 14, 18 and 22 blades.
    const int blades = 10 + kind * 4;
    for (int i = 0; i < blades; ++i) {
      const float bx = x0 + static_cast<float>(rng.Range(w * 0.15, w * 0.85));
      const float height = static_cast<float>(rng.Range(size * 0.5, size * 0.98));
      const float lean = static_cast<float>(rng.Range(-w * 0.25, w * 0.25));
      const int steps = 24;
      // Each blade is a chain of 24 short lines from the bottom edge upwards. The sideways offset
      // grows with t squared, so a blade leaves the ground upright and bends near the tip, while
      // its thickness falls from 3.1 to about 0.7.
      for (int s = 0; s < steps; ++s) {
        const float t0 = static_cast<float>(s) / steps, t1 = static_cast<float>(s + 1) / steps;
        const float thick = 2.5f * (1.0f - t0) + 0.6f;
        const Colour c = Lerp(Scale(blade, 0.7f), tip, t0);
        const float ya = size - t0 * height, yb = size - t1 * height;
        const float xa = bx + lean * t0 * t0, xb = bx + lean * t1 * t1;
        out.colour.DrawLine(xa, ya, xb, yb, thick, c);
        out.alpha.DrawLine(xa, ya, xb, yb, thick, {255, 255, 255});
      }
    }
  }
  return out;
}

Image PaintedMetalTexture(uint64_t seed, int size, const Colour& paint) {
  const Noise2 noise(seed), scratches(seed + 1);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float n = TileFbm(noise, x, y, size, 8, 3);
      // Cells are sixteen times taller than wide, so the peaks above 0.7 appear as thin upright
      // scratches.
      const float s = scratches.FbmTiled(x * 64.0f / size, y * 4.0f / size, 4, 1);
      Colour c = Scale(paint, 1.0f + n * 0.06f);
      if (s > 0.7f) c = Lerp(c, {200, 200, 200}, 0.4f);
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

Image StrawTexture(uint64_t seed, int size, const Colour& straw) {
  const Noise2 fibres(seed), tone(seed + 1);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Long thin fibres: noise stretched along u.
      const float f = fibres.FbmTiled(x * 2.0f / size, y * 48.0f / size, 2, 3);
      const float t = TileFbm(tone, x, y, size, 4, 3);
      Colour c = Scale(straw, 0.85f + 0.25f * f + 0.1f * t);
      if (f > 0.45f) c = Lerp(c, {236, 214, 150}, 0.4f);
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

Image HayEndTexture(uint64_t seed, int size, const Colour& straw) {
  const Noise2 noise(seed);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
      // r is 1 at the middle of each side and about 1.41 in the corners. The angle jumps by a full
      // circle on the left axis, but that shifts the sine below by exactly one period, so the
      // spiral shows no seam.
      const float r = std::hypot(dx, dy) * 2, a = std::atan2(dy, dx);
      // A rolled spiral: bright and dark turns, packed tighter towards the rim.
      const float turn = 0.5f + 0.5f * std::sin((r * 9.0f - a / (2 * kPi)) * 2 * kPi);
      const float n = noise.Value(x * 16.0f / size, y * 16.0f / size);
      Colour c = Scale(straw, 0.7f + 0.3f * turn + 0.1f * n);
      // Everything outside the rim, corners included, gets one flat dark tone.
      if (r > 0.97f) c = Scale(straw, 0.55f);
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  return image;
}

Image CactusTexture(uint64_t seed, int size, const Colour& skin) {
  Rng rng(seed);
  const Noise2 noise(seed + 1);
  Image image(size, size);
  const int ribs = 8;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float rib = 0.5f + 0.5f * std::cos(x * 2 * kPi * ribs / size);
      const float n = TileFbm(noise, x, y, size, 8, 3);
      Colour c = Scale(skin, 0.6f + 0.45f * rib + 0.08f * n);
      image.Set(x, y, ToRgb(Clamp(c)));
    }
  // Spines along the crest of every rib.
  for (int rib = 0; rib < ribs; ++rib)
    for (int k = 0; k < size / 6; ++k) {
      // The two halves cancel, which puts the spine on the rib's crest plus up to a pixel of
      // jitter. With size 512 and rib 3, 3.5 * 64 - 32 = 192, where the cosine above peaks.
      const float x = (rib + 0.5f) * size / ribs - size / ribs * 0.5f + static_cast<float>(rng.Range(-1, 1));
      const float y = k * 6.0f + static_cast<float>(rng.Range(0, 3));
      image.DrawLine(x, y, x + static_cast<float>(rng.Range(-2, 2)), y + 2.5f, 0.8f, {228, 220, 180}, 0.8f);
    }
  return image;
}

TexturePair SeaTexture(uint64_t seed, int size, const Colour& deep, const Colour& crest) {
  const Noise2 swell(seed), chop(seed + 1);
  TexturePair out{Image(size, size), Image(size, size)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float s = TileFbm(swell, x, y, size, 4, 3);
      const float c = TileFbm(chop, x, y, size, 16, 2);
      // The max must come before the square: a negative sum would otherwise turn positive and
      // brighten the deepest troughs. With both noises at 0, wave is 0.25, the blend 0.3 and the
      // alpha about 211.
      const float wave = std::pow(std::max(0.0f, 0.5f + 0.5f * (s * 0.6f + c * 0.8f)), 2.0f);
      out.colour.Set(x, y, ToRgb(Clamp(Lerp(deep, crest, wave * 0.8f + 0.1f))));
      const float a = 200 + 45 * wave;
      out.alpha.Set(x, y, ToRgb({a, a, a}));
    }
  return out;
}

Image ChequerTexture(int size, int squares) {
  Image image(size, size);
  // Integer division: `squares` must lie between 1 and `size`, or a division by zero follows.
  // Unless it divides `size` exactly, a partial square is left at the edge; 100 pixels with 8
  // squares give cells of 12 and a rest of 4.
  const int cell = size / squares;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool white = ((x / cell) + (y / cell)) % 2 == 0;
      image.Set(x, y, white ? Rgb{240, 240, 240} : Rgb{20, 20, 24});
    }
  return image;
}

Image GlowTexture(int size, const Colour& centre, float falloff) {
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f) / (size * 0.5f);
      // Brightness reaches zero at the inscribed circle, so an additive sprite shows no square
      // outline. A larger `falloff` tightens the glow: halfway out, 2 gives 0.25 and 3 gives
      // 0.125.
      const float t = std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), falloff);
      image.Set(x, y, ToRgb(Scale(centre, t)));
    }
  return image;
}

Image RayTexture(uint64_t seed, int size) {
  const Noise2 noise(seed);
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - size * 0.5f, dy = y + 0.5f - size * 0.5f;
      const float d = std::hypot(dx, dy) / (size * 0.5f);
      const float angle = std::atan2(dy, dx);
      // Only the angle varies in the lookup, so each streak is straight from the centre outwards.
      // A full circle spans 24 units with period 24, which makes the two ends of the atan2 range
      // meet without a seam.
      const float rays = 0.5f + 0.5f * noise.Tiled((angle + kPi) / (2 * kPi) * 24.0f, 0.5f, 24);
      const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
      const float v = 255 * t * t * (0.35f + 0.65f * rays * rays);
      image.Set(x, y, ToRgb({v, v * 0.95f, v * 0.85f}));
    }
  return image;
}

}  // namespace datagen
