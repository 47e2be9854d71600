// Smoothed normals and tangent frames of a mesh.
#include <utility>

#include "engine/render/mesh.h"

namespace {

// Faces meeting at a corner blend their normals while the running normal is closer than this.
constexpr float kCreaseDot = 0.7f;

// Which corners of which faces use each vertex, in face order then corner order.
std::vector<std::vector<std::pair<int, int>>> CornersByVertex(const t4kMeshObject& mesh) {
  std::vector<std::vector<std::pair<int, int>>> corners(static_cast<size_t>(mesh.vertexCount));
  for (int t = 0; t < mesh.faceCount; ++t)
    for (int k = 0; k < 3; ++k)
      corners[static_cast<size_t>(mesh.faces[static_cast<size_t>(t)].vertexIndex[k])].emplace_back(t, k);
  return corners;
}

// One component of the tangent frame: the slopes of a position axis along u and along v.
// Texture coordinates without area give no slope.
std::pair<float, float> AxisSlopes(float edge1, float edge2, float du1, float dv1, float du2, float dv2) {
  const Vector3 w = Cross(Vector3{edge1, du1, dv1}, Vector3{edge2, du2, dv2});
  if (w.x == 0.0f) return {0.0f, 0.0f};
  return {-w.y / w.x, -w.z / w.x};
}

}  // namespace

void t4kMeshObject::SmoothNormalsPerVertex() {
  RecomputeFacePlanes();
  normals.assign(static_cast<size_t>(vertexCount), Vector3{});
  std::vector<int> uses(static_cast<size_t>(vertexCount), 0);
  for (const t4kMeshFace& face : faces)
    for (int k = 0; k < 3; ++k) {
      const auto vertex = static_cast<size_t>(face.vertexIndex[k]);
      normals[vertex].AddInPlace(face.normal);
      ++uses[vertex];
    }
  for (size_t i = 0; i < normals.size(); ++i)
    if (uses[i] != 0) normals[i] = NormalisedOrZero(Divided(normals[i], static_cast<float>(uses[i])));
  normalMode = kNormalsPerVertex;
  BuildBuffers();
}

void t4kMeshObject::SmoothNormalsPerCorner() {
  RecomputeFacePlanes();
  normals.assign(3 * static_cast<size_t>(faceCount), Vector3{});
  // The running normal of each corner meets the corners sharing its vertex in face order,
  // so the blend depends on that order, as the lighting of stored scenes expects.
  const auto cornersByVertex = CornersByVertex(*this);
  for (int t = 0; t < faceCount; ++t)
    for (int k = 0; k < 3; ++k) {
      const t4kMeshFace& face = faces[static_cast<size_t>(t)];
      Vector3 n = face.normal;
      for (const auto& [s, corner] : cornersByVertex[static_cast<size_t>(face.vertexIndex[k])]) {
        const Vector3& other = faces[static_cast<size_t>(s)].normal;
        if (Dot(n, other) > kCreaseDot) n = NormalisedOrZero(Scaled(Vector3{n}.AddInPlace(other), 0.5f));
      }
      normals[3 * static_cast<size_t>(t) + static_cast<size_t>(k)] = n;
    }
  normalMode = kNormalsPerCorner;
  BuildBuffers();
}

void t4kMeshObject::ComputeTangents() {
  for (int t = 0; t < faceCount; ++t) {
    t4kMeshFace& face = faces[static_cast<size_t>(t)];
    const Vector3& p0 = *face.vertex[0];
    const Vector3& p1 = *face.vertex[1];
    const Vector3& p2 = *face.vertex[2];
    const float du1 = face.u[1] - face.u[0], dv1 = face.v[1] - face.v[0];
    const float du2 = face.u[2] - face.u[0], dv2 = face.v[2] - face.v[0];
    const auto [tx, bx] = AxisSlopes(p1.x - p0.x, p2.x - p0.x, du1, dv1, du2, dv2);
    const auto [ty, by] = AxisSlopes(p1.y - p0.y, p2.y - p0.y, du1, dv1, du2, dv2);
    const auto [tz, bz] = AxisSlopes(p1.z - p0.z, p2.z - p0.z, du1, dv1, du2, dv2);
    const Vector3 tangent = NormalisedOrZero({tx, ty, tz});
    const Vector3 binormal = NormalisedOrZero({bx, by, bz});
    Vector3 frameNormal = Cross(tangent, binormal);
    if (Dot(frameNormal, CornerNormal(t, 0)) < 0.0f) frameNormal.ScaleInPlace(-1.0f);
    face.tangent = tangent;
    face.binormal = binormal;
    face.tangentNormal = frameNormal;
  }
}
