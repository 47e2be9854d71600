// Plants and rocks.

#include "tools/datagen/props.h"

#include <algorithm>
#include <cmath>

namespace datagen {

void AddBroadleafTree(Mesh& mesh, const Frame& frame, Rng& rng, float height) {
  const float trunk = height * 0.04f;
  // The trunk starts 10 below the ground and ends at 0.45 of the height, inside the crown cards,
  // which begin at 0.12.
  AddCylinder(mesh, "obj_bark", frame, 0, 0, -10, height * 0.45f, trunk, trunk * 0.7f, 6, {0, 0, 2, 2}, false, false);
  // Three crossed crown cards at random turns, each seen from both sides.
  const float spin = static_cast<float>(rng.Range(0, kPiF));
  const float width = height * static_cast<float>(rng.Range(0.75, 0.95));
  for (int k = 0; k < 3; ++k) {
    // The cards are 60 degrees apart. A card reaches to both sides of the trunk, so a spin of up
    // to half a turn is enough to cover the possible directions.
    const float a = spin + k * kPiF / 3;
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
    // The tiers overlap so that no trunk shows between them: for height 100 they span 15 to 55, 40
    // to 77 and 65 to 99.
    const float y0 = height * (0.15f + tier * 0.25f), y1 = height * (0.55f + tier * 0.22f);
    const float r = radius * (1.0f - tier * 0.28f);
    AddCylinder(mesh, "obj_needles", frame, 0, 0, y0, std::min(y1, height), r, 0, 8, {0, 0, 3, 1}, tier == 0, false);
  }
}

void AddPalm(Mesh& mesh, const Frame& frame, Rng& rng, float height) {
  // A curved trunk of four leaning segments.
  const float lean = static_cast<float>(rng.Range(-0.15, 0.15)) * height;
  for (int k = 0; k < 4; ++k) {
    const float y0 = height * k / 4.0f, y1 = height * (k + 1) / 4.0f;
    // The offset grows with the square of the height, which bends the stack into a curve although
    // each segment stands upright. A lean of 12 gives 0, 0.75, 3 and 6.75.
    const float shift = lean * (y0 / height) * (y0 / height);
    const Frame segment{frame.Point({shift, 0, 0}), frame.right, frame.up, frame.forward};
    // A segment tapers by 0.3, and the next one starts 0.3 thinner, so the radii match at the
    // joints; the trunk's thickness doesn't depend on `height`. The first segment is sunk 10 into
    // the ground.
    AddCylinder(mesh, "obj_bark", segment, 0, 0, y0 - (k == 0 ? 10.0f : 0.0f), y1, 2.4f - k * 0.3f, 2.1f - k * 0.3f, 6,
                {0, 0, 1, 1}, false, false);
  }
  // From here on the crown is laid out in world axes around this point. Its upright cards reach
  // 0.2 of the height above it, so the palm ends taller than `height`.
  const Vector3 top = frame.Point({lean, height, 0});
  const float spin = static_cast<float>(rng.Range(0, kPiF));
  for (int k = 0; k < 2; ++k) {
    const float a = spin + k * kPiF / 2;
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
  // One radius per grid point, drawn before the quads are built. Neighbouring quads look up the
  // same value, so the jittered surface has no cracks.
  std::vector<float> radius((rings + 1) * sides);
  for (float& r : radius) r = static_cast<float>(rng.Range(0.75, 1.15));
  const float squash = static_cast<float>(rng.Range(0.45, 0.8));
  auto point = [&](int ring, int side) {
    // Latitude runs from -63 degrees to the pole at 90, so the ball has no bottom; its open rim
    // ends up below the ground.
    const float lat = -0.35f * kPiF + (0.85f * kPiF) * ring / rings;
    const float lon = 2 * kPiF * side / sides;
    // The modulo sends side 8 back to the radius of side 0, which closes the seam.
    const float r = size * radius[ring * sides + side % sides] * (ring == rings ? 0.2f : 1.0f);
    // The jitter moves points sideways while the height of a ring stays even. With size 20 and
    // squash 0.6 the rock reaches from about -7.8 to 19.4.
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


void AddBush(Mesh& mesh, const Frame& frame, Rng& rng, float size) {
  // Two crossed leaf cards, low and wide.
  const float spin = static_cast<float>(rng.Range(0, kPiF));
  for (int k = 0; k < 2; ++k) {
    const float a = spin + k * kPiF / 2;
    const Vector3 axis = {std::cos(a) * size * 0.6f, 0, std::sin(a) * size * 0.6f};
    const Vector3 p[4] = {frame.Point({-axis.x, -2, -axis.z}), frame.Point({-axis.x, size * 0.8f, -axis.z}),
                          frame.Point({axis.x, size * 0.8f, axis.z}), frame.Point({axis.x, -2, axis.z})};
    // Uses an inner part of the leaf texture, leaving out a border of 0.1 at the sides, 0.15 at v
    // = 0 and 0.05 at v = 1.
    const float uv[4][2] = {{0.1f, 0.95f}, {0.1f, 0.15f}, {0.9f, 0.15f}, {0.9f, 0.95f}};
    AddQuad(mesh, "obj_leaves", p, uv, {std::sin(a), 0, -std::cos(a)}, true);
  }
}

void AddCactus(Mesh& mesh, const Frame& frame, Rng& rng, float height) {
  const float radius = height * 0.07f;
  const UvRect ribs{0, 0, 1, 2};
  // The trunk with a rounded crown.
  AddCylinder(mesh, "obj_cactus", frame, 0, 0, -8, height * 0.9f, radius, radius * 0.95f, 8, ribs, false, false);
  AddCylinder(mesh, "obj_cactus", frame, 0, 0, height * 0.9f, height, radius * 0.95f, radius * 0.35f, 8, {0, 0, 1, 0.2f}, false, true);
  // Arms: out sideways, then up, each with its own rounded tip.
  const int arms = rng.Int(3) + (height > 70 ? 1 : 0);
  const float first = static_cast<float>(rng.Range(0, 2 * kPiF));
  for (int k = 0; k < arms; ++k) {
    // The second arm lands within 54 degrees of the point opposite the first, as k = 1 adds 126 to
    // 234 degrees.
    const float a = first + k * kPiF * static_cast<float>(rng.Range(0.7, 1.3));
    const float y = height * static_cast<float>(rng.Range(0.3, 0.55));
    const float out = radius * static_cast<float>(rng.Range(2.2, 3.0));
    const float armRadius = radius * 0.7f;
    const Vector3 dir = {std::sin(a), 0, std::cos(a)};
    const Vector3 root = frame.Point({dir.x * radius * 0.5f, y, dir.z * radius * 0.5f});
    const Vector3 elbow = frame.Point({dir.x * out, y + armRadius * 0.8f, dir.z * out});
    // The tip is at most at 0.55 + 0.35 = 0.9 of the height, so even with its cap an arm stays
    // below the trunk's crown.
    const Vector3 tip = frame.Point({dir.x * out, y + height * static_cast<float>(rng.Range(0.2, 0.35)), dir.z * out});
    AddTube(mesh, "obj_cactus", root, elbow, armRadius, armRadius, 6, {0, 0, 1, 0.5f});
    AddTube(mesh, "obj_cactus", elbow, tip, armRadius, armRadius * 0.9f, 6, {0, 0, 1, 1});
    const Vector3 cap = {tip.x, tip.y + armRadius * 0.8f, tip.z};
    AddTube(mesh, "obj_cactus", tip, cap, armRadius * 0.9f, armRadius * 0.2f, 6, {0, 0, 1, 0.2f});
  }
}

void AddDeadTree(Mesh& mesh, const Frame& frame, Rng& rng, float height) {
  const float radius = height * 0.035f;
  const Vector3 base = frame.Point({0, -8, 0});
  const Vector3 fork = frame.Point({static_cast<float>(rng.Range(-0.05, 0.05)) * height, height * 0.55f, 0});
  AddTube(mesh, "obj_deadwood", base, fork, radius, radius * 0.7f, 6, {0, 0, 1, 3});
  // Bare branches reaching up and out from the fork.
  const int branches = 3 + rng.Int(3);
  for (int k = 0; k < branches; ++k) {
    const float a = static_cast<float>(rng.Range(0, 2 * kPiF));
    const float reach = height * static_cast<float>(rng.Range(0.25, 0.45));
    // A branch climbs at most as far as it reaches out, so the highest possible end is at 0.55 +
    // 0.45 = 1 times `height`.
    const Vector3 end = {fork.x + std::sin(a) * reach, fork.y + reach * static_cast<float>(rng.Range(0.5, 1.0)),
                         fork.z + std::cos(a) * reach};
    AddTube(mesh, "obj_deadwood", fork, end, radius * 0.5f, radius * 0.12f, 5, {0, 0, 1, 2});
  }
}

void AddHayBale(Mesh& mesh, const Frame& frame, float radius, float length) {
  // The axis is 1 lower than the radius, so the bale sinks slightly into the ground instead of
  // touching it along a line.
  AddLyingCylinder(mesh, "obj_hay", "obj_hay_end", frame, {0, radius - 1.0f, 0}, radius, length, 12, {0, 0, 3, 1},
                   {0, 0, 1, 1});
}

void AddLog(Mesh& mesh, const Frame& frame, float radius, float length) {
  // The log sinks by a fifth of its radius. Its ends show a 0.3 by 0.3 piece of the plank texture,
  // which enlarges the grain.
  AddLyingCylinder(mesh, "obj_bark", "obj_planks", frame, {0, radius * 0.8f, 0}, radius, length, 7, {0, 0, 2, 1},
                   {0, 0, 0.3f, 0.3f});
}

}  // namespace datagen
