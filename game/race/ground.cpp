/*
 * Chooses the height a truck stands on by casting one ray down and weighing its hit against the
 * terrain height.
 */
#include "game/race/ground.h"

#include "game/objects/object_manager.h"
#include "game/objects/ray_cast.h"
#include "game/world/terrain.h"

float GroundHeightOver(ObjectManager& world, float terrainHeight, const Vector3& point) {
  const Vector3 origin{point.x, kGroundRayTop, point.z};
  const Vector3 down{0.0f, -1.0f, 0.0f};
  Contact contact;
  world.RayCast(origin, down, kGroundRayLength, contact);
  if (contact.kind != kContactMeshTriangle) return terrainHeight;
  const float surface = kGroundRayTop - contact.distance;
  // With terrain at 0 and the point at 20, a deck at 80 is taken, but one at 81 gives 0.
  if (surface >= terrainHeight && surface <= point.y + kGroundReachAbove) return surface;
  return terrainHeight;
}

float TrackTerrainHeight(const Vector3& point) {
  if (g_terrain == nullptr) return kNoTerrainHeight;
  return g_terrain->HeightAt({point.x, kGroundRayTop, point.z});
}

float GroundHeight(const Vector3& point) {
  return GroundHeightOver(gWorldManager, TrackTerrainHeight(point), point);
}
