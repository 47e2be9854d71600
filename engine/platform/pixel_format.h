#pragma once
// Texture and surface formats by their classic numeric codes, which the game's data
// and settings use. Each keeps its exact bit layout in locked memory.

#include <cstdint>

namespace platform {

enum class PixelFormat : uint32_t {
  Unknown = 0,  // "the device's default" where a format is asked for
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  R3G3B2 = 27,
  A8 = 28,
  A8R3G3B2 = 29,
  X4R4G4B4 = 30,
  Q8W8V8U8 = 63,
  D24S8 = 75,  // depth-stencil surfaces
  D16 = 80,
};

}  // namespace platform
