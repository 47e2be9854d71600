/*
 * Keeps a triangle mesh's vertices, faces, bounds and buffers in step with each other. Loaded
 * geometry enters through TakeGeometry, which links the faces to the vertices, prepares them,
 * measures the box and builds the buffers. Later edits change positions, colours or the
 * translation, and those that alter vertex data end with BuildBuffers. Faces point straight into
 * positions, so reallocating that vector requires LinkCorners again. Move shifts only the
 * translation and the box until BakePosition writes the offset into the vertices.
 */
#include "engine/core/text_compare.h"
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int32_t EnterMaterialName(std::vector<std::string>& nameTable, std::string_view materialName) {
  // The first spelling entered is kept: with "Stone" at index 0, entering "STONE" returns 0 and
  // adds nothing.
  for (size_t i = 0; i < nameTable.size(); ++i)
    if (EqualIgnoringAsciiCase(nameTable[i], materialName))
      return static_cast<int32_t>(i);
  nameTable.emplace_back(materialName);
  return static_cast<int32_t>(nameTable.size() - 1);
}

bool t4kMeshObject::Clear() {
  if ((flags & kMeshValid) == 0) return false;
  positions = {};
  faces = {};
  nameTable = {};
  normals = {};
  normalMode = kNormalsPerFace;
  vertexCount = 0;
  faceCount = 0;
  groupCount = 0;
  vertexBuffer.reset();
  indexBuffer.reset();
  ReleaseLightingMap();
  position = {};
  flags &= ~kMeshValid;
  return true;
}

bool t4kMeshObject::TakeGeometry(Geometry&& geometry) {
  std::memset(name, 0, sizeof name);
  geometry.name.copy(name, sizeof name - 1);
  centralPoint = geometry.centralPoint;
  positions = std::move(geometry.positions);
  faces = std::move(geometry.faces);
  nameTable = std::move(geometry.nameTable);
  // The last position is the centre entry, not a vertex: 5 positions mean 4 vertices.
  vertexCount = positions.empty() ? 0 : static_cast<int32_t>(positions.size() - 1);
  faceCount = static_cast<int32_t>(faces.size());
  position = {};
  normals = {};
  normalMode = kNormalsPerFace;
  groupCount = 0;
  // Linking has to wait until positions has its final storage, because the corners are raw
  // addresses into it.
  LinkCorners();

  if (vertexCount == 0 || faceCount == 0) {
    flags &= ~kMeshValid;
    return false;
  }
  PrepareFaces();
  // The valid flag must be set before ComputeBounds, which otherwise zeroes the box and returns.
  flags |= kMeshValid;
  ClearLit();
  ComputeBounds();
  BuildBuffers();
  return true;
}

void t4kMeshObject::LinkCorners() {
  for (t4kMeshFace& face : faces)
    for (int k = 0; k < 3; ++k) face.vertex[k] = &positions[static_cast<size_t>(face.vertexIndex[k])];
}

void t4kMeshObject::PrepareFaces() {
  for (t4kMeshFace& face : faces) {
    PrepareTriangle(face);
    face.restNormal = face.normal;
  }
}

void t4kMeshObject::ComputeBounds() {
  if ((flags & kMeshValid) == 0) {
    boundsMin = {};
    boundsSize = {};
    return;
  }
  Vector3 low = positions[0];
  Vector3 high = positions[0];
  for (int32_t i = 1; i < vertexCount; ++i) {
    const Vector3& p = positions[static_cast<size_t>(i)];
    low.Set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high.Set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
  }
  boundsMin = low;
  boundsSize.Set(std::fabs(high.x - low.x), std::fabs(high.y - low.y), std::fabs(high.z - low.z));
  Vector3 centre = boundsMin;
  // The centre is the minimum corner plus half the extent: x from -1 to 3 gives size 4 and centre
  // 1.
  CentreEntry() = centre.AddInPlace(Scaled(boundsSize, 0.5f));
}

float t4kMeshObject::Reach() const {
  float farthest = 0.0f;
  for (int32_t i = 0; i < vertexCount; ++i) {
    const Vector3& p = positions[static_cast<size_t>(i)];
    // Squared lengths are compared and one root is taken at the end: a farthest vertex (3, 4, 0)
    // gives 25, then 5.
    farthest = std::max(farthest, Dot(p, p));
  }
  return std::sqrt(farthest);
}

void t4kMeshObject::RecomputeFacePlanes() {
  PrepareFaces();
  BuildBuffers();
}

void t4kMeshObject::Move(const Vector3& offset) {
  if ((flags & kMeshValid) == 0) return;
  position.AddInPlace(offset);
  centralPoint.AddInPlace(offset);
  CentreEntry().AddInPlace(offset);
  boundsMin.AddInPlace(offset);
}

void t4kMeshObject::BakePosition() {
  // Every vertex and the centre entry (the last position) take the translation.
  for (Vector3& vertex : positions) vertex.AddInPlace(position);
  centralPoint.AddInPlace(position);
  position = {};
  RecomputeFacePlanes();
  // Move had already shifted the centre entry, so adding position counts the offset twice there;
  // measuring the baked vertices again sets it right.
  ComputeBounds();
  BuildBuffers();
}

void t4kMeshObject::Scale(const Vector3& factors) {
  if ((flags & kMeshValid) == 0) return;
  // The vertices do not carry the position yet, so they scale about their own centre; the
  // box centre stays where it is once the position is baked in.
  const Vector3 centre = Difference(Centre(), position);
  // Example on x: vertices 0 to 2 moved by 10 have box centre 11 and own centre 1. Factor 2 makes
  // them -1 to 3, and baking gives 9 to 13, still centred on 11.
  for (int32_t i = 0; i < vertexCount; ++i) {
    Vector3& vertex = positions[static_cast<size_t>(i)];
    const Vector3 offset = Difference(vertex, centre);
    vertex.Set(offset.x * factors.x + centre.x, offset.y * factors.y + centre.y,
               offset.z * factors.z + centre.z);
  }
  BakePosition();
}

void t4kMeshObject::SetCornerColours(t4kColor colour) {
  for (t4kMeshFace& face : faces) std::ranges::fill(face.cornerColour, colour);
  ClearLit();
  BuildBuffers();
}

void t4kMeshObject::SetCornerColourList(std::span<const t4kColor> colours) {
  // Only whole triples count: 7 colours cover 2 faces and the seventh is ignored.
  const size_t coveredFaces = std::min(faces.size(), colours.size() / 3);
  for (size_t t = 0; t < coveredFaces; ++t)
    for (size_t k = 0; k < 3; ++k) faces[t].cornerColour[k] = colours[3 * t + k];
  ClearLit();
  BuildBuffers();
}

void t4kMeshObject::ClearLit() {
  lightSystem = nullptr;
  flags &= ~kMeshLit;
}

Vector3 t4kMeshObject::CornerNormal(int faceIndex, int corner) const {
  const t4kMeshFace& face = faces[static_cast<size_t>(faceIndex)];
  if (normalMode == kNormalsPerVertex) return normals[static_cast<size_t>(face.vertexIndex[corner])];
  // Corner normals follow face order, so face 2, corner 1 reads entry 7; reordering the faces
  // alone would mismatch them.
  if (normalMode == kNormalsPerCorner) return normals[static_cast<size_t>(3 * faceIndex + corner)];
  return face.normal;
}
