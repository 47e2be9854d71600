#pragma once
// TerrainDefinition: what a track's TERRAIN\terrain.def names. The file is text, one item
// per line, names relative to the TERRAIN folder:
//   line 1  "<height bitmap> <cell size> <height scale>"
//   line 2  "<colour bitmap>"
//   line 3  "<detail texture> <detail repeat count>"
//   line 4… "<layer texture> <layer mask bitmap> <layer repeat count>", at most 16.

#include <array>
#include <string>

struct t4kFile;

// Layers a terrain draws over its base pass.
inline constexpr int kTerrainMaxLayers = 16;
// Characters of a line that are read; the rest of a longer line is skipped.
inline constexpr int kTerrainDefLineCapacity = 128;

// Values a missing or unreadable field keeps.
inline constexpr float kDefaultTerrainCellSize = 100.0f;
inline constexpr float kDefaultTerrainHeightScale = 1.0f;
inline constexpr float kDefaultTerrainRepeat = 1.0f;

struct TerrainLayerDefinition {
  std::string texture;
  std::string mask;
  float repeat = kDefaultTerrainRepeat;
};

struct TerrainDefinition {
  std::string heightMap;
  float cellSize = kDefaultTerrainCellSize;
  float heightScale = kDefaultTerrainHeightScale;
  std::string colourMap;
  std::string detailTexture;
  float detailRepeat = kDefaultTerrainRepeat;
  int layerCount = 0;
  std::array<TerrainLayerDefinition, kTerrainMaxLayers> layers;
};

// Reads an open terrain.def; `name` is used in the log lines. A field that is missing
// or unreadable keeps its default with a log line; a cell size that is not a positive
// finite number is refused the same way. Blank layer lines are skipped, malformed ones
// and those past the sixteenth are logged and ignored.
TerrainDefinition ReadTerrainDefinition(t4kFile* file, const char* name);
