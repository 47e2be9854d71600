/*
 * Builds textures from image files or blank, and edits their pixels. Load decodes and optionally
 * shrinks an image, creates the device texture, then fills it; InsertAlpha can add transparency
 * from a second image afterwards. These fills write level 0 between Lock and Unlock, and Unlock
 * then rebuilds the smaller levels using the colour key. The pixel format descriptor chosen at
 * creation drives each conversion, so creation has to succeed before any pixel work.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/core/vector3.h"
#include "engine/platform/gpu_toolkit.h"
#include "engine/platform/paths.h"
#include "engine/render/bmp_writer.h"
#include "engine/render/image_loader.h"
#include "engine/render/renderer.h"

// Divides the width and height of loaded images; 1 or less leaves them alone. It must not change
// between Load and InsertAlpha for one texture, or their sizes no longer match.
int t4kTexture_ScaleCoef = 1;

namespace {

// The id the next texture takes.
int32_t nextTextureId = 100;

// True for 2, 4, 8, ...; 1 does not count.
bool IsPowerOfTwo(int value) { return value >= 2 && (value & (value - 1)) == 0; }

// Copies text into a fixed buffer, cut to fit.
template <size_t N>
void CopyCut(char (&buffer)[N], const char* prefix, const char* text) {
  const size_t prefixLength = std::min(std::strlen(prefix), N - 1);
  std::memcpy(buffer, prefix, prefixLength);
  const size_t textLength = std::min(std::strlen(text), N - 1 - prefixLength);
  std::memcpy(buffer + prefixLength, text, textLength);
  buffer[prefixLength + textLength] = '\0';
}

// The red channel of a 32-bit pixel as a 0..1 height.
float HeightAt(const uint8_t* pixel) {
  // Copying the bytes avoids reading a uint32_t through a byte pointer of another type and
  // alignment.
  uint32_t value;
  std::memcpy(&value, pixel, sizeof value);
  return static_cast<float>((value >> 16) & 0xFF) / 255.0f;
}

}  // namespace

// Shrinks the image in place, or leaves it whole when a side would become too small or not a power
// of two. With coefficient 4, a width of 300 gives 75, which is refused with a warning.
void ScaleImageByCoefficient(ImageLoader& image) {
  const int coefficient = t4kTexture_ScaleCoef;
  if (coefficient <= 1) return;
  const int scaledWidth = image.width / coefficient;
  const int scaledHeight = image.height / coefficient;
  if (scaledWidth < kMinScaledTextureSize || scaledHeight < kMinScaledTextureSize) return;
  if (!IsPowerOfTwo(scaledWidth) || !IsPowerOfTwo(scaledHeight)) {
    t4kLogPrint("WARNING: t4kTexture_ScaleCoef isn't power of TWO\n");
    return;
  }
  // Nearest neighbour in 16.16 fixed point.
  const int64_t stepX = (static_cast<int64_t>(image.width) << 16) / scaledWidth;
  // For 256 columns cut to 128 the step is 131072, or 2.0, so target column 5 reads source column
  // 10. Rounding the step down keeps the last read inside the image, and 64 bits keep the shift
  // from overflowing on large sizes.
  const int64_t stepY = (static_cast<int64_t>(image.height) << 16) / scaledHeight;
  std::vector<uint8_t> scaled(static_cast<size_t>(scaledWidth) * static_cast<size_t>(scaledHeight) * 3);
  uint8_t* target = scaled.data();
  int64_t sourceY = 0;
  for (int y = 0; y < scaledHeight; ++y, sourceY += stepY) {
    int64_t sourceX = 0;
    for (int x = 0; x < scaledWidth; ++x, sourceX += stepX, target += 3) {
      std::memcpy(target, image.Pixel(static_cast<int>(sourceX >> 16), static_cast<int>(sourceY >> 16)), 3);
    }
  }
  image.pixels = std::move(scaled);
  image.width = scaledWidth;
  image.height = scaledHeight;
}

// Ids must differ between textures, because the renderer skips a stage 0 bind when the id matches
// the one already there.
t4kTexture::t4kTexture() : id(nextTextureId++) {}

t4kTexture::~t4kTexture() = default;

void t4kTexture::SetName(const char* text) { CopyCut(name, "", text); }

void t4kTexture::SetName(const char* prefix, const char* text) { CopyCut(name, prefix, text); }

bool t4kTexture::CreateDeviceTexture(int newWidth, int newHeight, platform::PixelFormat requestedFormat,
                                     int mipLevels) {
  if (g_renderer != nullptr && g_renderer->device) {
    // The format may differ from the requested one, so later code must use the stored format and
    // its descriptor.
    format = g_renderer->ChooseTextureFormat(requestedFormat);
    deviceTexture = g_renderer->device->CreateTexture(newWidth, newHeight, mipLevels, format);
  }
  if (!deviceTexture) {
    t4kLogPrint("can't create texture\n");
    return false;
  }
  width = newWidth;
  height = newHeight;
  // The count comes from the texture the device made, not from the request.
  levelCount = deviceTexture->LevelCount();
  pixelFormat = &::GetPixelFormatInfo(format);
  return true;
}

// An image that cannot be loaded still gives true if the placeholder is created; the name prefix
// tells the two apart. False means that no device texture was made.
bool t4kTexture::Load(t4kFile* file, platform::PixelFormat requestedFormat, int mipLevels, t4kColor key) {
  ImageLoader image;
  if (!image.Load(file)) {
    // The placeholder: 64 × 64, red growing down the rows and green across the columns.
    if (!Create(kPlaceholderSize, kPlaceholderSize, requestedFormat, mipLevels)) return false;
    // The key has to be set before filling, since Unlock passes it to the mip filter.
    colourKey = key;
    // This follows Create, which would otherwise overwrite the name with "$Created".
    SetName(kMissingTexturePrefix, file != nullptr ? file->name : "???");
    FillPlaceholder();
    flags |= kTextureFilled;
    return true;
  }
  ScaleImageByCoefficient(image);
  SetName(file->name);
  colourKey = key;
  if (!CreateDeviceTexture(image.width, image.height, requestedFormat, mipLevels)) return false;
  FillFromImage(image);
  flags |= kTextureFilled;
  t4kLogPrint("t4kTexture: %s [id:%d]- Load complete.\n", name, id);
  return true;
}

void t4kTexture::FillFromImage(const ImageLoader& image) {
  uint8_t* bits = Lock(true);
  if (bits == nullptr) return;
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by the locked pitch, which can be larger than the width times the pixel
    // size.
    uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const uint8_t* bgr = image.Pixel(x, y);
      // The image holds blue, green, red, while Pack wants alpha first and then red, green, blue.
      // Each pixel starts fully opaque.
      pixelFormat->Write(row + static_cast<ptrdiff_t>(x) * pixelFormat->bytesPerPixel,
                         pixelFormat->Pack(255, bgr[2], bgr[1], bgr[0]));
    }
  }
  Unlock();
}

void t4kTexture::FillPlaceholder() {
  uint8_t* bits = Lock(true);
  if (bits == nullptr) return;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      // The last row and column give 4 * 63 = 252, so the ramps stay within 8 bits.
      pixelFormat->Write(row + static_cast<ptrdiff_t>(x) * pixelFormat->bytesPerPixel,
                         pixelFormat->Pack(255, 4 * y, 4 * x, 255));
    }
  }
  Unlock();
}

bool t4kTexture::Create(int newWidth, int newHeight, platform::PixelFormat requestedFormat, int mipLevels) {
  if (!CreateDeviceTexture(newWidth, newHeight, requestedFormat, mipLevels)) return false;
  flags |= kTextureCreated;
  SetName("$Created");
  t4kLogPrint("t4kTexture: Texture [%dx%d] created\n", newWidth, newHeight);
  return true;
}

// The second image's blue channel becomes the alpha; the colour bits stay. Its size must match the
// texture's after the same scaling.
bool t4kTexture::InsertAlpha(t4kFile* file) {
  ImageLoader image;
  if (!image.Load(file)) return false;
  ScaleImageByCoefficient(image);
  if (image.width != width || image.height != height) {
    t4kLogPrint("Texture: alpha bitmap size dont match texture size\n");
    return false;
  }
  uint8_t* bits = Lock(true);
  if (bits == nullptr) return false;
  const int bytes = pixelFormat->bytesPerPixel;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = row + static_cast<ptrdiff_t>(x) * bytes;
      const uint32_t blue = image.Pixel(x, y)[0];
      // The top bits of blue are kept: with 4 alpha bits, 200 becomes 200 >> 4 = 12, then moves to
      // the alpha position.
      const uint32_t alpha = pixelFormat->alphaBits == 0 ? 0u : (blue >> (8 - pixelFormat->alphaBits)) << pixelFormat->alphaShift;
      pixelFormat->Write(pixel, (pixelFormat->Read(pixel) & pixelFormat->colourMask) | alpha);
    }
  }
  Unlock();
  // SetMaterial reads this: a texture with 0 here gets the opaque blend word.
  hasAlpha = 1;
  CopyCut(alphaName, "", file->name);
  t4kLogPrint("t4kTexture: %s alpha inserted from %s\n", name, file->name);
  return true;
}

// Locks do not nest: a second Lock before Unlock gives null. The flags change only on success, so
// a null result needs no Unlock.
uint8_t* t4kTexture::Lock(bool regenerateMips) {
  if (!deviceTexture || (flags & kTextureLocked)) return nullptr;
  const platform::GpuLockedRect locked = deviceTexture->Lock(0);
  if (locked.bits == nullptr) return nullptr;
  flags |= kTextureLocked;
  if (regenerateMips) flags |= kTextureRegenerateMips;
  pitch = locked.pitch;
  return locked.bits;
}

void t4kTexture::Unlock() {
  if (!(flags & kTextureLocked)) return;
  // Level 0 is released before the smaller levels are filtered from it. The locked flag guarantees
  // that deviceTexture was present when Lock ran.
  deviceTexture->Unlock(0);
  if (flags & kTextureRegenerateMips) GenerateMips();
  flags &= ~kTextureLocked;
}

void t4kTexture::GenerateMips() {
  if (levelCount < 2 || !deviceTexture) return;
  platform::FilterMipsFromTop(*deviceTexture, platform::ImageFilter::Box, colourKey);
}

// Replaces each height with a normal in red, green and blue and moves the height to alpha. It
// locks level 0 directly, so Unlock's mip rebuild does not run.
void t4kTexture::MakeNormalMap() {
  // Only 32-bit pixels hold a height and a normal; other formats are left alone.
  if (!deviceTexture || pixelFormat == nullptr || pixelFormat->bytesPerPixel != 4) return;
  const platform::GpuLockedRect locked = deviceTexture->Lock(0);
  if (locked.bits == nullptr) return;
  flags |= kTextureNormalMap;
  const int levelWidth = deviceTexture->LevelWidth(0);
  const int levelHeight = deviceTexture->LevelHeight(0);
  for (int y = 0; y < levelHeight; ++y) {
    uint8_t* row = locked.bits + static_cast<ptrdiff_t>(y) * locked.pitch;
    for (int x = 0; x < levelWidth; ++x) {
      uint8_t* pixel = row + static_cast<ptrdiff_t>(x) * 4;
      const float h0 = HeightAt(pixel);
      // The conversion is in place, so pixels must be visited left to right and top down: the
      // right and lower neighbours still hold heights. At the last column or row the pixel's own
      // height is used, giving no slope.
      const float hRight = x + 1 < levelWidth ? HeightAt(pixel + 4) : h0;
      const float hDown = y + 1 < levelHeight ? HeightAt(pixel + locked.pitch) : h0;
      Vector3 normal{h0 - hRight, h0 - hDown, 1.0f};
      normal.Normalise();
      // Components from -1 to 1 map to 1 to 255, with 0 at 128. A flat pixel of height 1 gives
      // 0xFF8080FF; if its right neighbour is 0 instead, the normal is about (0.707, 0, 0.707) and
      // the result is 0xFFD980D9.
      const uint32_t value = (static_cast<uint32_t>(h0 * 255.0f) << 24) +
                             (static_cast<uint32_t>(normal.x * 127.0f + 128.0f) << 16) +
                             (static_cast<uint32_t>(normal.y * 127.0f + 128.0f) << 8) +
                             static_cast<uint32_t>(normal.z * 127.0f + 128.0f);
      std::memcpy(pixel, &value, sizeof value);
    }
  }
  deviceTexture->Unlock(0);
}

void t4kTexture::SaveBmp(const char* path) {
  if (!deviceTexture || pixelFormat == nullptr) return;
  std::FILE* file = platform::OpenFile(path, "wb");
  if (file == nullptr) return;
  // The read-only lock goes straight to the device, so saving touches neither the lock flags nor
  // the mip levels.
  const platform::GpuLockedRect locked = deviceTexture->Lock(0, platform::GpuLock::ReadOnly);
  if (locked.bits != nullptr) {
    WriteBmp24(file, deviceTexture->LevelWidth(0), deviceTexture->LevelHeight(0), *pixelFormat, locked.bits,
               locked.pitch);
    deviceTexture->Unlock(0);
  }
  std::fclose(file);
}
