#pragma once
// Lighting maps baked for buildings: a copy of the building's mesh whose texture
// coordinates point into a map of soft light (sky light, sun, darkening near the
// ground), written to the track's LMaps folder as "<name>.sco" and
// "<name>LightingMap.bmp".

#include <string>

#include "tools/datagen/data_set.h"
#include "tools/datagen/mesh.h"

namespace datagen {

// The mesh is as written for the scene (lowered for placement by `lift`).
void WriteLightingMap(DataSet& data, const std::string& folder, const Mesh& mesh, const Vector3& sun, float lift);

}  // namespace datagen
