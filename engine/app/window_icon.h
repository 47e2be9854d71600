#pragma once
// The game window's icon, drawn in code: a checkered flag on a red disc.

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kWindowIconSize = 32;

// kWindowIconSize × kWindowIconSize pixels, row by row from the top, each 0xAARRGGBB;
// transparent outside the disc.
using WindowIconPixels = std::array<uint32_t, kWindowIconSize * kWindowIconSize>;

// Draws the icon.
WindowIconPixels MakeWindowIcon();

// The same picture drawn size × size pixels (the desktop's icons at their usual sizes):
// at kWindowIconSize exactly the window's icon, at other sizes each pixel the average of
// 4 × 4 samples of the picture scaled to fit, so the disc's edge stays smooth. Empty for
// a size below 1.
std::vector<uint32_t> DrawIconPicture(int size);
