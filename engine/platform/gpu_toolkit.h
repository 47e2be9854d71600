#pragma once
// The GPU toolkit: the matrix helpers the render code builds its transforms with, surface
// copies with a filter and a colour key, and mip-chain filtering of textures. Matrices are
// the game's row-vector Matrix4 (v' = v × M), left-handed (x right, y up, z forward);
// angles are radians. The product of two matrices is Matrix4's operator* (engine/core).

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/vector3.h"
#include "engine/platform/pixel_format.h"

namespace platform {

class GpuTexture;

// --- Matrices -------------------------------------------------------------------------

// The view matrix of an eye at `eye` looking at `at`, with `up` roughly up.
Matrix4 MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// A perspective projection: vertical field of view, width / height, near and far planes;
// depth runs 0 at the near plane to 1 at the far plane.
Matrix4 MatrixPerspectiveFovLH(float fovY, float aspect, float nearPlane, float farPlane);
// The inverse; false (and `inverse` untouched) for a singular matrix. The determinant is
// stored when asked for.
bool MatrixInverse(const Matrix4& matrix, Matrix4& inverse, float* determinant = nullptr);
Matrix4 MatrixTranspose(const Matrix4& matrix);
// Rotations about the x, y and z axes: clockwise looking along the axis towards the origin.
Matrix4 MatrixRotationX(float angle);
Matrix4 MatrixRotationY(float angle);
Matrix4 MatrixRotationZ(float angle);
// A rotation about an axis through the origin (need not be unit length).
Matrix4 MatrixRotationAxis(const Vector3& axis, float angle);
Matrix4 MatrixTranslation(float x, float y, float z);
Matrix4 MatrixScaling(float x, float y, float z);

// Four floats: a transformed point before the division by w.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};
// The point (w = 1) times the matrix, without dividing by w. (TransformPoint in
// engine/core/matrix.h divides; TransformDirection drops the translation.)
Vector4 TransformVector4(const Vector3& point, const Matrix4& matrix);

// --- Surfaces -------------------------------------------------------------------------

// A rectangle of pixels in memory, rows top first, in one texture format.
struct GpuSurface {
  uint8_t* bits = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::A8R8G8B8;
};

enum class ImageFilter {
  Point,     // nearest source pixel
  Box,       // average of the source pixels the destination pixel covers
  Triangle,  // tent-weighted average over twice the covered area: smoother mip levels
};

// Copies a surface into another of any size and format, resampled with the filter.
// With a colour key (0xAARRGGBB, 0 = none), source pixels of exactly that colour become
// transparent black before filtering. Formats without alpha compare as opaque. False
// when either surface is unusable (no memory, no size, a format textures cannot have).
bool CopySurface(const GpuSurface& destination, const GpuSurface& source, ImageFilter filter,
                 uint32_t colourKey = 0);

// Rebuilds the levels of a texture (every face of a cube) below `sourceLevel`, each
// from the level above it, with the filter and colour key. False when the texture cannot
// be locked (a render target) or the level is out of range.
bool FilterMipChain(GpuTexture& texture, int sourceLevel, ImageFilter filter, uint32_t colourKey = 0);

// Copies level 0 into each smaller level directly (every level from level 0, not from
// the one above), as texture loading rebuilds colour-keyed chains.
bool FilterMipsFromTop(GpuTexture& texture, ImageFilter filter, uint32_t colourKey = 0);

}  // namespace platform
