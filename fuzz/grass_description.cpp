// libFuzzer target: the grass field's description file on arbitrary bytes, read headless
// (no render device: the texture line is parsed but nothing is loaded), then the blades
// scattered over a small field and each cell's reach asked.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "game/world/grass.h"

namespace {

// Scattering writes blades per cell × 1024 blades; beyond this the run only grows slower.
constexpr int kScatteredBladesLimit = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("grass-description");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("grass.txt", data, size)) return 0;
  obj_GrassArray grass;
  grass.LoadDescription("grass.txt");
  if (grass.typeCount != static_cast<int>(grass.types.size())) __builtin_trap();
  if (grass.bladesPerCell < 0 || grass.bladesPerCell > kGrassMaxBladesPerCell) __builtin_trap();
  if (grass.bladesPerCell > 0 && grass.typeCount == 0) __builtin_trap();
  if (grass.crossedPasses != 0 && grass.crossedPasses != 1) __builtin_trap();
  if (grass.bladesPerCell > kScatteredBladesLimit) return 0;

  grass.fieldSizeX = grass.fieldSizeZ = 100.0f;
  grass.Scatter();
  for (int i = 0; i < kGrassCells; ++i) {
    for (int j = 0; j < kGrassCells; ++j) {
      const GrassCellBlades& cell = grass.blades[i][j];
      if (cell.Size() != static_cast<size_t>(grass.bladesPerCell)) __builtin_trap();
      for (size_t b = 0; b < cell.Size(); ++b)
        if (cell.Type(b) >= grass.typeCount) __builtin_trap();
      (void)grass.CellInReach(i, j, {50.0f, 0.0f, 50.0f});
    }
  }
  return 0;
}
