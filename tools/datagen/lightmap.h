#pragma once
// Lighting maps baked for buildings: a copy of the building's mesh whose texture
// coordinates point into a map of the light each spot receives, written to the track's
// LMaps folder as "<name>.sco" and "<name>LightingMap.bmp".
//
// The game draws such a building with its diffuse texture, lit only by the sun's two
// global lights turned white, times twice the map. So the map holds the light the
// generator wants (sun with its shadows, sky with its occlusion, lamps at night) divided
// by twice what that white lighting gives each face.

#include <string>
#include <vector>

#include "engine/core/vector3.h"
#include "tools/datagen/data_set.h"
#include "tools/datagen/height_field.h"
#include "tools/datagen/image.h"
#include "tools/datagen/mesh.h"

namespace datagen {

// A lamp that lights buildings at night.
struct PointLamp {
  Vector3 position;
  Colour light;  // 0..1 per channel at the lamp
  float radius = 900;
};

// How a track lights its buildings.
struct LightingSetup {
  Vector3 sun{0, 1, 0};       // unit vector towards the sun
  Colour sunLight{0.8f, 0.8f, 0.8f};  // direct sunlight on a face turned to it, 0..1 per channel
  Colour skyLight{0.4f, 0.4f, 0.45f}; // light from the open sky
  std::vector<PointLamp> lamps;
  const HeightField* terrain = nullptr;  // the ground the building stands on
  int size = 256;                        // side of the map in texels
};

// Bakes and writes the map of a building. `written` is the mesh as the scene file holds
// it, `standing` the same faces where the building really stands.
void WriteLightingMap(DataSet& data, const std::string& folder, const Mesh& written, const Mesh& standing,
                      const LightingSetup& lighting);

// How strongly the game's white sun and sky lights light a face with a unit normal (0..1).
// A face turned square to neither of them stays dark however bright its map.
float WhiteLight(const Vector3& normal, const Vector3& sun);
// The map's value on a face with unit normal `normal` for the light wanted there: the
// wanted light over twice the light the game's white sun and sky lights give the face.
Colour LightingMapValue(const Colour& wanted, const Vector3& normal, const Vector3& sun);

}  // namespace datagen
