#pragma once
// t4kTexture: the engine's texture, a device texture with the bookkeeping to fill it from
// a bitmap, add an alpha channel from a second bitmap, lock and write its pixels, rebuild
// its mip levels, turn a height map into a normal map and save itself as a bitmap.
// Textures are shared through the render device's cache (LoadTexture, ReleaseTexture).

#include <cstdint>
#include <memory>

#include "engine/core/color.h"
#include "engine/platform/gpu_texture.h"
#include "engine/platform/pixel_format.h"
#include "engine/render/pixel_format_info.h"

struct t4kFile;
class ImageLoader;

// Texture flag bits.
inline constexpr uint32_t kTextureFilled = 0x2;          // filled from a file or as a placeholder
inline constexpr uint32_t kTextureCreated = 0x8;         // made empty by Create
inline constexpr uint32_t kTextureLocked = 0x10;         // level 0 is locked
inline constexpr uint32_t kTextureRegenerateMips = 0x20;  // unlocking rebuilds the mip levels
inline constexpr uint32_t kTextureNormalMap = 0x40;       // converted from a height map (once)

inline constexpr int kTextureNameCapacity = 136;
inline constexpr int kTextureAlphaNameCapacity = 256;
// The prefix of a placeholder's name; the missing file's path follows it.
inline constexpr const char* kMissingTexturePrefix = "$Missing_";
// The side of the placeholder made for a missing or unreadable bitmap.
inline constexpr int kPlaceholderSize = 64;
// Colour key of a new texture: opaque black.
inline constexpr t4kColor kDefaultColourKey = 0xFF000000;

// Divisor applied to the size of every image loaded from a file (1: no scaling).
extern int t4kTexture_ScaleCoef;
// Neither scaled side may be smaller than this; scaling is skipped otherwise.
inline constexpr int kMinScaledTextureSize = 8;

// Shrinks an image by t4kTexture_ScaleCoef with nearest-neighbour sampling when both
// scaled sides are powers of two and at least kMinScaledTextureSize; a side that is no
// power of two logs a warning and keeps the image whole.
void ScaleImageByCoefficient(ImageLoader& image);

class t4kTexture {
public:
  uint32_t flags = 0;
  int32_t id = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::unique_ptr<platform::GpuTexture> deviceTexture;
  platform::PixelFormat format = platform::PixelFormat::Unknown;
  int32_t pitch = 0;
  const PixelFormatInfo* pixelFormat = nullptr;
  int32_t levelCount = 0;
  t4kColor colourKey = kDefaultColourKey;
  int32_t hasAlpha = 0;
  char name[kTextureNameCapacity] = {};
  char alphaName[kTextureAlphaNameCapacity] = {};
  int32_t refCount = 0;
  t4kTexture* next = nullptr;
  t4kTexture* prev = nullptr;

  // A new texture takes the next id of the process-wide counter (the first is 100).
  t4kTexture();
  ~t4kTexture();
  t4kTexture(const t4kTexture&) = delete;
  t4kTexture& operator=(const t4kTexture&) = delete;

  // Fills the texture from a bitmap file; a missing or unreadable file gives the 64 × 64
  // placeholder. False only when the device cannot make the texture.
  bool Load(t4kFile* file, platform::PixelFormat requestedFormat, int mipLevels, t4kColor key);
  // Makes an empty texture; false when the device cannot make it.
  bool Create(int newWidth, int newHeight, platform::PixelFormat requestedFormat, int mipLevels);
  // Replaces the alpha channel with the blue channel of a second bitmap of the same size.
  bool InsertAlpha(t4kFile* file);
  // Locks level 0 for writing; null when there is no device texture or it cannot lock.
  uint8_t* Lock(bool regenerateMips);
  // Unlocks level 0 and rebuilds the mip levels when a lock asked for it.
  void Unlock();
  // Rebuilds levels 1.. from level 0 with a box filter; colour-key pixels turn
  // transparent black in the smaller levels.
  void GenerateMips();
  // Turns a height map in the red channel of a 32-bit texture into a normal map with
  // the height in alpha, and marks it kTextureNormalMap.
  void MakeNormalMap();
  // Writes level 0 as a 24-bit bitmap file; nothing when the file cannot be made.
  void SaveBmp(const char* path);

  // Sets name, cut to its capacity.
  void SetName(const char* text);
  // Sets name to a prefix followed by text, cut to its capacity.
  void SetName(const char* prefix, const char* text);

private:
  // Makes the device texture and takes its format details; logs "can't create texture".
  bool CreateDeviceTexture(int newWidth, int newHeight, platform::PixelFormat requestedFormat, int mipLevels);
  // Writes every pixel of the image, opaque, into level 0.
  void FillFromImage(const ImageLoader& image);
  // Fills level 0 with the missing-file pattern.
  void FillPlaceholder();
};

// True for the placeholder made in place of a missing or unreadable bitmap (none is not one).
bool IsPlaceholderTexture(const t4kTexture* texture);
