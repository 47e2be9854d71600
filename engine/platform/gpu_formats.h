#pragma once
// The texture formats the GPU device makes, with their exact bit layouts in locked memory,
// and conversion of single pixels to and from 0xAARRGGBB.

#include <cstdint>
#include <span>

#include "engine/platform/pixel_format.h"

namespace platform {

// Where one channel sits in a pixel value: its width in bits and its lowest bit.
struct PixelChannel {
  int bits = 0;
  int shift = 0;

  // The channel's bits within a pixel value.
  constexpr uint32_t Mask() const { return bits == 0 ? 0u : ((1u << bits) - 1u) << shift; }
  // The channel's own value, bits wide.
  constexpr uint32_t Raw(uint32_t value) const { return (value & Mask()) >> shift; }
  // The top bits of an 8-bit value, placed in the channel.
  constexpr uint32_t Pack(uint32_t eightBits) const {
    return bits == 0 ? 0u : ((eightBits & 0xFF) >> (8 - bits)) << shift;
  }
};

// The layout of one texture format: pixel size in bytes and its four channels.
struct PixelLayout {
  PixelFormat format = PixelFormat::Unknown;
  int bytes = 0;
  PixelChannel alpha, red, green, blue;
};

// The layout of a format textures can have, or null (compressed, palette and unknown formats).
const PixelLayout* FindPixelLayout(PixelFormat format);

// Little-endian load and store of a pixel value of 1 to 4 bytes.
uint32_t LoadPixelValue(const uint8_t* pixel, int bytes);
void StorePixelValue(uint32_t value, uint8_t* pixel, int bytes);

// The formats textures can be made in, in the order the device reports them.
std::span<const PixelFormat> GpuTextureFormats();

// True when textures of this format can be made (compressed and palette formats cannot).
bool IsGpuTextureFormat(PixelFormat format);

// Bytes one pixel takes in locked memory; 0 for a format textures cannot have.
int GpuFormatBytesPerPixel(PixelFormat format);

// True when the format carries an alpha channel.
bool GpuFormatHasAlpha(PixelFormat format);

// Widens an n-bit channel value (n = 1..8) to 8 bits by repeating its bits: 31 of 5 bits
// becomes 255, 16 becomes 132.
uint32_t GpuWidenChannel(uint32_t value, int bits);

// Reads one pixel as 0xAARRGGBB. Short channels are widened by repeating their bits
// (so 5-bit 31 reads as 255); a format without alpha reads as opaque.
uint32_t GpuUnpackPixel(PixelFormat format, const uint8_t* pixel);

// Writes 0xAARRGGBB as one pixel, keeping the top bits of each channel the format holds.
void GpuPackPixel(PixelFormat format, uint32_t argb, uint8_t* pixel);

}  // namespace platform
