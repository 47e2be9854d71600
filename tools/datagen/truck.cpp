#include "tools/datagen/truck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "tools/datagen/font.h"
#include "tools/datagen/material_file.h"
#include "tools/datagen/noise.h"
#include "tools/datagen/raster.h"
#include "tools/datagen/ui_paint.h"
#include "tools/datagen/rng.h"
#include "tools/datagen/textures.h"

namespace datagen {

namespace {

// Regions of the body texture (in 0..1), shared by the light texture.
constexpr UvRect kPaint{0.0f, 0.0f, 0.5f, 0.5f};
constexpr UvRect kTrim{0.5f, 0.0f, 1.0f, 0.25f};
constexpr UvRect kChrome{0.5f, 0.25f, 0.75f, 0.375f};
constexpr UvRect kGrille{0.75f, 0.25f, 1.0f, 0.375f};
constexpr UvRect kGlass{0.5f, 0.375f, 0.75f, 0.5f};
constexpr UvRect kHeadlight{0.75f, 0.375f, 0.875f, 0.5f};
constexpr UvRect kTailLight{0.875f, 0.375f, 1.0f, 0.5f};
constexpr UvRect kTyre{0.0f, 0.5f, 0.25f, 0.75f};
constexpr UvRect kDark{0.25f, 0.5f, 0.5f, 0.625f};
constexpr UvRect kTank{0.5f, 0.5f, 0.75f, 0.625f};
constexpr UvRect kMarker{0.75f, 0.5f, 0.875f, 0.625f};
// Takes the full atlas width and the bottom quarter, 512 by 128 pixels, to leave room for the
// lettering.
constexpr UvRect kTrailerSide{0.0f, 0.75f, 1.0f, 1.0f};
constexpr UvRect kTrailerPaint{0.25f, 0.625f, 0.5f, 0.75f};
constexpr UvRect kTrailerDoors{0.5f, 0.625f, 0.75f, 0.75f};
constexpr UvRect kTrailerRoof{0.75f, 0.625f, 1.0f, 0.75f};
constexpr UvRect kMudFlap{0.875f, 0.5f, 1.0f, 0.625f};

// Wheel centres are placed at this height, so the tyres touch the ground at y = 0.
constexpr float kWheelRadius = 5.5f;
constexpr float kFrontAxle = 78.0f;
constexpr float kRearAxle = -82.0f;
constexpr float kTrack = 10.5f;  // wheel centre distance from the middle

UvMapping Rect(const UvRect& r) { return {0, r}; }

// Calls paint with the centre of each pixel, in 0..1 across the rectangle and v downwards, so a
// painter needs no knowledge of where its region lies. The end pixel is excluded, which keeps
// neighbouring regions from overwriting each other. In a 512-pixel image kHeadlight covers x 384
// to 447, and its first u is 0.5 / 64, about 0.008.
void FillRect(Image& image, const UvRect& r, const std::function<Colour(float, float)>& paint) {
  const int x0 = static_cast<int>(r.u0 * image.Width()), x1 = static_cast<int>(r.u1 * image.Width());
  const int y0 = static_cast<int>(r.v0 * image.Height()), y1 = static_cast<int>(r.v1 * image.Height());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      image.Set(x, y, ToRgb(paint((x - x0 + 0.5f) / (x1 - x0), (y - y0 + 0.5f) / (y1 - y0))));
}

// The trailer's rear: two doors with a seam between them, lock rods and handles,
// hinges at the outer edges, a frame, warning tape along the sill and a number plate.
// (u, v) run over the doors' rectangle, v downwards.
Colour TrailerDoors(const TruckDesign& d, const Colour& panel, float u, float v) {
  // The tests below act as layers: the first that matches returns, so an earlier one lies on top
  // of a later one. Reordering them changes what covers what.
  const Colour frame = Scale(panel, 0.7f);
  if (u < 0.04f || u > 0.96f || v < 0.05f) return frame;
  // Ten red and white pairs fit across u, each 0.1 wide with red first; the frame has already
  // claimed both outer ends.
  if (v > 0.86f) {
    // Red and white reflective blocks along the sill.
    return std::fmod(u * 10.0f, 1.0f) < 0.5f ? Colour{210, 30, 26} : Colour{236, 236, 236};
  }
  if (std::fabs(u - 0.5f) < 0.008f) return Scale(panel, 0.45f);
  // Folds both doors onto one 0..1 range so a single set of rod positions serves them: u = 0.15
  // and u = 0.65 both give 0.3.
  const float doorU = u < 0.5f ? u / 0.5f : (u - 0.5f) / 0.5f;  // 0..1 across one door
  for (const float rod : {0.3f, 0.7f}) {
    // The rod is tested before its handle and keepers, so those show just to either side of it.
    if (std::fabs(doorU - rod) < 0.025f) return Colour{176, 178, 184};
    // A handle across each rod at waist height, and the rod's keepers.
    if (std::fabs(doorU - rod) < 0.07f && std::fabs(v - 0.6f) < 0.02f) return Colour{150, 152, 158};
    if (std::fabs(doorU - rod) < 0.045f && (std::fabs(v - 0.12f) < 0.015f || std::fabs(v - 0.8f) < 0.015f))
      return Colour{90, 92, 96};
  }
  // Hinges appear between the frame, which ends at u = 0.04, and u = 0.12, and likewise on the
  // right.
  const bool outerEdge = u < 0.12f || u > 0.88f;
  for (const float hinge : {0.18f, 0.42f, 0.66f})
    if (outerEdge && std::fabs(v - hinge) < 0.025f) return Colour{70, 72, 76};
  // The number plate on the right-hand door, above the tape.
  if (u > 0.6f && u < 0.8f && v > 0.74f && v < 0.83f) {
    // Upright strokes stand in for characters: a stroke starts every 1/70 of u and fills 55% of
    // that step, inside a plain yellow margin.
    const bool character = v > 0.76f && v < 0.81f && std::fmod((u - 0.6f) * 70.0f, 1.0f) < 0.55f && u > 0.615f && u < 0.785f;
    return character ? Colour{30, 30, 34} : Colour{236, 200, 40};
  }
  // A stripe of the truck's colours across both doors.
  if (v > 0.66f && v < 0.7f) return d.paint;
  return panel;
}

// The regions don't overlap, so their fills can run in any order, but the company name must come
// after the trailer side or that fill would cover it.
Image BodyTexture(const TruckDesign& d, uint64_t seed) {
  const Noise2 noise(seed);
  Image image(512, 512);
  // Makes a painter that shades a colour from about 1.04 at the top to 0.92 at the bottom, plus
  // fine noise. The returned lambda copies base, because the outer parameter is gone by the time
  // it runs, but refers to noise, so it must not outlive this function.
  auto metallic = [&](const Colour& base) {
    return [&, base](float u, float v) {
      return Scale(base, 0.92f + 0.12f * (1.0f - v) + 0.03f * noise.Value(u * 40, v * 40));
    };
  };
  FillRect(image, kPaint, [&](float u, float v) {
    Colour c = metallic(d.paint)(u, v);
    if (v > 0.62f && v < 0.7f) c = d.trim;  // a livery stripe along the cab
    if (v > 0.72f && v < 0.75f) c = Lerp(d.trim, {255, 255, 255}, 0.5f);
    return c;
  });
  FillRect(image, kTrim, metallic(d.trim));
  FillRect(image, kChrome, [&](float, float v) { return Lerp({250, 250, 255}, {120, 124, 132}, std::fabs(v - 0.4f) * 2.0f); });
  // Nine bright bars, each the upper 35% of its ninth, with a bright edge down both sides.
  FillRect(image, kGrille, [&](float u, float v) {
    const bool bar = std::fmod(v * 9.0f, 1.0f) < 0.35f || u < 0.05f || u > 0.95f;
    return bar ? Colour{215, 218, 225} : Colour{25, 25, 28};
  });
  FillRect(image, kGlass, [&](float u, float v) { return Lerp({150, 180, 205}, {40, 56, 76}, v * 0.8f + 0.2f * u); });
  FillRect(image, kHeadlight, [&](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f);
    // The lens has radius 0.4, so r * 2.5 runs the blend from 0 at the centre to 1 at its rim.
    return r < 0.4f ? Lerp({255, 255, 240}, {190, 196, 210}, r * 2.5f) : Colour{60, 60, 64};
  });
  FillRect(image, kTailLight, [&](float u, float v) {
    return (u > 0.1f && u < 0.9f && v > 0.15f && v < 0.85f) ? Colour{200, 24, 20} : Colour{50, 50, 52};
  });
  // Rings around the rectangle's centre, for the round end faces of the tyres that belong to the
  // body mesh.
  FillRect(image, kTyre, [&](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f);
    if (r < 0.22f) return Colour{190, 192, 196};
    if (r < 0.3f) return Colour{120, 122, 126};
    return Colour{28, 28, 30};
  });
  FillRect(image, kDark, [&](float u, float v) { return Scale({40, 40, 44}, 0.9f + 0.2f * noise.Value(u * 20, v * 20)); });
  FillRect(image, kTank, [&](float, float v) { return Lerp({230, 232, 236}, {140, 144, 150}, std::fabs(v - 0.3f)); });
  FillRect(image, kMarker, [&](float, float) { return Colour{240, 150, 30}; });
  FillRect(image, kTrailerPaint, metallic(d.trailer));
  FillRect(image, kTrailerDoors, [&](float u, float v) { return TrailerDoors(d, metallic(d.trailer)(u, v), u, v); });
  FillRect(image, kTrailerRoof, [&](float u, float v) {
    // Cross members under a thin skin show as faint bands across the roof.
    const Colour skin = Scale(metallic(d.trailer)(u, v), 0.9f);
    // On the roof v runs along the truck from front to back, so these 14 bands lie across it, one
    // every 134 / 14 = 9.6 units.
    return std::fmod(v * 14.0f, 1.0f) < 0.12f ? Scale(skin, 0.86f) : skin;
  });
  FillRect(image, kMudFlap, [&](float u, float v) {
    const Colour rubber = Scale({30, 30, 32}, 0.9f + 0.2f * noise.Value(u * 16, v * 16));
    return (v > 0.1f && v < 0.22f && u > 0.15f && u < 0.85f) ? Colour{200, 202, 206} : rubber;
  });
  FillRect(image, kTrailerSide, [&](float u, float v) {
    // Later steps paint over earlier ones: base, colour band, trim line above it, then ribs, which
    // darken whatever is already there and so cross the livery too.
    Colour c = metallic(d.trailer)(u, v);
    if (v > 0.86f) c = d.paint;
    if (v > 0.82f && v <= 0.86f) c = d.trim;
    // Ribs of the trailer panels.
    if (std::fmod(u * 24.0f, 1.0f) < 0.04f) c = Scale(c, 0.85f);
    return c;
  });
  // The company name along the trailer.
  const int y0 = static_cast<int>(kTrailerSide.v0 * 512);
  // Picks the largest whole scale that fits the name in 440 pixels, held to 2..12: a width of 100
  // gives 4, a width of 30 gives 14 and is cut to 12. A name wider than 220 still gets 2 and
  // exceeds 440. The inner max stops an empty name from dividing by zero.
  const int scale = std::max(2, std::min(12, 440 / std::max(1, TextWidth(d.company, 1))));
  // Subtracting half of 7 * scale holds the middle of the line near row 424 at any scale; at scale
  // 4 the text starts at 384 + 40 - 14 = 410.
  DrawTextCentred(image, d.company, 256, y0 + 40 - 7 * scale / 2, scale, d.lettering, false);
  return image;
}

// Black apart from the lamps. The lamp shapes follow those in BodyTexture, so the lit area falls
// on the painted lens; change them together.
Image LightTexture() {
  Image image(512, 512, {0, 0, 0});
  FillRect(image, kHeadlight, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f);
    // The glow reaches zero at r = 0.45, just inside the rectangle's edge at 0.5, and the clamp
    // keeps the corners from going negative.
    const float t = std::clamp(1.0f - r * 2.2f, 0.0f, 1.0f);
    return Colour{255 * t, 250 * t, 220 * t};
  });
  FillRect(image, kTailLight, [](float u, float v) {
    return (u > 0.1f && u < 0.9f && v > 0.15f && v < 0.85f) ? Colour{170, 10, 6} : Colour{0, 0, 0};
  });
  FillRect(image, kMarker, [](float, float) { return Colour{200, 110, 10}; });
  return image;
}

// The left half is the tread and the right half the wheel's face; WheelMesh maps its cylinder to
// the same two halves.
Image WheelTexture(uint64_t seed, const Colour& rim) {
  const Noise2 noise(seed);
  Image image(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 64; ++x) {
      // Tread: blocks across the tyre.
      const bool groove = (y % 16) < 3 || ((x / 16) % 2 == 0 && (y % 16) < 8 && (y % 16) > 5);
      image.Set(x, y, ToRgb(Scale({34, 34, 36}, groove ? 0.55f : 1.0f + 0.1f * noise.Value(x * 0.3f, y * 0.3f))));
    }
  for (int y = 0; y < 128; ++y)
    for (int x = 64; x < 128; ++x) {
      // The face's half is 64 pixels wide but 128 tall, so x and y are divided by different radii.
      // The ellipse this paints becomes round once mapped onto the wheel.
      const float dx = (x - 96 + 0.5f) / 32.0f, dy = (y - 64 + 0.5f) / 64.0f;
      const float r = std::hypot(dx, dy);
      const float a = std::atan2(dy, dx);
      Colour c{30, 30, 32};
      if (r < 0.62f) c = Lerp(rim, {255, 255, 255}, 0.15f);
      // Ten spokes. atan2 returns down to -3.14, and adding 3.2 keeps the angle positive, since
      // fmod of a negative value would be negative and pass the test everywhere.
      if (r < 0.62f && r > 0.25f && std::fmod((a + 3.2f) * 10 / 6.283f, 1.0f) < 0.5f) c = Scale(rim, 0.7f);
      if (r < 0.2f) c = {200, 202, 208};
      // Eight bolts, at r from 0.12 to 0.18. They come last because they lie on the hub disc
      // painted just above.
      if (std::fabs(r - 0.15f) < 0.03f && std::fmod((a + 3.2f) * 8 / 6.283f, 1.0f) < 0.3f) c = {60, 60, 60};
      image.Set(x, y, ToRgb(c));
    }
  return image;
}

// Expects the corners in the order bottom left, top left, top right, bottom right of the texture
// region. The direction comes from outward: the trailer's roof and floor list their corners in the
// same order and differ in that argument.
void AddFace(Mesh& mesh, const Vector3 (&p)[4], const UvRect& r, const Vector3& outward) {
  const float uv[4][2] = {{r.u0, r.v1}, {r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}};
  AddQuad(mesh, "Body", p, uv, outward);
}

// The van body's rear (its doors), roof, front and floor; the sides carry the livery.
void AddTrailerEnds(Mesh& mesh, float halfWidth, float y0, float y1, float z0, float z1) {
  const float x0 = -halfWidth, x1 = halfWidth;
  // Seen from behind, looking along +z, +x is on the right: the doors' u runs with x.
  AddFace(mesh, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, kTrailerDoors, {0, 0, -1});
  AddFace(mesh, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, kTrailerRoof, {0, 1, 0});
  AddFace(mesh, {{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}}, kTrailerPaint, {0, 0, 1});
  AddFace(mesh, {{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}}, kDark, {0, -1, 0});
}

void AddTrailerSideLivery(Mesh& mesh, float x, float y0, float y1, float z0, float z1) {
  // The sign of x picks the side, so one function serves both.
  const float outward = x > 0 ? 1.0f : -1.0f;
  const Vector3 p[4] = {{x, y0, x > 0 ? z0 : z1}, {x, y1, x > 0 ? z0 : z1}, {x, y1, x > 0 ? z1 : z0}, {x, y0, x > 0 ? z1 : z0}};
  // Readable on both sides: u runs from the back on the right side, from the front on the left.
  const float uv[4][2] = {{kTrailerSide.u0, kTrailerSide.v1}, {kTrailerSide.u0, kTrailerSide.v0},
                          {kTrailerSide.u1, kTrailerSide.v0}, {kTrailerSide.u1, kTrailerSide.v1}};
  AddQuad(mesh, "Body", p, uv, {outward, 0, 0});
}

Mesh BodyMesh(const TruckDesign& d) {
  Mesh mesh(d.folder + "_Body");
  const Frame f;
  const float front = 100;
  // Chassis rails and bumper.
  AddBox(mesh, "Body", f, {0, 4, -5}, {14, 5, 205}, Rect(kDark));
  AddBox(mesh, "Body", f, {0, 4, front - 1.5f}, {26, 6, 3}, Rect(kChrome), true);
  // Both branches below must set cabFront: the windows, mirrors, tanks' neighbours and steps are
  // placed from it or from the cab it sizes. The cab is 79 - 44 = 35 long with a hood and 98 - 44
  // = 54 without.
  float cabFront, cabBack = 44;
  if (d.conventional) {
    // Long hood with the grille at its nose, fenders over the front wheels.
    AddBox(mesh, "Body", f, {0, 8, 89}, {19, 17, 20}, Rect(kPaint));
    // Spans z 98.9 to 100.1, so its face stands ahead of the hood's nose at 99.
    AddBox(mesh, "Body", f, {0, 9, front - 0.5f}, {15, 13, 1.2f}, Rect(kGrille));
    for (int side = -1; side <= 1; side += 2) {
      AddBox(mesh, "Body", f, {side * 10.5f, 8, kFrontAxle}, {6, 6, 16}, Rect(kPaint));
      AddBox(mesh, "Body", f, {side * 7.0f, 12, front - 0.2f}, {4, 4, 1}, Rect(kHeadlight));
    }
    // The hood is 20 long around z = 89, so it ends at 79, where the cab starts.
    cabFront = 79;
  } else {
    cabFront = front - 2;
    AddBox(mesh, "Body", f, {0, 9, front - 1.0f}, {18, 10, 1.2f}, Rect(kGrille));
    for (int side = -1; side <= 1; side += 2) AddBox(mesh, "Body", f, {side * 9.5f, 10, front - 0.4f}, {4, 4, 1}, Rect(kHeadlight));
  }
  // The cab, with the windscreen and side windows set into it, and a roof deflector.
  const float cabLength = cabFront - cabBack, cabMid = (cabFront + cabBack) * 0.5f;
  // The y given to a box is its underside: 7 plus the height of 29 puts the cab's roof at 36,
  // where the deflector below begins.
  AddBox(mesh, "Body", f, {0, 7, cabMid}, {24, 29, cabLength}, Rect(kPaint));
  {
    const Vector3 p[4] = {{-10.5f, 23, cabFront + 0.3f}, {-10, 34, cabFront - 1.5f}, {10, 34, cabFront - 1.5f}, {10.5f, 23, cabFront + 0.3f}};
    const float uv[4][2] = {{kGlass.u0, kGlass.v1}, {kGlass.u0, kGlass.v0}, {kGlass.u1, kGlass.v0}, {kGlass.u1, kGlass.v1}};
    AddQuad(mesh, "Body", p, uv, {0, 0.2f, 1});
  }
  for (int side = -1; side <= 1; side += 2) {
    // The cab is 24 wide, so 12.1 holds the glass 0.1 outside its wall; level with the wall, the
    // two surfaces would compete for the same depth.
    const float x = side * 12.1f;
    const Vector3 p[4] = {{x, 23, cabFront - 2}, {x, 33, cabFront - 3}, {x, 33, cabFront - 12}, {x, 23, cabFront - 12}};
    const float uv[4][2] = {{kGlass.u0, kGlass.v1}, {kGlass.u0, kGlass.v0}, {kGlass.u1, kGlass.v0}, {kGlass.u1, kGlass.v1}};
    AddQuad(mesh, "Body", p, uv, {static_cast<float>(side), 0, 0});
    // Mirrors on arms, exhaust stacks behind the cab, fuel tanks under the doors.
    AddBox(mesh, "Body", f, {side * 14.0f, 27, cabFront - 1}, {4, 1, 1}, Rect(kChrome));
    AddBox(mesh, "Body", f, {side * 16.5f, 22, cabFront - 1}, {1.5f, 9, 3}, Rect(kDark));
    // Stands at z = 42, in the gap between the cab's back at 44 and the trailer's front at 34.
    AddCylinder(mesh, "Body", f, side * 10.5f, cabBack - 2, 10, 50, 1.3f, 1.3f, 8, kChrome, false, true);
    mesh.Append([&] {
      Mesh tank;
      // This frame turns the cylinder's own x axis to the truck's z, so the tank lies lengthwise
      // instead of across like a wheel. The 58 is therefore its position along the truck.
      AddLyingCylinder(tank, "Body", "Body", Frame{{side * 10.0f, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {58, 8.5f, 0}, 4.2f, 16, 10,
                       kTank, kTank);
      return tank;
    }());
    // Steps and marker lights.
    AddBox(mesh, "Body", f, {side * 12.6f, 13, cabFront - 4}, {1.5f, 4, 3}, Rect(kMarker));
  }
  AddBox(mesh, "Body", f, {0, 36, cabBack + 6}, {23, 7, 12}, Rect(kTrim));
  // Fifth wheel and the trailer: a long box van with side livery and tail lights.
  AddBox(mesh, "Body", f, {0, 9, 30}, {16, 3, 20}, Rect(kDark));
  const float trailerFront = 34, trailerBack = -100;
  // The ends and the two side calls close into one box because they share the half width of 13,
  // the heights 12 and 42 and both z values. Change them together.
  AddTrailerEnds(mesh, 13, 12, 42, trailerBack, trailerFront);
  AddTrailerSideLivery(mesh, 13, 12, 42, trailerBack, trailerFront);
  AddTrailerSideLivery(mesh, -13, 12, 42, trailerBack, trailerFront);
  for (int side = -1; side <= 1; side += 2) {
    AddBox(mesh, "Body", f, {side * 9.0f, 7, trailerBack - 0.3f}, {6, 3, 1}, Rect(kTailLight));
    // Reaches x = 13.3, so the lamp stands 0.3 proud of the trailer's side at 13.
    AddBox(mesh, "Body", f, {side * 12.8f, 40, trailerBack + 10}, {1, 1.5f, 2}, Rect(kMarker));
    AddBox(mesh, "Body", f, {side * 12.8f, 40, trailerFront - 8}, {1, 1.5f, 2}, Rect(kMarker));
  }
  AddBox(mesh, "Body", f, {0, 5, trailerBack + 1}, {24, 2, 2}, Rect(kDark));  // under-run bar
  // Mud flaps behind the trailer's rear wheels.
  for (int side = -1; side <= 1; side += 2) {
    // Hangs 2 units behind the rear edge of the tyre: -82 - 5.5 - 2 = -89.5. The flap is 7 wide,
    // like the rear wheels.
    const float x = side * kTrack, z = kRearAxle - kWheelRadius - 2;
    AddFace(mesh, {{x - 3.5f, 1.5f, z}, {x - 3.5f, 11, z}, {x + 3.5f, 11, z}, {x + 3.5f, 1.5f, z}}, kMudFlap, {0, 0, -1});
  }
  // Drive axles under the cab and a second trailer axle: these tyres are part of the body.
  for (const float z : {38.0f, 24.0f, kRearAxle + 14.0f})
    for (int side = -1; side <= 1; side += 2) {
      Mesh tyre;
      // Uses the body's material and atlas, with kDark for the tread and kTyre for the end faces.
      // The axles stand at z = 38, 24 and -68; the 14 between neighbours leaves 3 units between
      // tyres 11 across.
      AddLyingCylinder(tyre, "Body", "Body", f, {side * kTrack, kWheelRadius, z}, kWheelRadius, 7, 12, kDark, kTyre);
      mesh.Append(tyre);
    }
  return mesh;
}

Mesh WheelMesh(const TruckDesign& d, int number) {
  // 1 front left, 2 front right, 3 rear right, 4 rear left.
  const bool front = number <= 2;
  // The numbers run round the truck rather than side by side, so the right-hand pair is 2 and 3.
  // The number must be 1 to 4.
  const bool right = number == 2 || number == 3;
  Mesh mesh(d.folder + "_W" + std::to_string(number));
  // The wheel is modelled at its place on the truck, not around the origin, so it can be drawn
  // with the body without being moved.
  const Vector3 centre = {right ? kTrack : -kTrack, kWheelRadius, front ? kFrontAxle : kRearAxle};
  AddLyingCylinder(mesh, "Wheel", "Wheel", Frame{}, centre, kWheelRadius, front ? 4.0f : 7.0f, 14, {0, 0, 0.5f, 1},
                   {0.5f, 0, 1, 1});
  return mesh;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<TruckDesign>& TruckDesigns() {
  static const std::vector<TruckDesign> designs = {
      {"Marlin", "MARLIN", "BLUE MARLIN FREIGHT", {28, 70, 160}, {235, 235, 240}, {238, 240, 244}, {28, 70, 160}, true},
      {"Bison", "BISON", "BISON HAULAGE", {170, 26, 24}, {30, 30, 32}, {200, 196, 188}, {150, 20, 20}, true},
      {"Falcon", "FALCON", "FALCON EXPRESS", {238, 184, 20}, {24, 24, 26}, {34, 34, 38}, {238, 184, 20}, false},
      {"Grizzly", "GRIZZLY", "GRIZZLY TIMBER CO", {40, 100, 56}, {196, 198, 202}, {120, 84, 50}, {240, 230, 200}, false},
  };
  return designs;
}

TruckModel BuildTruck(DataSet& data, const TruckDesign& design, const GeneratorOptions& options) {
  TruckModel truck;
  truck.design = design;
  truck.body = BodyMesh(design);
  for (int i = 0; i < 4; ++i) truck.wheels[i] = WheelMesh(design, i + 1);
  uint64_t seed = options.seed * 977;
  for (const char c : design.folder) seed = Mix64(seed ^ static_cast<unsigned char>(c));
  truck.bodyTexture = BodyTexture(design, seed);
  truck.lightTexture = LightTexture();
  truck.wheelTexture = WheelTexture(seed + 1, Lerp(design.trim, {200, 200, 205}, 0.5f));
  const std::string dir = "Data/Cars/" + design.folder + "/";
  const std::string name = design.folder;
  MaterialSpec body;
  body.name = "Body";
  body.texture = name + "_Paint.bmp";
  // A tight highlight: the game's lamps keep their strength over their whole reach and
  // each adds its own, so a broad one would wash the big trailer panels out at night.
  body.specular = 80;
  MaterialSpec wheel;
  wheel.name = "Wheel";
  wheel.texture = name + "_Wheel.bmp";
  data.AddText(dir + name + ".mat", MaterialLibraryText({body, wheel}));
  data.AddMesh(dir + name + "_Body.sco", truck.body);
  for (int i = 0; i < 4; ++i) data.AddMesh(dir + name + "_W" + std::to_string(i + 1) + ".sco", truck.wheels[i]);
  data.Add(dir + name + "_Paint.bmp", EncodeBmp24(truck.bodyTexture));
  data.Add(dir + name + "_Wheel.bmp", EncodeBmp24(truck.wheelTexture));
  data.Add(dir + name + "_LT.bmp", EncodeBmp24(truck.lightTexture));
  // Pictures for the truck selection.
  Image backdrop(512, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 512; ++x) {
      const float t = y / 255.0f;
      backdrop.Set(x, y, ToRgb(y < 170 ? Lerp({40, 52, 80}, {120, 140, 170}, t / 0.66f) : Lerp({70, 70, 74}, {40, 40, 44}, (t - 0.66f) / 0.34f)));
    }
  Image image = TruckPicture(truck, 512, 256, &backdrop);
  {
    Canvas canvas(image);
    const TypeFace title("Impact", 56, true);
    SetText(canvas, title, design.title, 18, 10, TitleStyle(title));
  }
  data.Add(dir + "Image.bmp", EncodeBmp24(image));
  // The icon has the shape of its slot on the selection screen (126 x 78 inside its frame).
  Image icon = TruckPicture(truck, 128, 80, &backdrop);
  {
    Canvas canvas(icon);
    const TypeFace label("Impact", 17, true);
    TextStyle style;
    style.shadowOffset = 1;
    style.shadowBlur = 1;
    style.shadowOpacity = 0.9f;
    style.tracking = 1;
    SetText(canvas, label, design.title, 64, 60, style, Align::kCentre);
  }
  data.Add(dir + "Icon.bmp", EncodeBmp24(icon));
  data.Add(dir + "GrayIcon.bmp", EncodeBmp24(icon.Greyed(0.6f)));
  return truck;
}

// A null backdrop is allowed and leaves the plain dark fill.
Image TruckPicture(const TruckModel& truck, int width, int height, const Image* backdrop) {
  Image picture(width, height, {30, 34, 44});
  if (backdrop) picture.Paste(*backdrop, 0, 0, width, height);
  // One depth buffer serves the body and all four wheels, so they hide one another by distance; a
  // fresh one per mesh would draw the wheels over the body.
  std::vector<float> depth;
  // Holds pointers into truck, which must stay alive while the meshes are rendered.
  const std::map<std::string, const Image*> textures = {{"Body", &truck.bodyTexture}, {"Wheel", &truck.wheelTexture}};
  const PictureCamera camera{{150, 70, 190}, {0, 18, 5}, 0.42f};
  const Vector3 sun = Vector3{0.5f, 0.8f, 0.4f}.Normalise();
  RenderMesh(picture, depth, truck.body, textures, camera, sun);
  for (const Mesh& wheel : truck.wheels) RenderMesh(picture, depth, wheel, textures, camera, sun);
  return picture;
}

Image BackGlowTexture() { return GlowTexture(64, {255, 80, 60}, 1.6f); }

}  // namespace datagen
