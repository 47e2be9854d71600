#pragma once
// obj_Road: a road mesh modelled as heights above the ground. At its first update every
// vertex is raised by the terrain height under it and every corner takes the terrain's
// colour-map colour under it; it is drawn over the terrain with a depth bias, alpha
// blended, its texture modulated by the terrain's colour map.

#include <memory>

#include "game/objects/building.h"

// The colour map's coordinates on a road: u = x / 25600, v = −z / 25600, whatever the
// terrain's size.
inline constexpr float kRoadColourMapSpan = 25600.0f;
// The depth bias that keeps a road in front of the terrain it lies on.
inline constexpr uint32_t kRoadDepthBias = 3;

class obj_Road : public obj_Building {
public:
  // Raises the mesh onto the terrain and colours it from the colour map (logged "Road
  // created"); without a terrain the mesh stays as loaded. 1.
  int Initialise() override;
  // Draws the road with its textures times the terrain's colour map on stage 1.
  void Draw(const CameraView& camera, int pass) override;
};

// Adds the terrain height under each vertex, less alreadyRaised, to its y.
void RaiseVerticesOnTerrain(t4kMeshObject& mesh, float alreadyRaised = 0.0f);

// The factory of the class registry.
std::unique_ptr<UObject> NewRoad();
