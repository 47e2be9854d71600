#pragma once
// MeshGameObject: the game object backed by a mesh it owns, the base of the static
// scenery of a track (buildings, roads, poles, lamp posts, checkpoint arches). It loads its
// mesh from the scene file it is created with, takes the scene's materials, keeps its
// position at the centre of the mesh's box and draws the mesh when the box is in view.
// Only derived classes are created.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/mesh.h"
#include "game/objects/game_object.h"

class MeshGameObject : public GameObject {
public:
  int32_t hasVertexColours = 0;          // 1 when a vertex-colour file was read
  std::vector<t4kColor> vertexColours;   // its colours, 3 per face
  std::unique_ptr<t4kMeshObject> mesh;   // the object's geometry
  std::vector<uint8_t> extra;            // a buffer derived classes may keep

  // Ray casts test the mesh triangle by triangle; the movement shape is the mesh.
  MeshGameObject();

  // Loads the mesh of a scene file "<base>.<ext>": "<base>.SCB" when that binary file
  // exists on disk, else "<base>.SCO" through the file layer; binds the scene materials,
  // reads "<base>.VCP" when it exists on disk, and takes the mesh's name. Always 1: a
  // mesh that cannot be loaded leaves an empty one (the mesh loader says why).
  int Load(std::string_view param) override;
  // Draws the mesh when its box is in view.
  void Draw(const CameraView& camera, int pass) override;
  // Every corner of the mesh takes the colour.
  void SetColour(t4kColor colour) override;
  // Scales the mesh per axis about its box centre.
  void Scale(const Vector3& factors) override;
  // bounds = the mesh's box.
  void UpdateBounds() override;
  // Moves the mesh to the object's position; the position becomes the box centre.
  int OnMoved() override;
  t4kMeshObject* Mesh() override { return mesh.get(); }

  // Translates the mesh so that its box centre lands on target.
  void MoveMeshTo(const Vector3& target);
  // The centre of the mesh's box (zero without a mesh).
  Vector3 MeshCentre() const { return mesh ? mesh->Centre() : Vector3{}; }
  // True when the render device finds the mesh's box at least partly in view.
  bool MeshVisible() const;

protected:
  // Reads "<base>.VCP" when it exists on disk and hands its colours to the mesh.
  void ReadVertexColours(const std::string& base);
};
