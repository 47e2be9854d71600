#pragma once
// t4kMeshObject: the engine's static triangle mesh. Every triangle keeps its own three
// corners, triangles are sorted by material into at most 256 groups, and the mesh offers
// the geometry its owners need: bounds, face planes, smoothed normals, tangent frames,
// corner colours, a second texture-coordinate set from a lighting-map mesh, moving and
// baking the position. Loaded from text (".sco") or binary files; see docs/formats-mesh.md.
// Once a render device exists the mesh keeps its corners in a device vertex buffer with a
// 16-bit index buffer and draws each group with one indexed draw call.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/vector3.h"
#include "engine/platform/gpu_buffer.h"
#include "engine/render/mesh_face.h"
#include "engine/render/vertices.h"

class t4kLightSystem;
class t4kMaterial;
class t4kTexture;

// Mesh flag bits.
inline constexpr uint32_t kMeshValid = 0x40;         // the mesh has vertices and triangles
inline constexpr uint32_t kMeshLit = 0x100;          // lights were bound in the last draw
inline constexpr uint32_t kMeshSaveColours = 0x200;  // SaveBin writes the corner colours

// Normal modes.
inline constexpr int kNormalsPerFace = 0;
inline constexpr int kNormalsPerVertex = 100;
inline constexpr int kNormalsPerCorner = 200;

// Light reach a mesh asks the light system for: plain drawing, and lighting-map drawing.
inline constexpr float kMeshLightRange = 100000.0f;
inline constexpr float kMeshLightMappedRange = 50.0f;
// Ambient light while a lighting map draws.
inline constexpr t4kColor kLightMappedAmbient = 0xFF050505u;
// What BuildBuffers returns when a device buffer cannot be made or locked.
inline constexpr int kMeshBufferFailed = -1;

// Limits of the 16-bit device indices and of the binary format's 16-bit vertex indices.
inline constexpr int kMeshMaxFaces = 21845;
inline constexpr int kMeshMaxVertices = 32767;
inline constexpr int kMeshMaxGroups = 256;
inline constexpr int kMeshNameCapacity = 64;  // 63 characters and the terminator

// What the mesh needs of one material library entry.
struct MeshMaterialInfo {
  std::string_view name;                  // compared exactly
  uint32_t flags = 0;                     // material flag bits
  uint8_t opacity = 255;                  // alpha byte of the material colour
  const t4kMaterial* material = nullptr;  // the library entry itself, when there is one
};

// A run of triangles drawn with one material: indices first .. end - 1.
struct MeshGroup {
  int32_t materialIndex = -1;
  const t4kMaterial* material = nullptr;
  int32_t firstIndex = 0;
  int32_t endIndex = 0;
};

class t4kMeshObject {
public:
  char name[kMeshNameCapacity] = {};
  uint32_t flags = 0;
  int32_t dynamicBuffers = 0;         // 1: the device buffers are made dynamic
  Vector3 centralPoint;               // "CentralPoint" of the file; moved with the mesh
  Vector3 position;                   // translation applied when drawing
  Vector3 boundsMin;                  // bounding box: minimum corner
  Vector3 boundsSize;                 // bounding box: extent
  Matrix4 orientation = IdentityMatrix();  // rotation applied before the translation
  int32_t vertexCount = 0;
  std::vector<Vector3> positions;     // vertexCount + 1: the last entry is the centre
  int32_t faceCount = 0;
  std::vector<t4kMeshFace> faces;
  std::vector<std::string> nameTable;  // material names of the faces, each once
  std::array<MeshGroup, kMeshMaxGroups> groups{};
  int32_t groupCount = 0;
  int32_t normalMode = kNormalsPerFace;
  std::vector<Vector3> normals;       // per vertex (mode 100) or per corner (mode 200)
  t4kLightSystem* lightSystem = nullptr;  // lights for the next draw only
  t4kTexture* lightingMap = nullptr;      // held in the render device's texture cache
  std::unique_ptr<platform::GpuVertexBuffer> vertexBuffer;  // 3 x faceCount WorldVertex
  std::unique_ptr<platform::GpuIndexBuffer> indexBuffer;    // 3 x faceCount 16-bit indices

  t4kMeshObject() = default;
  // Gives the lighting map back to the texture cache; the buffers go with the mesh.
  ~t4kMeshObject();
  t4kMeshObject(const t4kMeshObject&) = delete;  // faces point into positions
  t4kMeshObject& operator=(const t4kMeshObject&) = delete;

  // Frees everything and returns to the empty state; false (keeping all) when not valid.
  bool Clear();
  // Reads a text mesh through the file layer.
  bool LoadAscii(std::string_view path);
  // Reads a binary mesh through the file layer.
  bool LoadBin(std::string_view path);
  // Writes the text format.
  bool SaveAscii(std::string_view path) const;
  // Writes the binary format.
  bool SaveBin(std::string_view path) const;

  // Resolves every face's material by name, sorts the faces by material (blending last)
  // and rebuilds the buffers.
  void AssignMaterials(std::span<const MeshMaterialInfo> library);
  // The same from a material library of count entries (entry 0 the default material).
  void AssignMaterials(const t4kMaterial* library, int count);
  // Every corner of every face takes the colour.
  void SetCornerColours(t4kColor colour);
  // Corner colours in face order, three per face; faces past the list keep theirs.
  void SetCornerColourList(std::span<const t4kColor> colours);
  // Forgets the light system and clears the lit flag.
  void ClearLit();
  // Lights for the next draw only.
  void SetLightSystem(t4kLightSystem* lights) { lightSystem = lights; }

  // Bounding box and centre from the vertices.
  void ComputeBounds();
  // Face normals and classification, then the buffers; the normal mode is kept.
  void RecomputeFacePlanes();
  // One averaged normal per vertex (mode 100).
  void SmoothNormalsPerVertex();
  // One normal per corner, blended with neighbours closer than the crease (mode 200).
  void SmoothNormalsPerCorner();
  // Tangent, binormal and their normal for every face.
  void ComputeTangents();
  // Translates the mesh without touching the vertices.
  void Move(const Vector3& offset);
  // Folds position into the vertices.
  void BakePosition();
  // Scales the vertices per axis about the centre, then bakes the position.
  void Scale(const Vector3& factors);
  // Second texture-coordinate set from the same-named text mesh in a folder.
  bool LoadLightingMap(std::string_view folder);

  // Rebuilds the material groups and, when a render device exists, makes (or reuses) and
  // fills the device buffers. Returns the result of the last buffer operation: 0 for
  // success, kMeshBufferFailed when a buffer cannot be made or locked.
  int BuildBuffers();

  // Draws every group through its material's drawing routine, lit by the lights the
  // light system selects for the box; the light system is forgotten afterwards. A mesh
  // the caller knows lies wholly outside the view (onScreen false) runs the routines with
  // no triangles: the same states are set and left behind, without a draw call.
  void Draw(bool onScreen = true);
  // Draws the geometry under the caller's states, with each group's diffuse texture on
  // stage 0 when textured, else in one call. A mesh the caller knows lies wholly outside
  // the view (onScreen false) leaves the same states behind without a draw call.
  void DrawGeometry(bool textured, bool onScreen = true);
  // Draws with the lighting map on stage 1, group by group with their diffuse textures
  // or in one call, lit by the nearest lights in white when lit; colour tints the diffuse.
  void DrawLightMapped(bool perGroup, bool lit, t4kColor colour);
  // The 3 x faceCount device vertices in face order: position, the normal of the normal
  // mode, corner colour, both coordinate sets, tangent and binormal. Faces that do not
  // fit in out are left out.
  void WriteVertices(std::span<WorldVertex> out) const;
  // The 3 x faceCount 16-bit indices 0, 1, 2, ... (as many as out holds).
  void WriteIndices(std::span<uint16_t> out) const;

  // The distance of the farthest vertex from the mesh's own origin: drawn with a rotation
  // as orientation, no vertex lies farther than this from position.
  float Reach() const;
  // The bounding-box centre: the extra last entry of positions (zero when empty).
  Vector3 Centre() const { return positions.empty() ? Vector3{} : positions.back(); }
  // The material name a face was given in the file.
  const std::string& MaterialNameOf(const t4kMeshFace& face) const {
    return nameTable[static_cast<size_t>(face.materialName)];
  }
  // The normal the device draws at a corner, by normal mode.
  Vector3 CornerNormal(int faceIndex, int corner) const;

  // What a loader hands over once the whole file has been read and checked.
  struct Geometry {
    std::string name;
    Vector3 centralPoint;
    std::vector<Vector3> positions;  // vertex count + 1
    std::vector<t4kMeshFace> faces;
    std::vector<std::string> nameTable;
  };

private:
  // Takes a loaded geometry, then finishes: face planes, bounds and buffers. Returns false
  // (the mesh not valid) when there are no vertices or no faces.
  bool TakeGeometry(Geometry&& geometry);
  Vector3& CentreEntry() { return positions.back(); }
  // Points every face's corners at its vertex indices.
  void LinkCorners();
  // Prepares every face and copies its normal to restNormal.
  void PrepareFaces();
  // Sorts the faces: non-blending materials first, each part by material name.
  void SortFacesByMaterial(std::span<const MeshMaterialInfo> library);
  // Splits the faces into runs of one material.
  void BuildGroups();
  // Makes the device buffers when missing (or of the wrong size) and fills them.
  int FillDeviceBuffers();
  // Gives the lighting map back to the texture cache and forgets it.
  void ReleaseLightingMap();
  // Binds the lights the light system selects within range; true when any was bound.
  bool BindLights(float range, bool white);
  // World transform and shader constants for orientation and position, and the buffers
  // as stream 0 and indices. False when there is nothing to draw with.
  bool BindForDrawing();
};

// Enters a material name into a name table (an equal name, ignoring letter case, is
// reused) and returns its index.
int32_t EnterMaterialName(std::vector<std::string>& nameTable, std::string_view materialName);
