#include "engine/core/color.h"

#include "engine/core/scalar.h"

namespace {

// The low byte of a rounded component, as a byte store keeps it.
t4kColor ComponentByte(float component) { return static_cast<t4kColor>(RoundToInt(component)) & 0xFFu; }

// One colour byte times factor, cut to 0..255 and truncated toward zero.
t4kColor ScaledByte(t4kColor byte, float factor) {
  const float scaled = static_cast<float>(byte) * factor;
  if (!(scaled > 0.0f)) return 0;  // negative, zero or NaN
  if (scaled >= 255.0f) return 255;
  return static_cast<t4kColor>(scaled);
}

}  // namespace

t4kColor ColorFromFloats(float red, float green, float blue, float alpha) {
  return (ComponentByte(alpha) << 24) | (ComponentByte(red) << 16) | (ComponentByte(green) << 8) |
         ComponentByte(blue);
}

t4kColor ScaleColor(t4kColor& colour, float factor) {
  const t4kColor red = ScaledByte((colour >> 16) & 0xFFu, factor);
  const t4kColor green = ScaledByte((colour >> 8) & 0xFFu, factor);
  const t4kColor blue = ScaledByte(colour & 0xFFu, factor);
  colour = (colour & 0xFF000000u) | (red << 16) | (green << 8) | blue;
  return colour;
}
