/*
 * Parses a terrain definition by line position: heights, colour map, detail texture, then layers
 * to the end of the file. Problems are logged and the fields concerned keep their defaults, so the
 * caller gets a definition back even from an empty file. The file is read from where it stands and
 * is left open for the caller to close.
 */
#include "game/world/terrain_definition.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/file.h"
#include "engine/core/log.h"

namespace {

// A line of the file without its line end, cut to 127 characters; false at the end.
bool ReadDefinitionLine(t4kFile* file, char (&line)[kTerrainDefLineCapacity]) {
  if (t4kFileReadLine(line, kTerrainDefLineCapacity, file) == nullptr) return false;
  size_t length = std::strlen(line);
  // A last line with no line end also counts as incomplete; the skipping loop then meets the end
  // of the file at once.
  const bool complete = length > 0 && line[length - 1] == '\n';
  // The rest of an over-long line is skipped so it cannot pass for the next line.
  if (!complete) {
    char rest[kTerrainDefLineCapacity];
    while (t4kFileReadLine(rest, kTerrainDefLineCapacity, file) != nullptr) {
      const size_t restLength = std::strlen(rest);
      if (restLength > 0 && rest[restLength - 1] == '\n') break;
    }
  }
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
  return true;
}

// True for a line holding nothing but blanks.
bool IsBlank(const char* line) { return line[std::strspn(line, " \t")] == '\0'; }

// Line 1: the height bitmap, the cell size and the height scale.
void ReadHeightLine(const char* line, const char* name, TerrainDefinition& definition) {
  char heightMap[kTerrainDefLineCapacity] = {};
  float cellSize = kDefaultTerrainCellSize;
  float heightScale = kDefaultTerrainHeightScale;
  // The width 127 leaves room for the terminating zero and must follow the buffer size. The field
  // count tells how far the line was good: "hills.bmp 8" gives 2, so the name and cell size are
  // taken, the scale keeps its default and the line is logged.
  const int fields = std::sscanf(line, "%127s %f %f", heightMap, &cellSize, &heightScale);
  if (fields < 3) {
    t4kLogPrint("Terrain: %s line 1 wants a height map, a cell size and a height scale: %s\n", name, line);
  }
  if (fields >= 1) definition.heightMap = heightMap;
  if (fields >= 2) {
    // The terrain divides by the cell size, so zero, negative and non-finite values are kept out
    // here.
    if (std::isfinite(cellSize) && cellSize > 0.0f) {
      definition.cellSize = cellSize;
    } else {
      t4kLogPrint("Terrain: %s cell size %f refused, %.1f used\n", name, cellSize, kDefaultTerrainCellSize);
    }
  }
  if (fields >= 3) definition.heightScale = heightScale;
}

// Line 3: the detail texture and how often it repeats across the terrain.
void ReadDetailLine(const char* line, const char* name, TerrainDefinition& definition) {
  char texture[kTerrainDefLineCapacity] = {};
  float repeat = kDefaultTerrainRepeat;
  // A blank line makes sscanf return a negative count, which is logged and changes nothing.
  const int fields = std::sscanf(line, "%127s %f", texture, &repeat);
  if (fields < 2) t4kLogPrint("Terrain: %s line 3 wants a detail texture and a repeat count: %s\n", name, line);
  if (fields >= 1) definition.detailTexture = texture;
  if (fields >= 2) definition.detailRepeat = repeat;
}

// A layer line: texture, mask bitmap and repeat count.
void ReadLayerLine(const char* line, int lineNumber, const char* name, TerrainDefinition& definition) {
  if (IsBlank(line)) return;
  char texture[kTerrainDefLineCapacity] = {};
  char mask[kTerrainDefLineCapacity] = {};
  float repeat = kDefaultTerrainRepeat;
  // Unlike the lines above, a layer is taken whole or not at all, as it needs all three fields.
  if (std::sscanf(line, "%127s %127s %f", texture, mask, &repeat) != 3) {
    t4kLogPrint("Terrain: %s line %d is not a layer (texture, mask, repeat count): %s\n", name, lineNumber, line);
    return;
  }
  // Keeps the index below within the array; layers keep the order they have in the file.
  if (definition.layerCount == kTerrainMaxLayers) {
    t4kLogPrint("Terrain: %s line %d ignored: only %d layers are drawn\n", name, lineNumber, kTerrainMaxLayers);
    return;
  }
  TerrainLayerDefinition& layer = definition.layers[static_cast<size_t>(definition.layerCount++)];
  layer.texture = texture;
  layer.mask = mask;
  layer.repeat = repeat;
}

}  // namespace

TerrainDefinition ReadTerrainDefinition(t4kFile* file, const char* name) {
  TerrainDefinition definition;
  char line[kTerrainDefLineCapacity];
  if (!ReadDefinitionLine(file, line)) {
    t4kLogPrint("Terrain: %s names no height map\n", name);
    return definition;
  }
  ReadHeightLine(line, name, definition);

  char colourMap[kTerrainDefLineCapacity] = {};
  if (!ReadDefinitionLine(file, line) || std::sscanf(line, "%127s", colourMap) != 1) {
    t4kLogPrint("Terrain: %s names no colour map on line 2\n", name);
  } else {
    definition.colourMap = colourMap;
  }

  if (!ReadDefinitionLine(file, line)) {
    t4kLogPrint("Terrain: %s names no detail texture on line 3\n", name);
    return definition;
  }
  ReadDetailLine(line, name, definition);

  // Blank and refused lines are counted too, and an over-long line counts once, so logged numbers
  // match the file.
  for (int lineNumber = 4; ReadDefinitionLine(file, line); ++lineNumber) {
    ReadLayerLine(line, lineNumber, name, definition);
  }
  return definition;
}
