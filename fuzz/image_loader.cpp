// Reads arbitrary bytes as a bitmap, and checks that an accepted image holds exactly the
// pixels its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/render/image_loader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("image");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageLoader image;
  if (image.LoadBytes({data, size}, "fuzz.bmp")) {
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
    if (image.width < 1 || image.height < 1 || image.pixels.size() != expected) std::abort();
  } else if (!image.pixels.empty() || image.width != 0 || image.height != 0) {
    std::abort();
  }
  return 0;
}
