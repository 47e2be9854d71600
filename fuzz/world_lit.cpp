// libFuzzer target: world.lit on arbitrary bytes read into the track's light table, then
// a selection and a software accumulation over what was read.
#include <cstddef>
#include <cstdint>

#include "engine/render/light.h"
#include "engine/render/light_world.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("world-lit");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("world.lit", data, size)) return 0;
  t4kLightSystem system;
  t4kWorldLights world;
  const int read = world.Load("world.lit", system);
  if (read < 0 || read > t4kWorldLights::kCapacity || system.count != read) __builtin_trap();
  const int selected = system.Select({-100, -100, -100}, {200, 200, 200}, 100000.0f);
  if (selected > read) __builtin_trap();
  float red = 0, green = 0, blue = 0;
  system.AccumulateSelected({0, 0, 0}, {0, 1, 0}, red, green, blue);
  if (red > 255 || green > 255 || blue > 255) __builtin_trap();
  world.Unload();
  if (system.count != 0 || system.head != nullptr) __builtin_trap();
  return 0;
}
