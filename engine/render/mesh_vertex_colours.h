#pragma once
// Vertex-colour files ("%s.VCP"): a first line with a word and the face count, then for
// every face three lines, one per corner, with red, green and blue. The colours go to a
// mesh face by face in its current order with SetCornerColourList.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

// The 3 x count opaque corner colours of the file, or nothing (with the line
// "t4kMeshObject::LoadVertexColours(): Cant load %s\n") when the file is missing, lists
// more faces than a mesh can hold, or ends before its last corner.
std::optional<std::vector<t4kColor>> LoadVertexColours(std::string_view path);
