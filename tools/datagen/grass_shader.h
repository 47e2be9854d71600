#pragma once
// The grass field's vertex shader, Data\Grass.vs: 1.1 vertex-shader assembly that turns
// each grass blade (its foot, a corner offset and texture coordinates) into a corner of a
// quad facing the camera.

#include <string>

#include "tools/datagen/data_set.h"

namespace datagen {

// The shader's text.
std::string GrassShaderText();
// Adds Data/Grass.vs to the set.
void BuildGrassShader(DataSet& data);

}  // namespace datagen
