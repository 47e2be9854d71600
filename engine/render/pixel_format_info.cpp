/*
 * Holds one constant descriptor for each supported pixel layout and picks the one that fits a
 * format code. A caller looks up the row, packs or unpacks channels through its bit counts and
 * shifts, and moves the value to and from memory with Read and Write. The rows are shared
 * constants, so a lookup needs no set-up.
 */
#include "engine/render/pixel_format_info.h"

namespace {

using platform::PixelFormat;

// Builds one descriptor row: bits and bytes per pixel, channel bits a/r/g/b, their
// shifts a/r/g/b, the full mask and the colour mask.
constexpr PixelFormatInfo Row(int bits, int bytes, int a, int r, int g, int b, int as, int rs, int gs,
                              int bs, uint32_t full, uint32_t colour) {
  PixelFormatInfo info;
  info.bitsPerPixel = bits;
  info.bytesPerPixel = bytes;
  info.alphaBits = a;
  info.redBits = r;
  info.greenBits = g;
  info.blueBits = b;
  info.alphaShift = as;
  info.redShift = rs;
  info.greenShift = gs;
  info.blueShift = bs;
  info.fullMask = full;
  info.colourMask = colour;
  return info;
}

constexpr PixelFormatInfo kA8R8G8B8 = Row(32, 4, 8, 8, 8, 8, 24, 16, 8, 0, 0xFFFFFFFF, 0x00FFFFFF);
constexpr PixelFormatInfo kX8R8G8B8 = Row(32, 4, 0, 8, 8, 8, 24, 16, 8, 0, 0x00FFFFFF, 0x00FFFFFF);
// Pack(255, 255, 128, 0) shows the layout: alpha is dropped, red 31 lands at bit 11 and green 32
// at bit 5, which gives 0xFC00.
constexpr PixelFormatInfo kR5G6B5 = Row(16, 2, 0, 5, 6, 5, 16, 11, 5, 0, 0xFFFF, 0xFFFF);
constexpr PixelFormatInfo kX1R5G5B5 = Row(16, 2, 0, 5, 5, 5, 15, 10, 5, 0, 0x7FFF, 0x7FFF);
constexpr PixelFormatInfo kA1R5G5B5 = Row(16, 2, 1, 5, 5, 5, 15, 10, 5, 0, 0xFFFF, 0x7FFF);
constexpr PixelFormatInfo kA4R4G4B4 = Row(16, 2, 4, 4, 4, 4, 12, 8, 4, 0, 0xFFFF, 0x0FFF);
constexpr PixelFormatInfo kR3G3B2 = Row(8, 1, 0, 3, 3, 2, 8, 5, 2, 0, 0xFF, 0xFF);
constexpr PixelFormatInfo kA8 = Row(8, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0);
constexpr PixelFormatInfo kA8R3G3B2 = Row(16, 2, 8, 3, 3, 2, 8, 5, 2, 0, 0xFFFF, 0xFF);
constexpr PixelFormatInfo kX4R4G4B4 = Row(16, 2, 0, 4, 4, 4, 12, 8, 4, 0, 0x0FFF, 0x0FFF);
constexpr PixelFormatInfo kR8G8B8 = Row(24, 3, 0, 8, 8, 8, 24, 16, 8, 0, 0xFFFFFF, 0xFFFFFF);

}  // namespace

uint32_t PixelFormatInfo::Read(const uint8_t* address) const {
  uint32_t value = 0;
  // Going byte by byte needs no alignment and does not depend on the host's byte order: 00 FC in
  // memory reads as 0xFC00 in a two-byte format.
  for (int byte = 0; byte < bytesPerPixel; ++byte) value |= static_cast<uint32_t>(address[byte]) << (8 * byte);
  return value;
}

void PixelFormatInfo::Write(uint8_t* address, uint32_t value) const {
  // Exactly bytesPerPixel bytes are touched, so a three-byte pixel leaves its neighbour intact;
  // higher bits of value are dropped.
  for (int byte = 0; byte < bytesPerPixel; ++byte) address[byte] = static_cast<uint8_t>(value >> (8 * byte));
}

// The rows have static storage, so a caller may keep the address, as the render target does in its
// wrapper texture.
const PixelFormatInfo& GetPixelFormatInfo(platform::PixelFormat format) {
  switch (format) {
    case PixelFormat::A8R8G8B8: return kA8R8G8B8;
    case PixelFormat::X8R8G8B8: return kX8R8G8B8;
    case PixelFormat::R5G6B5: return kR5G6B5;
    case PixelFormat::X1R5G5B5: return kX1R5G5B5;
    case PixelFormat::A1R5G5B5: return kA1R5G5B5;
    case PixelFormat::A4R4G4B4: return kA4R4G4B4;
    case PixelFormat::R3G3B2: return kR3G3B2;
    case PixelFormat::A8: return kA8;
    case PixelFormat::A8R3G3B2: return kA8R3G3B2;
    case PixelFormat::X4R4G4B4: return kX4R4G4B4;
    case PixelFormat::Q8W8V8U8: return kA8R8G8B8;
    default: return kR8G8B8;
  }
}
