// libFuzzer target: world.lit on arbitrary bytes read into the track's light table, then
// a selection and a software accumulation over what was read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/render/light.h"
#include "engine/render/light_world.h"

namespace {

// Writes the input where the loader reads it.
void WriteInput(const char* path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quellor-fuzz-world-lit";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("world.lit", data, size);
  std::remove("t4klog.txt");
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
