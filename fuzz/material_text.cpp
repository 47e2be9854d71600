// libFuzzer target: a text material library on arbitrary bytes, loaded as a new library
// and appended to itself, then every material looked up by name. No render device is
// made, so the blocks are parsed and their texture paths built but nothing is loaded.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/render/material.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("material-text");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("input.mat", data, size)) return 0;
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
