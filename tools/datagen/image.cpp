/*
 * Paints into byte pixels and writes the result as bitmap files. Shapes compute a coverage for
 * each pixel and pass it to Blend, which mixes in float and rounds back to bytes. Reads clamp or
 * wrap their coordinates and writes are clipped, so callers may draw partly outside the picture.
 * Both encoders share one header builder, which also enforces the size rules.
 */
#include "tools/datagen/image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace datagen {

// t is not clamped here; Blend limits its opacity before calling.
Colour Lerp(const Colour& a, const Colour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(const Colour& c, float s) { return {c.r * s, c.g * s, c.b * s}; }

static uint8_t ToByte(float value) {
  // Rounds and clamps before narrowing, so 127.6 becomes 128 and 300 becomes 255 instead of
  // wrapping round.
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Rgb ToRgb(const Colour& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b)}; }

Colour ToColour(const Rgb& c) { return {float(c.r), float(c.g), float(c.b)}; }

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

Rgb Image::Get(int x, int y) const {
  // Paste relies on this clamping when its filter reaches one pixel past an edge.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Image::Set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

void Image::Blend(int x, int y, const Colour& colour, float opacity) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || opacity <= 0.0f) return;
  Rgb& pixel = pixels_[static_cast<size_t>(y) * width_ + x];
  // The result is rounded on each call, so a very faint blend can leave the pixel unchanged. A
  // channel of 100 blended with 200 at opacity 0.25 becomes 125.
  pixel = ToRgb(Lerp(ToColour(pixel), colour, std::min(opacity, 1.0f)));
}

void Image::FillRect(int x, int y, int w, int h, Rgb colour) {
  // The loop bounds do the clipping, which is what allows the direct indexing without a check.
  for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) pixels_[static_cast<size_t>(j) * width_ + i] = colour;
}

void Image::FillCircle(float cx, float cy, float radius, const Colour& colour, float opacity) {
  // The box is a pixel larger than the circle on each side to hold the soft edge.
  const int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
  const int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Measured from the pixel's centre: with radius 10, a distance of 9.5 gives full coverage,
      // 10 gives half and 10.5 none.
      const float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      Blend(x, y, colour, coverage * opacity);
    }
}

void Image::DrawLine(float x0, float y0, float x1, float y1, float thickness, const Colour& colour, float opacity) {
  const float half = thickness * 0.5f;
  const int minX = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
  const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
  const int minY = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
  const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
  const float dx = x1 - x0, dy = y1 - y0;
  // The lower limit avoids dividing by zero when both ends coincide; the line then becomes a round
  // dot.
  const float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      const float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // The nearest point on the line as a fraction of its length. Clamping it to the ends is what
      // makes them round.
      const float t = std::clamp((px * dx + py * dy) / lengthSquared, 0.0f, 1.0f);
      const float d = std::hypot(px - t * dx, py - t * dy);
      Blend(x, y, colour, std::clamp(half - d + 0.5f, 0.0f, 1.0f) * opacity);
    }
}

void Image::Paste(const Image& source, int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Maps pixel centres to pixel centres. Enlarging 4 pixels to 8 puts the first at 0.5 x 4 / 8
      // - 0.5 = -0.25, just left of the source's first centre.
      const float sx = (i + 0.5f) * source.Width() / w - 0.5f;
      const float sy = (j + 0.5f) * source.Height() / h - 0.5f;
      // floor, not a plain cast, keeps the fractions between 0 and 1 for negative positions: -0.25
      // gives index -1 and fraction 0.75.
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      const float fx = sx - ix, fy = sy - iy;
      // Just four source pixels are mixed, so strong shrinking skips detail rather than averaging
      // it.
      const Colour top = Lerp(ToColour(source.Get(ix, iy)), ToColour(source.Get(ix + 1, iy)), fx);
      const Colour bottom = Lerp(ToColour(source.Get(ix, iy + 1)), ToColour(source.Get(ix + 1, iy + 1)), fx);
      Set(x + i, y + j, ToRgb(Lerp(top, bottom, fy)));
    }
}

Image Image::Greyed(float brightness) const {
  Image grey(width_, height_);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Rgb p = pixels_[i];
    // The weights add up to 1, so brightness 1 keeps white at 255; larger results are clamped by
    // ToRgb.
    const float luma = (0.3f * p.r + 0.59f * p.g + 0.11f * p.b) * brightness;
    grey.pixels_[i] = ToRgb({luma, luma, luma});
  }
  return grey;
}

Colour Image::SampleWrapped(float x, float y) const {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  auto at = [&](int px, int py) {
    // The remainder of a negative number is negative in C++, hence the second step: at width 256,
    // -1 becomes -1 + 256 = 255.
    px = ((px % width_) + width_) % width_;
    py = ((py % height_) + height_) % height_;
    return ToColour(pixels_[static_cast<size_t>(py) * width_ + px]);
  };
  return Lerp(Lerp(at(ix, iy), at(ix + 1, iy), fx), Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), fx), fy);
}

// Low byte first, as bitmap files require: 0x1234 is written as 34 12.
static void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(value & 0xFF);
  out.push_back((value >> 8) & 0xFF);
}

static void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The 14-byte file header and the 40-byte information header.
static std::vector<uint8_t> BmpHeader(const Image& image, int bitsPerPixel, uint32_t paletteBytes) {
  // Rows in a bitmap file are padded to four bytes. This width rule makes that padding zero at
  // both one and three bytes per pixel; an empty picture is refused too.
  if (image.Width() <= 0 || image.Height() <= 0 || image.Width() % 4 != 0)
    throw std::runtime_error("bitmap width must be a positive multiple of 4");
  const uint32_t dataOffset = 54 + paletteBytes;
  // A 256 x 256 picture at 24 bits has 196608 pixel bytes, giving a file of 196662 with the 54
  // header bytes.
  const uint32_t imageBytes = static_cast<uint32_t>(image.Width()) * image.Height() * (bitsPerPixel / 8);
  std::vector<uint8_t> out;
  out.reserve(dataOffset + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, dataOffset + imageBytes);
  Put32(out, 0);
  Put32(out, dataOffset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(image.Width()));
  // A positive height declares the rows bottom-up, so both encoders must write them in that order.
  Put32(out, static_cast<uint32_t>(image.Height()));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bitsPerPixel));
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, bitsPerPixel == 8 ? 256 : 0);
  Put32(out, 0);
  return out;
}

std::vector<uint8_t> EncodeBmp24(const Image& image) {
  std::vector<uint8_t> out = BmpHeader(image, 24, 0);
  // Bitmaps store the bottom row first.
  for (int y = image.Height() - 1; y >= 0; --y)
    for (int x = 0; x < image.Width(); ++x) {
      const Rgb p = image.Get(x, y);
      // 24-bit bitmaps store blue first, then green and red.
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
  return out;
}

std::vector<uint8_t> EncodeBmp8Grey(const Image& image) {
  // The palette takes 256 entries of four bytes, so the pixels start at byte 1078.
  std::vector<uint8_t> out = BmpHeader(image, 8, 1024);
  for (int i = 0; i < 256; ++i) {
    // Entry i is grey level i, so a pixel's byte is both its palette index and its brightness.
    out.push_back(static_cast<uint8_t>(i));
    out.push_back(static_cast<uint8_t>(i));
    out.push_back(static_cast<uint8_t>(i));
    out.push_back(0);
  }
  for (int y = image.Height() - 1; y >= 0; --y)
    for (int x = 0; x < image.Width(); ++x) out.push_back(image.Get(x, y).r);
  return out;
}

}  // namespace datagen
