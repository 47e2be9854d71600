#pragma once
// The drivable surface under a point, as the trucks follow it: the terrain, raised by an
// object surface (a road, a bridge deck) that a ray straight down from high above meets
// first, unless that surface is too far above the point to be driven on.

#include "engine/core/vector3.h"

class ObjectManager;

// Where the downward ray starts, and how far it reaches.
inline constexpr float kGroundRayTop = 5000.0f;
inline constexpr float kGroundRayLength = 7000.0f;
// An object surface more than this far above the point is a roof or a deck passed under.
inline constexpr float kGroundReachAbove = 60.0f;
// The ground height of a track without terrain.
inline constexpr float kNoTerrainHeight = -18.0f;

// The ground height under point over the given objects and terrain height: the object
// surface the downward ray meets first when it lies from terrainHeight up to point.y + 60,
// else terrainHeight. Ray casts pass through trucks, so trucks never stand on each other.
float GroundHeightOver(ObjectManager& world, float terrainHeight, const Vector3& point);

// The height of the current track's terrain under (point.x, point.z), or kNoTerrainHeight
// when the track has none.
float TrackTerrainHeight(const Vector3& point);

// The ground height under point in the race's world.
float GroundHeight(const Vector3& point);
