#include "engine/app/window_icon.h"

#include <array>
#include <cmath>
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

// The disc's colour at a point (u, v) of the picture, in pixels of the 32-pixel icon.
uint32_t DiscPoint(double u, double v) {
  const double dx = 2.0 * u - kCentre2;
  const double dy = 2.0 * v - kCentre2;
  const double distance2 = dx * dx + dy * dy;
  if (distance2 > kRadius2 * kRadius2) return kTransparent;
  if (distance2 > (kRadius2 - kRimWidth2) * (kRadius2 - kRimWidth2)) return kRimDark;
  return kDiscRed;
}

// The flag and pole over the disc at a point of the picture; the disc where they are not.
uint32_t PicturePoint(double u, double v) {
  const int x = static_cast<int>(std::floor(u));
  const int y = static_cast<int>(std::floor(v));
  const bool onPole = (x == kPoleX || x == kPoleX + 1) && y >= kPoleTop && y <= kPoleBottom;
  if (onPole) return kPoleGrey;
  const int flagX = x - kFlagLeft;
  const int flagY = y - kFlagTop;
  if (flagX >= 0 && flagX < kFlagWidth && flagY >= 0 && flagY < kFlagHeight)
    return ((flagX / kSquare + flagY / kSquare) % 2 == 0) ? kFlagWhite : kFlagBlack;
  return DiscPoint(u, v);
}

// The average of samples × samples points of the picture over output pixel (x, y) of a
// size-pixel icon, colour weighted by alpha.
uint32_t AveragedPixel(int x, int y, int size) {
  constexpr int kSamples = 4;
  const double scale = static_cast<double>(kWindowIconSize) / size;
  std::array<double, 4> sum{};  // alpha, and red, green, blue times alpha
  for (int j = 0; j < kSamples; ++j) {
    for (int i = 0; i < kSamples; ++i) {
      const uint32_t colour = PicturePoint((x + (i + 0.5) / kSamples) * scale, (y + (j + 0.5) / kSamples) * scale);
      const double alpha = (colour >> 24) / 255.0;
      sum[0] += alpha;
      for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c) + 1] += alpha * ((colour >> (16 - 8 * c)) & 0xFF);
    }
  }
  if (sum[0] == 0.0) return kTransparent;
  const auto channel = [&](size_t c) { return static_cast<uint32_t>(std::lround(sum[c] / sum[0])); };
  const uint32_t alpha = static_cast<uint32_t>(std::lround(255.0 * sum[0] / (kSamples * kSamples)));
  return alpha << 24 | channel(1) << 16 | channel(2) << 8 | channel(3);
}

// The flag and pole over the disc at pixel (x, y): the picture at the pixel's centre.
uint32_t IconPixel(int x, int y) { return PicturePoint(x + 0.5, y + 0.5); }

}  // namespace

WindowIconPixels MakeWindowIcon() {
  WindowIconPixels pixels{};
  for (int y = 0; y < kWindowIconSize; ++y)
    for (int x = 0; x < kWindowIconSize; ++x) pixels[static_cast<size_t>(y * kWindowIconSize + x)] = IconPixel(x, y);
  return pixels;
}

std::vector<uint32_t> DrawIconPicture(int size) {
  if (size < 1) return {};
  if (size == kWindowIconSize) {
    const WindowIconPixels icon = MakeWindowIcon();
    return {icon.begin(), icon.end()};
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = AveragedPixel(x, y, size);
  return pixels;
}
