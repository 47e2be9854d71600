/*
 * Builds two separate shadow layers and merges them when asked for the light at a height sample.
 * Meshes are flattened along the sun's rays into triangles on a fine grid, while hills are found
 * by marching from each sample towards the sun. Both layers start at zero, so whatever has not
 * been cast before Sunlight is called counts as lit.
 */
#include "tools/datagen/ground_light.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/noise.h"

namespace datagen {

// The terrain is kept by reference, so it must outlive this object and keep its size. cover_ is
// sized from fine_, which works because fine_ is declared first.
GroundLight::GroundLight(const HeightField& terrain, const Vector3& sun)
    : terrain_(terrain), sun_(sun), fine_(terrain.Size() * kSubcells), fineCell_(terrain.CellSize() / kSubcells),
      cover_(static_cast<size_t>(fine_) * fine_, 0.0f), terrainShadow_(static_cast<size_t>(terrain.Size()) * terrain.Size(), 0.0f) {}

void GroundLight::CastShadow(const Mesh& mesh, float density) {
  // A sun near the horizon would make the divisions by sun_.y below throw shadows extremely far.
  if (mesh.Empty() || sun_.y < 0.05f) return;
  // Along the sun's rays down to the height of the ground under the mesh.
  const Box3 box = mesh.Bounds();
  // One ground height, taken under the middle of the box, serves the whole mesh, so slopes beneath
  // it are ignored.
  const float ground = terrain_.HeightAt((box.min.x + box.max.x) * 0.5f, (box.min.z + box.max.z) * 0.5f);
  // Sideways shift per unit of height: for a sun of (0.6, 0.8, 0) stepX is 0.75, so a corner 40
  // above the ground lands 30 units towards negative x.
  const float stepX = sun_.x / sun_.y, stepZ = sun_.z / sun_.y;
  const auto& p = mesh.Positions();
  for (const MeshFace& face : mesh.Faces()) {
    float x[3], z[3];
    for (int k = 0; k < 3; ++k) {
      const Vector3& v = p[static_cast<size_t>(face.corner[k])];
      // Corners below ground level stay where they are instead of shifting towards the sun.
      const float above = std::max(0.0f, v.y - ground);
      x[k] = v.x - stepX * above;
      z[k] = v.z - stepZ * above;
    }
    CoverTriangle(x, z, density);
  }
}

void GroundLight::CoverTriangle(const float (&x)[3], const float (&z)[3], float density) {
  // Twice the signed area. Triangles seen edge-on by the sun shrink to almost nothing and are
  // dropped before the divisions by area.
  const float area = (x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0]);
  if (std::fabs(area) < 1e-4f) return;
  // The cell range is clipped to the grid; a triangle wholly outside it leaves an empty range.
  const int i0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}) / fineCell_)));
  const int i1 = std::min(fine_ - 1, static_cast<int>(std::floor(std::max({x[0], x[1], x[2]}) / fineCell_)));
  const int j0 = std::max(0, static_cast<int>(std::floor(std::min({z[0], z[1], z[2]}) / fineCell_)));
  const int j1 = std::min(fine_ - 1, static_cast<int>(std::floor(std::max({z[0], z[1], z[2]}) / fineCell_)));
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      // The centre of the fine cell inside the triangle (either winding).
      const float px = (i + 0.5f) * fineCell_, pz = (j + 0.5f) * fineCell_;
      const float w0 = ((x[1] - px) * (z[2] - pz) - (x[2] - px) * (z[1] - pz)) / area;
      const float w1 = ((x[2] - px) * (z[0] - pz) - (x[0] - px) * (z[2] - pz)) / area;
      const float w2 = 1.0f - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      float& cell = cover_[static_cast<size_t>(j) * fine_ + i];
      // The maximum, not a sum, keeps overlapping triangles of one density from darkening a cell
      // twice.
      cell = std::max(cell, density);
    }
}

void GroundLight::CastTerrainShadows() {
  const float horizontal = std::hypot(sun_.x, sun_.z);
  if (sun_.y <= 0 || horizontal < 1e-3f) return;
  const int size = terrain_.Size();
  const float cell = terrain_.CellSize();
  const float rise = sun_.y / horizontal;  // height gained per unit towards the sun
  const float dx = sun_.x / horizontal, dz = sun_.z / horizontal;
  const float highest = 255.0f * terrain_.HeightScale();
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      const float x = c * cell, z = r * cell;
      const float h = terrain_.Sample(c, r) * static_cast<float>(terrain_.HeightScale()) + 1.0f;
      // Past this distance the ray is above the highest possible sample. With a height scale of
      // 10, h = 551 and rise 0.5, that is (2550 - 551) / 0.5 = 3998 units.
      const float reach = (highest - h) / rise;
      float shadow = 0;
      for (float d = cell; d < reach; d += cell) {
        const float over = terrain_.HeightAt(x + dx * d, z + dz * d) - (h + rise * d);
        // Soft edges: a ridge just grazing the ray gives a partial shade.
        shadow = std::max(shadow, SmoothStep(-12.0f, 12.0f, over));
        if (shadow >= 1.0f) break;
      }
      terrainShadow_[static_cast<size_t>(r) * size + c] = shadow;
    }
}

float GroundLight::Sunlight(int column, int row) const {
  const int size = terrain_.Size();
  column = std::clamp(column, 0, size - 1);
  row = std::clamp(row, 0, size - 1);
  // The fine cells around the sample, a little blurred.
  float sum = 0, weight = 0;
  // A sample lies on a corner between fine cells, so the window takes four on each side. Weights
  // fall from 0.875 beside the sample to 0.125 at the window's corners.
  for (int j = -kSubcells; j < kSubcells; ++j)
    for (int i = -kSubcells; i < kSubcells; ++i) {
      const int fi = column * kSubcells + i, fj = row * kSubcells + j;
      // Cells off the grid add no weight either, so dividing by the weight keeps the average right
      // at the edges.
      if (fi < 0 || fj < 0 || fi >= fine_ || fj >= fine_) continue;
      const float w = 1.0f - 0.5f * (std::fabs(i + 0.5f) + std::fabs(j + 0.5f)) / kSubcells;
      sum += cover_[static_cast<size_t>(fj) * fine_ + fi] * w;
      weight += w;
    }
  const float objects = weight > 0 ? sum / weight : 0;
  const float hills = terrainShadow_[static_cast<size_t>(row) * size + column];
  // The darker of the two layers wins; adding them would shade the same ground twice.
  return std::clamp(1.0f - std::max(objects, hills), 0.0f, 1.0f);
}

}  // namespace datagen
