#include "tools/datagen/props.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;

UvMapping Tiled(float size) { return {size, {}}; }
UvMapping Whole() { return {0, {0, 0, 1, 1}}; }

MaterialSpec Textured(const std::string& name, const std::string& texture, float specular = 0) {
  MaterialSpec m;
  m.name = name;
  m.texture = texture;
  m.specular = specular;
  return m;
}

MaterialSpec Masked(const std::string& name, const std::string& texture, const std::string& alpha) {
  MaterialSpec m = Textured(name, texture);
  m.alphaMask = alpha;
  return m;
}

}  // namespace

const std::vector<MaterialSpec>& ObjectMaterials() {
  static const std::vector<MaterialSpec> materials = {
      Textured("obj_brick", "brick.bmp"),
      Textured("obj_plaster", "plaster.bmp"),
      Textured("obj_whitewash", "whitewash.bmp"),
      Textured("obj_windows", "windows.bmp"),
      Textured("obj_windows_lit", "windows_lit.bmp"),
      Textured("obj_roof_red", "roof_red.bmp"),
      Textured("obj_roof_slate", "roof_slate.bmp"),
      Textured("obj_planks_red", "planks_red.bmp"),
      Textured("obj_planks", "planks.bmp"),
      Textured("obj_corrugated", "corrugated.bmp"),
      Textured("obj_concrete", "concrete.bmp"),
      Textured("obj_steel", "steel.bmp", 20),
      Textured("obj_paint_red", "paint_red.bmp", 10),
      Textured("obj_paint_white", "paint_white.bmp", 10),
      Textured("obj_fuel_sign", "fuel_sign.bmp"),
      Textured("obj_bark", "bark.bmp"),
      Masked("obj_leaves", "leaves.bmp", "leaves_a.bmp"),
      Masked("obj_palm", "palm.bmp", "palm_a.bmp"),
      Textured("obj_needles", "needles.bmp"),
      Textured("obj_rock", "rock.bmp"),
      Textured("obj_rock_red", "rock_red.bmp"),
      Textured("obj_lamp", "lamp_glass.bmp"),
      Textured("obj_chequer", "chequer.bmp"),
      Textured("obj_fence", "fence_wood.bmp"),
      Textured("obj_rail", "guard_rail.bmp", 20),
  };
  return materials;
}

void AddHouse(Mesh& mesh, const Frame& frame, Rng& rng, bool whitewashed, bool litWindows) {
  const float w = static_cast<float>(rng.Range(90, 130)), d = static_cast<float>(rng.Range(70, 100));
  const float storeys = rng.Chance(0.5) ? 2.0f : 1.0f;
  const float wallHeight = 30.0f * storeys;
  const std::string wall = whitewashed ? "obj_whitewash" : (rng.Chance(0.5) ? "obj_brick" : "obj_plaster");
  AddBox(mesh, "obj_concrete", frame, {0, -60, 0}, {w + 4, 62, d + 4}, Tiled(80));
  AddBox(mesh, wall, frame, {0, 2, 0}, {w, wallHeight, d}, Tiled(60));
  // Window bands on the long sides, a door at the front.
  const std::string windows = litWindows ? "obj_windows_lit" : "obj_windows";
  for (float storey = 0; storey < storeys; ++storey)
    for (int side = -1; side <= 1; side += 2) {
      const float z = side * (d * 0.5f + 0.6f);
      const Vector3 p[4] = {frame.Point({-w * 0.42f, 10 + storey * 30, z}), frame.Point({-w * 0.42f, 24 + storey * 30, z}),
                            frame.Point({w * 0.42f, 24 + storey * 30, z}), frame.Point({w * 0.42f, 10 + storey * 30, z})};
      const float uv[4][2] = {{0, 1}, {0, 0}, {std::round(w / 30.0f), 0}, {std::round(w / 30.0f), 1}};
      AddQuad(mesh, windows, p, uv, Difference(frame.Point({0, 0, static_cast<float>(side)}), frame.Point({})));
    }
  AddBox(mesh, "obj_planks", frame, {w * 0.2f, 2, d * 0.5f}, {14, 22, 2}, Tiled(20));
  AddGableRoof(mesh, whitewashed ? "obj_roof_red" : (rng.Chance(0.5) ? "obj_roof_red" : "obj_roof_slate"), wall,
               Frame{frame.Point({0, 0, 0}), frame.forward, frame.up, Scaled(frame.right, -1.0f)}, d, w,
               2 + wallHeight, d * 0.38f, 6, 50);
  AddBox(mesh, "obj_brick", frame, {-w * 0.3f, wallHeight, 0}, {10, d * 0.45f + 12, 10}, Tiled(30));
}

void AddBarn(Mesh& mesh, const Frame& frame, Rng& rng) {
  const float w = static_cast<float>(rng.Range(120, 160)), d = static_cast<float>(rng.Range(180, 240));
  const float h = 45;
  AddBox(mesh, "obj_concrete", frame, {0, -60, 0}, {w + 4, 61, d + 4}, Tiled(80));
  AddBox(mesh, "obj_planks_red", frame, {0, 1, 0}, {w, h, d}, Tiled(60));
  AddGableRoof(mesh, "obj_corrugated", "obj_planks_red", frame, w, d, 1 + h, w * 0.42f, 8, 60);
  // Big doors at both ends.
  for (int end = -1; end <= 1; end += 2)
    AddBox(mesh, "obj_planks", frame, {0, 1, end * (d * 0.5f + 0.5f)}, {w * 0.45f, h * 0.8f, 1.5f}, Tiled(40));
}

void AddShed(Mesh& mesh, const Frame& frame, Rng& rng) {
  const float w = static_cast<float>(rng.Range(50, 80)), d = static_cast<float>(rng.Range(50, 90));
  AddBox(mesh, "obj_concrete", frame, {0, -50, 0}, {w + 2, 51, d + 2}, Tiled(80));
  AddBox(mesh, "obj_corrugated", frame, {0, 1, 0}, {w, 28, d}, Tiled(50));
  AddGableRoof(mesh, "obj_corrugated", "obj_corrugated", frame, w, d, 29, 8, 3, 50);
  AddBox(mesh, "obj_planks", frame, {0, 1, d * 0.5f + 0.5f}, {w * 0.5f, 22, 1}, Tiled(30));
}

void AddPetrolStation(Mesh& mesh, const Frame& frame) {
  // Shop at the back, canopy on four columns over two pump islands, a tall sign.
  AddBox(mesh, "obj_concrete", frame, {0, -40, 0}, {260, 41.5f, 220}, Tiled(100));
  AddBox(mesh, "obj_whitewash", frame, {0, 1.5f, -70}, {140, 34, 60}, Tiled(60));
  const Vector3 shop[4] = {frame.Point({-60, 6, -39.4f}), frame.Point({-60, 28, -39.4f}), frame.Point({60, 28, -39.4f}),
                           frame.Point({60, 6, -39.4f})};
  const float shopUv[4][2] = {{0, 1}, {0, 0}, {4, 0}, {4, 1}};
  AddQuad(mesh, "obj_windows_lit", shop, shopUv, frame.forward);
  AddBox(mesh, "obj_paint_red", frame, {0, 35.5f, -70}, {144, 5, 64}, Tiled(40));
  for (int i = -1; i <= 1; i += 2)
    for (int j = -1; j <= 1; j += 2) AddCylinder(mesh, "obj_steel", frame, i * 70.0f, 20 + j * 35.0f, 1.5f, 48, 3, 3, 8, {0, 0, 1, 1}, false, false);
  AddBox(mesh, "obj_paint_white", frame, {0, 48, 20}, {180, 6, 110}, Tiled(40));
  AddBox(mesh, "obj_paint_red", frame, {0, 47, 20}, {184, 2, 114}, Tiled(40));
  for (int i = -1; i <= 1; i += 2) {
    AddBox(mesh, "obj_concrete", frame, {i * 35.0f, 1.5f, 20}, {14, 2, 50}, Tiled(40));
    AddBox(mesh, "obj_paint_red", frame, {i * 35.0f, 3.5f, 10}, {8, 14, 6}, Whole());
    AddBox(mesh, "obj_paint_red", frame, {i * 35.0f, 3.5f, 30}, {8, 14, 6}, Whole());
  }
  AddCylinder(mesh, "obj_steel", frame, 110, 85, 1.5f, 75, 2.5f, 2.5f, 6, {0, 0, 1, 1}, false, false);
  AddBox(mesh, "obj_fuel_sign", frame, {110, 75, 85}, {40, 30, 4}, Whole());
}

void AddWaterTower(Mesh& mesh, const Frame& frame) {
  for (int i = 0; i < 4; ++i) {
    const float a = kPi * 0.25f + i * kPi * 0.5f;
    const float x = 22 * std::sin(a), z = 22 * std::cos(a);
    AddCylinder(mesh, "obj_steel", frame, x, z, -20, 110, 2.2f, 1.6f, 6, {0, 0, 1, 1}, false, false);
  }
  AddBox(mesh, "obj_steel", frame, {0, 60, 0}, {36, 1.5f, 1.5f}, Tiled(10));
  AddBox(mesh, "obj_steel", frame, {0, 60, 0}, {1.5f, 1.5f, 36}, Tiled(10));
  AddCylinder(mesh, "obj_paint_white", frame, 0, 0, 108, 150, 26, 26, 16, {0, 0, 4, 1}, true, false);
  AddCylinder(mesh, "obj_paint_red", frame, 0, 0, 150, 165, 27, 4, 16, {0, 0, 4, 1}, false, false);
}

void AddBroadleafTree(Mesh& mesh, const Frame& frame, Rng& rng, float height) {
  const float trunk = height * 0.04f;
  AddCylinder(mesh, "obj_bark", frame, 0, 0, -10, height * 0.45f, trunk, trunk * 0.7f, 6, {0, 0, 2, 2}, false, false);
  // Three crossed crown cards at random turns, each seen from both sides.
  const float spin = static_cast<float>(rng.Range(0, kPi));
  const float width = height * static_cast<float>(rng.Range(0.75, 0.95));
  for (int k = 0; k < 3; ++k) {
    const float a = spin + k * kPi / 3;
    const Vector3 axis = {std::cos(a) * width * 0.5f, 0, std::sin(a) * width * 0.5f};
    const Vector3 p[4] = {frame.Point({-axis.x, height * 0.12f, -axis.z}), frame.Point({-axis.x, height, -axis.z}),
                          frame.Point({axis.x, height, axis.z}), frame.Point({axis.x, height * 0.12f, axis.z})};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    AddQuad(mesh, "obj_leaves", p, uv, {std::sin(a), 0, -std::cos(a)}, true);
  }
}

void AddConifer(Mesh& mesh, const Frame& frame, Rng& rng, float height) {
  const float radius = height * static_cast<float>(rng.Range(0.2, 0.27));
  AddCylinder(mesh, "obj_bark", frame, 0, 0, -10, height * 0.25f, radius * 0.12f, radius * 0.1f, 5, {0, 0, 1, 2}, false, false);
  // Three stacked cones, each a tier of drooping branches.
  for (int tier = 0; tier < 3; ++tier) {
    const float y0 = height * (0.15f + tier * 0.25f), y1 = height * (0.55f + tier * 0.22f);
    const float r = radius * (1.0f - tier * 0.28f);
    AddCylinder(mesh, "obj_needles", frame, 0, 0, y0, std::min(y1, height), r, 0, 8, {0, 0, 3, 1}, true, false);
  }
}

void AddPalm(Mesh& mesh, const Frame& frame, Rng& rng, float height) {
  // A curved trunk of four leaning segments.
  const float lean = static_cast<float>(rng.Range(-0.15, 0.15)) * height;
  for (int k = 0; k < 4; ++k) {
    const float y0 = height * k / 4.0f, y1 = height * (k + 1) / 4.0f;
    const float shift = lean * (y0 / height) * (y0 / height);
    const Frame segment{frame.Point({shift, 0, 0}), frame.right, frame.up, frame.forward};
    AddCylinder(mesh, "obj_bark", segment, 0, 0, y0 - (k == 0 ? 10.0f : 0.0f), y1, 2.4f - k * 0.3f, 2.1f - k * 0.3f, 6,
                {0, 0, 1, 1}, false, false);
  }
  const Vector3 top = frame.Point({lean, height, 0});
  const float spin = static_cast<float>(rng.Range(0, kPi));
  for (int k = 0; k < 2; ++k) {
    const float a = spin + k * kPi / 2;
    const Vector3 axis = {std::cos(a) * height * 0.45f, 0, std::sin(a) * height * 0.45f};
    const Vector3 p[4] = {{top.x - axis.x, top.y - height * 0.25f, top.z - axis.z}, {top.x - axis.x, top.y + height * 0.2f, top.z - axis.z},
                          {top.x + axis.x, top.y + height * 0.2f, top.z + axis.z}, {top.x + axis.x, top.y - height * 0.25f, top.z + axis.z}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    AddQuad(mesh, "obj_palm", p, uv, {std::sin(a), 0, -std::cos(a)}, true);
  }
  // A flat crown card seen from above.
  const Vector3 q[4] = {{top.x - height * 0.4f, top.y, top.z - height * 0.4f}, {top.x - height * 0.4f, top.y, top.z + height * 0.4f},
                        {top.x + height * 0.4f, top.y, top.z + height * 0.4f}, {top.x + height * 0.4f, top.y, top.z - height * 0.4f}};
  const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  AddQuad(mesh, "obj_palm", q, uv, {0, 1, 0}, true);
}

void AddRock(Mesh& mesh, const Frame& frame, Rng& rng, float size, const std::string& material) {
  // A lumpy, squashed ball: a latitude-longitude sphere with jittered radii.
  const int rings = 5, sides = 8;
  std::vector<float> radius((rings + 1) * sides);
  for (float& r : radius) r = static_cast<float>(rng.Range(0.75, 1.15));
  const float squash = static_cast<float>(rng.Range(0.45, 0.8));
  auto point = [&](int ring, int side) {
    const float lat = -0.35f * kPi + (0.85f * kPi) * ring / rings;
    const float lon = 2 * kPi * side / sides;
    const float r = size * radius[ring * sides + side % sides] * (ring == rings ? 0.2f : 1.0f);
    return frame.Point({r * std::cos(lat) * std::sin(lon), size * squash * (std::sin(lat) + 0.35f) * 1.2f,
                        r * std::cos(lat) * std::cos(lon)});
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int side = 0; side < sides; ++side) {
      const Vector3 p[4] = {point(ring, side), point(ring + 1, side), point(ring + 1, side + 1), point(ring, side + 1)};
      const float uv[4][2] = {{side / 4.0f, ring / 3.0f + 0.33f}, {side / 4.0f, ring / 3.0f},
                              {(side + 1) / 4.0f, ring / 3.0f}, {(side + 1) / 4.0f, ring / 3.0f + 0.33f}};
      const Vector3 mid = {(p[0].x + p[2].x) * 0.5f, (p[0].y + p[2].y) * 0.5f, (p[0].z + p[2].z) * 0.5f};
      AddQuad(mesh, material, p, uv, Difference(mid, frame.Point({0, size * squash * 0.3f, 0})));
    }
}

void AddLampPost(Mesh& mesh, const Frame& frame) {
  AddCylinder(mesh, "obj_concrete", frame, 0, 0, -10, 3, 4, 4, 8, {0, 0, 1, 1}, false, true);
  AddCylinder(mesh, "obj_steel", frame, 0, 0, 3, kLampHeight - 4, 1.6f, 1.1f, 8, {0, 0, 1, 4}, false, false);
  AddCylinder(mesh, "obj_steel", frame, 0, 0, kLampHeight - 4, kLampHeight - 3, 5, 5, 8, {0, 0, 1, 1}, true, true);
  AddCylinder(mesh, "obj_lamp", frame, 0, 0, kLampHeight - 3, kLampHeight + 5, 4, 4.5f, 8, {0, 0, 1, 1}, false, false);
  AddCylinder(mesh, "obj_steel", frame, 0, 0, kLampHeight + 5, kLampHeight + 10, 6, 0.5f, 8, {0, 0, 1, 1}, true, false);
}

void AddFence(Mesh& mesh, const std::vector<Vector3>& feet, bool guardRail) {
  const std::string material = guardRail ? "obj_rail" : "obj_fence";
  for (size_t i = 0; i < feet.size(); ++i) {
    const Vector3& foot = feet[i];
    const Vector3& next = feet[std::min(i + 1, feet.size() - 1)];
    const Vector3& previous = feet[i > 0 ? i - 1 : 0];
    const float heading = std::atan2(next.x - previous.x, next.z - previous.z);
    AddBox(mesh, material, Frame::Heading(foot, heading), {0, -8, 0}, {1.6f, guardRail ? 16.0f : 20.0f, 1.6f},
           {0, {0.0f, 0.0f, 0.1f, 1.0f}});
    if (i + 1 == feet.size()) break;
    // Rails between this post and the next follow the ground at both ends.
    const float length = std::hypot(next.x - foot.x, next.z - foot.z);
    const float side = std::atan2(next.x - foot.x, next.z - foot.z);
    for (int r = 0; r < (guardRail ? 1 : 2); ++r) {
      const float y0 = guardRail ? 4.0f : 5.0f + r * 6.0f, y1 = guardRail ? 7.5f : 6.6f + r * 6.0f;
      const Vector3 p[4] = {{foot.x, foot.y + y0, foot.z}, {foot.x, foot.y + y1, foot.z}, {next.x, next.y + y1, next.z},
                            {next.x, next.y + y0, next.z}};
      const float uv[4][2] = {{0, 1}, {0, 0}, {length / 30.0f, 0}, {length / 30.0f, 1}};
      AddQuad(mesh, material, p, uv, {std::cos(side), 0, -std::sin(side)}, true);
    }
  }
}

void AddGate(Mesh& mesh, const Frame& frame, float span, float clearance, const std::string& bannerMaterial) {
  const float half = span * 0.5f;
  for (int side = -1; side <= 1; side += 2) {
    AddBox(mesh, "obj_concrete", frame, {side * (half + 6), -30, 0}, {16, 34, 16}, Tiled(30));
    AddBox(mesh, "obj_paint_red", frame, {side * (half + 6), 4, 0}, {8, clearance + 26, 8}, Tiled(20));
  }
  AddBox(mesh, "obj_steel", frame, {0, clearance, 0}, {span + 20, 4, 6}, Tiled(40));
  AddBox(mesh, "obj_steel", frame, {0, clearance + 26, 0}, {span + 20, 4, 6}, Tiled(40));
  // The banner, readable from both directions.
  for (int face = -1; face <= 1; face += 2) {
    const float z = face * 3.2f;
    const Vector3 p[4] = {frame.Point({-half, clearance + 4, z}), frame.Point({-half, clearance + 26, z}),
                          frame.Point({half, clearance + 26, z}), frame.Point({half, clearance + 4, z})};
    // Seen from -z the frame's right runs left to right; seen from +z it runs right to left.
    const float u0 = face < 0 ? 0.0f : 1.0f, u1 = 1.0f - u0;
    const float uv[4][2] = {{u0, 1}, {u0, 0}, {u1, 0}, {u1, 1}};
    const Vector3 outward = Difference(frame.Point({0, 0, static_cast<float>(face)}), frame.Point({}));
    AddQuad(mesh, bannerMaterial, p, uv, outward);
  }
}

}  // namespace datagen
