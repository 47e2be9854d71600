// libFuzzer target: a text material library on arbitrary bytes, loaded as a new library
// and appended to itself, then every material looked up by name. No render device is
// made, so the blocks are parsed and their texture paths built but nothing is loaded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/render/material.h"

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
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quellor-fuzz-material-text";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("input.mat", data, size);
  std::remove("t4klog.txt");
  int count = 0;
  t4kMaterialLibrary library = MatLibLoad("input.mat", "Data\\Textures\\", count, nullptr);
  if (!library) return 0;
  library = MatLibLoad("input.mat", "Data\\Textures\\", count, std::move(library));
  for (int i = 0; i < count; ++i) {
    const t4kMaterial& material = library[static_cast<size_t>(i)];
    if (MatLibFind(material.name, library.get(), count) > i) __builtin_trap();  // the first equal name wins
  }
  return 0;
}
