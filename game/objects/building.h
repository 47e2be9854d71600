#pragma once
// obj_Building: a static scene object of a track. At its first update it sets its mesh
// down on the terrain (scene meshes are modelled with their base at height 0), applies the
// track's position correction ("WPatches\<name>.pat") and lighting map ("LMaps"), and
// from then on draws itself while it is in view and within 6000 units of the camera.
// Checkpoints, lamp posts, roads and poles derive from it.

#include <cstdint>
#include <memory>
#include <string>

#include "game/objects/scene_object.h"

// Buildings farther than this from the camera are not drawn.
inline constexpr float kBuildingDrawDistance = 6000.0f;

class obj_Building : public MeshGameObject {
public:
  int32_t lightMapResult = 0;  // what loading the lighting map returned
  float placementLift = 0.0f;  // what the last placement lifted the mesh by (0: not lifted)

  // Sets the mesh on the terrain, corrects its position, loads its lighting map, bakes
  // the mesh and takes its box centre as position. 1.
  int Initialise() override;
  // Draws the mesh, with its lighting map when it has one, when the box is in view and
  // its centre at most 6000 units from the camera.
  void Draw(const CameraView& camera, int pass) override;
  // bounds = the mesh's box. 1.
  int Update() override;

  // Lifts the mesh by the lower terrain height under two corners of its box, logging the
  // box, and keeps that height in placementLift; a box reaching below x or z = 0 is logged
  // as huge and left where it is. Nothing without a terrain.
  void PlaceOnTerrain();
  // The sum of the lines of "Data\Tracks\<track>\WPatches\<name>.pat" (three numbers each,
  // missing ones 0); zero when there is no such file.
  Vector3 ReadPositionCorrection() const;
  // The track folder the object belongs to: "Data\Tracks\<track>".
  static std::string TrackFolder();
};

// The factory of the class registry.
std::unique_ptr<UObject> NewBuilding();
