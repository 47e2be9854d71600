// libFuzzer target: a scene object's position correction, "WPatches\<name>.pat", on
// arbitrary bytes, summed by the building that reads it.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "game/objects/building.h"
#include "game/world/track_world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("position-patch");
  static const quellor::fuzz::QuietLog log;
  gTrackWorld.name = "F";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("Data/Tracks/F/WPatches/House.pat", data, size)) return 0;
  obj_Building building;
  building.name = "House";
  const Vector3 sum = building.ReadPositionCorrection();
  // Reading the same file again gives the same sum: nothing is left over between reads.
  const Vector3 again = building.ReadPositionCorrection();
  const auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  if (!same(sum.x, again.x) || !same(sum.y, again.y) || !same(sum.z, again.z)) __builtin_trap();
  return 0;
}
