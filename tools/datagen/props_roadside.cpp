// What stands by and over the road: lamp posts, fences and rails, the gates, boards,
// and the glow of the lamps on the ground.

#include "tools/datagen/props.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace datagen {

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

void AddGate(Mesh& mesh, const Frame& frame, float span, float clearance, const std::string& bannerMaterial,
             float bannerHeight) {
  const float half = span * 0.5f;
  const float top = clearance + bannerHeight + 8;
  for (int side = -1; side <= 1; side += 2) {
    AddBox(mesh, "obj_concrete", frame, {side * (half + 6), -30, 0}, {16, 34, 16}, TiledUv(30));
    AddBox(mesh, "obj_paint_red", frame, {side * (half + 6), 4, 0}, {8, top - 4, 8}, TiledUv(20));
  }
  AddBox(mesh, "obj_steel", frame, {0, clearance, 0}, {span + 20, 4, 6}, TiledUv(40));
  AddBox(mesh, "obj_steel", frame, {0, top - 4, 0}, {span + 20, 4, 6}, TiledUv(40));
  // The banner, readable from both directions.
  for (int face = -1; face <= 1; face += 2) {
    const float z = face * 3.2f;
    const Vector3 p[4] = {frame.Point({-half, clearance + 4, z}), frame.Point({-half, top - 4, z}),
                          frame.Point({half, top - 4, z}), frame.Point({half, clearance + 4, z})};
    // Seen from -z the frame's right runs left to right; seen from +z it runs right to left.
    const float u0 = face < 0 ? 0.0f : 1.0f, u1 = 1.0f - u0;
    const float uv[4][2] = {{u0, 1}, {u0, 0}, {u1, 0}, {u1, 1}};
    const Vector3 outward = Difference(frame.Point({0, 0, static_cast<float>(face)}), frame.Point({}));
    AddQuad(mesh, bannerMaterial, p, uv, outward);
  }
}


void AddBillboard(Mesh& mesh, const Frame& frame, float width, float height, float clearance, const std::string& board) {
  for (int side = -1; side <= 1; side += 2)
    AddCylinder(mesh, "obj_steel", frame, side * width * 0.35f, -1.5f, -10, clearance + height, 1.8f, 1.8f, 6, {0, 0, 1, 4}, false, true);
  // The painted face towards the front, plain sheet steel behind, a frame around.
  const float half = width * 0.5f, y0 = clearance, y1 = clearance + height;
  // Seen from in front the frame's right axis runs from right to left.
  const Vector3 front[4] = {frame.Point({half, y0, 1.6f}), frame.Point({half, y1, 1.6f}), frame.Point({-half, y1, 1.6f}),
                            frame.Point({-half, y0, 1.6f})};
  const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  AddQuad(mesh, board, front, uv, frame.forward);
  AddBox(mesh, "obj_steel", frame, {0, y0 - 1.5f, 0}, {width + 3, height + 3, 1.0f}, TiledUv(20));
}

void AddGroundDecal(Mesh& mesh, const std::string& material, float cx, float cz, float radius,
                    const std::function<float(float, float)>& heightAt) {
  // A disc of rings and spokes, each corner at the height the function gives there.
  const int rings = 4, spokes = 12;
  auto corner = [&](int ring, int spoke) {
    const float r = radius * ring / rings, a = 2 * kPiF * spoke / spokes;
    const float x = cx + r * std::sin(a), z = cz + r * std::cos(a);
    return Vector3{x, heightAt(x, z), z};
  };
  auto uv = [&](const Vector3& p) { return std::pair<float, float>{0.5f + (p.x - cx) / (2 * radius), 0.5f + (p.z - cz) / (2 * radius)}; };
  for (int ring = 0; ring < rings; ++ring)
    for (int spoke = 0; spoke < spokes; ++spoke) {
      const Vector3 p[4] = {corner(ring, spoke), corner(ring + 1, spoke), corner(ring + 1, spoke + 1), corner(ring, spoke + 1)};
      float coords[4][2];
      for (int k = 0; k < 4; ++k) std::tie(coords[k][0], coords[k][1]) = uv(p[k]);
      if (ring == 0) {
        // The centre: one triangle per spoke.
        const Vector3 n = Cross(Difference(p[1], p[0]), Difference(p[2], p[0]));
        if (n.y >= 0) mesh.AddTriangle(material, p[0], p[1], p[2], coords[0][0], coords[0][1], coords[1][0], coords[1][1], coords[2][0], coords[2][1]);
        else mesh.AddTriangle(material, p[0], p[2], p[1], coords[0][0], coords[0][1], coords[2][0], coords[2][1], coords[1][0], coords[1][1]);
        continue;
      }
      AddQuad(mesh, material, p, coords, {0, 1, 0});
    }
}

}  // namespace datagen
