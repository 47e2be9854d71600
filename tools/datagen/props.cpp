/*
 * Holds the table of materials behind the props, each entry pairing a material name with a texture
 * file and, for some, an alpha mask or a specular value. The table is built by two small helpers
 * on the first call and handed out by reference after that. The functions that model props pass
 * these names as plain strings, so a rename here has to be repeated wherever the name is used.
 */
#include "tools/datagen/props.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {


MaterialSpec Textured(const std::string& name, const std::string& texture, float specular = 0) {
  MaterialSpec m;
  m.name = name;
  m.texture = texture;
  m.specular = specular;
  return m;
}

// Goes through Textured without a specular value, so cut-out materials such as the leaves and the
// palm stay at 0.
MaterialSpec Masked(const std::string& name, const std::string& texture, const std::string& alpha) {
  MaterialSpec m = Textured(name, texture);
  m.alphaMask = alpha;
  return m;
}

}  // namespace

// The function-local static is filled once, on first use, and lives until the program ends, so
// callers may keep the reference.
const std::vector<MaterialSpec>& ObjectMaterials() {
  static const std::vector<MaterialSpec> materials = {
      Textured("obj_brick", "brick.bmp"),
      Textured("obj_plaster", "plaster.bmp"),
      Textured("obj_whitewash", "whitewash.bmp"),
      Textured("obj_windows", "windows.bmp"),
      Textured("obj_windows_lit", "windows_lit.bmp"),
      Textured("obj_roof_red", "roof_red.bmp"),
      Textured("obj_roof_slate", "roof_slate.bmp"),
      Textured("obj_planks_red", "planks_red.bmp"),
      Textured("obj_planks", "planks.bmp"),
      Textured("obj_corrugated", "corrugated.bmp"),
      Textured("obj_concrete", "concrete.bmp"),
      Textured("obj_steel", "steel.bmp", 20),
      Textured("obj_paint_red", "paint_red.bmp", 10),
      Textured("obj_paint_white", "paint_white.bmp", 10),
      Textured("obj_fuel_sign", "fuel_sign.bmp"),
      Textured("obj_bark", "bark.bmp"),
      Masked("obj_leaves", "leaves.bmp", "leaves_a.bmp"),
      Masked("obj_palm", "palm.bmp", "palm_a.bmp"),
      Textured("obj_needles", "needles.bmp"),
      Textured("obj_rock", "rock.bmp"),
      Textured("obj_rock_red", "rock_red.bmp"),
      Textured("obj_lamp", "lamp_glass.bmp"),
      Textured("obj_chequer", "chequer.bmp"),
      Textured("obj_fence", "fence_wood.bmp"),
      Textured("obj_rail", "guard_rail.bmp", 20),
      Textured("obj_paint_blue", "paint_blue.bmp", 10),
      Textured("obj_paint_yellow", "paint_yellow.bmp", 10),
      Textured("obj_cactus", "cactus.bmp"),
      Textured("obj_deadwood", "deadwood.bmp"),
      Textured("obj_hay", "hay.bmp"),
      Textured("obj_hay_end", "hay_end.bmp"),
      Masked("obj_sea", "sea.bmp", "sea_a.bmp"),
  };
  return materials;
}













}  // namespace datagen
