// The format descriptors: every row's layout, and pack and unpack of known pixels.
#include "engine/render/pixel_format_info.h"

#include <gtest/gtest.h>

namespace {

using platform::PixelFormat;

// `packed` comes from one fixed input and `unpacked` from that result, so comparing the two shows
// which low bits a format loses.
struct FormatRow {
  PixelFormat format;
  int bits, bytes, alphaBits, redBits, greenBits, blueBits, alphaShift, redShift, greenShift, blueShift;
  uint32_t fullMask, colourMask;
  uint32_t packed;        // pack(0xC3, 0xA5, 0x5A, 0x3C)
  ChannelBytes unpacked;  // unpack(packed)
};

// Channels a = 0xC3 (1100 0011), r = 0xA5 (1010 0101), g = 0x5A (0101 1010), b = 0x3C (0011 1100).
const FormatRow kRows[] = {
    {PixelFormat::A8R8G8B8, 32, 4, 8, 8, 8, 8, 24, 16, 8, 0, 0xFFFFFFFF, 0x00FFFFFF, 0xC3A55A3C, {0xC3, 0xA5, 0x5A, 0x3C}},
    {PixelFormat::X8R8G8B8, 32, 4, 0, 8, 8, 8, 24, 16, 8, 0, 0x00FFFFFF, 0x00FFFFFF, 0x00A55A3C, {0, 0xA5, 0x5A, 0x3C}},
    {PixelFormat::R5G6B5, 16, 2, 0, 5, 6, 5, 16, 11, 5, 0, 0xFFFF, 0xFFFF, (0x14u << 11) | (0x16u << 5) | 0x07u,
     {0, 0xA0, 0x58, 0x38}},
    {PixelFormat::X1R5G5B5, 16, 2, 0, 5, 5, 5, 15, 10, 5, 0, 0x7FFF, 0x7FFF, (0x14u << 10) | (0x0Bu << 5) | 0x07u,
     {0, 0xA0, 0x58, 0x38}},
    {PixelFormat::A1R5G5B5, 16, 2, 1, 5, 5, 5, 15, 10, 5, 0, 0xFFFF, 0x7FFF,
     0x8000u | (0x14u << 10) | (0x0Bu << 5) | 0x07u, {0x80, 0xA0, 0x58, 0x38}},
    {PixelFormat::A4R4G4B4, 16, 2, 4, 4, 4, 4, 12, 8, 4, 0, 0xFFFF, 0x0FFF, 0xCA53, {0xC0, 0xA0, 0x50, 0x30}},
    {PixelFormat::R3G3B2, 8, 1, 0, 3, 3, 2, 8, 5, 2, 0, 0xFF, 0xFF, (5u << 5) | (2u << 2) | 0u, {0, 0xA0, 0x40, 0x00}},
    {PixelFormat::A8, 8, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0xC3, {0xC3, 0, 0, 0}},
    {PixelFormat::A8R3G3B2, 16, 2, 8, 3, 3, 2, 8, 5, 2, 0, 0xFFFF, 0xFF, 0xC300u | (5u << 5) | (2u << 2),
     {0xC3, 0xA0, 0x40, 0x00}},
    {PixelFormat::X4R4G4B4, 16, 2, 0, 4, 4, 4, 12, 8, 4, 0, 0x0FFF, 0x0FFF, 0x0A53, {0, 0xA0, 0x50, 0x30}},
    {PixelFormat::Q8W8V8U8, 32, 4, 8, 8, 8, 8, 24, 16, 8, 0, 0xFFFFFFFF, 0x00FFFFFF, 0xC3A55A3C, {0xC3, 0xA5, 0x5A, 0x3C}},
    {PixelFormat::R8G8B8, 24, 3, 0, 8, 8, 8, 24, 16, 8, 0, 0xFFFFFF, 0xFFFFFF, 0xA55A3C, {0, 0xA5, 0x5A, 0x3C}},
    {PixelFormat::Unknown, 24, 3, 0, 8, 8, 8, 24, 16, 8, 0, 0xFFFFFF, 0xFFFFFF, 0xA55A3C, {0, 0xA5, 0x5A, 0x3C}},
    {PixelFormat::D16, 24, 3, 0, 8, 8, 8, 24, 16, 8, 0, 0xFFFFFF, 0xFFFFFF, 0xA55A3C, {0, 0xA5, 0x5A, 0x3C}},
};

TEST(PixelFormatInfo, EveryRowHasItsLayoutAndPacksAndUnpacks) {
  for (const FormatRow& row : kRows) {
    // Unknown and D16 are expected to yield the same 24-bit layout as R8G8B8, so a lookup with
    // them still returns a filled descriptor.
    const PixelFormatInfo& info = GetPixelFormatInfo(row.format);
    // The loop goes on after a failed check, so the format's number is attached to tell which row
    // it was.
    const auto code = static_cast<int>(row.format);
    EXPECT_EQ(info.bitsPerPixel, row.bits) << code;
    EXPECT_EQ(info.bytesPerPixel, row.bytes) << code;
    EXPECT_EQ(info.alphaBits, row.alphaBits) << code;
    EXPECT_EQ(info.redBits, row.redBits) << code;
    EXPECT_EQ(info.greenBits, row.greenBits) << code;
    EXPECT_EQ(info.blueBits, row.blueBits) << code;
    // A shift can be set where the channel has no bits: X8R8G8B8 has alphaShift 24 with alphaBits
    // 0. The bit count tells whether alpha exists.
    EXPECT_EQ(info.alphaShift, row.alphaShift) << code;
    EXPECT_EQ(info.redShift, row.redShift) << code;
    EXPECT_EQ(info.greenShift, row.greenShift) << code;
    EXPECT_EQ(info.blueShift, row.blueShift) << code;
    EXPECT_EQ(info.fullMask, row.fullMask) << code;
    // colourMask is fullMask without the alpha bits: 0x7FFF against 0xFFFF for A1R5G5B5, and 0 for
    // A8.
    EXPECT_EQ(info.colourMask, row.colourMask) << code;
    // Pack keeps the top bits of a channel. In R5G6B5, 0xA5 >> 3 = 0x14, 0x5A >> 2 = 0x16 and 0x3C
    // >> 3 = 0x07; shifted by 11, 5 and 0 they make 0xA2C7.
    const uint32_t packed = info.Pack(0xC3, 0xA5, 0x5A, 0x3C);
    EXPECT_EQ(packed, row.packed) << code;
    // Unpack leaves the lost low bits zero: 0x14 comes back as 0xA0, not as the 0xA5 that
    // repeating the bits would give, so a round trip can darken a colour.
    const ChannelBytes unpacked = info.Unpack(packed);
    EXPECT_EQ(unpacked.alpha, row.unpacked.alpha) << code;
    EXPECT_EQ(unpacked.red, row.unpacked.red) << code;
    EXPECT_EQ(unpacked.green, row.unpacked.green) << code;
    EXPECT_EQ(unpacked.blue, row.unpacked.blue) << code;
    // Alpha given to a format without it must be dropped, not spill into the unused bits.
    EXPECT_EQ(packed & ~info.fullMask, 0u) << code;
  }
}

TEST(PixelFormatInfo, OneBitAlphaIsSetFromHalfOpacity) {
  const PixelFormatInfo& info = GetPixelFormatInfo(PixelFormat::A1R5G5B5);
  // 127 is 0111 1111 and 128 is 1000 0000, so the single alpha bit is the top bit of the input.
  EXPECT_EQ(info.Pack(127, 0, 0, 0), 0u);
  EXPECT_EQ(info.Pack(128, 0, 0, 0), 0x8000u);
  EXPECT_EQ(info.Pack(255, 255, 255, 255), 0xFFFFu);
}

TEST(PixelFormatInfo, PixelsAreReadAndWrittenInTheirOwnWidth) {
  for (const PixelFormat format : {PixelFormat::A8, PixelFormat::R5G6B5, PixelFormat::R8G8B8, PixelFormat::A8R8G8B8}) {
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    // One guard byte in front, up to four bytes of pixel and one guard behind make six; a write
    // that is too wide changes an 0xEE.
    uint8_t memory[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    info.Write(memory + 1, 0x44332211);
    // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined. For three
    // bytes the mask is 0xFFFFFF, so 0x332211 must come back.
    const uint32_t widthMask = info.bytesPerPixel == 4 ? 0xFFFFFFFFu : (1u << (8 * info.bytesPerPixel)) - 1u;
    EXPECT_EQ(info.Read(memory + 1), 0x44332211u & widthMask) << static_cast<int>(format);
    EXPECT_EQ(memory[0], 0xEE);
    EXPECT_EQ(memory[1 + info.bytesPerPixel], 0xEE) << static_cast<int>(format);
  }
}

}  // namespace
