// Reads arbitrary bytes as a bitmap, and checks that an accepted image holds exactly the
// pixels its size says.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/render/image_loader.h"

namespace {

// A private working folder for the loader's log lines, removed when the run ends.
std::filesystem::path& WorkFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Removes the working folder at exit.
void RemoveWorkFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(WorkFolder(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WorkFolder() = std::filesystem::temp_directory_path() / ("quellor-fuzz-image-" + std::to_string(getpid()));
  std::filesystem::create_directories(WorkFolder());
  std::filesystem::current_path(WorkFolder());
  std::atexit(RemoveWorkFolder);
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
