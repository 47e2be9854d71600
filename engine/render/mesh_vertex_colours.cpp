/*
 * Parses a text list of corner colours into one flat vector and returns it whole or not at all.
 * The loader opens the file and logs, while the parser only reads, so a failed open and a
 * malformed line end in the same log message.
 */
#include "engine/render/mesh_vertex_colours.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"

namespace {

constexpr int kLineCapacity = 256;

// A colour channel read from the file, kept within its byte.
int ChannelByte(int value) { return std::clamp(value, 0, 255); }

// The colours of an open file, or nothing when it is malformed.
std::optional<std::vector<t4kColor>> ReadVertexColours(t4kFile* file) {
  char line[kLineCapacity] = {};
  char word[kLineCapacity] = {};
  int faceCount = 0;
  // The count is checked before it sizes the vector, since a negative one would turn into a huge
  // size_t.
  if (t4kFileReadLine(line, kLineCapacity, file) == nullptr ||
      std::sscanf(line, "%255s %d", word, &faceCount) != 2 || faceCount < 0 || faceCount > kMeshMaxFaces)
    return std::nullopt;
  // Corner k of face t lands at 3 * t + k; a count of 0 gives an empty list, which still counts as
  // loaded.
  std::vector<t4kColor> colours(3 * static_cast<size_t>(faceCount));
  for (t4kColor& colour : colours) {
    int red = 0, green = 0, blue = 0;
    if (t4kFileReadLine(line, kLineCapacity, file) == nullptr ||
        std::sscanf(line, "%d %d %d", &red, &green, &blue) != 3)
      return std::nullopt;
    // Out-of-range channels are clamped, not rejected: 300 becomes 255 and -5 becomes 0.
    colour = ColorFromBytes(ChannelByte(red), ChannelByte(green), ChannelByte(blue), 255);
  }
  return colours;
}

}  // namespace

std::optional<std::vector<t4kColor>> LoadVertexColours(std::string_view path) {
  const std::string pathText(path);
  const t4kFileHandle file(t4kFileOpen(pathText.c_str(), "rt"));
  std::optional<std::vector<t4kColor>> colours;
  if (file) colours = ReadVertexColours(file.get());
  if (!colours) t4kLogPrint("t4kMeshObject::LoadVertexColours(): Cant load %s\n", pathText.c_str());
  return colours;
}
