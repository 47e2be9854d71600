#pragma once
// In-memory pictures (8-bit red, green, blue; row 0 is the top row) and the bitmap
// encoder that writes them as uncompressed Windows bitmaps with the 54-byte header.

#include <cstdint>
#include <vector>

namespace datagen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// A colour with float channels in 0..255, for blending and shading.
struct Colour {
  float r = 0, g = 0, b = 0;
};

Colour Lerp(const Colour& a, const Colour& b, float t);
Colour Scale(const Colour& c, float s);
Rgb ToRgb(const Colour& c);
Colour ToColour(const Rgb& c);

class Image {
public:
  Image() = default;
  Image(int width, int height, Rgb fill = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixel at (x, y); coordinates are clamped into the picture.
  Rgb Get(int x, int y) const;
  // Sets a pixel; outside the picture nothing happens.
  void Set(int x, int y, Rgb colour);
  // Mixes a colour into a pixel with the given opacity (0..1).
  void Blend(int x, int y, const Colour& colour, float opacity);
  // Fills a rectangle (clipped).
  void FillRect(int x, int y, int w, int h, Rgb colour);
  // Blends a filled circle with a soft one-pixel edge.
  void FillCircle(float cx, float cy, float radius, const Colour& colour, float opacity = 1.0f);
  // Draws a thick line with round ends.
  void DrawLine(float x0, float y0, float x1, float y1, float thickness, const Colour& colour,
                float opacity = 1.0f);
  // Copies another picture with its top-left corner at (x, y), resampled to w × h.
  void Paste(const Image& source, int x, int y, int w, int h);
  // The same picture with every pixel turned to grey and dimmed.
  Image Greyed(float brightness) const;
  // Bilinear sample at pixel coordinates, wrapping at the edges.
  Colour SampleWrapped(float x, float y) const;

  const std::vector<Rgb>& Pixels() const { return pixels_; }

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

// The picture as a 24-bit bitmap file. Widths must be multiples of four, so that the
// rows need no padding (the game's reader skips none).
std::vector<uint8_t> EncodeBmp24(const Image& image);
// A grey picture (its red channel) as an 8-bit bitmap with a grey palette.
std::vector<uint8_t> EncodeBmp8Grey(const Image& image);

}  // namespace datagen
