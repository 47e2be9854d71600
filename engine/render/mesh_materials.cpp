// Material binding, triangle order, material groups and the device vertex layout.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace {

// Index of the first library entry whose name equals the name exactly, or -1.
int FindMaterial(std::span<const MeshMaterialInfo> library, std::string_view materialName) {
  for (size_t i = 0; i < library.size(); ++i)
    if (library[i].name == materialName) return static_cast<int>(i);
  return -1;
}

// Replaces the alpha byte of a colour.
t4kColor WithAlpha(t4kColor colour, uint8_t alpha) {
  return (colour & 0x00FFFFFFu) | (static_cast<t4kColor>(alpha) << 24);
}

// A vector into a three-component texture coordinate.
void StoreTriple(const Vector3& v, float (&out)[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

void t4kMeshObject::AssignMaterials(std::span<const MeshMaterialInfo> library) {
  if ((flags & kMeshValid) == 0 || library.empty()) return;
  int remembered = 0;
  for (t4kMeshFace& face : faces) {
    const std::string& wanted = MaterialNameOf(face);
    if (wanted != library[static_cast<size_t>(remembered)].name)
      remembered = std::max(FindMaterial(library, wanted), 0);  // 0 is the default material
    const MeshMaterialInfo& entry = library[static_cast<size_t>(remembered)];
    face.materialIndex = remembered;
    face.material = entry.material;
    if (entry.flags & MaterialFlag::AlphaOp)
      for (t4kColor& colour : face.cornerColour) colour = WithAlpha(colour, entry.opacity);
  }
  SortFacesByMaterial(library);
  BuildBuffers();
}

void t4kMeshObject::SortFacesByMaterial(std::span<const MeshMaterialInfo> library) {
  // Blending materials go after every opaque one; each part is ordered by material name.
  // The order of faces sharing a material is not kept.
  const auto key = [library](const t4kMeshFace& face) {
    const MeshMaterialInfo& entry = library[static_cast<size_t>(face.materialIndex)];
    return std::pair{(entry.flags & (MaterialFlag::AddOp | MaterialFlag::SubOp | MaterialFlag::AlphaMask)) != 0, entry.name};
  };
  std::sort(faces.begin(), faces.end(),
            [&key](const t4kMeshFace& a, const t4kMeshFace& b) { return key(a) < key(b); });
}

void t4kMeshObject::BuildGroups() {
  groupCount = 0;
  int32_t index = 0;
  bool merged = false;
  for (size_t t = 0; t < faces.size(); ++t, index += 3) {
    const t4kMeshFace& face = faces[t];
    const bool startsGroup = t == 0 || face.materialIndex != faces[t - 1].materialIndex;
    if (startsGroup && groupCount < kMeshMaxGroups) {
      if (groupCount > 0) groups[static_cast<size_t>(groupCount - 1)].endIndex = index;
      groups[static_cast<size_t>(groupCount++)] = {face.materialIndex, face.material, index, index};
    } else if (startsGroup) {
      merged = true;  // the group table is full: the rest draws with the last group's material
    }
  }
  groups[static_cast<size_t>(groupCount - 1)].endIndex = index;
  if (merged) t4kLogPrint("t4kMeshObject::BuildBuffers(): %s uses more than 256 materials\n", name);
}

void t4kMeshObject::WriteVertices(std::span<WorldVertex> out) const {
  const int writtenFaces = std::min(faceCount, static_cast<int>(out.size() / 3));
  for (int t = 0; t < writtenFaces; ++t) {
    const t4kMeshFace& face = faces[static_cast<size_t>(t)];
    for (int k = 0; k < 3; ++k) {
      WorldVertex& vertex = out[static_cast<size_t>(3 * t + k)];
      vertex.position = *face.vertex[k];
      vertex.normal = CornerNormal(t, k);
      vertex.diffuse = face.cornerColour[k];
      vertex.uv0[0] = face.u[k];
      vertex.uv0[1] = face.v[k];
      vertex.uv1[0] = face.u2[k];
      vertex.uv1[1] = face.v2[k];
      StoreTriple(face.tangent, vertex.uvw2);
      StoreTriple(face.binormal, vertex.uvw3);
    }
  }
}

void t4kMeshObject::WriteIndices(std::span<uint16_t> out) const {
  const size_t count = std::min(out.size(), 3 * static_cast<size_t>(faceCount));
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint16_t>(i);
}
