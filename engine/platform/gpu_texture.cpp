/*
 * Keeps a copy in memory of each face-level beside an OpenGL texture and moves pixels between the
 * two. A lock hands out that copy, first reading it back with RestoreMemory if it was given up.
 * The unlock of a writing lock sends it with Upload, then tries to give the copies up again.
 * TransferFor sets the layout for both directions, so a read-back yields the layout that was sent.
 * Until CreateGlObjects has made the texture, name_ is 0 and Upload and RestoreMemory leave OpenGL
 * alone.
 */
#include "engine/platform/gpu_texture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/gpu_device.h"
#include "engine/platform/gpu_device_gl.h"
#include "engine/platform/gpu_formats.h"
#include "engine/platform/gpu_states.h"

namespace platform {
namespace {

// How a format's locked memory goes to OpenGL. A format OpenGL lacks is converted to
// 32-bit BGRA first (`converted`).
struct Transfer {
  GLint internalFormat;
  GLenum format;
  GLenum type;
  bool converted;
};

// The _REV types put the first component, blue, in the lowest bits, which matches the
// little-endian pixel words: in A4R4G4B4, 0xF00A is alpha 15, blue 10. X formats get an internal
// format without alpha, so they sample as opaque.
Transfer TransferFor(PixelFormat format) {
  switch (format) {
    case PixelFormat::A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
    case PixelFormat::X8R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
    case PixelFormat::R8G8B8: return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false};
    case PixelFormat::R5G6B5: return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false};
    case PixelFormat::X1R5G5B5: return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
    case PixelFormat::A1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
    case PixelFormat::A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
    case PixelFormat::X4R4G4B4: return {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
    case PixelFormat::R3G3B2: return {GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, false};
    case PixelFormat::A8: return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false};
    default: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true};  // A8R3G3B2, Q8W8V8U8
  }
}

// One pixel of a converted format as 0xAARRGGBB. Q8W8V8U8 holds signed bytes; OpenGL 2.1
// has no signed textures, so each is biased by 128 (−128 → 0, 0 → 128, 127 → 255), which
// is how a dot-product stage reads vectors.
uint32_t ConvertedPixel(PixelFormat format, const uint8_t* pixel) {
  if (format != PixelFormat::Q8W8V8U8) return GpuUnpackPixel(format, pixel);
  uint32_t value = 0;
  // Flipping the top bit adds 128 modulo 256: −1 is 0xFF and becomes 0x7F, 127. Byte i stays in
  // bits 8i to 8i + 7.
  for (int i = 0; i < 4; ++i) value |= uint32_t{static_cast<uint8_t>(pixel[i] ^ 0x80)} << (8 * i);
  return value;
}

// The padding byte (the fourth of each pixel) shared by every X8R8G8B8 pixel, or −1.
int UniformPadding(const std::vector<uint8_t>& pixels) {
  if (pixels.size() < 4) return -1;
  const uint8_t first = pixels[3];
  // Index 7 is the second pixel's padding. A single mismatch gives −1, which no byte value from 0
  // to 255 can be mistaken for.
  for (size_t i = 7; i < pixels.size(); i += 4)
    if (pixels[i] != first) return -1;
  return first;
}

// Relies on OpenGL numbering the six face targets consecutively in GpuCubeFace order: face 3 gives
// the negative Y target.
GLenum FaceTarget(GLenum target, int face) {
  return target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
}

}  // namespace

GpuTexture::GpuTexture(GpuDevice& device, Kind kind, int width, int height, int levels, PixelFormat format)
    : GpuResource(device), kind_(kind), width_(width), height_(height), levels_(levels), format_(format) {
  // Leaving surfaces_ empty is what makes SurfaceIndex refuse every lock of a render target.
  if (kind_ == Kind::RenderTarget) return;  // drawn into by OpenGL, never locked
  const int faces = kind_ == Kind::Cube ? kCubeFaces : 1;
  const int bytes = GpuFormatBytesPerPixel(format_);
  surfaces_.resize(static_cast<size_t>(faces * levels_));
  // Levels are packed without gaps and start zeroed: a 4×4 A8R8G8B8 texture with three levels
  // holds 64 + 16 + 4 = 84 bytes.
  for (int face = 0; face < faces; ++face)
    for (int level = 0; level < levels_; ++level)
      surfaces_[static_cast<size_t>(face * levels_ + level)].pixels.assign(
          static_cast<size_t>(LevelWidth(level)) * LevelHeight(level) * bytes, 0);
}

GpuTexture::~GpuTexture() {
  if (device_ == nullptr) return;
  device_->ForgetTexture(this);
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (name_ != 0) glDeleteTextures(1, &name_);
}

// Forgets the names without deleting them. With name_ at 0, CanReleaseMemory turns false, so the
// copies still in memory stay.
void GpuTexture::OnDeviceLost() {
  name_ = 0;
  framebuffer_ = 0;
  attachedDepth_ = 0;
}

// The clamp keeps the shift within the defined range for an int. A width of 256 gives 32 at level
// 3, and at level 9 the shifted 0 is raised to 1.
int GpuTexture::LevelWidth(int level) const { return std::max(1, width_ >> std::clamp(level, 0, 30)); }
int GpuTexture::LevelHeight(int level) const { return std::max(1, height_ >> std::clamp(level, 0, 30)); }

bool GpuTexture::CreateGlObjects() {
  target_ = kind_ == Kind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  glGenTextures(1, &name_);
  device_->BindForUpload(target_, name_);
  // OpenGL otherwise expects a chain down to 1×1, and a texture with fewer levels would be
  // incomplete under a mipmap filter.
  glTexParameteri(target_, GL_TEXTURE_MAX_LEVEL, levels_ - 1);
  if (kind_ == Kind::RenderTarget) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer_);
    device_->gl_->cache.BindReadFramebuffer(framebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
    // On failure both names stay set, so the destructor still deletes them.
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      t4kLogPrint("GpuDevice: can't draw into a %dx%d texture\n", width_, height_);
      return false;
    }
    return true;
  }
  const Transfer transfer = TransferFor(format_);
  const int faces = kind_ == Kind::Cube ? kCubeFaces : 1;
  // A null pointer only allocates storage, so the internal format matters here and the BGRA layout
  // describes no data. Every level must exist before Upload can replace its pixels.
  for (int face = 0; face < faces; ++face)
    for (int level = 0; level < levels_; ++level)
      glTexImage2D(FaceTarget(target_, face), level, transfer.internalFormat, LevelWidth(level),
                   LevelHeight(level), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  for (int face = 0; face < faces; ++face)
    for (int level = 0; level < levels_; ++level) Upload(face, level);
  return true;
}

int GpuTexture::SurfaceIndex(int face, int level) const {
  const int faces = kind_ == Kind::Cube ? kCubeFaces : 1;
  if (face < 0 || face >= faces || level < 0 || level >= levels_ || surfaces_.empty()) return -1;
  // In a cube with three levels, face 2 level 1 is 2 × 3 + 1 = 7.
  return face * levels_ + level;
}

GpuLockedRect GpuTexture::LockSurface(int face, int level, uint32_t lockFlags) {
  const int index = SurfaceIndex(face, level);
  if (index < 0) return {};
  Surface& surface = surfaces_[static_cast<size_t>(index)];
  if (surface.locked) return {};
  // Empty pixels mean the level was given up. The pointer returned below stays valid until the
  // unlock, because both release methods skip locked levels.
  if (surface.pixels.empty()) RestoreMemory(face, level);
  surface.locked = true;
  // Remembered for the unlock: anything written through a read-only lock would not be sent.
  surface.readOnly = (lockFlags & GpuLock::ReadOnly) != 0;
  return {surface.pixels.data(), LevelWidth(level) * GpuFormatBytesPerPixel(format_)};
}

void GpuTexture::UnlockSurface(int face, int level) {
  const int index = SurfaceIndex(face, level);
  if (index < 0) return;
  Surface& surface = surfaces_[static_cast<size_t>(index)];
  if (!surface.locked) return;
  surface.locked = false;
  if (!surface.readOnly) {
    Upload(face, level);
    writtenSinceRelease_ = true;
  }
  // Runs after read-only unlocks too, since a write may still be waiting for the last lock to go.
  // In FilterMipChain the written level unlocks first while the level above is still locked, so
  // the memory is given up only when that read-only lock ends.
  ReleaseMemoryAfterWrite();
}

GpuLockedRect GpuTexture::Lock(int level, uint32_t lockFlags) { return LockSurface(0, level, lockFlags); }
void GpuTexture::Unlock(int level) { UnlockSurface(0, level); }

GpuLockedRect GpuTexture::LockFace(GpuCubeFace face, int level, uint32_t lockFlags) {
  if (kind_ != Kind::Cube) return {};
  return LockSurface(static_cast<int>(face), level, lockFlags);
}

void GpuTexture::UnlockFace(GpuCubeFace face, int level) {
  if (kind_ == Kind::Cube) UnlockSurface(static_cast<int>(face), level);
}

bool GpuTexture::IsLocked(GpuCubeFace face, int level) const {
  const int index = SurfaceIndex(static_cast<int>(face), level);
  return index >= 0 && surfaces_[static_cast<size_t>(index)].locked;
}

void GpuTexture::Upload(int face, int level) {
  if (device_ == nullptr || name_ == 0) return;
  Surface& surface = surfaces_[static_cast<size_t>(face * levels_ + level)];
  const Transfer transfer = TransferFor(format_);
  const int width = LevelWidth(level);
  const int height = LevelHeight(level);
  device_->BindForUpload(target_, name_);
  if (!transfer.converted) {
    // Rows are tightly packed (a 3-pixel R8G8B8 row is 9 bytes), so this transfer and the
    // read-back need a pixel alignment of 1.
    glTexSubImage2D(FaceTarget(target_, face), level, 0, 0, width, height, transfer.format, transfer.type,
                    surface.pixels.data());
  } else {
    const int bytes = GpuFormatBytesPerPixel(format_);
    std::vector<uint32_t> converted(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < converted.size(); ++i)
      converted[i] = ConvertedPixel(format_, &surface.pixels[i * static_cast<size_t>(bytes)]);
    glTexSubImage2D(FaceTarget(target_, face), level, 0, 0, width, height, transfer.format, transfer.type,
                    converted.data());
  }
  ++device_->counters_.textureUploads;
  // Recorded at each upload because GL_RGB8 drops the byte. Mixed padding gives −1, and
  // CanReleaseSurface then keeps the memory.
  if (format_ == PixelFormat::X8R8G8B8) surface.padding = UniformPadding(surface.pixels);
}

bool GpuTexture::CanReleaseMemory() const {
  switch (format_) {
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8:  // OpenGL keeps no padding: a uniform one is restored
    case PixelFormat::R8G8B8:
    case PixelFormat::A8:
    // OpenGL may widen these to 8 bits a channel, rounded to the nearest: narrowing again
    // rounds back to the value sent.
    case PixelFormat::R5G6B5:
    // For example, the 5-bit value 19 widens to 156 (19 × 255 / 31 = 156.3) and narrows back to 19
    // (156 × 31 / 255 = 18.96).
    case PixelFormat::A1R5G5B5:
    case PixelFormat::A4R4G4B4: return kind_ != Kind::RenderTarget && name_ != 0;
    default: return false;  // padding bits, or converted
  }
}

bool GpuTexture::CanReleaseSurface(const Surface& surface) const {
  return CanReleaseMemory() && !surface.locked && (format_ != PixelFormat::X8R8G8B8 || surface.padding >= 0);
}

void GpuTexture::ReleaseMemory() {
  // Swapping with an empty vector frees the allocation, whereas clear() would keep its capacity.
  // Unlike ReleaseMemoryAfterWrite, this ignores how often a level was read back.
  for (Surface& surface : surfaces_)
    if (CanReleaseSurface(surface)) std::vector<uint8_t>().swap(surface.pixels);
}

void GpuTexture::ReleaseMemoryAfterWrite() {
  // Without a new write nothing is given up here, so a level restored for a read-only lock is not
  // dropped at its unlock.
  if (!writtenSinceRelease_ || !CanReleaseMemory()) return;
  for (const Surface& surface : surfaces_)
    if (surface.locked) return;
  for (Surface& surface : surfaces_)
    if (surface.readBacks < kReadBacksBeforeKeeping && CanReleaseSurface(surface))
      std::vector<uint8_t>().swap(surface.pixels);
  writtenSinceRelease_ = false;
}

size_t GpuTexture::MemoryBytes() const {
  size_t bytes = 0;
  for (const Surface& surface : surfaces_) bytes += surface.pixels.size();
  return bytes;
}

void GpuTexture::RestoreMemory(int face, int level) {
  Surface& surface = surfaces_[static_cast<size_t>(face * levels_ + level)];
  // glGetTexImage writes a whole level, so the buffer needs its full size first. If there is no
  // OpenGL texture, the level reads as zeros.
  surface.pixels.assign(static_cast<size_t>(LevelWidth(level)) * LevelHeight(level) * GpuFormatBytesPerPixel(format_),
                        0);
  ++surface.readBacks;
  if (device_ == nullptr || name_ == 0) return;
  const Transfer transfer = TransferFor(format_);
  device_->BindForUpload(target_, name_);
  // No reverse conversion is needed, because CanReleaseMemory refuses the converted formats.
  glGetTexImage(FaceTarget(target_, face), level, transfer.format, transfer.type, surface.pixels.data());
  // OpenGL returns 255 as the alpha of a texture without alpha, so a recorded padding of 0 would
  // come back as 255 without this.
  if (format_ == PixelFormat::X8R8G8B8 && surface.padding >= 0)
    for (size_t i = 3; i < surface.pixels.size(); i += 4) surface.pixels[i] = static_cast<uint8_t>(surface.padding);
}

// Takes over the renderbuffer name: the destructor deletes it unless the device was lost or is
// gone.
GpuDepthSurface::GpuDepthSurface(GpuDevice& device, int width, int height, PixelFormat format, uint32_t renderbuffer)
    : GpuResource(device), width_(width), height_(height), format_(format), renderbuffer_(renderbuffer) {}

GpuDepthSurface::~GpuDepthSurface() {
  if (device_ == nullptr) return;
  device_->ForgetDepthSurface(this);
  if (renderbuffer_ != 0) glDeleteRenderbuffers(1, &renderbuffer_);
}

}  // namespace platform
