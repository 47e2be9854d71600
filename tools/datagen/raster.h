#pragma once
// A small software renderer for the pictures of trucks and title screens: textured,
// depth-tested triangles lit by one sun, seen through a perspective camera.

#include <map>
#include <string>

#include "tools/datagen/image.h"
#include "tools/datagen/mesh.h"

namespace datagen {

struct PictureCamera {
  Vector3 eye, target;
  float fieldOfView = 0.6f;  // vertical, radians
};

// Draws the mesh over the picture; `textures` maps material names to pictures
// (a missing one draws mid grey).
void RenderMesh(Image& picture, std::vector<float>& depth, const Mesh& mesh,
                const std::map<std::string, const Image*>& textures, const PictureCamera& camera, const Vector3& sun);

}  // namespace datagen
