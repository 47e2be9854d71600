#pragma once
// The terrain's sample grid as the game reads it from the height bitmap: byte
// heights times an integer height scale, one sample every `cellSize` world units,
// sample (column c, row r) at world (c × cell, r × cell), heights between samples
// interpolated bilinearly (the full-resolution terrain tree answers the same).

#include <cstdint>
#include <vector>

#include "tools/datagen/image.h"

namespace datagen {

class HeightField {
public:
  HeightField() = default;
  HeightField(int size, float cellSize, int heightScale);

  int Size() const { return size_; }
  float CellSize() const { return cellSize_; }
  int HeightScale() const { return heightScale_; }
  float WorldSize() const { return size_ * cellSize_; }

  uint8_t Sample(int column, int row) const;
  void SetSample(int column, int row, uint8_t value);
  // The ground height at a world position (x, z); outside the grid the edge is extended.
  float HeightAt(double x, double z) const;
  // The height bitmap (grey, top row = the far end in z).
  Image ToImage() const;

private:
  int size_ = 0;
  float cellSize_ = 100;
  int heightScale_ = 1;
  std::vector<uint8_t> samples_;
};

}  // namespace datagen
