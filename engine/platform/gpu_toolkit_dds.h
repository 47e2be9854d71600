#pragma once
// Cube textures from DDS files: the six faces with their mip levels, uncompressed RGB or
// RGBA pixels of 16, 24 or 32 bits with any channel masks. Compressed files, volume
// textures and cube maps missing a face are refused with a log line.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/platform/gpu_texture.h"

namespace platform {

class GpuDevice;

// A decoded cube map: per face (in GpuCubeFace order) per level, edge × edge pixels of
// 0xAARRGGBB halved per level, rows top first.
struct DdsCubeImage {
  int edge = 0;
  int levels = 0;
  bool hasAlpha = false;
  std::array<std::vector<std::vector<uint32_t>>, kCubeFaces> faces;
};

// Decodes the bytes of a DDS cube map; nothing (with a line naming `name` in the log)
// when they are not one this loader reads. Every size in the header is checked against
// the bytes really there.
std::optional<DdsCubeImage> ParseDdsCube(std::span<const uint8_t> bytes, std::string_view name);

// A cube texture (A8R8G8B8 when the file has alpha, else X8R8G8B8) from DDS bytes.
std::unique_ptr<GpuTexture> CreateCubeTextureFromMemory(GpuDevice& device, std::span<const uint8_t> bytes,
                                                        std::string_view name);

// The same from a file on disk (a game path, resolved like every other).
std::unique_ptr<GpuTexture> CreateCubeTextureFromFile(GpuDevice& device, std::string_view path);

}  // namespace platform
