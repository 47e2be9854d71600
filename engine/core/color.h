#pragma once
// t4kColor: a 32-bit colour 0xAARRGGBB, alpha in the top byte, then red, green, blue.

#include <cstdint>

using t4kColor = std::uint32_t;

// (alpha << 24) + (red << 16) + (green << 8) + blue; each component is expected in 0..255.
constexpr t4kColor ColorFromBytes(int red, int green, int blue, int alpha) {
  return (static_cast<t4kColor>(alpha) << 24) + (static_cast<t4kColor>(red) << 16) +
         (static_cast<t4kColor>(green) << 8) + static_cast<t4kColor>(blue);
}

// Each component rounded to the nearest integer (halves to even) and stored in its byte.
t4kColor ColorFromFloats(float red, float green, float blue, float alpha);

// Red, green and blue multiplied by factor, cut to 0..255 and truncated; alpha kept.
// The result also replaces colour.
t4kColor ScaleColor(t4kColor& colour, float factor);
