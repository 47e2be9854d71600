/*
 * Stores the terrain as a square grid of bytes and turns it into world heights or a grey picture.
 * Reads outside the grid repeat the edge samples, which lets the interpolation ask for a neighbour
 * past the last row or column, while writes outside it are dropped.
 */
#include "tools/datagen/height_field.h"

#include <algorithm>
#include <cmath>

namespace datagen {

HeightField::HeightField(int size, float cellSize, int heightScale)
    : size_(size), cellSize_(cellSize), heightScale_(heightScale), samples_(static_cast<size_t>(size) * size, 0) {}

uint8_t HeightField::Sample(int column, int row) const {
  column = std::clamp(column, 0, size_ - 1);
  row = std::clamp(row, 0, size_ - 1);
  return samples_[static_cast<size_t>(row) * size_ + column];
}

void HeightField::SetSample(int column, int row, uint8_t value) {
  if (column < 0 || row < 0 || column >= size_ || row >= size_) return;
  samples_[static_cast<size_t>(row) * size_ + column] = value;
}

float HeightField::HeightAt(double x, double z) const {
  // The limit is size_, not size_ - 1: in the last cell both neighbours clamp to the same sample,
  // so the ground stays level there.
  const double fx = std::clamp(x / cellSize_, 0.0, static_cast<double>(size_));
  const double fz = std::clamp(z / cellSize_, 0.0, static_cast<double>(size_));
  const int c = std::min(size_ - 1, static_cast<int>(std::floor(fx)));
  const int r = std::min(size_ - 1, static_cast<int>(std::floor(fz)));
  const double tx = std::clamp(fx - c, 0.0, 1.0), tz = std::clamp(fz - r, 0.0, 1.0);
  auto h = [&](int cc, int rr) { return static_cast<double>(Sample(cc, rr) * heightScale_); };
  // Blends along x on two rows, then along z: heights 100 and 200 with tx 0.25 give 125.
  const double near = h(c, r) * (1 - tx) + h(c + 1, r) * tx;
  const double far = h(c, r + 1) * (1 - tx) + h(c + 1, r + 1) * tx;
  return static_cast<float>(near * (1 - tz) + far * tz);
}

Image HeightField::ToImage() const {
  Image image(size_, size_);
  for (int r = 0; r < size_; ++r)
    for (int c = 0; c < size_; ++c) {
      const uint8_t v = Sample(c, r);
      // Row 0 goes to the bottom of the picture.
      image.Set(c, size_ - 1 - r, {v, v, v});
    }
  return image;
}

}  // namespace datagen
