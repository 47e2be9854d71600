#pragma once
// t4kMeshFace: one triangle of a mesh with its own three corners, and the triangle
// preparation (face normal and classification) that ray casts and lighting rely on.

#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/vector3.h"

class t4kMaterial;

// Opaque white, the colour every corner starts with.
inline constexpr t4kColor kMeshWhite = 0xFFFFFFFFu;

// Classification bits in the low 16 bits of a face's flag word.
inline constexpr uint32_t kTriangleFacesUp = 0x1;     // normal.y is exactly 1
inline constexpr uint32_t kTriangleFacesDown = 0x2;   // normal.y is exactly -1
inline constexpr uint32_t kTriangleUpright = 0x4;     // normal.y is exactly 0
inline constexpr uint32_t kTriangleInPlaneXZ = 0x8;   // y dominates: tested in the x-z plane
inline constexpr uint32_t kTriangleInPlaneYZ = 0x10;  // x dominates: tested in the y-z plane
inline constexpr uint32_t kTriangleInPlaneXY = 0x20;  // z dominates: tested in the x-y plane
inline constexpr uint32_t kTriangleClassMask = 0xFFFF;

// Normal components smaller than this in absolute value are stored as exactly 0.
inline constexpr float kNormalFlushLimit = 0.0005f;

struct t4kMeshFace {
  Vector3* vertex[3] = {};                  // corners A, B, C in the mesh's positions
  int32_t vertexIndex[3] = {};              // the same corners as indices into positions
  t4kColor cornerColour[3] = {kMeshWhite, kMeshWhite, kMeshWhite};
  float u[3] = {}, v[3] = {};               // first texture coordinates
  float u2[3] = {}, v2[3] = {};             // second set (lighting map, detail map)
  Vector3 tangent, binormal, tangentNormal;  // tangent frame from ComputeTangents
  Vector3 restNormal;                       // copy of normal taken with the face planes
  Vector3 normal;                           // unit face normal
  uint32_t flagWord = 0;                    // low 16 bits: the classification
  int16_t originalIndex = 0;                // position in the file (faces are re-sorted)
  int32_t materialName = 0;                 // index into the mesh's name table
  int32_t materialIndex = -1;               // library entry chosen by AssignMaterials, -1 none
  const t4kMaterial* material = nullptr;    // that library entry, when a library is bound
};

// Face normal (zero for a triangle without area), the small-component flush and the
// classification bits.
void PrepareTriangle(t4kMeshFace& face);

// v scaled to unit length, or the zero vector when v has no length.
Vector3 NormalisedOrZero(const Vector3& v);
