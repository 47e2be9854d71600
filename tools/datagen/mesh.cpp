/*
 * Builds triangle meshes and turns them into the text of a .sco file. The shape functions lay out
 * corners, mostly in the local axes of a Frame, compare a trial normal with an outward direction
 * to settle the winding, and end in Mesh::AddTriangle, which gives each triangle three positions
 * of its own. Welded returns a copy in which coinciding positions are shared, which lowers the
 * count that ToSco holds against the game's limit. AddFace checks indices and material names as
 * faces come in, while the mesh name and the size limits are checked only in ToSco.
 */
#include "tools/datagen/mesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <tuple>

namespace datagen {

namespace {

Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Appends a number with a fixed count of decimals.
void AppendFixed(std::string& out, double value, int decimals) {
  // The largest float has 39 digits before the point, so with a sign, the point and the 3 or 4
  // decimals used here it fits in 48 characters. std::to_chars ignores the locale, so the decimal
  // separator is a point on every machine.
  char buffer[48];
  // With 3 decimals the limit is 0.0005, so -0.0004 is written as 0.000.
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0.00"
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  out.append(buffer, result.ptr);
}

void AppendInt(std::string& out, int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// A position rounded to a thousandth of a unit, for finding coinciding positions.
std::tuple<long, long, long> Key(const Vector3& p) {
  // This is a grid, not a distance test: 1.0001 and 1.0004 both give 1000 and coincide, while
  // 1.0004 and 1.0006 give 1000 and 1001 and stay apart.
  return {std::lround(p.x * 1000.0), std::lround(p.y * 1000.0), std::lround(p.z * 1000.0)};
}

}  // namespace

// Returns the index to use in MeshFace::corner. Equal positions are not looked for here; that is
// left to Welded.
int Mesh::AddPosition(const Vector3& p) {
  positions_.push_back(p);
  return static_cast<int>(positions_.size()) - 1;
}

// The corners' positions must have been added first, since each index is checked against the
// positions present now.
void Mesh::AddFace(const MeshFace& face) {
  for (const int index : face.corner)
    if (index < 0 || index >= static_cast<int>(positions_.size())) throw std::runtime_error("face corner out of range");
  // ToSco puts the name between the indices and the texture coordinates of a space-separated line,
  // so a blank inside it would shift the fields that follow.
  if (face.material.empty() || face.material.find_first_of(" \t") != std::string::npos || face.material.size() > 63)
    throw std::runtime_error("bad material name: " + face.material);
  faces_.push_back(face);
}

// Adds three new positions even where a neighbour already has the same ones, so n triangles made
// this way bring 3n positions until the mesh is welded.
void Mesh::AddTriangle(const std::string& material, const Vector3& a, const Vector3& b, const Vector3& c, float ua,
                       float va, float ub, float vb, float uc, float vc) {
  MeshFace face;
  face.corner[0] = AddPosition(a);
  face.corner[1] = AddPosition(b);
  face.corner[2] = AddPosition(c);
  face.material = material;
  face.u[0] = ua, face.v[0] = va, face.u[1] = ub, face.v[1] = vb, face.u[2] = uc, face.v[2] = vc;
  AddFace(face);
}

void Mesh::Append(const Mesh& other) {
  // Taken before the insert, because the other mesh's position 0 lands at this index. With 10
  // positions here, its face 0 1 2 becomes 10 11 12.
  const int base = static_cast<int>(positions_.size());
  positions_.insert(positions_.end(), other.positions_.begin(), other.positions_.end());
  for (MeshFace face : other.faces_) {
    for (int& index : face.corner) index += base;
    faces_.push_back(std::move(face));
  }
}

void Mesh::Translate(const Vector3& offset) {
  for (Vector3& p : positions_) p = Add(p, offset);
}

void Mesh::RaiseBy(float dy) {
  for (Vector3& p : positions_) p.y += dy;
}

// Merges positions with equal keys and points the faces at the survivors. Texture coordinates
// belong to face corners, not to positions, so seams in the texture survive. Faces keep their
// order and number, even one whose corners fall together.
Mesh Mesh::Welded() const {
  Mesh out(name_);
  std::map<std::tuple<long, long, long>, int> index;
  std::vector<int> remap(positions_.size());
  for (size_t i = 0; i < positions_.size(); ++i) {
    // The size before the push is the index a new position will get. For a key already seen,
    // try_emplace changes nothing and found leads to the first position, whose exact coordinates
    // are the ones kept.
    const auto [found, added] = index.try_emplace(Key(positions_[i]), static_cast<int>(out.positions_.size()));
    if (added) out.positions_.push_back(positions_[i]);
    remap[i] = found->second;
  }
  for (MeshFace face : faces_) {
    for (int& corner : face.corner) corner = remap[static_cast<size_t>(corner)];
    out.faces_.push_back(std::move(face));
  }
  return out;
}

// A mesh without positions gives a default Box3. Otherwise the box starts at the first position
// rather than at the origin, which would be pulled in wrongly for a mesh standing far from it.
Box3 Mesh::Bounds() const {
  Box3 box;
  if (positions_.empty()) return box;
  box.min = box.max = positions_.front();
  for (const Vector3& p : positions_) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
  }
  return box;
}

// Throws before any text is built if the name is empty, too long or has a blank, or if the mesh
// exceeds the limits. Weld first where shapes were built from separate triangles.
std::string Mesh::ToSco() const {
  if (name_.empty() || name_.size() > 63 || name_.find_first_of(" \t") != std::string::npos)
    throw std::runtime_error("bad mesh name: " + name_);
  if (faces_.size() > kMaxMeshFaces || positions_.size() > kMaxMeshVertices)
    throw std::runtime_error("mesh too large for the game: " + name_);
  // CentralPoint is the middle of the bounding box, not the average of the positions: x from -2 to
  // 6 gives 2.000. The positions are still written as they are, not relative to it.
  const Box3 box = Bounds();
  std::string out = "[ObjectBegin]\nName= " + name_ + "\nCentralPoint= ";
  AppendFixed(out, (box.min.x + box.max.x) * 0.5, 3);
  out += ' ';
  AppendFixed(out, (box.min.y + box.max.y) * 0.5, 3);
  out += ' ';
  AppendFixed(out, (box.min.z + box.max.z) * 0.5, 3);
  out += "\nVerts= ";
  AppendInt(out, static_cast<int>(positions_.size()));
  out += '\n';
  for (const Vector3& p : positions_) {
    AppendFixed(out, p.x, 3);
    out += ' ';
    AppendFixed(out, p.y, 3);
    out += ' ';
    AppendFixed(out, p.z, 3);
    out += '\n';
  }
  out += "Faces= ";
  AppendInt(out, static_cast<int>(faces_.size()));
  out += '\n';
  // A face line holds the corner count, three indices counted from 0, the material and three u v
  // pairs, such as "3 0 1 2 wall 0.0000 1.0000 0.0000 0.0000 1.0000 0.0000".
  for (const MeshFace& f : faces_) {
    out += "3";
    for (const int corner : f.corner) {
      out += ' ';
      AppendInt(out, corner);
    }
    out += ' ';
    out += f.material;
    for (int k = 0; k < 3; ++k) {
      out += ' ';
      AppendFixed(out, f.u[k], 4);
      out += ' ';
      AppendFixed(out, f.v[k], 4);
    }
    out += '\n';
  }
  out += "[ObjectEnd]\n";
  return out;
}

// Maps local coordinates to the space of the frame's origin. Since the origin is added, a
// direction has to be formed as the difference of two mapped points, as the shape functions below
// do.
Vector3 Frame::Point(const Vector3& local) const {
  return {origin.x + right.x * local.x + up.x * local.y + forward.x * local.z,
          origin.y + right.y * local.x + up.y * local.y + forward.y * local.z,
          origin.z + right.z * local.x + up.z * local.y + forward.z * local.z};
}

// Turns about the vertical axis. At 0 radians forward is +z and right is +x; at a quarter turn
// forward is +x and right is -z. The up vector keeps the Frame's default.
Frame Frame::Heading(const Vector3& origin, float radians) {
  Frame frame;
  frame.origin = origin;
  frame.forward = {std::sin(radians), 0, std::cos(radians)};
  frame.right = {std::cos(radians), 0, -std::sin(radians)};
  return frame;
}

// The points must go round the edge in order, since the quad is split along the diagonal from 0 to
// 2. Either direction round will do: outward decides the winding, and only its side of the surface
// matters, not its length.
void AddQuad(Mesh& mesh, const std::string& material, const Vector3 p[4], const float uv[4][2],
             const Vector3& outward, bool doubleSided) {
  // Only the first triangle is tested, so the four points should lie close to one plane.
  const Vector3 normal = Cross(Difference(p[1], p[0]), Difference(p[2], p[0]));
  const bool flip = Dot(normal, outward) < 0;
  auto emit = [&](int a, int b, int c) {
    mesh.AddTriangle(material, p[a], p[b], p[c], uv[a][0], uv[a][1], uv[b][0], uv[b][1], uv[c][0], uv[c][1]);
  };
  for (int side = 0; side < (doubleSided ? 2 : 1); ++side) {
    // The first pass faces outward, and the second, for double-sided quads, emits the same corners
    // in the opposite winding.
    if ((side == 0) != flip) {
      emit(0, 1, 2);
      emit(0, 2, 3);
    } else {
      emit(0, 2, 1);
      emit(0, 3, 2);
    }
  }
}

// The base is the middle of the box's underside in frame coordinates: the box spreads half its
// size to each side in x and z and rises from base.y by size.y.
void AddBox(Mesh& mesh, const std::string& material, const Frame& frame, const Vector3& base, const Vector3& size,
            const UvMapping& mapping, bool bottom) {
  const float hx = size.x * 0.5f, hz = size.z * 0.5f;
  const float x0 = base.x - hx, x1 = base.x + hx, y0 = base.y, y1 = base.y + size.y, z0 = base.z - hz, z1 = base.z + hz;
  struct Face {
    Vector3 corners[4];
    Vector3 normal;
    float width, height;
  };
  const Face faces[] = {
      {{{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}}, {0, 0, 1}, size.x, size.y},    // front (+z)
      {{{x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z0}}, {0, 0, -1}, size.x, size.y},   // back
      {{{x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, {x1, y0, z0}}, {1, 0, 0}, size.z, size.y},    // right
      {{{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, {-1, 0, 0}, size.z, size.y},   // left
      {{{x0, y1, z1}, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}}, {0, 1, 0}, size.x, size.z},    // top
      {{{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}}, {0, -1, 0}, size.x, size.z},   // bottom
  };
  // The underside is last in the table, so stopping at 5 leaves it out.
  for (int i = 0; i < (bottom ? 6 : 5); ++i) {
    const Face& face = faces[i];
    Vector3 world[4];
    for (int k = 0; k < 4; ++k) world[k] = frame.Point(face.corners[k]);
    float uMax = 1, vMax = 1;
    UvRect r = mapping.rect;
    // A positive tile size repeats the texture at a fixed scale instead of stretching the
    // rectangle over each face: a face 10 wide with tiles of 4 gets u from 0 to 2.5.
    if (mapping.tileSize > 0) {
      uMax = face.width / mapping.tileSize;
      vMax = face.height / mapping.tileSize;
      r = {0, 0, uMax, vMax};
    }
    // Corner 0 is bottom-left seen from outside, corner 1 top-left, 2 top-right, 3 bottom-right.
    const float uv[4][2] = {{r.u0, r.v1}, {r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}};
    const Vector3 outward = Difference(frame.Point(face.normal), frame.Point({0, 0, 0}));
    AddQuad(mesh, material, world, uv, outward);
  }
}

// Stands along the frame's up axis, with radius0 at y0 and radius1 at y1. Each pass adds one slice
// of the side and its share of the caps, with angle 0 at local +z. The rectangle is wrapped once
// round the side, so with 8 sides each slice takes an eighth of its width.
void AddCylinder(Mesh& mesh, const std::string& material, const Frame& frame, float x, float z, float y0, float y1,
                 float radius0, float radius1, int sides, const UvRect& rect, bool capBottom, bool capTop) {
  const float pi = 3.14159265f;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * pi * i / sides, a1 = 2 * pi * (i + 1) / sides;
    const float u0 = rect.u0 + (rect.u1 - rect.u0) * i / sides, u1 = rect.u0 + (rect.u1 - rect.u0) * (i + 1) / sides;
    const Vector3 p[4] = {frame.Point({x + radius0 * std::sin(a0), y0, z + radius0 * std::cos(a0)}),
                          frame.Point({x + radius1 * std::sin(a0), y1, z + radius1 * std::cos(a0)}),
                          frame.Point({x + radius1 * std::sin(a1), y1, z + radius1 * std::cos(a1)}),
                          frame.Point({x + radius0 * std::sin(a1), y0, z + radius0 * std::cos(a1)})};
    const float uv[4][2] = {{u0, rect.v1}, {u0, rect.v0}, {u1, rect.v0}, {u1, rect.v1}};
    const float mid = (a0 + a1) * 0.5f;
    // Points level from the axis through the middle of the slice. A sloping side still leans to
    // that half, so the sign is enough to choose the winding. A fixed distance of 1 keeps it
    // usable for tiny radii.
    const Vector3 outward = Difference(frame.Point({x + std::sin(mid), (y0 + y1) * 0.5f, z + std::cos(mid)}),
                                       frame.Point({x, (y0 + y1) * 0.5f, z}));
    if (radius0 > 0 && radius1 > 0) {
      AddQuad(mesh, material, p, uv, outward);
    } else if (radius0 > 0 || radius1 > 0) {
      // A cone: where a ring shrinks to a point its quad is one triangle.
      const int k[3] = {0, 1, radius1 > 0 ? 2 : 3};
      // With radius1 at 0, points 1 and 2 coincide and the triangle is 0, 1, 3; with radius0 at 0,
      // points 0 and 3 coincide and it is 0, 1, 2. A full quad would add a triangle without area.
      const Vector3 n = Cross(Difference(p[k[1]], p[k[0]]), Difference(p[k[2]], p[k[0]]));
      const int b = Dot(n, outward) >= 0 ? k[1] : k[2], c = Dot(n, outward) >= 0 ? k[2] : k[1];
      mesh.AddTriangle(material, p[0], p[b], p[c], uv[0][0], uv[0][1], uv[b][0], uv[b][1], uv[c][0], uv[c][1]);
    }
    // The caps are fans round this centre, each slice reaching to the rectangle's top or bottom
    // edge over the same u range as the side.
    const float cu = (rect.u0 + rect.u1) * 0.5f, cv = (rect.v0 + rect.v1) * 0.5f;
    if (capTop && radius1 > 0) {
      const Vector3 c = frame.Point({x, y1, z});
      const Vector3 up = Difference(frame.Point({0, 1, 0}), frame.Point({0, 0, 0}));
      const Vector3 n = Cross(Difference(p[2], c), Difference(p[1], c));
      if (Dot(n, up) >= 0) mesh.AddTriangle(material, c, p[2], p[1], cu, cv, u1, rect.v0, u0, rect.v0);
      else mesh.AddTriangle(material, c, p[1], p[2], cu, cv, u0, rect.v0, u1, rect.v0);
    }
    if (capBottom && radius0 > 0) {
      const Vector3 c = frame.Point({x, y0, z});
      const Vector3 down = Difference(frame.Point({0, -1, 0}), frame.Point({0, 0, 0}));
      const Vector3 n = Cross(Difference(p[0], c), Difference(p[3], c));
      if (Dot(n, down) >= 0) mesh.AddTriangle(material, c, p[0], p[3], cu, cv, u0, rect.v1, u1, rect.v1);
      else mesh.AddTriangle(material, c, p[3], p[0], cu, cv, u1, rect.v1, u0, rect.v1);
    }
  }
}

// Lies along the frame's right axis, centred on centre. Angle 0 is at the top and a quarter turn
// is at local +z. Round the side u follows the angle, while v runs along the length.
void AddLyingCylinder(Mesh& mesh, const std::string& material, const std::string& capMaterial, const Frame& frame,
                      const Vector3& centre, float radius, float length, int sides, const UvRect& sideRect,
                      const UvRect& capRect) {
  const float pi = 3.14159265f;
  const float xa = centre.x - length * 0.5f, xb = centre.x + length * 0.5f;
  auto ring = [&](float x, float angle) {
    return frame.Point({x, centre.y + radius * std::cos(angle), centre.z + radius * std::sin(angle)});
  };
  const Vector3 axis = Difference(frame.Point({1, 0, 0}), frame.Point({0, 0, 0}));
  const Vector3 capA = frame.Point({xa, centre.y, centre.z}), capB = frame.Point({xb, centre.y, centre.z});
  const float cu = (capRect.u0 + capRect.u1) * 0.5f, cv = (capRect.v0 + capRect.v1) * 0.5f;
  const float ru = (capRect.u1 - capRect.u0) * 0.5f, rv = (capRect.v1 - capRect.v0) * 0.5f;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * pi * i / sides, a1 = 2 * pi * (i + 1) / sides;
    const float u0 = sideRect.u0 + (sideRect.u1 - sideRect.u0) * i / sides;
    const float u1 = sideRect.u0 + (sideRect.u1 - sideRect.u0) * (i + 1) / sides;
    const Vector3 p[4] = {ring(xa, a0), ring(xb, a0), ring(xb, a1), ring(xa, a1)};
    const float uv[4][2] = {{u0, sideRect.v1}, {u0, sideRect.v0}, {u1, sideRect.v0}, {u1, sideRect.v1}};
    const float mid = (a0 + a1) * 0.5f;
    const Vector3 outward = Difference(frame.Point({centre.x, centre.y + std::cos(mid), centre.z + std::sin(mid)}),
                                       frame.Point(centre));
    AddQuad(mesh, material, p, uv, outward);
    // End caps: the texture's disc is centred in capRect.
    const float ca0 = std::cos(a0), sa0 = std::sin(a0), ca1 = std::cos(a1), sa1 = std::sin(a1);
    for (int end = 0; end < 2; ++end) {
      const Vector3 c = end == 0 ? capA : capB;
      const Vector3 e0 = end == 0 ? p[0] : p[1], e1 = end == 0 ? p[3] : p[2];
      const Vector3 n = Cross(Difference(e0, c), Difference(e1, c));
      // The cap at the +x end must face along the axis and the other against it; the two rim
      // points are swapped when the trial normal disagrees.
      const bool wantsPositive = end == 1;
      const bool isPositive = Dot(n, axis) > 0;
      // Turns the rim angle into a point on the disc in the texture. With capRect from 0 to 1,
      // angle 0 gives (0.5, 0) and a quarter turn gives (1, 0.5). Both ends share the mapping, so
      // one shows the picture mirrored.
      const float ua = cu + ru * sa0, va = cv - rv * ca0, ub = cu + ru * sa1, vb = cv - rv * ca1;
      if (wantsPositive == isPositive) mesh.AddTriangle(capMaterial, c, e0, e1, cu, cv, ua, va, ub, vb);
      else mesh.AddTriangle(capMaterial, c, e1, e0, cu, cv, ub, vb, ua, va);
    }
  }
}

// Takes its end points directly in mesh coordinates, without a Frame, and leaves both ends open.
void AddTube(Mesh& mesh, const std::string& material, const Vector3& a, const Vector3& b, float ra, float rb,
             int sides, const UvRect& rect) {
  Vector3 axis = Difference(b, a);
  // Coinciding ends give no direction to normalise, so nothing is added.
  if (axis.Length() <= 0) return;
  axis.Normalise();
  // Two unit vectors across the axis.
  const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
  // The helper must not be near parallel to the axis, or this product shrinks towards zero and has
  // no reliable direction. That is why a steep axis, with y at 0.9 or more either way, uses x
  // instead of y.
  Vector3 across = Cross(helper, axis);
  across.Normalise();
  const Vector3 other = Cross(axis, across);
  const float pi = 3.14159265f;
  auto ring = [&](const Vector3& centre, float radius, float angle) {
    const float c = std::cos(angle) * radius, s = std::sin(angle) * radius;
    return Vector3{centre.x + across.x * c + other.x * s, centre.y + across.y * c + other.y * s,
                   centre.z + across.z * c + other.z * s};
  };
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * pi * i / sides, a1 = 2 * pi * (i + 1) / sides;
    const float u0 = rect.u0 + (rect.u1 - rect.u0) * i / sides, u1 = rect.u0 + (rect.u1 - rect.u0) * (i + 1) / sides;
    const Vector3 p[4] = {ring(a, ra, a0), ring(b, rb, a0), ring(b, rb, a1), ring(a, ra, a1)};
    const float uv[4][2] = {{u0, rect.v1}, {u0, rect.v0}, {u1, rect.v0}, {u1, rect.v1}};
    // Uses a radius of 1 instead of ra, so the outward direction still exists when the tube starts
    // from a point.
    const Vector3 mid = ring(a, 1.0f, (a0 + a1) * 0.5f);
    AddQuad(mesh, material, p, uv, Difference(mid, a));
  }
}

// Two roof planes meet at a ridge y0 + rise high, and two wall triangles close the ends. The
// overhang widens the planes on all four sides, while the triangles keep to the walls' own w and
// d.
void AddGableRoof(Mesh& mesh, const std::string& roofMaterial, const std::string& wallMaterial, const Frame& frame,
                  float w, float d, float y0, float rise, float overhang, float tile) {
  const float hx = w * 0.5f + overhang, hz = d * 0.5f + overhang;
  // The ridge runs along the frame's forward axis.
  const float slope = std::hypot(hx, rise);
  for (int side = -1; side <= 1; side += 2) {
    // The eaves drop below y0 by overhang * rise / hx: w 9 and overhang 0.5 make hx 5, and a rise
    // of 2 then lowers them by 0.2.
    const Vector3 p[4] = {frame.Point({side * hx, y0 - overhang * rise / hx, -hz}), frame.Point({0, y0 + rise, -hz}),
                          frame.Point({0, y0 + rise, hz}), frame.Point({side * hx, y0 - overhang * rise / hx, hz})};
    const float uv[4][2] = {{0, slope / tile}, {0, 0}, {2 * hz / tile, 0}, {2 * hz / tile, slope / tile}};
    // Swapping the run and the rise gives a direction that leans out to this side and up. The quad
    // is double-sided because the underside of the overhang can be seen from below.
    const Vector3 outward = Difference(frame.Point({side * rise, hx, 0}), frame.Point({0, 0, 0}));
    AddQuad(mesh, roofMaterial, p, uv, outward, true);
  }
  // The end triangles are single-sided and face away from the building. Their texture repeats per
  // tile like the roof's, with the peak at the middle of the width and v 0.
  for (int end = -1; end <= 1; end += 2) {
    const float z = end * d * 0.5f;
    const Vector3 a = frame.Point({-w * 0.5f, y0, z}), b = frame.Point({0, y0 + rise, z}), c = frame.Point({w * 0.5f, y0, z});
    const Vector3 outward = Difference(frame.Point({0, 0, static_cast<float>(end)}), frame.Point({0, 0, 0}));
    const Vector3 n = Cross(Difference(b, a), Difference(c, a));
    const float uw = w / tile, vh = rise / tile;
    if (Dot(n, outward) >= 0) mesh.AddTriangle(wallMaterial, a, b, c, 0, vh, uw * 0.5f, 0, uw, vh);
    else mesh.AddTriangle(wallMaterial, a, c, b, 0, vh, uw, vh, uw * 0.5f, 0);
  }
}

}  // namespace datagen
