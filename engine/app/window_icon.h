#pragma once
// The game window's icon, drawn in code: a checkered flag on a red disc.

#include <array>
#include <cstdint>

inline constexpr int kWindowIconSize = 32;

// kWindowIconSize × kWindowIconSize pixels, row by row from the top, each 0xAARRGGBB;
// transparent outside the disc.
using WindowIconPixels = std::array<uint32_t, kWindowIconSize * kWindowIconSize>;

// Draws the icon.
WindowIconPixels MakeWindowIcon();
