/*
 * Settles a building into its track once, then only culls and draws it. Initialise does all the
 * mesh work, calling PlaceOnTerrain and ReadPositionCorrection for the two moves, and leaves
 * lightMapResult behind to choose the drawing path in Draw.
 */
#include "game/objects/building.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/bad_data.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/render/camera_view.h"
#include "game/world/terrain.h"
#include "game/world/track_world.h"

namespace {

// Lines of a position-correction file are read up to this size.
constexpr int kPatchLineCapacity = 256;

}  // namespace

std::unique_ptr<UObject> NewBuilding() { return std::make_unique<obj_Building>(); }

// The name is read at each call, so gTrackWorld must name the track before Initialise runs.
std::string obj_Building::TrackFolder() { return "Data\\Tracks\\" + gTrackWorld.name; }

void obj_Building::PlaceOnTerrain() {
  placementLift = 0.0f;
  if (g_terrain == nullptr || !mesh) return;
  mesh->ComputeBounds();
  const Vector3 low = mesh->boundsMin;
  const Vector3 size = mesh->boundsSize;
  const Vector3 high{low.x + size.x, low.y + size.y, low.z + size.z};
  t4kLogPrint("Placing object %s at %f %f %f %f \n", mesh->name, low.x, low.z, high.x, high.z);
  if (low.x < 0.0f || low.z < 0.0f) {
    t4kLogPrint("Huge Object detected\n");
    return;
  }
  // The base sinks into the higher side of a slope.
  const float ground = std::min(g_terrain->HeightAt(low), g_terrain->HeightAt(high));
  // The target is the box centre raised by ground. With a base at 0, a height of 40 and ground
  // heights of 100 and 120, the centre goes to 0 + 20 + 100 = 120 and the base to 100.
  MoveMeshTo({low.x + size.x / 2.0f, low.y + size.y / 2.0f + ground, low.z + size.z / 2.0f});
  placementLift = ground;
}

Vector3 obj_Building::ReadPositionCorrection() const {
  const std::string path = TrackFolder() + "\\WPatches\\" + name + ".pat";
  const t4kFileHandle file(t4kFileOpen(path.c_str(), "rt"));
  Vector3 sum;
  if (!file) return sum;
  t4kBadData report(path);
  char line[kPatchLineCapacity];
  int lineNumber = 0;
  while (t4kFileReadLine(line, kPatchLineCapacity, file.get()) != nullptr) {
    ++lineNumber;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // What a line holds of x y z is added; the rest of it counts as 0.
    const bool blank = line[std::strspn(line, " \t\r\n")] == '\0';
    // A short line is noted but still counts: "5 2" adds (5, 2, 0). A blank line adds zero without
    // a note.
    if (std::sscanf(line, "%f %f %f", &x, &y, &z) != 3 && !blank)
      report.Note("line %d does not hold x y z", lineNumber);
    sum.AddInPlace({x, y, z});
  }
  if (lineNumber == 0) report.Note("the file is empty");
  return sum;
}

int obj_Building::Initialise() {
  if (!mesh) return 1;
  PlaceOnTerrain();
  mesh->Move(ReadPositionCorrection());
  lightMapResult = mesh->LoadLightingMap(TrackFolder() + "\\LMaps") ? 1 : 0;
  // Both moves must come before the bake. The bounds are computed again because those from
  // PlaceOnTerrain predate the moves, and the buffers are built last, after normals and tangents.
  mesh->BakePosition();
  mesh->ComputeBounds();
  mesh->SmoothNormalsPerCorner();
  mesh->ComputeTangents();
  mesh->BuildBuffers();
  position = mesh->Centre();
  return 1;
}

void obj_Building::Draw(const CameraView& camera, int) {
  if (!MeshVisible()) return;
  // Distance is measured to the centre, so a long building can vanish while its near end is within
  // range.
  if (Difference(camera.position, mesh->Centre()).Length() > kBuildingDrawDistance) return;
  if (lightMapResult != 0)
    mesh->DrawLightMapped(true, true, kMeshWhite);
  else
    mesh->Draw();
}

int obj_Building::Update() {
  UpdateBounds();
  return 1;
}
