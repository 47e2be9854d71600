// Textures through the GPU device: every format locked, written and drawn; mip levels;
// locking rules; render targets drawn into and then drawn the right way up; cube maps
// sampled by reflection vectors.
#include <gmock/gmock.h>

#include <numbers>
#include <string>

#include "engine/platform/gpu_formats.h"
#include "engine/platform/gpu_toolkit.h"
#include "tests/platform/gpu_test_fixture.h"

namespace quellor::test {
namespace {

using platform::GpuFrame;
using platform::GpuLock;
using platform::GpuTexture;
using platform::GpuTextureArg;
using platform::GpuTextureOp;
using platform::PixelFormat;
using platform::RenderState;
using platform::StageState;

class GpuTextureTest : public GpuDeviceTest {
protected:
  // Draws the 2 × 2 texture at 1:1 at the top-left and reads its four pixels; with
  // `alpha`, draws its alpha as grey instead of its colour.
  std::array<uint32_t, 4> DrawTwoByTwo(const GpuTexture& texture, bool alpha) {
    device_->SetTexture(0, &texture);
    const uint32_t argument = GpuTextureArg::Texture | (alpha ? GpuTextureArg::AlphaReplicate : 0u);
    device_->SetTextureStageState(0, StageState::ColorOp, GpuTextureOp::SelectArg1);
    device_->SetTextureStageState(0, StageState::ColorArg1, argument);
    ClearTo(0xFF000000);
    DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF));
    const GpuFrame frame = PresentAndRead();
    return {At(frame, 0, 0), At(frame, 1, 0), At(frame, 0, 1), At(frame, 1, 1)};
  }
};

// One format: four raw pixels (top-left, top-right, bottom-left, bottom-right, each in
// the format's own bytes) and the colours and alphas they must show.
struct FormatCase {
  PixelFormat format;
  std::array<uint32_t, 4> raw;
  std::array<uint32_t, 4> colour;
  std::array<uint32_t, 4> alpha;
};

TEST_F(GpuTextureTest, EveryFormatKeepsItsBitLayoutFromLockToScreen) {
  const FormatCase cases[] = {
      {PixelFormat::A8R8G8B8, {0x80FF4020, 0xFF00FF00, 0x000000FF, 0x40123456},
       {0xFF4020, 0x00FF00, 0x0000FF, 0x123456}, {0x80, 0xFF, 0x00, 0x40}},
      {PixelFormat::X8R8G8B8, {0x00FF4020, 0x1200FF00, 0xFF0000FF, 0x00123456},
       {0xFF4020, 0x00FF00, 0x0000FF, 0x123456}, {0xFF, 0xFF, 0xFF, 0xFF}},
      {PixelFormat::R8G8B8, {0xFF4020, 0x00FF00, 0x0000FF, 0x123456},
       {0xFF4020, 0x00FF00, 0x0000FF, 0x123456}, {0xFF, 0xFF, 0xFF, 0xFF}},
      // 5-bit 16 widens to 132 (0x84), 6-bit 32 to 130 (0x82).
      {PixelFormat::R5G6B5, {0xF800, 0x07E0, 0x001F, 0x8410}, {0xFF0000, 0x00FF00, 0x0000FF, 0x848284},
       {0xFF, 0xFF, 0xFF, 0xFF}},
      {PixelFormat::X1R5G5B5, {0x7C00, 0x83E0, 0x001F, 0x4210}, {0xFF0000, 0x00FF00, 0x0000FF, 0x848484},
       {0xFF, 0xFF, 0xFF, 0xFF}},
      {PixelFormat::A1R5G5B5, {0xFC00, 0x03E0, 0x801F, 0xC210}, {0xFF0000, 0x00FF00, 0x0000FF, 0x848484},
       {0xFF, 0x00, 0xFF, 0xFF}},
      {PixelFormat::A4R4G4B4, {0x8F40, 0xF0F0, 0x000F, 0x4123}, {0xFF4400, 0x00FF00, 0x0000FF, 0x112233},
       {0x88, 0xFF, 0x00, 0x44}},
      {PixelFormat::X4R4G4B4, {0x0F40, 0xF0F0, 0x000F, 0x4123}, {0xFF4400, 0x00FF00, 0x0000FF, 0x112233},
       {0xFF, 0xFF, 0xFF, 0xFF}},
      // 3-bit 4 widens to 146 (0x92), 2-bit 2 to 170 (0xAA).
      {PixelFormat::R3G3B2, {0xE0, 0x1C, 0x03, 0x92}, {0xFF0000, 0x00FF00, 0x0000FF, 0x9292AA}, {0xFF, 0xFF, 0xFF, 0xFF}},
      {PixelFormat::A8, {0x80, 0xFF, 0x00, 0x40}, {0x000000, 0x000000, 0x000000, 0x000000}, {0x80, 0xFF, 0x00, 0x40}},
      // A format OpenGL lacks, converted when it is sent.
      {PixelFormat::A8R3G3B2, {0x80E0, 0xFF1C, 0x0003, 0x4092}, {0xFF0000, 0x00FF00, 0x0000FF, 0x9292AA},
       {0x80, 0xFF, 0x00, 0x40}},
      // Signed bytes (−128..127) read as biased unsigned: 127 → 255, 0 → 128, −128 → 0.
      {PixelFormat::Q8W8V8U8, {0x7F7F0080, 0x00000000, 0x80808080, 0x7F00807F}, {0xFF8000, 0x808080, 0x000000, 0x8000FF},
       {0xFF, 0x80, 0x00, 0xFF}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    ASSERT_TRUE(device_->IsTextureFormatSupported(c.format));
    auto texture = device_->CreateTexture(2, 2, 1, c.format);
    ASSERT_NE(texture, nullptr);
    const int bytes = platform::GpuFormatBytesPerPixel(c.format);
    const platform::GpuLockedRect rect = texture->Lock(0);
    ASSERT_NE(rect.bits, nullptr);
    EXPECT_EQ(rect.pitch, 2 * bytes);
    for (int i = 0; i < 4; ++i)
      for (int b = 0; b < bytes; ++b)
        rect.bits[(i / 2) * rect.pitch + (i % 2) * bytes + b] = static_cast<uint8_t>(c.raw[static_cast<size_t>(i)] >> (8 * b));
    texture->Unlock(0);
    const std::array<uint32_t, 4> colours = DrawTwoByTwo(*texture, false);
    const std::array<uint32_t, 4> alphas = DrawTwoByTwo(*texture, true);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_THAT(colours[i], NearColour(0xFF000000u | c.colour[i], 1)) << "pixel " << i;
      const uint32_t a = c.alpha[i];
      EXPECT_THAT(alphas[i], NearColour(0xFF000000u | a << 16 | a << 8 | a, 1)) << "alpha of pixel " << i;
    }
  }
}

// After the device gives up the textures' memory, a lock reads back what was sent: every
// byte, at odd widths and on every level; formats OpenGL does not hold bit for bit keep
// their memory. OpenGL keeps no padding byte of X8R8G8B8: one every pixel shares is
// restored, and a level whose padding bytes differ keeps its memory.
TEST_F(GpuTextureTest, ALockAfterTheMemoryIsGivenUpReadsBackWhatWasSent) {
  struct Case {
    PixelFormat format;
    bool zeroPadding;  // the fourth byte of every pixel written as 0x00
  };
  for (const Case& c : {Case{PixelFormat::A8R8G8B8, false}, Case{PixelFormat::X8R8G8B8, true},
                        Case{PixelFormat::X8R8G8B8, false}, Case{PixelFormat::R8G8B8, false},
                        Case{PixelFormat::A8, false}, Case{PixelFormat::R5G6B5, false},
                        Case{PixelFormat::A4R4G4B4, false}, Case{PixelFormat::Q8W8V8U8, false}}) {
    SCOPED_TRACE(static_cast<int>(c.format));
    auto texture = device_->CreateTexture(3, 2, 2, c.format);
    ASSERT_NE(texture, nullptr);
    const int bytes = platform::GpuFormatBytesPerPixel(c.format);
    std::vector<std::vector<uint8_t>> sent;
    for (int level = 0; level < texture->LevelCount(); ++level) {
      const platform::GpuLockedRect rect = texture->Lock(level);
      ASSERT_NE(rect.bits, nullptr);
      const size_t size = static_cast<size_t>(rect.pitch) * texture->LevelHeight(level);
      std::vector<uint8_t> pattern(size);
      for (size_t i = 0; i < size; ++i) {
        const bool pad = c.zeroPadding && i % 4 == 3;
        pattern[i] = pad ? 0 : static_cast<uint8_t>(37 * i + 11 * level + 5);
      }
      std::memcpy(rect.bits, pattern.data(), size);
      texture->Unlock(level);
      sent.push_back(pattern);
    }
    device_->ReleaseHeldCopies();
    for (int level = 0; level < texture->LevelCount(); ++level) {
      const platform::GpuLockedRect rect = texture->Lock(level, GpuLock::ReadOnly);
      ASSERT_NE(rect.bits, nullptr);
      EXPECT_EQ(rect.pitch, texture->LevelWidth(level) * bytes);
      const std::vector<uint8_t> read(rect.bits, rect.bits + sent[static_cast<size_t>(level)].size());
      EXPECT_EQ(read, sent[static_cast<size_t>(level)]) << "level " << level;
      texture->Unlock(level);
    }
  }
}

// A texture OpenGL holds bit for bit gives up its memory as soon as a write has been sent
// and no level is locked; one read back again and again keeps it. Formats OpenGL does not
// hold exactly (a padding bit, a converted format), and X8R8G8B8 levels whose padding
// bytes differ, keep theirs.
TEST_F(GpuTextureTest, MemoryIsGivenUpOnceTheWriteIsSentAndNoLevelIsLocked) {
  struct Case {
    PixelFormat format;
    bool samePadding;  // X8R8G8B8 only: every padding byte alike
    bool givenUp;
  };
  for (const Case& c : {Case{PixelFormat::A8R8G8B8, true, true}, Case{PixelFormat::X8R8G8B8, true, true},
                        Case{PixelFormat::X8R8G8B8, false, false}, Case{PixelFormat::A8, true, true},
                        Case{PixelFormat::R5G6B5, true, true}, Case{PixelFormat::A1R5G5B5, true, true},
                        Case{PixelFormat::X1R5G5B5, true, false}, Case{PixelFormat::A8R3G3B2, true, false}}) {
    SCOPED_TRACE(static_cast<int>(c.format) * 10 + c.samePadding);
    auto texture = device_->CreateTexture(4, 4, 2, c.format);
    ASSERT_NE(texture, nullptr);
    const size_t levelBytes = 16u * platform::GpuFormatBytesPerPixel(c.format);
    // Level 1 written while level 0 is locked: nothing is given up until both are unlocked.
    const platform::GpuLockedRect top = texture->Lock(0);
    ASSERT_NE(top.bits, nullptr);
    for (size_t i = 0; i < levelBytes; ++i) top.bits[i] = static_cast<uint8_t>(c.samePadding && i % 4 == 3 ? 0x80 : 3 * i + 1);
    const std::vector<uint8_t> sent(top.bits, top.bits + levelBytes);
    const platform::GpuLockedRect below = texture->Lock(1);
    ASSERT_NE(below.bits, nullptr);
    texture->Unlock(1);
    EXPECT_GT(texture->MemoryBytes(), 0u);
    texture->Unlock(0);
    EXPECT_EQ(texture->MemoryBytes() == 0, c.givenUp);
    for (int readBack = 1; readBack <= platform::kReadBacksBeforeKeeping; ++readBack) {
      const platform::GpuLockedRect again = texture->Lock(0);
      ASSERT_NE(again.bits, nullptr);
      EXPECT_EQ(std::vector<uint8_t>(again.bits, again.bits + levelBytes), sent) << "read-back " << readBack;
      texture->Unlock(0);
      const bool kept = !c.givenUp || readBack == platform::kReadBacksBeforeKeeping;
      EXPECT_EQ(texture->MemoryBytes() >= levelBytes, kept) << "read-back " << readBack;
    }
  }
}

// The 16-bit formats OpenGL may widen to 8 bits a channel: every one of the 65536 values
// reads back from OpenGL as it was sent, so their memory can be given up too.
TEST_F(GpuTextureTest, EverySixteenBitValueReadsBackAsSent) {
  for (const PixelFormat format : {PixelFormat::R5G6B5, PixelFormat::A1R5G5B5, PixelFormat::A4R4G4B4}) {
    SCOPED_TRACE(static_cast<int>(format));
    auto texture = device_->CreateTexture(256, 256, 1, format);
    ASSERT_NE(texture, nullptr);
    const platform::GpuLockedRect rect = texture->Lock(0);
    ASSERT_NE(rect.bits, nullptr);
    for (uint32_t value = 0; value < 65536; ++value) {
      rect.bits[2 * value] = static_cast<uint8_t>(value);
      rect.bits[2 * value + 1] = static_cast<uint8_t>(value >> 8);
    }
    texture->Unlock(0);
    EXPECT_EQ(texture->MemoryBytes(), 0u);
    const platform::GpuLockedRect read = texture->Lock(0, GpuLock::ReadOnly);
    ASSERT_NE(read.bits, nullptr);
    int wrong = 0;
    for (uint32_t value = 0; value < 65536; ++value)
      wrong += (read.bits[2 * value] | read.bits[2 * value + 1] << 8) != static_cast<int>(value);
    EXPECT_EQ(wrong, 0);
    texture->Unlock(0);
  }
}

TEST_F(GpuTextureTest, FormatsWithoutAPlaceAreRefused) {
  for (const PixelFormat format : {PixelFormat::Unknown, PixelFormat::D16, PixelFormat::D24S8,
                                   static_cast<PixelFormat>(41) /* palette */,
                                   static_cast<PixelFormat>(0x31545844) /* DXT1 */}) {
    EXPECT_FALSE(device_->IsTextureFormatSupported(format));
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, format), nullptr);
  }
  EXPECT_EQ(device_->CreateTexture(0, 4, 1, PixelFormat::A8R8G8B8), nullptr);
  EXPECT_EQ(device_->CreateTexture(4, device_->Caps().maxTextureHeight + 1, 1, PixelFormat::A8R8G8B8), nullptr);
}

TEST_F(GpuTextureTest, LevelsHalveDownToOnePixel) {
  struct Case {
    int width, height, requested, levels;
  };
  for (const Case& c : {Case{64, 16, 0, 7}, Case{64, 16, 3, 3}, Case{5, 3, 0, 3}, Case{1, 1, 0, 1}, Case{8, 8, 20, 4}}) {
    auto texture = device_->CreateTexture(c.width, c.height, c.requested, PixelFormat::X8R8G8B8);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->LevelCount(), c.levels) << c.width << "x" << c.height << " asked " << c.requested;
    if (c.requested == 0) {
      EXPECT_EQ(texture->LevelWidth(c.levels - 1), 1);
      EXPECT_EQ(texture->LevelHeight(c.levels - 1), 1);
    }
    EXPECT_EQ(texture->LevelWidth(1), std::max(1, c.width / 2));
    EXPECT_EQ(texture->LevelHeight(1), std::max(1, c.height / 2));
  }
}

TEST_F(GpuTextureTest, MinificationSamplesTheSmallerLevels) {
  // Each level is one colour: a 16 × 16 texture drawn over 8 × 8 pixels reads level 1,
  // over 4 × 4 level 2; with the finest level allowed set to 3, level 3 even at 1:1.
  const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFFFFFF};
  auto texture = device_->CreateTexture(16, 16, 0, PixelFormat::X8R8G8B8);
  ASSERT_EQ(texture->LevelCount(), 5);
  for (int level = 0; level < 5; ++level) {
    const platform::GpuLockedRect rect = texture->Lock(level);
    ASSERT_NE(rect.bits, nullptr);
    for (int i = 0; i < texture->LevelWidth(level) * texture->LevelHeight(level); ++i)
      std::memcpy(rect.bits + 4 * i, &colours[level], 4);
    texture->Unlock(level);
  }
  device_->SetTexture(0, texture.get());
  device_->SetTextureStageState(0, StageState::MipFilter, platform::GpuFilter::Point);
  struct Case {
    float size;          // pixels the 16-texel texture covers
    uint32_t maxLevel;   // the finest level allowed
    uint32_t expected;
  };
  for (const Case& c : {Case{16, 0, colours[0]}, Case{8, 0, colours[1]}, Case{4, 0, colours[2]},
                        Case{16, 3, colours[3]}}) {
    device_->SetTextureStageState(0, StageState::MaxMipLevel, c.maxLevel);
    ClearTo(0xFF000000);
    DrawScreenQuads(ScreenRect(-0.5f, -0.5f, c.size - 0.5f, c.size - 0.5f, 0xFFFFFFFF));
    EXPECT_EQ(At(PresentAndRead(), 1, 1), c.expected) << c.size << " pixels, finest level " << c.maxLevel;
  }
}

TEST_F(GpuTextureTest, LockingRules) {
  auto texture = device_->CreateTexture(4, 4, 2, PixelFormat::A8R8G8B8);
  EXPECT_NE(texture->Lock(0).bits, nullptr);
  EXPECT_EQ(texture->Lock(0).bits, nullptr);   // already locked
  EXPECT_NE(texture->Lock(1).bits, nullptr);   // another level may be locked beside it
  EXPECT_EQ(texture->Lock(2).bits, nullptr);   // no such level
  EXPECT_EQ(texture->Lock(-1).bits, nullptr);
  EXPECT_EQ(texture->LockFace(platform::GpuCubeFace::PositiveX, 0).bits, nullptr);  // not a cube
  texture->Unlock(0);
  texture->Unlock(1);
  texture->Unlock(1);  // a second unlock does nothing
  EXPECT_FALSE(texture->IsLocked(platform::GpuCubeFace::PositiveX, 0));
  const uint64_t uploads = device_->Counters().textureUploads;
  texture->Lock(0, GpuLock::ReadOnly);
  texture->Unlock(0);
  EXPECT_EQ(device_->Counters().textureUploads, uploads);  // a read-only lock sends nothing
  texture->Lock(0);
  texture->Unlock(0);
  EXPECT_EQ(device_->Counters().textureUploads, uploads + 1);
  auto target = device_->CreateRenderTarget(8, 8);
  EXPECT_EQ(target->Lock(0).bits, nullptr);  // drawn into by the device, never locked
}

// --- Render targets -------------------------------------------------------------------

TEST_F(GpuTextureTest, ARenderTargetDrawnIntoShowsTheRightWayUp) {
  auto target = device_->CreateRenderTarget(32, 32);
  auto depth = device_->CreateDepthSurface(32, 32, PixelFormat::D24S8);
  ASSERT_TRUE(target && depth);
  EXPECT_EQ(target->Format(), device_->BackBufferFormat());
  ASSERT_TRUE(device_->SetRenderTarget(target.get(), depth.get()));
  EXPECT_EQ(device_->GetViewport().width, 32u);
  ClearTo(0xFF000000);
  // Red in the target's top-left quarter, and a clockwise triangle in its bottom-right
  // that the default culling keeps.
  device_->SetRenderState(RenderState::CullMode, platform::GpuCull::CounterClockwise);
  DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFF0000));
  const std::vector<ScreenVertex> triangle = {{16, 16, 0.5f, 1, 0xFF00FF00, 0, {}},
                                              {31.5f, 16, 0.5f, 1, 0xFF00FF00, 0, {}},
                                              {31.5f, 31.5f, 0.5f, 1, 0xFF00FF00, 0, {}}};
  const uint16_t order[] = {0, 1, 2};
  DrawScreenTriangles(triangle, order);
  ASSERT_TRUE(device_->SetRenderTarget(nullptr, nullptr));
  EXPECT_EQ(device_->GetViewport().width, static_cast<uint32_t>(kTargetSize));
  // Now the target is a texture drawn over the whole screen, twice its size.
  device_->SetRenderState(RenderState::CullMode, platform::GpuCull::None);
  device_->SetTexture(0, target.get());
  ClearTo(0xFF0000FF);
  DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF));
  const GpuFrame frame = PresentAndRead();
  EXPECT_EQ(At(frame, 8, 8), 0xFFFF0000u);     // top-left stays top-left
  EXPECT_EQ(At(frame, 8, 56), 0xFF000000u);
  EXPECT_EQ(At(frame, 56, 8), 0xFF000000u);
  EXPECT_EQ(At(frame, 60, 40), 0xFF00FF00u);   // the triangle, not culled
  EXPECT_EQ(At(frame, 36, 60), 0xFF000000u);
}

TEST_F(GpuTextureTest, ARenderTargetHasItsOwnDepth) {
  auto target = device_->CreateRenderTarget(16, 16);
  auto depth = device_->CreateDepthSurface(16, 16, PixelFormat::D16);
  ASSERT_TRUE(device_->SetRenderTarget(target.get(), depth.get()));
  device_->SetRenderState(RenderState::DepthEnable, 1);
  device_->Clear(platform::GpuClear::Target | platform::GpuClear::ZBuffer, 0xFF000000, 0.5f, 0);
  auto behind = ScreenRect(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF);
  for (ScreenVertex& v : behind) v.z = 0.75f;
  DrawScreenQuads(behind);  // fails the depth test against 0.5
  ASSERT_TRUE(device_->SetRenderTarget(nullptr, nullptr));
  device_->SetRenderState(RenderState::DepthEnable, 0);
  device_->SetTexture(0, target.get());
  ClearTo(0xFF0000FF);
  DrawScreenQuads(ScreenRect(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF));
  EXPECT_EQ(At(PresentAndRead(), 8, 8), 0xFF000000u);
}

TEST_F(GpuTextureTest, OnlyRenderTargetsCanBeDrawnInto) {
  auto plain = device_->CreateTexture(8, 8, 1, PixelFormat::X8R8G8B8);
  EXPECT_FALSE(device_->SetRenderTarget(plain.get(), nullptr));
  EXPECT_EQ(device_->GetRenderTarget(), nullptr);
  auto target = device_->CreateRenderTarget(8, 8);
  ASSERT_TRUE(device_->SetRenderTarget(target.get(), nullptr));
  target.reset();  // destroying the target goes back to the back buffer
  EXPECT_EQ(device_->GetRenderTarget(), nullptr);
  EXPECT_EQ(device_->TargetWidth(), kTargetSize);
}

// --- Cube maps ------------------------------------------------------------------------

TEST_F(GpuTextureTest, ReflectionVectorsPickTheCubeFaceTheyPointAt) {
  const uint32_t faceColours[platform::kCubeFaces] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                      0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  auto cube = device_->CreateCubeTexture(4, 1, PixelFormat::X8R8G8B8);
  ASSERT_NE(cube, nullptr);
  for (int face = 0; face < platform::kCubeFaces; ++face) {
    const platform::GpuLockedRect rect = cube->LockFace(static_cast<platform::GpuCubeFace>(face), 0);
    ASSERT_NE(rect.bits, nullptr);
    for (int i = 0; i < 16; ++i) std::memcpy(rect.bits + 4 * i, &faceColours[face], 4);
    cube->UnlockFace(static_cast<platform::GpuCubeFace>(face), 0);
  }
  // The environment stage: reflection vectors through an identity 3-component transform.
  device_->SetTexture(0, cube.get());
  device_->SetTextureStageState(0, StageState::TexCoordIndex, platform::GpuTexCoordGen::CameraSpaceReflectionVector);
  device_->SetTextureStageState(0, StageState::TextureTransformFlags, platform::GpuTextureTransform::Count3);
  device_->SetTransform(platform::GpuTransform::Projection, platform::MatrixScaling(1.0f / 32, 1.0f / 32, 0.01f));
  struct Case {
    Vector3 normal;
    platform::GpuCubeFace face;
  };
  const float r = std::numbers::sqrt2_v<float> / 2;
  // Looking along +z: a face towards the eye reflects back along −z; turned 45° to the
  // left it reflects to −x, turned up it reflects to +y.
  for (const Case& c : {Case{{0, 0, -1}, platform::GpuCubeFace::NegativeZ}, Case{{-r, 0, -r}, platform::GpuCubeFace::NegativeX},
                        Case{{r, 0, -r}, platform::GpuCubeFace::PositiveX}, Case{{0, r, -r}, platform::GpuCubeFace::PositiveY}}) {
    std::vector<WorldVertex> quad;
    for (const auto& [x, y] : {std::pair{-4.0f, 4.0f}, {4.0f, 4.0f}, {4.0f, -4.0f}, {-4.0f, -4.0f}})
      quad.push_back({x, y, 20, c.normal.x, c.normal.y, c.normal.z, 0xFFFFFFFF, {}, {}, {}, {}});
    const uint16_t order[] = {0, 1, 2, 0, 2, 3};
    ClearTo(0xFF000000);
    DrawWorldTriangles(quad, order);
    EXPECT_EQ(At(PresentAndRead(), 32, 32), faceColours[static_cast<int>(c.face)]) << static_cast<int>(c.face);
  }
}

}  // namespace
}  // namespace quellor::test
