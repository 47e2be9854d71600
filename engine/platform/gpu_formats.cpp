/*
 * Holds a table of bit layouts for the pixel formats textures can have, and converts single pixels
 * between those formats and 0xAARRGGBB. Reading finds the layout, joins the bytes into one value,
 * then cuts out and widens each channel; writing runs the other way and keeps the top bits. A
 * format without a table entry gives a null layout, 0 bytes, no alpha and a 0 pixel, and writing
 * it changes nothing.
 */
#include "engine/platform/gpu_formats.h"

#include <array>

namespace platform {
namespace {

// Each pair is width, then lowest bit, for alpha, red, green and blue. A width of 0 marks a
// missing channel, whose shift is then unused. The order here is also the order GpuTextureFormats
// reports.
constexpr std::array<PixelLayout, 12> kLayouts = {{
    {PixelFormat::A8R8G8B8, 4, {8, 24}, {8, 16}, {8, 8}, {8, 0}},
    {PixelFormat::X8R8G8B8, 4, {0, 24}, {8, 16}, {8, 8}, {8, 0}},
    {PixelFormat::R5G6B5, 2, {0, 16}, {5, 11}, {6, 5}, {5, 0}},
    {PixelFormat::X1R5G5B5, 2, {0, 15}, {5, 10}, {5, 5}, {5, 0}},
    {PixelFormat::A1R5G5B5, 2, {1, 15}, {5, 10}, {5, 5}, {5, 0}},
    {PixelFormat::A4R4G4B4, 2, {4, 12}, {4, 8}, {4, 4}, {4, 0}},
    {PixelFormat::R3G3B2, 1, {0, 8}, {3, 5}, {3, 2}, {2, 0}},
    {PixelFormat::A8, 1, {8, 0}, {0, 0}, {0, 0}, {0, 0}},
    {PixelFormat::A8R3G3B2, 2, {8, 8}, {3, 5}, {3, 2}, {2, 0}},
    {PixelFormat::X4R4G4B4, 2, {0, 12}, {4, 8}, {4, 4}, {4, 0}},
    {PixelFormat::Q8W8V8U8, 4, {8, 24}, {8, 16}, {8, 8}, {8, 0}},
    {PixelFormat::R8G8B8, 3, {0, 24}, {8, 16}, {8, 8}, {8, 0}},
}};

// Derived from the table, so a format added there is reported without a second edit.
constexpr std::array<PixelFormat, kLayouts.size()> kFormats = [] {
  std::array<PixelFormat, kLayouts.size()> formats{};
  for (size_t i = 0; i < kLayouts.size(); ++i) formats[i] = kLayouts[i].format;
  return formats;
}();

// Reads the channel from a pixel value as 8 bits, its bits repeated into the low ones.
uint32_t ReadChannel(uint32_t value, const PixelChannel& channel) {
  return GpuWidenChannel(channel.Raw(value), channel.bits);
}

}  // namespace

const PixelLayout* FindPixelLayout(PixelFormat format) {
  for (const PixelLayout& layout : kLayouts)
    if (layout.format == format) return &layout;
  return nullptr;
}

uint32_t LoadPixelValue(const uint8_t* pixel, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint32_t{pixel[i]} << (8 * i);
  return value;
}

void StorePixelValue(uint32_t value, uint8_t* pixel, int bytes) {
  for (int i = 0; i < bytes; ++i) pixel[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GpuWidenChannel(uint32_t value, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return value & 0xFF;
  uint32_t wide = 0;
  // Copies of the value are laid down from the top bit, the last one cut short. For 3-bit 5 (101),
  // 5 << 5, 5 << 2 and 5 >> 1 give 160 + 20 + 2 = 182.
  for (int position = 8 - bits; position > -bits; position -= bits)
    wide |= position >= 0 ? value << position : value >> -position;
  return wide & 0xFF;
}

std::span<const PixelFormat> GpuTextureFormats() { return kFormats; }

bool IsGpuTextureFormat(PixelFormat format) { return FindPixelLayout(format) != nullptr; }

int GpuFormatBytesPerPixel(PixelFormat format) {
  const PixelLayout* layout = FindPixelLayout(format);
  return layout ? layout->bytes : 0;
}

bool GpuFormatHasAlpha(PixelFormat format) {
  const PixelLayout* layout = FindPixelLayout(format);
  return layout && layout->alpha.bits > 0;
}

uint32_t GpuUnpackPixel(PixelFormat format, const uint8_t* pixel) {
  const PixelLayout* layout = FindPixelLayout(format);
  if (layout == nullptr) return 0;
  const uint32_t value = LoadPixelValue(pixel, layout->bytes);
  // A channel of width 0 would read as 0, which is transparent, so missing alpha is set to opaque
  // here.
  const uint32_t alpha = layout->alpha.bits ? ReadChannel(value, layout->alpha) : 0xFF;
  return alpha << 24 | ReadChannel(value, layout->red) << 16 |
         ReadChannel(value, layout->green) << 8 | ReadChannel(value, layout->blue);
}

void GpuPackPixel(PixelFormat format, uint32_t argb, uint8_t* pixel) {
  const PixelLayout* layout = FindPixelLayout(format);
  if (layout == nullptr) return;
  // Pack uses the low 8 bits of what it gets, so the shifted colour needs no masking. Opaque red
  // in R5G6B5 gives (255 >> 3) << 11 = 0xF800; bits that belong to no channel are written as 0.
  const uint32_t value = layout->alpha.Pack(argb >> 24) | layout->red.Pack(argb >> 16) |
                         layout->green.Pack(argb >> 8) | layout->blue.Pack(argb);
  StorePixelValue(value, pixel, layout->bytes);
}

}  // namespace platform
