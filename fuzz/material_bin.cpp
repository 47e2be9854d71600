// libFuzzer target: a binary material library on arbitrary bytes, then every material
// looked up by name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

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
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quellor-fuzz-material-bin";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("input.mlb", data, size);
  std::remove("t4klog.txt");
  int count = 0;
  const t4kMaterialLibrary library = MatLibLoadBin("input.mlb", "", count);
  if (!library) return 0;
  // Every record read fits its array, and every name is terminated inside its field.
  if (count < 1 || static_cast<size_t>(count - 1) * kMaterialRecordSize + kMaterialLibraryHeaderSize > size)
    __builtin_trap();
  for (int i = 0; i < count; ++i) {
    const t4kMaterial& material = library[static_cast<size_t>(i)];
    if (strnlen(material.name, kMaterialNameCapacity) == kMaterialNameCapacity) __builtin_trap();
    MatLibFind(material.name, library.get(), count);
  }
  return 0;
}
