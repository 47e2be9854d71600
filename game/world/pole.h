#pragma once
// obj_Stolb: a pole or fence mesh. After the building's placement every vertex is raised
// by the terrain height under it, so the object follows the ground.

#include <memory>

#include "game/objects/building.h"

class obj_Stolb : public obj_Building {
public:
  // The building's set-up, then the vertices raised by the terrain (logged "Stolb
  // created"); without a terrain only the building's set-up. 1.
  int Initialise() override;
};

// The factory of the class registry.
std::unique_ptr<UObject> NewStolb();
