#include "game/world/pole.h"

#include "engine/core/log.h"
#include "game/world/road.h"
#include "game/world/terrain.h"

std::unique_ptr<UObject> NewStolb() { return std::make_unique<obj_Stolb>(); }

int obj_Stolb::Initialise() {
  obj_Building::Initialise();
  if (g_terrain == nullptr || !mesh) return 1;
  t4kLogPrint("Stolb created\n");
  // A pole is modelled like any scene mesh, its base at height 0. The placement lifted it
  // whole by the ground under its box; each vertex is now raised by the ground under it
  // less that lift, so a base at 0 ends on the ground wherever it stands (a position
  // correction still moves it).
  RaiseVerticesOnTerrain(*mesh, placementLift);
  mesh->ComputeBounds();
  mesh->RecomputeFacePlanes();
  mesh->SmoothNormalsPerCorner();
  mesh->BakePosition();
  mesh->BuildBuffers();
  // The raised mesh has a new centre; the object follows it, or the first movement check
  // after set-up would move the mesh back down to the centre the placement left.
  position = mesh->Centre();
  return 1;
}
