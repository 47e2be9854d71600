#pragma once
// Textures of the GPU device: plain 2D textures and cube textures with mip levels and
// lockable memory in their exact format, render-target textures the device can draw into,
// and the depth-stencil surfaces drawing into a render target uses.
//
// Locked memory holds rows top first, `pitch` bytes apart, each pixel in the format's own
// bit layout (little-endian words, 0xAARRGGBB for A8R8G8B8). Unlocking a level after a
// writing lock sends it to OpenGL; a read-only lock sends nothing.
//
// A texture whose format OpenGL holds bit for bit gives up its memory once a write has been
// sent and no level is locked; the next lock of a level reads it back. A level read back
// again and again keeps its memory from then on.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/gpu_resource.h"
#include "engine/platform/pixel_format.h"

namespace platform {

// A locked level: its first pixel and the bytes from one row to the next.
struct GpuLockedRect {
  uint8_t* bits = nullptr;
  int pitch = 0;
};

// The faces of a cube texture, in the order they are stored and locked.
enum class GpuCubeFace : int { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };
constexpr int kCubeFaces = 6;

class GpuTexture : public GpuResource {
public:
  enum class Kind { Plain, Cube, RenderTarget };

  ~GpuTexture() override;

  Kind TextureKind() const { return kind_; }
  bool IsCube() const { return kind_ == Kind::Cube; }
  bool IsRenderTarget() const { return kind_ == Kind::RenderTarget; }
  PixelFormat Format() const { return format_; }
  // Size of level 0 (a cube's edge in both).
  int Width() const { return width_; }
  int Height() const { return height_; }
  int LevelCount() const { return levels_; }
  // Size of one level: halved per level, never below 1.
  int LevelWidth(int level) const;
  int LevelHeight(int level) const;

  // Locks one level of a plain texture (face 0 of a cube). Nothing (bits null) for a
  // render target, a level out of range, or a level already locked.
  GpuLockedRect Lock(int level, uint32_t lockFlags = 0);
  // Unlocks it; after a writing lock the level goes to OpenGL.
  void Unlock(int level);
  // Locks and unlocks one level of one face of a cube texture.
  GpuLockedRect LockFace(GpuCubeFace face, int level, uint32_t lockFlags = 0);
  void UnlockFace(GpuCubeFace face, int level);
  // True while the level of the face is locked.
  bool IsLocked(GpuCubeFace face, int level) const;
  // Bytes of locked memory the texture holds now (0 once OpenGL's copy is the only one).
  std::size_t MemoryBytes() const;

private:
  friend class GpuDevice;

  // One face-level of memory; empty while released (OpenGL's copy is then the only one).
  struct Surface {
    std::vector<uint8_t> pixels;
    bool locked = false;
    bool readOnly = false;
    int readBacks = 0;  // locks that had to read the level back from OpenGL
    // X8R8G8B8: the byte every pixel's padding held when the level was last sent, or −1
    // when they differ (OpenGL keeps no padding, so only a uniform one can be restored).
    int padding = -1;
  };
  // The sampling parameters last given to the OpenGL texture object.
  struct Sampling {
    int minFilter = -1;
    int magFilter = -1;
    int wrapS = -1;
    int wrapT = -1;
    int wrapR = -1;
    uint32_t border = 0;
    int baseLevel = 0;
    bool operator==(const Sampling&) const = default;
  };

  GpuTexture(GpuDevice& device, Kind kind, int width, int height, int levels, PixelFormat format);
  void OnDeviceLost() override;
  // Index of a face-level in surfaces_; −1 when out of range.
  int SurfaceIndex(int face, int level) const;
  GpuLockedRect LockSurface(int face, int level, uint32_t lockFlags);
  void UnlockSurface(int face, int level);
  // Sends one face-level's memory to the OpenGL texture.
  void Upload(int face, int level);
  // True when OpenGL holds every bit of the format's locked memory, so the memory can be
  // given up and read back when next locked (X8R8G8B8: all but the padding).
  bool CanReleaseMemory() const;
  // True when the face-level can be given up and read back exactly as it was sent.
  bool CanReleaseSurface(const Surface& surface) const;
  // Gives up the memory of every unlocked face-level; a later lock reads it back.
  void ReleaseMemory();
  // After a write has been sent and the last level unlocked: gives up the memory of the
  // face-levels read back fewer than kReadBacksBeforeKeeping times.
  void ReleaseMemoryAfterWrite();
  // Reads a released face-level back from the OpenGL texture.
  void RestoreMemory(int face, int level);
  // Creates the OpenGL texture (and framebuffer for a render target); false on failure.
  bool CreateGlObjects();

  Kind kind_;
  int width_;
  int height_;
  int levels_;
  PixelFormat format_;
  std::vector<Surface> surfaces_;  // face-major: face × levels + level
  bool writtenSinceRelease_ = false;
  uint32_t name_ = 0;
  uint32_t target_ = 0;
  uint32_t framebuffer_ = 0;       // render targets only
  uint32_t attachedDepth_ = 0;     // renderbuffer attached to framebuffer_
  mutable Sampling sampling_;     // what the OpenGL object was last given
};

// A depth-stencil surface for drawing into render targets.
class GpuDepthSurface : public GpuResource {
public:
  ~GpuDepthSurface() override;
  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }

private:
  friend class GpuDevice;
  GpuDepthSurface(GpuDevice& device, int width, int height, PixelFormat format, uint32_t renderbuffer);
  void OnDeviceLost() override { renderbuffer_ = 0; }

  int width_;
  int height_;
  PixelFormat format_;
  uint32_t renderbuffer_;
};

}  // namespace platform
