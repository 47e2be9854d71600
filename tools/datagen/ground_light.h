#pragma once
// The sunlight on a track's ground, for its colour map: the shadows the hills cast on one
// another and those of everything that stands on the ground, per height sample.

#include <vector>

#include "engine/core/vector3.h"
#include "tools/datagen/height_field.h"
#include "tools/datagen/mesh.h"

namespace datagen {

class GroundLight {
public:
  // `sun` is the unit vector towards the sun.
  GroundLight(const HeightField& terrain, const Vector3& sun);

  // The shadow of a mesh given at its world heights, thrown onto the ground it stands
  // on; density 1 for solid things, less for leaves the light comes through.
  void CastShadow(const Mesh& mesh, float density);
  // The shadows the terrain's own hills cast.
  void CastTerrainShadows();
  // How much of the sun reaches sample (column, row): 1 in full sun, 0 in deep shadow.
  float Sunlight(int column, int row) const;

private:
  // Shadow cover is kept on a finer grid than the samples, so small things leave a
  // partial shade.
  static constexpr int kSubcells = 4;

  // Covers a triangle of the fine grid (world x and z) with the density.
  void CoverTriangle(const float (&x)[3], const float (&z)[3], float density);

  const HeightField& terrain_;
  Vector3 sun_;
  int fine_ = 0;                // fine cells along each side
  float fineCell_ = 0;          // world units per fine cell
  std::vector<float> cover_;    // shadow of objects, fine grid
  std::vector<float> terrainShadow_;  // shadow of hills, per sample
};

}  // namespace datagen
