#pragma once
// What the terrain tests share: terrain folders written into the test's temporary folder
// (terrain.def and real bitmap files), seeded height grids, and a reading of the emitted
// mesh as triangles with the checks a crack-free mesh must pass.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/vector3.h"
#include "game/world/terrain.h"
#include "tests/render/bitmap_bytes.h"
#include "tests/support/temp_dir.h"

namespace quellor::test {

// The folder the terrain tests load from, relative to the working folder.
inline constexpr const char* kTerrainFolder = "Data\\Tracks\\T\\TERRAIN";
inline constexpr const char* kTerrainDiskFolder = "Data/Tracks/T/TERRAIN/";

// A square grid of height bytes and colours, indexed by sample row (0 = bottom) and column.
struct TerrainGrid {
  int side = 0;
  std::vector<uint8_t> heights;
  std::vector<Bgr> colours;

  explicit TerrainGrid(int size) : side(size), heights(static_cast<size_t>(size * size)), colours(heights.size()) {}
  uint8_t& Height(int row, int column) { return heights[static_cast<size_t>(row * side + column)]; }
  Bgr& Colour(int row, int column) { return colours[static_cast<size_t>(row * side + column)]; }
};

// A grid of seeded random heights 0..255 with a colour per sample that names it.
inline TerrainGrid RandomGrid(int side, uint32_t seed) {
  TerrainGrid grid(side);
  std::mt19937 random(seed);
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) {
      grid.Height(row, column) = static_cast<uint8_t>(random() & 0xFF);
      grid.Colour(row, column) = {static_cast<uint8_t>(column), static_cast<uint8_t>(row), static_cast<uint8_t>(row + column)};
    }
  return grid;
}

// An 8-bit grey bitmap of the heights (the top image row is the last sample row).
inline std::string HeightBitmap(const TerrainGrid& grid) {
  std::vector<uint8_t> indices;
  for (int imageRow = 0; imageRow < grid.side; ++imageRow)
    for (int column = 0; column < grid.side; ++column)
      indices.push_back(grid.heights[static_cast<size_t>((grid.side - 1 - imageRow) * grid.side + column)]);
  std::vector<Bgr> grey;
  for (int i = 0; i < 256; ++i) grey.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
  BitmapBytes bitmap;
  bitmap.width = bitmap.height = grid.side;
  bitmap.bitCount = 8;
  return bitmap.Build({}, indices, grey);
}

// A 24-bit bitmap of the colours (the top image row is the last sample row).
inline std::string ColourBitmap(const TerrainGrid& grid) {
  std::vector<Bgr> pixels;
  for (int imageRow = 0; imageRow < grid.side; ++imageRow)
    for (int column = 0; column < grid.side; ++column)
      pixels.push_back(grid.colours[static_cast<size_t>((grid.side - 1 - imageRow) * grid.side + column)]);
  BitmapBytes bitmap;
  bitmap.width = bitmap.height = grid.side;
  return bitmap.Build(pixels);
}

// A plain 24-bit bitmap of one colour.
inline std::string FlatBitmap(int width, int height, Bgr colour) {
  BitmapBytes bitmap;
  bitmap.width = width;
  bitmap.height = height;
  return bitmap.Build(std::vector<Bgr>(static_cast<size_t>(width * height), colour));
}

// Writes terrain.def and the height and colour bitmaps of a grid into the terrain folder.
inline void WriteTerrain(const TempWorkDir& dir, const TerrainGrid& grid, float cellSize, float heightScale) {
  const std::string folder = kTerrainDiskFolder;
  dir.WriteFile(folder + "terrain.def", "height.bmp " + std::to_string(cellSize) + " " + std::to_string(heightScale) +
                                            "\ncolour.bmp\ndetail.bmp 4\n");
  dir.WriteFile(folder + "height.bmp", HeightBitmap(grid));
  dir.WriteFile(folder + "colour.bmp", ColourBitmap(grid));
}

// One emitted triangle, corners in world units.
using TerrainTriangle = std::array<Vector3, 3>;

// The triangles of the mesh the buffer holds.
inline std::vector<TerrainTriangle> MeshTriangles(const TerrainBuffer& buffer) {
  std::vector<TerrainTriangle> triangles;
  const auto positions = buffer.Positions();
  const auto indices = buffer.Indices();
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    TerrainTriangle triangle;
    for (size_t k = 0; k < 3; ++k) {
      const size_t at = static_cast<size_t>(indices[i + k]) * 3;
      triangle[k] = {positions[at], positions[at + 1], positions[at + 2]};
    }
    triangles.push_back(triangle);
  }
  return triangles;
}

// How a mesh fails to be a closed, consistently wound, crack-free cover of the terrain.
struct MeshFaults {
  int unmatchedEdges = 0;    // an inner edge without exactly one partner running the other way
  int duplicateEdges = 0;    // the same directed edge in two triangles
  int wrongWinding = 0;      // triangles not clockwise seen from above
  double coveredArea = 0.0;  // sum of the triangles' areas seen from above
};

// Checks every edge: an edge on the terrain's border may stand alone, every other one must
// be met by exactly one triangle running it the other way (same end points, heights
// included), so the mesh has no T-junction, gap or fold.
inline MeshFaults CheckMesh(const std::vector<TerrainTriangle>& triangles, float worldSize) {
  using Point = std::tuple<float, float, float>;
  std::map<std::pair<Point, Point>, int> directed;
  MeshFaults faults;
  const auto point = [](const Vector3& v) { return Point{v.x, v.y, v.z}; };
  for (const TerrainTriangle& t : triangles) {
    const double cross = (double(t[1].x) - t[0].x) * (double(t[2].z) - t[0].z) -
                         (double(t[1].z) - t[0].z) * (double(t[2].x) - t[0].x);
    if (cross >= 0.0) ++faults.wrongWinding;  // clockwise from above in x right, z forward
    faults.coveredArea += -cross / 2.0;
    for (int k = 0; k < 3; ++k) {
      if (++directed[{point(t[k]), point(t[(k + 1) % 3])}] > 1) ++faults.duplicateEdges;
    }
  }
  const auto onBorder = [worldSize](const Point& a, const Point& b) {
    const auto [ax, ay, az] = a;
    const auto [bx, by, bz] = b;
    return (ax == bx && (ax == 0.0f || ax == worldSize)) || (az == bz && (az == 0.0f || az == worldSize));
  };
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({edge.second, edge.first});
    const bool partnered = reverse != directed.end() && reverse->second == 1 && count == 1;
    if (!partnered && !onBorder(edge.first, edge.second)) ++faults.unmatchedEdges;
  }
  return faults;
}

}  // namespace quellor::test
