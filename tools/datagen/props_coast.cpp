// The coast: the sea's surface, a pier on posts, moored boats.

#include <algorithm>
#include <cmath>

#include "tools/datagen/props.h"

namespace datagen {

// Takes world coordinates instead of a frame. The texture coordinates come from the world position
// divided by `tile`, which must not be 0, so two squares laid side by side with the same tile size
// continue each other's pattern. With size 800 and tile 100 each of the 16 cells is 200 wide and
// shows two repeats.
void AddWaterSurface(Mesh& mesh, const std::string& material, float x0, float z0, float size, float y, float tile) {
  const int cells = 4;
  const float step = size / cells;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const float xa = x0 + i * step, xb = xa + step, za = z0 + j * step, zb = za + step;
      const Vector3 p[4] = {{xa, y, za}, {xa, y, zb}, {xb, y, zb}, {xb, y, za}};
      const float uv[4][2] = {{xa / tile, za / tile}, {xa / tile, zb / tile}, {xb / tile, zb / tile}, {xb / tile, za / tile}};
      AddQuad(mesh, material, p, uv, {0, 1, 0});
    }
}

void AddPier(Mesh& mesh, const Frame& frame, float length, float width, float deckHeight, float postDepth) {
  const float half = width * 0.5f;
  // Deck boards in sections with narrow gaps, so the planks read from a distance.
  const float section = 40;
  for (float z = 0; z < length; z += section) {
    // Sections 40 apart but 38.5 long leave the gap of 1.5, and the last one is cut at the pier's
    // end. For length 100 the runs are 38.5, 38.5 and 20.
    const float run = std::min(section - 1.5f, length - z);
    AddBox(mesh, "obj_planks", frame, {0, deckHeight - 3, z + run * 0.5f}, {width, 3, run}, TiledUv(30));
  }
  // Posts on both sides down into the sea bed, braced under the deck.
  for (float z = 0; z <= length; z += 50) {
    for (int side = -1; side <= 1; side += 2) {
      const Vector3 top = frame.Point({side * (half - 2), deckHeight - 3, z});
      // `postDepth` counts from the deck's underside, not from the frame's origin: deckHeight 12
      // and postDepth 40 end the post at -31.
      const Vector3 bottom = frame.Point({side * (half - 2), deckHeight - 3 - postDepth, z});
      AddTube(mesh, "obj_deadwood", bottom, top, 2.6f, 2.4f, 6, {0, 0, 1, 3});
      // Railing post.
      AddBox(mesh, "obj_planks", frame, {side * (half - 1), deckHeight, z}, {2, 14, 2}, TiledUv(20));
    }
    AddTube(mesh, "obj_deadwood", frame.Point({-half + 2, deckHeight - 5, z}), frame.Point({half - 2, deckHeight - 5, z}), 1.2f,
            1.2f, 4, {0, 0, 1, 2});
  }
  // Hand rails along both sides.
  for (int side = -1; side <= 1; side += 2)
    AddBox(mesh, "obj_planks", frame, {side * (half - 1), deckHeight + 12, length * 0.5f}, {2.4f, 2, length}, TiledUv(30));
  // A platform at the far end.
  AddBox(mesh, "obj_planks", frame, {0, deckHeight - 3, length + 30}, {width * 2.2f, 3, 60}, TiledUv(30));
  for (int side = -1; side <= 1; side += 2) {
    // The platform spans length to length + 60 and is 2.2 times as wide as the deck, so half its
    // width is 1.1 * width; the posts stand 3 inside that edge.
    const Vector3 top = frame.Point({side * (width * 1.1f - 3), deckHeight - 3, length + 30});
    const Vector3 bottom = frame.Point({side * (width * 1.1f - 3), deckHeight - 3 - postDepth, length + 30});
    AddTube(mesh, "obj_deadwood", bottom, top, 3, 3, 6, {0, 0, 1, 3});
  }
}

// `length` sets the proportions, with the waterline at the frame's origin: length 60 puts the deck
// at 7.2 and the keel at -4.8. The three random draws, for width, hull colour and mast, are made
// whatever their results, so the number of calls on the rng doesn't vary.
void AddBoat(Mesh& mesh, const Frame& frame, Rng& rng, float length) {
  const float w = length * static_cast<float>(rng.Range(0.3, 0.36));
  const float deck = length * 0.12f, keel = -length * 0.08f;
  const std::string hull = rng.Chance(0.5) ? "obj_paint_blue" : "obj_paint_red";
  // The hull: the deck outline above, a narrower one at the keel, joined by the sides.
  const float outline[][2] = {{-0.5f, -0.5f}, {-0.5f, 0.15f}, {-0.3f, 0.38f}, {0.0f, 0.5f}, {0.3f, 0.38f}, {0.5f, 0.15f}, {0.5f, -0.5f}};
  const int n = static_cast<int>(std::size(outline));
  auto top = [&](int i) { return frame.Point({outline[i][0] * w, deck, outline[i][1] * length}); };
  auto bottom = [&](int i) { return frame.Point({outline[i][0] * w * 0.55f, keel, outline[i][1] * length * 0.92f}); };
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const Vector3 p[4] = {bottom(i), top(i), top(j), bottom(j)};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const Vector3 mid = {(top(i).x + top(j).x) * 0.5f, deck, (top(i).z + top(j).z) * 0.5f};
    const Vector3 centre = frame.Point({0, deck, 0});
    AddQuad(mesh, i == n - 1 ? "obj_paint_white" : hull, p, uv, Difference(mid, centre));
  }
  // The deck and a white cabin.
  for (int i = 1; i + 1 < n; ++i) {
    // A fan from the first stern corner covers the deck in n - 2 = 5 triangles. That works because
    // the outline is convex; a hollow in it would break the fan.
    const Vector3 a = top(0), b = top(i), c = top(i + 1);
    // The sign of normal.y tells whether b and c have to swap for the triangle to face up.
    const Vector3 normal = Cross(Difference(b, a), Difference(c, a));
    if (normal.y >= 0) mesh.AddTriangle("obj_planks", a, b, c, 0, 0, 0, 1, 1, 1);
    else mesh.AddTriangle("obj_planks", a, c, b, 0, 0, 1, 1, 0, 1);
  }
  AddBox(mesh, "obj_paint_white", frame, {0, deck, -length * 0.12f}, {w * 0.6f, length * 0.14f, length * 0.3f}, TiledUv(30));
  // A little wider than the cabin but shorter, so the glass shows at the two sides and stays
  // hidden inside at front and back.
  AddBox(mesh, "obj_windows", frame, {0, deck + length * 0.06f, -length * 0.12f}, {w * 0.62f, length * 0.05f, length * 0.28f}, WholeUv());
  if (rng.Chance(0.5))
    AddTube(mesh, "obj_steel", frame.Point({0, deck, length * 0.1f}), frame.Point({0, deck + length * 0.7f, length * 0.1f}), 0.9f, 0.6f, 5,
            {0, 0, 1, 2});
}

}  // namespace datagen
