#include "engine/app/window_icon.h"

#include <cstddef>

namespace {

constexpr uint32_t kTransparent = 0x00000000;
constexpr uint32_t kDiscRed = 0xFFC81E1E;
constexpr uint32_t kRimDark = 0xFF5A0A0A;
constexpr uint32_t kFlagWhite = 0xFFF5F5F5;
constexpr uint32_t kFlagBlack = 0xFF141414;
constexpr uint32_t kPoleGrey = 0xFFB4B4B4;

constexpr int kCentre2 = kWindowIconSize;     // the disc's centre, in half pixels
constexpr int kRadius2 = kWindowIconSize;      // the disc's radius, in half pixels: it touches the edges
constexpr int kRimWidth2 = 4;                  // the dark rim, in half pixels

// The flag: an 18 × 12 checkerboard of 3-pixel squares with a pole down its left side.
constexpr int kFlagLeft = 9;
constexpr int kFlagTop = 8;
constexpr int kFlagWidth = 18;
constexpr int kFlagHeight = 12;
constexpr int kSquare = 3;
constexpr int kPoleX = 7;
constexpr int kPoleTop = 7;
constexpr int kPoleBottom = 25;

// The disc's colour at pixel (x, y), transparent outside it.
uint32_t DiscPixel(int x, int y) {
  const int dx = 2 * x + 1 - kCentre2;
  const int dy = 2 * y + 1 - kCentre2;
  const int distance2 = dx * dx + dy * dy;
  if (distance2 > kRadius2 * kRadius2) return kTransparent;
  if (distance2 > (kRadius2 - kRimWidth2) * (kRadius2 - kRimWidth2)) return kRimDark;
  return kDiscRed;
}

// The flag and pole over the disc at pixel (x, y); the disc where they are not.
uint32_t IconPixel(int x, int y) {
  const bool onPole = (x == kPoleX || x == kPoleX + 1) && y >= kPoleTop && y <= kPoleBottom;
  if (onPole) return kPoleGrey;
  const int flagX = x - kFlagLeft;
  const int flagY = y - kFlagTop;
  if (flagX >= 0 && flagX < kFlagWidth && flagY >= 0 && flagY < kFlagHeight)
    return ((flagX / kSquare + flagY / kSquare) % 2 == 0) ? kFlagWhite : kFlagBlack;
  return DiscPixel(x, y);
}

}  // namespace

WindowIconPixels MakeWindowIcon() {
  WindowIconPixels pixels{};
  for (int y = 0; y < kWindowIconSize; ++y)
    for (int x = 0; x < kWindowIconSize; ++x) pixels[static_cast<size_t>(y * kWindowIconSize + x)] = IconPixel(x, y);
  return pixels;
}
