#pragma once
// obj_Stolb: a pole or fence mesh, modelled like any scene mesh with its base at height 0.
// After the building's placement every vertex is set on the terrain under it (raised by
// the ground there, less what the placement already lifted the whole mesh by), so the
// object follows the ground: a vertex modelled at height y ends y above the ground under it.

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
