#pragma once
// Text material libraries (".mat"): one [MaterialBegin] ... [MaterialEnd] block per
// material, with the keys the engine's material reader knows.

#include <string>
#include <vector>

#include "tools/datagen/image.h"

namespace datagen {

struct MaterialSpec {
  std::string name;
  std::string texture;    // file in the library's texture folder, or empty for none
  std::string alphaMask;  // alpha bitmap in the same folder, or empty
  std::string flags = "texturegouraud";
  Rgb colour{255, 255, 255};
  int opacity = 255;
  float specular = 0;
};

// The library file holding the materials in order.
std::string MaterialLibraryText(const std::vector<MaterialSpec>& materials);

}  // namespace datagen
