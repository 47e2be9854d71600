// Buildings: houses, barns, sheds, the petrol station, the water tower, silos, the wind
// pump, the lighthouse, beach huts.

#include "tools/datagen/props.h"

#include <algorithm>
#include <cmath>

namespace datagen {

// The random draws run in a fixed order: width, depth, storeys, then wall and roof material. A
// whitewashed house skips the last two, making three draws instead of five, so the flag also
// changes what later users of the same rng get.
void AddHouse(Mesh& mesh, const Frame& frame, Rng& rng, bool whitewashed, bool litWindows) {
  const float w = static_cast<float>(rng.Range(90, 130)), d = static_cast<float>(rng.Range(70, 100));
  const float storeys = rng.Chance(0.5) ? 2.0f : 1.0f;
  const float wallHeight = 30.0f * storeys;
  const std::string wall = whitewashed ? "obj_whitewash" : (rng.Chance(0.5) ? "obj_brick" : "obj_plaster");
  // The plinth reaches from 60 below the frame to 2 above it, which hides gaps under the house on
  // sloping ground. The walls start at that same 2.
  AddBox(mesh, "obj_concrete", frame, {0, -60, 0}, {w + 4, 62, d + 4}, TiledUv(80));
  AddBox(mesh, wall, frame, {0, 2, 0}, {w, wallHeight, d}, TiledUv(60));
  // Window bands on the long sides, a door at the front.
  const std::string windows = litWindows ? "obj_windows_lit" : "obj_windows";
  for (float storey = 0; storey < storeys; ++storey)
    for (int side = -1; side <= 1; side += 2) {
      // Set 0.6 outside the wall face so that the windows and the wall don't fight for the same
      // depth.
      const float z = side * (d * 0.5f + 0.6f);
      const Vector3 p[4] = {frame.Point({-w * 0.42f, 10 + storey * 30, z}), frame.Point({-w * 0.42f, 24 + storey * 30, z}),
                            frame.Point({w * 0.42f, 24 + storey * 30, z}), frame.Point({w * 0.42f, 10 + storey * 30, z})};
      // Rounding gives a whole number of texture repeats, so the band ends on a full one: w = 100
      // gives 3, w = 110 gives 4.
      const float uv[4][2] = {{0, 1}, {0, 0}, {std::round(w / 30.0f), 0}, {std::round(w / 30.0f), 1}};
      // Subtracting the frame's own origin leaves a pure direction, here the outward normal of
      // this side in world space.
      AddQuad(mesh, windows, p, uv, Difference(frame.Point({0, 0, static_cast<float>(side)}), frame.Point({})));
    }
  AddBox(mesh, "obj_planks", frame, {w * 0.2f, 2, d * 0.5f}, {14, 22, 2}, TiledUv(20));
  // The roof gets a frame turned by a quarter, with the house's forward as its right, and d and w
  // change places to match. Negating right keeps the frame's handedness. The rise follows the
  // span: d = 80 gives 30.4.
  AddGableRoof(mesh, whitewashed ? "obj_roof_red" : (rng.Chance(0.5) ? "obj_roof_red" : "obj_roof_slate"), wall,
               Frame{frame.Point({0, 0, 0}), frame.forward, frame.up, Scaled(frame.right, -1.0f)}, d, w,
               2 + wallHeight, d * 0.38f, 6, 50);
  // Starts 2 below the eaves, inside the roof, and has to outgrow the ridge: with d = 80 it rises
  // 48 from wallHeight, against 32.4 for the ridge.
  AddBox(mesh, "obj_brick", frame, {-w * 0.3f, wallHeight, 0}, {10, d * 0.45f + 12, 10}, TiledUv(30));
}

void AddBarn(Mesh& mesh, const Frame& frame, Rng& rng) {
  const float w = static_cast<float>(rng.Range(120, 160)), d = static_cast<float>(rng.Range(180, 240));
  const float h = 45;
  AddBox(mesh, "obj_concrete", frame, {0, -60, 0}, {w + 4, 61, d + 4}, TiledUv(80));
  AddBox(mesh, "obj_planks_red", frame, {0, 1, 0}, {w, h, d}, TiledUv(60));
  // The eaves height is the walls' base of 1 plus h. The frame is passed unturned here, so w is
  // the span that sets the rise.
  AddGableRoof(mesh, "obj_corrugated", "obj_planks_red", frame, w, d, 1 + h, w * 0.42f, 8, 60);
  // Big doors at both ends.
  for (int end = -1; end <= 1; end += 2)
    AddBox(mesh, "obj_planks", frame, {0, 1, end * (d * 0.5f + 0.5f)}, {w * 0.45f, h * 0.8f, 1.5f}, TiledUv(40));
}

void AddShed(Mesh& mesh, const Frame& frame, Rng& rng) {
  const float w = static_cast<float>(rng.Range(50, 80)), d = static_cast<float>(rng.Range(50, 90));
  AddBox(mesh, "obj_concrete", frame, {0, -50, 0}, {w + 2, 51, d + 2}, TiledUv(80));
  AddBox(mesh, "obj_corrugated", frame, {0, 1, 0}, {w, 28, d}, TiledUv(50));
  // The eaves height of 29 is the walls' base of 1 plus their 28, so it has to follow a change to
  // either.
  AddGableRoof(mesh, "obj_corrugated", "obj_corrugated", frame, w, d, 29, 8, 3, 50);
  AddBox(mesh, "obj_planks", frame, {0, 1, d * 0.5f + 0.5f}, {w * 0.5f, 22, 1}, TiledUv(30));
}

// Sizes are fixed and no rng is taken, so two stations differ in their frame alone. The slab's top
// is at 1.5, and the shop, the columns, the islands and the sign pole stand on that level.
void AddPetrolStation(Mesh& mesh, const Frame& frame) {
  // Shop at the back, canopy on four columns over two pump islands, a tall sign.
  AddBox(mesh, "obj_concrete", frame, {0, -40, 0}, {260, 41.5f, 220}, TiledUv(100));
  AddBox(mesh, "obj_whitewash", frame, {0, 1.5f, -70}, {140, 34, 60}, TiledUv(60));
  const Vector3 shop[4] = {frame.Point({-60, 6, -39.4f}), frame.Point({-60, 28, -39.4f}), frame.Point({60, 28, -39.4f}),
                           frame.Point({60, 6, -39.4f})};
  const float shopUv[4][2] = {{0, 1}, {0, 0}, {4, 0}, {4, 1}};
  AddQuad(mesh, "obj_windows_lit", shop, shopUv, frame.forward);
  AddBox(mesh, "obj_paint_red", frame, {0, 35.5f, -70}, {144, 5, 64}, TiledUv(40));
  for (int i = -1; i <= 1; i += 2)
    for (int j = -1; j <= 1; j += 2) AddCylinder(mesh, "obj_steel", frame, i * 70.0f, 20 + j * 35.0f, 1.5f, 48, 3, 3, 8, {0, 0, 1, 1}, false, false);
  // The white canopy spans 48 to 54. The red box below overlaps its lowest unit and sticks out 2
  // on each side, which makes the trim and swallows the column tops at 48.
  AddBox(mesh, "obj_paint_white", frame, {0, 48, 20}, {180, 6, 110}, TiledUv(40));
  AddBox(mesh, "obj_paint_red", frame, {0, 47, 20}, {184, 2, 114}, TiledUv(40));
  for (int i = -1; i <= 1; i += 2) {
    AddBox(mesh, "obj_concrete", frame, {i * 35.0f, 1.5f, 20}, {14, 2, 50}, TiledUv(40));
    AddBox(mesh, "obj_paint_red", frame, {i * 35.0f, 3.5f, 10}, {8, 14, 6}, WholeUv());
    AddBox(mesh, "obj_paint_red", frame, {i * 35.0f, 3.5f, 30}, {8, 14, 6}, WholeUv());
  }
  // AddCylinder takes x and z first and then the two heights, unlike AddBox with its x, y, z. The
  // pole therefore stands at x = 110, z = 85 and ends at 75, where the sign begins.
  AddCylinder(mesh, "obj_steel", frame, 110, 85, 1.5f, 75, 2.5f, 2.5f, 6, {0, 0, 1, 1}, false, false);
  AddBox(mesh, "obj_fuel_sign", frame, {110, 75, 85}, {40, 30, 4}, WholeUv());
}

void AddWaterTower(Mesh& mesh, const Frame& frame) {
  for (int i = 0; i < 4; ++i) {
    const float a = kPiF * 0.25f + i * kPiF * 0.5f;
    const float x = 22 * std::sin(a), z = 22 * std::cos(a);
    AddCylinder(mesh, "obj_steel", frame, x, z, -20, 110, 2.2f, 1.6f, 6, {0, 0, 1, 1}, false, false);
  }
  AddBox(mesh, "obj_steel", frame, {0, 60, 0}, {36, 1.5f, 1.5f}, TiledUv(10));
  AddBox(mesh, "obj_steel", frame, {0, 60, 0}, {1.5f, 1.5f, 36}, TiledUv(10));
  // The tank starts at 108, 2 below the leg tops, so the legs end inside it. It is closed
  // underneath, where it is seen from the ground; the roof cone covers its top and overhangs by 1.
  AddCylinder(mesh, "obj_paint_white", frame, 0, 0, 108, 150, 26, 26, 16, {0, 0, 4, 1}, true, false);
  AddCylinder(mesh, "obj_paint_red", frame, 0, 0, 150, 165, 27, 4, 16, {0, 0, 4, 1}, false, false);
}


// `height` is the top of the straight wall, and the cap adds 0.55 of the radius: radius 30 and
// height 120 end at 136.5.
void AddSilo(Mesh& mesh, const Frame& frame, float radius, float height) {
  AddCylinder(mesh, "obj_concrete", frame, 0, 0, -40, 2, radius + 3, radius + 3, 16, {0, 0, 4, 0.5f}, false, true);
  AddCylinder(mesh, "obj_corrugated", frame, 0, 0, 2, height, radius, radius, 16, {0, 0, 6, height / 60}, false, false);
  // A domed cap in two rings.
  AddCylinder(mesh, "obj_paint_white", frame, 0, 0, height, height + radius * 0.3f, radius, radius * 0.75f, 16, {0, 0, 4, 0.3f}, false, false);
  AddCylinder(mesh, "obj_paint_white", frame, 0, 0, height + radius * 0.3f, height + radius * 0.55f, radius * 0.75f, 0, 16, {0, 0, 4, 0.3f}, false, false);
}

void AddWindPump(Mesh& mesh, const Frame& frame, float height) {
  // A lattice tower of four legs leaning in, braced every storey.
  const float foot = height * 0.16f, top = height * 0.04f;
  Vector3 legs[4][2];
  for (int i = 0; i < 4; ++i) {
    // Walks round the square: (-,-), (+,-), (+,+), (-,+). The bracing joins leg i to leg (i + 1) %
    // 4 and would cut across the tower if this order changed.
    const float sx = (i == 0 || i == 3) ? -1.0f : 1.0f, sz = i < 2 ? -1.0f : 1.0f;
    legs[i][0] = frame.Point({sx * foot, -10, sz * foot});
    legs[i][1] = frame.Point({sx * top, height, sz * top});
    AddTube(mesh, "obj_steel", legs[i][0], legs[i][1], 1.4f, 1.0f, 4, {0, 0, 1, 4});
  }
  for (int storey = 1; storey <= 3; ++storey) {
    // Fractions run from the leg's foot at -10, not from the ground: with height 100 the braces
    // sit at 17.5, 45 and 72.5.
    const float t = storey / 4.0f;
    for (int i = 0; i < 4; ++i) {
      const Vector3& a0 = legs[i][0];
      const Vector3& a1 = legs[i][1];
      const Vector3& b0 = legs[(i + 1) % 4][0];
      const Vector3& b1 = legs[(i + 1) % 4][1];
      const Vector3 a = {a0.x + (a1.x - a0.x) * t, a0.y + (a1.y - a0.y) * t, a0.z + (a1.z - a0.z) * t};
      const Vector3 b = {b0.x + (b1.x - b0.x) * t, b0.y + (b1.y - b0.y) * t, b0.z + (b1.z - b0.z) * t};
      AddTube(mesh, "obj_steel", a, b, 0.6f, 0.6f, 4, {0, 0, 1, 1});
    }
  }
  // The wheel of blades facing forward, and the tail vane behind it.
  const Vector3 hub = frame.Point({0, height + 4, 4});
  const float wheel = height * 0.16f;
  for (int k = 0; k < 12; ++k) {
    // Twelve blades 30 degrees apart, each 0.2 radians or about 11.5 degrees wide, so more than
    // half of the wheel stays open.
    const float a = k * kPiF / 6;
    const Vector3 dirA = Scaled(Difference(frame.Point({std::cos(a), std::sin(a), 0}), frame.Point({})), 1.0f);
    const Vector3 dirB = Scaled(Difference(frame.Point({std::cos(a + 0.2f), std::sin(a + 0.2f), 0}), frame.Point({})), 1.0f);
    const Vector3 p[4] = {{hub.x + dirA.x * wheel * 0.25f, hub.y + dirA.y * wheel * 0.25f, hub.z + dirA.z * wheel * 0.25f},
                          {hub.x + dirA.x * wheel, hub.y + dirA.y * wheel, hub.z + dirA.z * wheel},
                          {hub.x + dirB.x * wheel, hub.y + dirB.y * wheel, hub.z + dirB.z * wheel},
                          {hub.x + dirB.x * wheel * 0.25f, hub.y + dirB.y * wheel * 0.25f, hub.z + dirB.z * wheel * 0.25f}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    AddQuad(mesh, "obj_paint_white", p, uv, frame.forward, true);
  }
  AddTube(mesh, "obj_steel", frame.Point({0, height + 4, 6}), frame.Point({0, height + 4, -wheel * 1.3f}), 0.8f, 0.8f, 4, {0, 0, 1, 1});
  const Vector3 vane[4] = {frame.Point({0, height - 4, -wheel * 0.8f}), frame.Point({0, height + 14, -wheel * 0.8f}),
                           frame.Point({0, height + 10, -wheel * 1.4f}), frame.Point({0, height, -wheel * 1.4f})};
  const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  AddQuad(mesh, "obj_paint_red", vane, uv, frame.right, true);
}

// `height` is the level of the gallery; the lantern room and the cap come on top. With height 100
// the cap's tip is at 118.1.
void AddLighthouse(Mesh& mesh, const Frame& frame, float height) {
  const float base = height * 0.09f, top = height * 0.055f;
  AddCylinder(mesh, "obj_concrete", frame, 0, 0, -30, 6, base * 1.8f, base * 1.8f, 16, {0, 0, 6, 0.5f}, false, true);
  // The tower in red and white bands.
  const int bands = 5;
  for (int k = 0; k < bands; ++k) {
    // Height and radius use the same k / bands steps, so a band ends with the radius the next one
    // starts from. With height 106 the bands are 20 tall.
    const float y0 = 6 + (height - 6) * k / bands, y1 = 6 + (height - 6) * (k + 1) / bands;
    const float r0 = base + (top - base) * k / bands, r1 = base + (top - base) * (k + 1) / bands;
    AddCylinder(mesh, k % 2 == 0 ? "obj_paint_white" : "obj_paint_red", frame, 0, 0, y0, y1, r0, r1, 16, {0, 0, 4, 1}, false, false);
  }
  // The gallery, the lit lantern room and its red cap.
  AddCylinder(mesh, "obj_steel", frame, 0, 0, height, height + 3, top * 1.6f, top * 1.6f, 16, {0, 0, 4, 0.2f}, true, true);
  AddCylinder(mesh, "obj_lamp", frame, 0, 0, height + 3, height + 3 + top * 1.4f, top * 0.85f, top * 0.85f, 12, {0, 0, 1, 1}, false, false);
  AddCylinder(mesh, "obj_paint_red", frame, 0, 0, height + 3 + top * 1.4f, height + 6 + top * 2.2f, top * 1.1f, 0, 12, {0, 0, 3, 1}, true, false);
}

void AddBeachHut(Mesh& mesh, const Frame& frame, Rng& rng) {
  const float w = static_cast<float>(rng.Range(40, 56)), d = static_cast<float>(rng.Range(40, 50));
  static const char* const kPaints[] = {"obj_paint_blue", "obj_paint_red", "obj_paint_yellow", "obj_paint_white"};
  // The draw has to stay within the number of paints listed above, so the argument must follow the
  // length of that list.
  const std::string paint = kPaints[rng.Int(4)];
  AddBox(mesh, "obj_planks", frame, {0, -30, 0}, {w + 10, 34, d + 14}, TiledUv(30));
  AddBox(mesh, paint, frame, {0, 4, 0}, {w, 30, d}, TiledUv(30));
  AddGableRoof(mesh, "obj_paint_white", paint, frame, w, d, 34, 12, 3, 40);
  AddBox(mesh, "obj_planks", frame, {0, 4, d * 0.5f + 0.5f}, {w * 0.4f, 24, 1}, TiledUv(24));
}

}  // namespace datagen
