// libFuzzer target: a binary material library on arbitrary bytes, then every material
// looked up by name.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/material.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("material-bin");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("input.mlb", data, size)) return 0;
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
