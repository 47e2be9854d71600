// Cube maps from DDS files: the layouts read, the textures made from them, and malformed
// files refused with a clear log line and no read past the bytes given.
#include <gmock/gmock.h>

#include <random>
#include <string>

#include "engine/platform/gpu_toolkit_dds.h"
#include "tests/platform/gpu_test_fixture.h"

namespace quellor::test {
namespace {

using platform::DdsCubeImage;
using platform::ParseDdsCube;
using ::testing::HasSubstr;

// The fields of a DDS header the tests vary.
struct DdsHeader {
  uint32_t magic = 0x20534444;  // "DDS "
  uint32_t headerSize = 124;
  // In the DDS format these bits mark which header fields are filled in: caps, height, width,
  // pixel format and, with 0x20000, the mip count. MakeDds looks only at the last.
  uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000;
  uint32_t height = 4;
  uint32_t width = 4;
  // The full chain for a 4×4 face: 4, 2 and 1. A fourth level would have no size left.
  uint32_t mipCount = 3;
  uint32_t pixelFormatSize = 32;
  uint32_t pixelFlags = 0x40 | 0x1;  // RGB with alpha
  uint32_t fourCc = 0;
  uint32_t bitCount = 32;
  uint32_t redMask = 0x00FF0000;
  uint32_t greenMask = 0x0000FF00;
  uint32_t blueMask = 0x000000FF;
  uint32_t alphaMask = 0xFF000000;
  // Texture, complex and mipmap bits, as a DDS file with several faces and levels carries them.
  uint32_t caps = 0x1000 | 0x8 | 0x400000;
  uint32_t caps2 = 0x200 | 0xFC00;  // a cube with all six faces
};

// The pixel value the test files hold at one face, level and index.
uint32_t TestPixel(int face, int level, size_t index) {
  // Packs the position into the colour so that no two pixels of a file are equal: face 3, level 1,
  // index 3 gives 0x80030103. The alpha of 0x80 shows whether alpha is really read. The index has
  // one byte to itself, enough for the sixteen pixels of a 4×4 face.
  return 0x80000000u | static_cast<uint32_t>(face) << 16 | static_cast<uint32_t>(level) << 8 |
         static_cast<uint32_t>(index);
}

// A file with that header and, for each face and level, pixels made by `pixel` and
// written with the header's bit count.
std::vector<uint8_t> MakeDds(const DdsHeader& h, uint32_t (*pixel)(int, int, size_t) = TestPixel) {
  // Four bytes of magic and a 124-byte header. Fields not written below, such as the pitch and
  // depth at 20 to 27, stay zero.
  std::vector<uint8_t> bytes(128, 0);
  const auto put = [&bytes](size_t offset, uint32_t value) {
    // Writes the lowest byte first, as DDS stores its fields, whatever the byte order of the
    // machine.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put(0, h.magic);
  put(4, h.headerSize);
  put(8, h.flags);
  put(12, h.height);
  put(16, h.width);
  put(28, h.mipCount);
  put(76, h.pixelFormatSize);
  put(80, h.pixelFlags);
  put(84, h.fourCc);
  put(88, h.bitCount);
  put(92, h.redMask);
  put(96, h.greenMask);
  put(100, h.blueMask);
  put(104, h.alphaMask);
  put(108, h.caps);
  put(112, h.caps2);
  // Without the mip count flag only one level is written, whatever mipCount says, so the file
  // stays consistent with its header.
  const int levels = (h.flags & 0x20000) ? static_cast<int>(h.mipCount) : 1;
  const size_t pixelBytes = h.bitCount / 8;
  for (int face = 0; face < 6; ++face)
    for (int level = 0; level < levels && level < 16; ++level) {
      // The edge halves at each level and stops at 1. A default file has 16 + 4 + 1 = 21 pixels a
      // face, so 6 × 21 × 4 = 504 bytes follow the header, 632 in all. The limit of 16 levels in
      // the loop keeps this shift within the width of the type.
      const size_t edge = std::max<size_t>(1, h.width >> level);
      for (size_t i = 0; i < edge * edge; ++i) {
        const uint32_t value = pixel(face, level, i);
        // Low byte first again, and only as many bytes as the pixel has: at 24 bits the top byte
        // of the value is dropped.
        for (size_t b = 0; b < pixelBytes; ++b) bytes.push_back(static_cast<uint8_t>(value >> (8 * b)));
      }
    }
  return bytes;
}

// Adds nothing to the device fixture and only gives these tests a suite name of their own.
class GpuDdsTest : public GpuDeviceTest {};

TEST_F(GpuDdsTest, ReadsSixFacesWithTheirLevelsInOrder) {
  const std::optional<DdsCubeImage> image = ParseDdsCube(MakeDds({}), "sky.dds");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->edge, 4);
  EXPECT_EQ(image->levels, 3);
  EXPECT_TRUE(image->hasAlpha);
  for (int face = 0; face < 6; ++face)
    for (int level = 0; level < 3; ++level) {
      const auto& pixels = image->faces[static_cast<size_t>(face)][static_cast<size_t>(level)];
      const size_t edge = static_cast<size_t>(4 >> level);
      ASSERT_EQ(pixels.size(), edge * edge);
      // Since every test pixel encodes its face, level and index, faces or levels read in the
      // wrong order show up here as well as wrong pixels.
      for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], TestPixel(face, level, i));
    }
}

TEST_F(GpuDdsTest, ChannelsFollowTheirMasks) {
  struct Case {
    const char* name;
    // Pixel flags of 0x41 mean RGB with alpha and 0x40 RGB alone. Without the alpha bit the result
    // is opaque, even when an alpha mask is given.
    uint32_t bitCount, red, green, blue, alpha, pixelFlags;
    uint32_t stored;    // the pixel's bits in the file
    uint32_t expected;  // as 0xAARRGGBB
  };
  // Narrow channels are widened to the full 0..255 range, not just shifted. In R5G6B5, 0x8410
  // holds 16 of 31, 32 of 63 and 16 of 31, which become 0x84, 0x82 and 0x84. In A4R4G4B4, 0x4123
  // doubles each digit to 0x44112233.
  const Case cases[] = {
      {"32-bit ARGB", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x41, 0x80123456, 0x80123456},
      {"32-bit ABGR", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0x41, 0x80563412, 0x80123456},
      {"32-bit without alpha", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x40, 0x00123456, 0xFF123456},
      {"alpha mask but no alpha flag", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x40, 0x00123456, 0xFF123456},
      {"24-bit RGB", 24, 0xFF0000, 0xFF00, 0xFF, 0, 0x40, 0x123456, 0xFF123456},
      {"16-bit R5G6B5", 16, 0xF800, 0x07E0, 0x001F, 0, 0x40, 0x8410, 0xFF848284},
      {"16-bit A1R5G5B5", 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 0x41, 0xFC00, 0xFFFF0000},
      {"16-bit A4R4G4B4", 16, 0x0F00, 0x00F0, 0x000F, 0xF000, 0x41, 0x4123, 0x44112233},
      {"30-bit colour in 32", 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 0x41, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    DdsHeader header;
    header.bitCount = c.bitCount;
    header.redMask = c.red;
    header.greenMask = c.green;
    header.blueMask = c.blue;
    header.alphaMask = c.alpha;
    header.pixelFlags = c.pixelFlags;
    header.mipCount = 1;
    // MakeDds takes a plain function pointer, so the lambda can't capture. A static variable can
    // be used without a capture, and it is assigned on its own line because a static initialiser
    // would run for the first case only.
    static uint32_t stored;
    stored = c.stored;
    const std::optional<DdsCubeImage> image = ParseDdsCube(MakeDds(header, [](int, int, size_t) { return stored; }), c.name);
    ASSERT_TRUE(image) << c.name;
    // Every pixel in the file is the same, so any one will do; index 5 exists because the top
    // level has sixteen.
    EXPECT_EQ(image->faces[3][0][5], c.expected) << c.name;
  }
}

TEST_F(GpuDdsTest, WithoutTheMipCountFlagThereIsOneLevel) {
  DdsHeader header;
  // mipCount still says 3, but the file now holds one level. A reader that trusted the count
  // without its flag would run out of bytes.
  header.flags &= ~0x20000u;
  const std::optional<DdsCubeImage> image = ParseDdsCube(MakeDds(header), "one.dds");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->levels, 1);
}

TEST_F(GpuDdsTest, MakesACubeTextureFromAFileFoundLikeAnyGameFile) {
  const std::vector<uint8_t> bytes = MakeDds({});
  // The file is stored in lower case with forward slashes and opened below with backslashes and
  // mixed case, so the load works only if the lookup evens out both.
  workDir_->WriteFile("data/env/sky.dds", std::string(bytes.begin(), bytes.end()));
  auto cube = platform::CreateCubeTextureFromFile(*device_, "Data\\Env\\SKY.DDS");
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(cube->IsCube());
  EXPECT_EQ(cube->Format(), platform::PixelFormat::A8R8G8B8);
  EXPECT_EQ(cube->LevelCount(), 3);
  const platform::GpuLockedRect rect = cube->LockFace(platform::GpuCubeFace::NegativeY, 1, platform::GpuLock::ReadOnly);
  ASSERT_NE(rect.bits, nullptr);
  // NegativeY is the fourth face in DDS order (+X, -X, +Y, -Y, +Z, -Z), index 3. Level 1 is 2×2,
  // so pixel 3 is its last, reached by counting straight through both rows.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(rect.bits)[3], TestPixel(3, 1, 3));
  cube->UnlockFace(platform::GpuCubeFace::NegativeY, 1);
  DdsHeader opaque;
  // Dropping the alpha bit and its mask makes the image opaque, and the texture takes the format
  // without alpha.
  opaque.pixelFlags = 0x40;
  opaque.alphaMask = 0;
  const std::vector<uint8_t> noAlpha = MakeDds(opaque);
  EXPECT_EQ(platform::CreateCubeTextureFromMemory(*device_, noAlpha, "opaque.dds")->Format(),
            platform::PixelFormat::X8R8G8B8);
}

TEST_F(GpuDdsTest, AMissingFileIsLogged) {
  EXPECT_EQ(platform::CreateCubeTextureFromFile(*device_, "Data\\Env\\none.dds"), nullptr);
  EXPECT_THAT(workDir_->ReadFile("t4klog.txt"), HasSubstr("CubeTexture: [Data\\Env\\none.dds] - can't open"));
}

// One malformed file: what is changed in the header before the file is made, what in
// its bytes afterwards, and the reason logged.
struct Malformed {
  const char* name;
  // Runs before MakeDds, so the pixel data is built to match the changed header. Null means no
  // change.
  void (*header)(DdsHeader&);
  // Runs on the finished bytes, so the header can disagree with the data. The huge sizes and level
  // counts are set this way, because MakeDds would otherwise try to build pixels for them.
  void (*bytes)(std::vector<uint8_t>&);
  const char* logged;
};

// Writes a 32-bit field of the file.
void PutField(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST_F(GpuDdsTest, MalformedFilesAreRefusedWithAReason) {
  // Each case breaks one rule of an otherwise good file, so the reason logged is tied to that
  // rule. An edge of 16384 passes the size check and is refused for missing data, while 0x40000000
  // is refused for the size itself. Four levels are one too many for 4×4 faces.
  const Malformed cases[] = {
      {"empty", nullptr, [](std::vector<uint8_t>& b) { b.clear(); }, "isn't a DDS file"},
      {"shorter than a header", nullptr, [](std::vector<uint8_t>& b) { b.resize(127); }, "isn't a DDS file"},
      {"bad magic", [](DdsHeader& h) { h.magic = 0x20534442; }, nullptr, "isn't a DDS file"},
      {"bad header size", [](DdsHeader& h) { h.headerSize = 100; }, nullptr, "has a damaged header"},
      {"bad pixel format size", [](DdsHeader& h) { h.pixelFormatSize = 0; }, nullptr, "has a damaged header"},
      {"a plain texture", [](DdsHeader& h) { h.caps2 = 0; }, nullptr, "isn't a cube map"},
      {"a volume", [](DdsHeader& h) { h.caps2 |= 0x200000; }, nullptr, "isn't a cube map"},
      {"a face missing", [](DdsHeader& h) { h.caps2 &= ~0x8000u; }, nullptr, "lacks some of the six"},
      {"compressed", [](DdsHeader& h) { h.pixelFlags = 0x4; h.fourCc = 0x31545844; }, nullptr,
       "compressed DDS is not supported"},
      {"8-bit", [](DdsHeader& h) { h.bitCount = 8; }, nullptr, "has a pixel format that isn't 16, 24 or 32-bit RGB"},
      {"luminance", [](DdsHeader& h) { h.pixelFlags = 0x20000; }, nullptr, "has a pixel format that isn't 16, 24 or 32-bit RGB"},
      {"faces not square", [](DdsHeader& h) { h.height = 8; }, nullptr, "has an invalid cube face size"},
      {"no size", [](DdsHeader& h) { h.width = h.height = 0; }, nullptr, "has an invalid cube face size"},
      {"huge", nullptr, [](std::vector<uint8_t>& b) { PutField(b, 12, 0x40000000); PutField(b, 16, 0x40000000); },
       "has an invalid cube face size"},
      {"large but short", nullptr, [](std::vector<uint8_t>& b) { PutField(b, 12, 16384); PutField(b, 16, 16384); },
       "is truncated"},
      {"more levels than sizes", [](DdsHeader& h) { h.mipCount = 4; }, nullptr, "has more mip levels"},
      {"absurd level count", nullptr, [](std::vector<uint8_t>& b) { PutField(b, 28, 0xFFFFFFFF); }, "has more mip levels"},
      {"a mask outside the pixel", [](DdsHeader& h) { h.bitCount = 16; }, nullptr, "has invalid channel masks"},
      {"a mask with a gap", [](DdsHeader& h) { h.greenMask = 0xF0F0; }, nullptr, "has invalid channel masks"},
      {"no red", [](DdsHeader& h) { h.redMask = 0; }, nullptr, "has invalid channel masks"},
      {"one byte short", nullptr, [](std::vector<uint8_t>& b) { b.pop_back(); }, "is truncated"},
      {"no pixels at all", nullptr, [](std::vector<uint8_t>& b) { b.resize(128); }, "is truncated"},
  };
  for (const Malformed& c : cases) {
    DdsHeader header;
    if (c.header) c.header(header);
    std::vector<uint8_t> bytes = MakeDds(header);
    if (c.bytes) c.bytes(bytes);
    // An exact-size copy, so a read past the end would be caught by the sanitizers.
    const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    EXPECT_FALSE(ParseDdsCube(exact, c.name)) << c.name;
    EXPECT_FALSE(platform::CreateCubeTextureFromMemory(*device_, exact, c.name)) << c.name;
    // The log keeps the lines of earlier cases, so the case name is part of the text searched for;
    // otherwise one case could pass on the message of another.
    EXPECT_THAT(workDir_->ReadFile("t4klog.txt"),
                HasSubstr(std::string("CubeTexture: [") + c.name + "] - " + c.logged))
        << c.name;
  }
}

TEST_F(GpuDdsTest, DamagedBytesNeverReadPastTheFile) {
  // Deterministic damage to a good file: flipped bytes in the header, cut tails. Each
  // result is refused or a consistent image; nothing reads outside the bytes.
  const std::vector<uint8_t> good = MakeDds({});
  // A fixed seed, so a failure comes back with the same damage on the next run.
  std::mt19937 random(20240229);
  std::uniform_int_distribution<size_t> headerByte(0, 127);
  // Drawn as int because the standard distribution isn't defined for 8-bit types.
  std::uniform_int_distribution<int> value(0, 255);
  std::uniform_int_distribution<size_t> length(0, good.size());
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> damaged = good;
    for (int flips = 0; flips < 3; ++flips) damaged[headerByte(random)] = static_cast<uint8_t>(value(random));
    // Only odd rounds cut the file. Even rounds keep every pixel byte, so damage to the header is
    // also tried against a full-length body.
    if (round % 2 == 1) damaged.resize(length(random));
    const std::optional<DdsCubeImage> image = ParseDdsCube(damaged, "damaged.dds");
    // Refusal is a good outcome. An accepted image has to agree with itself: as many levels in
    // each face as it claims, and edge × edge pixels in each level, with the edge never below 1.
    if (!image) continue;
    for (const auto& face : image->faces) {
      ASSERT_EQ(face.size(), static_cast<size_t>(image->levels));
      for (int level = 0; level < image->levels; ++level) {
        const size_t edge = static_cast<size_t>(std::max(1, image->edge >> level));
        EXPECT_EQ(face[static_cast<size_t>(level)].size(), edge * edge);
      }
    }
  }
}

}  // namespace
}  // namespace quellor::test
