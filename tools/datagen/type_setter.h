#pragma once
// Type for the generator's pictures, set with the TrueType faces the game itself uses
// (found through the platform's rasteriser, so "Impact" is the same installed family
// the game's menus draw with), and the coverage masks that shapes and text are painted
// through.

#include <memory>
#include <string_view>
#include <vector>

namespace platform {
class FontRasteriser;
}

namespace datagen {

// Coverage from 0 to 1 over a rectangle of pixels; row 0 is the top row.
class Mask {
public:
  Mask() = default;
  Mask(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The coverage at (x, y); 0 outside the mask.
  float At(int x, int y) const;
  void Set(int x, int y, float coverage);
  // Raises a pixel to at least the given coverage.
  void Raise(int x, int y, float coverage);

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<float> values_;
};

// The same mask with a border of blank pixels on every side.
Mask Padded(const Mask& mask, int border);
// A soft copy of the mask (three box blurs of the radius, close to a Gaussian).
Mask Blurred(const Mask& mask, int radius);
// The mask grown by a radius in every direction, with an antialiased rim: for outlines.
Mask Grown(const Mask& mask, float radius);

// One TrueType face at one size.
class TypeFace {
public:
  // face: the Windows face name the game asks for ("Impact", "Verdana", "Arial");
  // emPixels: the em height. Throws when no installed font serves the face.
  TypeFace(std::string_view face, int emPixels, bool bold = false);
  ~TypeFace();
  TypeFace(const TypeFace&) = delete;
  TypeFace& operator=(const TypeFace&) = delete;

  // Height of a line (ascent plus descent), in pixels.
  int LineHeight() const;
  // Width of a text with extra spacing between letters.
  int Width(std::string_view text, int tracking = 0) const;
  // The text's coverage, its line's top-left corner at the mask's (0, 0).
  Mask Render(std::string_view text, int tracking = 0) const;

private:
  std::unique_ptr<platform::FontRasteriser> rasteriser_;
  int emPixels_ = 0;
};

}  // namespace datagen
