/*
 * Builds the text of a material library by appending one block per material in the order given,
 * leaving out the optional keys that are unset.
 */
#include "tools/datagen/material_file.h"

#include <cstdio>

namespace datagen {

std::string MaterialLibraryText(const std::vector<MaterialSpec>& materials) {
  std::string out;
  // Only the numeric lines pass through this buffer; names are appended as strings, so their
  // length has no limit here.
  char line[256];
  for (const MaterialSpec& m : materials) {
    out += "[MaterialBegin]\n";
    out += "Name= " + m.name + "\n";
    out += "Flags= " + m.flags + "\n";
    std::snprintf(line, sizeof line, "Color24= %d %d %d\n", m.colour.r, m.colour.g, m.colour.b);
    out += line;
    std::snprintf(line, sizeof line, "Opacity= %d\n", m.opacity);
    out += line;
    if (m.specular > 0) {
      std::snprintf(line, sizeof line, "Specular= %.1f\n", m.specular);
      out += line;
    }
    out += "Texture= " + (m.texture.empty() ? std::string("NONE") : m.texture) + "\n";
    if (!m.alphaMask.empty()) out += "AlphaMask= " + m.alphaMask + "\n";
    out += "[MaterialEnd]\n\n";
  }
  return out;
}

}  // namespace datagen
