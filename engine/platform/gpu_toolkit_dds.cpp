// Cube textures from DDS files.
#include "engine/platform/gpu_toolkit_dds.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/gpu_device.h"
#include "engine/platform/gpu_formats.h"
#include "engine/platform/paths.h"

namespace platform {
namespace {

// The file starts with "DDS " and a 124-byte header; the pixels follow at byte 128.
constexpr size_t kHeaderEnd = 128;
// Counts the header without the four bytes of "DDS " before it: 4 + 124 = 128.
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCapsCubeMap = 0x200;
// One bit per face, bits 10 to 15.
constexpr uint32_t kCapsAllFaces = 0xFC00;  // +X, −X, +Y, −Y, +Z, −Z
constexpr uint32_t kCapsVolume = 0x200000;
constexpr int kMaxEdge = 16384;

// A little-endian word of the header.
uint32_t Word(std::span<const uint8_t> bytes, size_t offset) {
  // Needs four bytes at `offset`. ParseDdsCube checks for 128 bytes before its first call, and the
  // highest offset it reads is 112.
  return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 | uint32_t{bytes[offset + 2]} << 16 |
         uint32_t{bytes[offset + 3]} << 24;
}

// Where a channel's bits are, from its mask.
struct MaskedChannel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

// The bit count is the channel's width only for an unbroken mask, which IsValidMask ensures
// beforehand. 0x07E0 gives shift 5 and 6 bits.
MaskedChannel ChannelOf(uint32_t mask) {
  if (mask == 0) return {};
  return {mask, std::countr_zero(mask), std::popcount(mask)};
}

// A masked channel of a pixel value widened to 8 bits.
uint32_t Extract(uint32_t value, const MaskedChannel& channel) {
  if (channel.mask == 0) return 0;
  const uint32_t raw = (value & channel.mask) >> channel.shift;
  // A 10-bit 1023 becomes 1023 >> 2 = 255.
  if (channel.bits >= 8) return raw >> (channel.bits - 8);  // keep the top eight bits
  return GpuWidenChannel(raw, channel.bits);
}

// True when a mask is a single run of bits inside the pixel.
bool IsValidMask(uint32_t mask, uint32_t bitCount) {
  if (mask == 0) return true;
  // Shifting a 32-bit value by 32 is undefined, so 32-bit pixels skip this test; no mask can
  // exceed them anyway.
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  const uint32_t run = mask >> std::countr_zero(mask);
  // A run of ones plus one shares no bit with itself: 0x3F & 0x40 is 0. A gap shows up, as in 0x5
  // & 0x6 = 0x4. A full 32-bit mask wraps to 0 and passes.
  return (run & (run + 1)) == 0;
}

// Logs why a file is refused and gives nothing.
std::nullopt_t Refuse(std::string_view name, const char* reason) {
  t4kLogPrint("CubeTexture: [%.*s] - %s\n", static_cast<int>(name.size()), name.data(), reason);
  return std::nullopt;
}

}  // namespace

// Checks the whole header before decoding a pixel, each test relying on those before it, so the
// decoding loop needs no bounds checks of its own.
std::optional<DdsCubeImage> ParseDdsCube(std::span<const uint8_t> bytes, std::string_view name) {
  if (bytes.size() < kHeaderEnd || Word(bytes, 0) != 0x20534444u) return Refuse(name, "isn't a DDS file");
  if (Word(bytes, 4) != kHeaderSize || Word(bytes, 76) != kPixelFormatSize)
    return Refuse(name, "has a damaged header");
  const uint32_t flags = Word(bytes, 8);
  const uint32_t height = Word(bytes, 12);
  const uint32_t width = Word(bytes, 16);
  const uint32_t mipCount = Word(bytes, 28);
  const uint32_t pixelFlags = Word(bytes, 80);
  const uint32_t bitCount = Word(bytes, 88);
  const uint32_t caps2 = Word(bytes, 112);
  if ((caps2 & kCapsCubeMap) == 0 || (caps2 & kCapsVolume) != 0) return Refuse(name, "isn't a cube map");
  if ((caps2 & kCapsAllFaces) != kCapsAllFaces) return Refuse(name, "lacks some of the six cube faces");
  if ((pixelFlags & kPixelFourCc) != 0) return Refuse(name, "compressed DDS is not supported");
  if ((pixelFlags & kPixelRgb) == 0 || (bitCount != 16 && bitCount != 24 && bitCount != 32))
    return Refuse(name, "has a pixel format that isn't 16, 24 or 32-bit RGB");
  if (width == 0 || width != height || width > kMaxEdge) return Refuse(name, "has an invalid cube face size");

  // The header stores red, green, blue, alpha; here alpha comes first, so index 0 is the one mask
  // allowed to be zero.
  const std::array<uint32_t, 4> masks = {Word(bytes, 104), Word(bytes, 92), Word(bytes, 96), Word(bytes, 100)};
  const bool hasAlpha = (pixelFlags & kPixelAlpha) != 0 && masks[0] != 0;
  for (size_t i = 0; i < masks.size(); ++i)
    if (!IsValidMask(masks[i], bitCount) || (i > 0 && masks[i] == 0)) return Refuse(name, "has invalid channel masks");

  const int edge = static_cast<int>(width);
  // The number of levels down to 1×1: 9 for an edge of 256.
  const int fullChain = std::bit_width(width);
  // Without the flag, or with a count of 0, the file has one level. Capping at 64 keeps a huge
  // count from turning negative in the cast, and 64 still exceeds the longest chain, 15 levels, so
  // it is refused below.
  const int levels = (flags & kFlagMipMapCount) != 0 && mipCount > 0 ? static_cast<int>(std::min<uint32_t>(mipCount, 64)) : 1;
  if (levels > fullChain) return Refuse(name, "has more mip levels than its size allows");

  const size_t pixelBytes = bitCount / 8;
  // Needs 64 bits: six 16384×16384 faces of 32-bit pixels pass 6 billion bytes.
  uint64_t needed = 0;
  for (int level = 0; level < levels; ++level) {
    const uint64_t size = static_cast<uint64_t>(std::max(1, edge >> level));
    needed += size * size * pixelBytes;
  }
  // With an edge of 4, three levels and 32-bit pixels, a face takes (16 + 4 + 1) × 4 = 84 bytes
  // and the cube 504. Extra bytes at the end are accepted.
  if (needed * kCubeFaces > bytes.size() - kHeaderEnd) return Refuse(name, "is truncated");

  const MaskedChannel alpha = ChannelOf(hasAlpha ? masks[0] : 0);
  const MaskedChannel red = ChannelOf(masks[1]);
  const MaskedChannel green = ChannelOf(masks[2]);
  const MaskedChannel blue = ChannelOf(masks[3]);
  DdsCubeImage image;
  image.edge = edge;
  image.levels = levels;
  image.hasAlpha = hasAlpha;
  size_t offset = kHeaderEnd;
  // The file stores a face's whole mip chain before the next face, so `offset` simply runs on
  // through all the loops.
  for (auto& face : image.faces) {
    face.resize(static_cast<size_t>(levels));
    for (int level = 0; level < levels; ++level) {
      const size_t size = static_cast<size_t>(std::max(1, edge >> level));
      std::vector<uint32_t>& pixels = face[static_cast<size_t>(level)];
      pixels.resize(size * size);
      for (uint32_t& pixel : pixels) {
        uint32_t value = 0;
        for (size_t i = 0; i < pixelBytes; ++i) value |= uint32_t{bytes[offset + i]} << (8 * i);
        offset += pixelBytes;
        const uint32_t a = hasAlpha ? Extract(value, alpha) : 0xFF;
        // With 24-bit pixels and masks 0xFF0000, 0xFF00 and 0xFF, the bytes 30 20 10 (hex) form
        // 0x102030 and give 0xFF102030.
        pixel = a << 24 | Extract(value, red) << 16 | Extract(value, green) << 8 | Extract(value, blue);
      }
    }
  }
  return image;
}

std::unique_ptr<GpuTexture> CreateCubeTextureFromMemory(GpuDevice& device, std::span<const uint8_t> bytes,
                                                        std::string_view name) {
  const std::optional<DdsCubeImage> image = ParseDdsCube(bytes, name);
  if (!image) return nullptr;
  // Both formats take four bytes a pixel in the 0xAARRGGBB layout of the decoded image, so no
  // conversion follows.
  const PixelFormat format = image->hasAlpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
  std::unique_ptr<GpuTexture> texture = device.CreateCubeTexture(image->edge, image->levels, format);
  if (!texture) return nullptr;
  for (int face = 0; face < kCubeFaces; ++face)
    for (int level = 0; level < image->levels; ++level) {
      const auto cubeFace = static_cast<GpuCubeFace>(face);
      const GpuLockedRect rect = texture->LockFace(cubeFace, level);
      if (rect.bits == nullptr) return nullptr;
      const std::vector<uint32_t>& pixels = image->faces[static_cast<size_t>(face)][static_cast<size_t>(level)];
      // One copy covers the level because a locked level's pitch is exactly its width times the
      // pixel size, with no gap between rows.
      std::memcpy(rect.bits, pixels.data(), pixels.size() * sizeof(uint32_t));
      // Sends the level to OpenGL. Pixels decoded without alpha all carry 0xFF in the top byte, so
      // their padding is uniform and the memory can be given up.
      texture->UnlockFace(cubeFace, level);
    }
  return texture;
}

std::unique_ptr<GpuTexture> CreateCubeTextureFromFile(GpuDevice& device, std::string_view path) {
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) {
    t4kLogPrint("CubeTexture: [%.*s] - can't open\n", static_cast<int>(path.size()), path.data());
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  // A read error ends the loop just as the end of the file does; data cut short is left to the
  // size checks in ParseDdsCube.
  size_t read = 0;
  while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + read);
  std::fclose(file);
  return CreateCubeTextureFromMemory(device, bytes, path);
}

}  // namespace platform
