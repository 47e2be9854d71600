#pragma once
// Triangle meshes as the game's text mesh files (".sco") hold them: positions, then
// triangles of three corners with a material name and one (u, v) pair per corner.
// A triangle faces the side from which its corners run clockwise, so its normal is
// (B - A) × (C - A); the geometry helpers below orient every face that way.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/vector3.h"

namespace datagen {

// The largest mesh the game draws: 16-bit device indices, three per triangle, and the
// binary format's 16-bit vertex indices.
constexpr size_t kMaxMeshFaces = 21845;
constexpr size_t kMaxMeshVertices = 32767;

struct MeshFace {
  int corner[3] = {0, 0, 0};
  std::string material;
  float u[3] = {0, 0, 0};
  float v[3] = {0, 0, 0};
};

struct Box3 {
  Vector3 min, max;
};

class Mesh {
public:
  explicit Mesh(std::string name = {}) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::vector<Vector3>& Positions() const { return positions_; }
  const std::vector<MeshFace>& Faces() const { return faces_; }
  bool Empty() const { return faces_.empty(); }

  // Adds a position and returns its index.
  int AddPosition(const Vector3& p);
  // Adds a triangle over existing positions.
  void AddFace(const MeshFace& face);
  // Adds a triangle from three new positions with their texture coordinates.
  void AddTriangle(const std::string& material, const Vector3& a, const Vector3& b, const Vector3& c,
                   float ua, float va, float ub, float vb, float uc, float vc);
  // Appends every triangle of another mesh.
  void Append(const Mesh& other);
  // Moves every position.
  void Translate(const Vector3& offset);
  // Adds dy to every position's height.
  void RaiseBy(float dy);
  // The same mesh with positions that coincide (within a thousandth of a unit) merged,
  // so the game can smooth the normals of faces meeting at a shallow angle.
  Mesh Welded() const;

  // The axis-aligned box around all positions.
  Box3 Bounds() const;
  // The text mesh file: "[ObjectBegin]", name, centre, positions, triangles, "[ObjectEnd]".
  std::string ToSco() const;

private:
  std::string name_;
  std::vector<Vector3> positions_;
  std::vector<MeshFace> faces_;
};

// A local coordinate frame: origin and three axes (right, up, forward).
struct Frame {
  Vector3 origin{};
  Vector3 right{1, 0, 0};
  Vector3 up{0, 1, 0};
  Vector3 forward{0, 0, 1};

  // A point given in the frame's coordinates, in world coordinates.
  Vector3 Point(const Vector3& local) const;
  // A frame turned about the vertical by a heading in radians (0 along +z, pi/2 along +x).
  static Frame Heading(const Vector3& origin, float radians);
};

// A rectangle of texture space.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// How the faces of a box or prism take their texture coordinates.
struct UvMapping {
  // > 0: world units per texture repeat (tiling); otherwise each face spans `rect`.
  float tileSize = 0;
  UvRect rect{};
};

// Texture repeating every `size` world units over each face.
inline UvMapping TiledUv(float size) { return {size, {}}; }
// The whole texture over each face.
inline UvMapping WholeUv() { return {0, {0, 0, 1, 1}}; }

// Adds a quad p0 p1 p2 p3 (in order round its edge) facing `outward`, with the
// texture corners uv0..uv3 at p0..p3; doubleSided adds the back face too.
void AddQuad(Mesh& mesh, const std::string& material, const Vector3 p[4], const float uv[4][2],
             const Vector3& outward, bool doubleSided = false);
// Adds a box of the given size whose bottom centre is at `base` in the frame.
void AddBox(Mesh& mesh, const std::string& material, const Frame& frame, const Vector3& base,
            const Vector3& size, const UvMapping& mapping, bool bottom = false);
// Adds a cylinder (or a cone when the radii differ) along the frame's up axis from
// height y0 to y1 at local (x, z); `sides` segments; caps at either end when asked.
void AddCylinder(Mesh& mesh, const std::string& material, const Frame& frame, float x, float z, float y0,
                 float y1, float radius0, float radius1, int sides, const UvRect& rect, bool capBottom,
                 bool capTop);
// Adds a cylinder lying along the frame's right axis (a wheel, a tank, a pipe),
// centred at local `centre`, of the given radius and length.
void AddLyingCylinder(Mesh& mesh, const std::string& material, const std::string& capMaterial,
                      const Frame& frame, const Vector3& centre, float radius, float length, int sides,
                      const UvRect& sideRect, const UvRect& capRect);
// Adds a tube from point a to point b (radii ra and rb) with `sides` segments, open at
// both ends, texture u round it and v along it over `rect`.
void AddTube(Mesh& mesh, const std::string& material, const Vector3& a, const Vector3& b, float ra, float rb,
             int sides, const UvRect& rect);
// Adds a gabled roof over a w × d footprint at height y0 with the ridge at y0 + rise,
// overhanging by `overhang`; the gable walls use `wallMaterial`.
void AddGableRoof(Mesh& mesh, const std::string& roofMaterial, const std::string& wallMaterial,
                  const Frame& frame, float w, float d, float y0, float rise, float overhang, float tile);

}  // namespace datagen
