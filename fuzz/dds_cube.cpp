// libFuzzer target: arbitrary bytes as a DDS cube map. An accepted file must give six
// faces of square levels halving from its edge, drawn only from bytes really there, and
// opaque pixels when it has no alpha.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "engine/platform/gpu_toolkit_dds.h"
#include "fuzz/fuzz_support.h"

namespace {

// The pixels start after the 4-byte magic and the 124-byte header.
constexpr size_t kHeaderEnd = 128;

// The bits per pixel the header gives (the word at byte 88).
uint32_t BitCount(std::span<const uint8_t> bytes) {
  return uint32_t{bytes[88]} | uint32_t{bytes[89]} << 8 | uint32_t{bytes[90]} << 16 |
         uint32_t{bytes[91]} << 24;
}

// Checks the shape of an accepted cube against the bytes it came from.
void CheckImage(const platform::DdsCubeImage& image, std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderEnd) std::abort();  // accepted without a whole header
  if (image.edge < 1 || image.levels < 1) std::abort();
  if (image.levels > static_cast<int>(std::bit_width(static_cast<unsigned>(image.edge)))) std::abort();
  const size_t pixelBytes = BitCount(bytes) / 8;
  size_t pixelsRead = 0;
  for (const auto& face : image.faces) {
    if (face.size() != static_cast<size_t>(image.levels)) std::abort();
    for (size_t level = 0; level < face.size(); ++level) {
      const size_t side = static_cast<size_t>(std::max(1, image.edge >> level));
      if (face[level].size() != side * side) std::abort();
      pixelsRead += face[level].size();
      if (!image.hasAlpha)
        for (const uint32_t pixel : face[level])
          if ((pixel >> 24) != 0xFF) std::abort();  // a file without alpha is opaque
    }
  }
  if (pixelsRead * pixelBytes > bytes.size() - kHeaderEnd) std::abort();  // decoded past the end
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("dds-cube");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::optional<platform::DdsCubeImage> image = platform::ParseDdsCube(bytes, "fuzz.dds");
  if (image) CheckImage(*image, bytes);
  return 0;
}
