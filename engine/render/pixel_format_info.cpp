/*
 * Turns the device's pixel layouts into descriptor rows, and moves raw pixel values between memory
 * and integers at the width a row gives. The table is built on the first lookup, and later lookups
 * only scan it. A lookup hands out a reference into that table, which lasts until the program's
 * static objects are destroyed, so callers may hold on to it.
 */
#include "engine/render/pixel_format_info.h"

#include <array>
#include <cstddef>

namespace {

using platform::PixelFormat;
using platform::PixelLayout;

// The descriptor row of one device layout: sizes, channel bits and shifts, and the masks
// of every channel and of the colour channels.
PixelFormatInfo RowOf(const PixelLayout& layout) {
  PixelFormatInfo info;
  info.bitsPerPixel = layout.bytes * 8;
  info.bytesPerPixel = layout.bytes;
  info.alphaBits = layout.alpha.bits;
  info.redBits = layout.red.bits;
  info.greenBits = layout.green.bits;
  info.blueBits = layout.blue.bits;
  info.alphaShift = layout.alpha.shift;
  info.redShift = layout.red.shift;
  info.greenShift = layout.green.shift;
  info.blueShift = layout.blue.shift;
  // For A1R5G5B5 the colour mask is 0x7FFF, and the alpha bit 0x8000 brings the full mask to
  // 0xFFFF.
  info.colourMask = layout.red.Mask() | layout.green.Mask() | layout.blue.Mask();
  info.fullMask = info.colourMask | layout.alpha.Mask();
  return info;
}

// One row per device format, in the device's order.
struct DescriptorTable {
  std::array<PixelFormatInfo, 16> rows{};
  std::array<PixelFormat, 16> formats{};
  size_t count = 0;
  PixelFormatInfo fallback;  // R8G8B8

  DescriptorTable() {
    for (const PixelFormat format : platform::GpuTextureFormats()) {
      // Formats past the sixteenth get no row, so Find answers them with the fallback.
      if (count == rows.size()) break;
      // Relies on every listed format having a layout.
      rows[count] = RowOf(*platform::FindPixelLayout(format));
      formats[count] = format;
      ++count;
    }
    fallback = RowOf(*platform::FindPixelLayout(PixelFormat::R8G8B8));
  }

  const PixelFormatInfo& Find(PixelFormat format) const {
    for (size_t i = 0; i < count; ++i)
      if (formats[i] == format) return rows[i];
    return fallback;
  }
};

}  // namespace

uint32_t PixelFormatInfo::Read(const uint8_t* address) const {
  return platform::LoadPixelValue(address, bytesPerPixel);
}

void PixelFormatInfo::Write(uint8_t* address, uint32_t value) const {
  platform::StorePixelValue(value, address, bytesPerPixel);
}

const PixelFormatInfo& GetPixelFormatInfo(platform::PixelFormat format) {
  static const DescriptorTable table;
  return table.Find(format);
}
