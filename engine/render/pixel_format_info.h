#pragma once
// PixelFormatInfo: how the channels of one texture format sit in a pixel value, with the
// pack and unpack operations that move 8-bit channels in and out of it. The rows come
// from the device's one table of pixel layouts (gpu_formats.h); unpacking here widens a
// short channel with zero low bits, where the device's own conversions repeat its bits.

#include <cstdint>

#include "engine/platform/gpu_formats.h"
#include "engine/platform/pixel_format.h"

// Four 8-bit channels.
struct ChannelBytes {
  int alpha = 0;
  int red = 0;
  int green = 0;
  int blue = 0;
};

struct PixelFormatInfo {
  int bitsPerPixel = 24;
  int bytesPerPixel = 3;
  int alphaBits = 0;
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaShift = 24;
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  uint32_t fullMask = 0xFFFFFF;
  uint32_t colourMask = 0xFFFFFF;

  // The pixel value of four 0-255 channels: each keeps its top bits at its shift;
  // channels the format lacks are dropped.
  constexpr uint32_t Pack(int alpha, int red, int green, int blue) const {
    return PackChannel(alpha, alphaBits, alphaShift) | PackChannel(red, redBits, redShift) |
           PackChannel(green, greenBits, greenShift) | PackChannel(blue, blueBits, blueShift);
  }

  // The four channels of a pixel value, each widened to 8 bits with zero low bits; a
  // channel the format lacks is 0.
  constexpr ChannelBytes Unpack(uint32_t value) const {
    return {UnpackChannel(value, alphaBits, alphaShift), UnpackChannel(value, redBits, redShift),
            UnpackChannel(value, greenBits, greenShift), UnpackChannel(value, blueBits, blueShift)};
  }

  // Reads the pixel value at address (bytesPerPixel little-endian bytes).
  uint32_t Read(const uint8_t* address) const;
  // Writes a pixel value at address (bytesPerPixel little-endian bytes).
  void Write(uint8_t* address, uint32_t value) const;

private:
  // One 8-bit channel cut to bits and placed at shift.
  static constexpr uint32_t PackChannel(int value, int bits, int shift) {
    return platform::PixelChannel{bits, shift}.Pack(static_cast<uint32_t>(value));
  }
  // One channel of bits at shift, widened back to 8 bits with zero low bits.
  static constexpr int UnpackChannel(uint32_t value, int bits, int shift) {
    if (bits == 0) return 0;
    return static_cast<int>(platform::PixelChannel{bits, shift}.Raw(value) << (8 - bits));
  }
};

// The descriptor of a texture format; formats without their own row (R8G8B8 and every
// unknown code) get the 24-bit layout.
const PixelFormatInfo& GetPixelFormatInfo(platform::PixelFormat format);
