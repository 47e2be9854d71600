#pragma once
// A tiny built-in 5 × 7 pixel font for the titles and labels painted into pictures.

#include <string_view>

#include "tools/datagen/image.h"

namespace datagen {

// Paints text with its top-left corner at (x, y); each font pixel becomes a
// scale × scale block. Letters are upper case; unknown characters are blanks.
void DrawText(Image& image, std::string_view text, int x, int y, int scale, const Colour& colour,
              float opacity = 1.0f);
// The same with a dark drop shadow offset by one font pixel.
void DrawTextShadowed(Image& image, std::string_view text, int x, int y, int scale, const Colour& colour);
// Width in pixels of the text at the scale.
int TextWidth(std::string_view text, int scale);
// Paints text centred horizontally on cx.
void DrawTextCentred(Image& image, std::string_view text, int cx, int y, int scale, const Colour& colour,
                     bool shadow = true);

}  // namespace datagen
