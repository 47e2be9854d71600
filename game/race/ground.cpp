#include "game/race/ground.h"

#include "game/objects/object_manager.h"
#include "game/objects/ray_cast.h"

float GroundHeightOver(ObjectManager& world, float terrainHeight, const Vector3& point) {
  const Vector3 origin{point.x, kGroundRayTop, point.z};
  const Vector3 down{0.0f, -1.0f, 0.0f};
  Contact contact;
  world.RayCast(origin, down, kGroundRayLength, contact);
  if (contact.kind != kContactMeshTriangle) return terrainHeight;
  const float surface = kGroundRayTop - contact.distance;
  if (surface >= terrainHeight && surface <= point.y + kGroundReachAbove) return surface;
  return terrainHeight;
}

float TrackTerrainHeight(const Vector3&) {
  // The track loader's terrain connects here; until a track brings one, there is none.
  return kNoTerrainHeight;
}

float GroundHeight(const Vector3& point) {
  return GroundHeightOver(gWorldManager, TrackTerrainHeight(point), point);
}
