/*
 * Paints text into an image from a built-in table of 5 x 7 glyphs. DrawText looks up each
 * character and, at scales below 3, blends square blocks straight into the image. At larger scales
 * it gathers the letter's strokes and hands them to PaintStrokes, which draws them with soft
 * edges. The shadowed and centred forms both end in DrawText. TextWidth uses the same advance of
 * six font pixels per character, so the two must change together.
 */
#include "tools/datagen/font.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

namespace datagen {

namespace {

// Row 0 is the top of the letter. DrawText reads columns 0 to 4 of all seven rows without checking
// string lengths, so a shorter row would be read past its end.
struct Glyph {
  char character;
  std::array<const char*, 7> rows;
};

// Each row is five characters, '#' for a lit pixel.
constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
};

// Returns null for a character outside the table, the space included. The cast to unsigned char is
// needed because toupper is undefined for negative char values.
const Glyph* FindGlyph(char c) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& glyph : kGlyphs)
    if (glyph.character == upper) return &glyph;
  return nullptr;
}

// A straight piece of a letter's stroke, from one font pixel's centre to another's.
struct Stroke {
  // Positions are in image pixels, with a pixel's centre at half coordinates. Equal ends make a
  // dot.
  float x0, y0, x1, y1;
};

// Paints strokes of a half width, each pixel once with its coverage, so that strokes that
// meet do not darken where they overlap.
void PaintStrokes(Image& image, const std::vector<Stroke>& strokes, float half, const Colour& colour, float opacity) {
  if (strokes.empty()) return;
  float left = 1e30f, right = -1e30f, top = 1e30f, bottom = -1e30f;
  for (const Stroke& s : strokes) {
    left = std::min({left, s.x0, s.x1}), right = std::max({right, s.x0, s.x1});
    top = std::min({top, s.y0, s.y1}), bottom = std::max({bottom, s.y0, s.y1});
  }
  // The box around the strokes grows by the half width plus one pixel, so the soft edge, which
  // reaches half a pixel beyond the stroke, is not cut off.
  for (int y = static_cast<int>(std::floor(top - half - 1)); y <= static_cast<int>(std::ceil(bottom + half + 1)); ++y)
    for (int x = static_cast<int>(std::floor(left - half - 1)); x <= static_cast<int>(std::ceil(right + half + 1)); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      float nearest = 1e30f;
      for (const Stroke& s : strokes) {
        const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        const float length = dx * dx + dy * dy;
        // Here length is the squared length, and t is the nearest point's place along the stroke.
        // Clamping t measures pixels beyond an end from that end, which rounds the caps. A dot has
        // length 0 and takes t = 0, avoiding a division by zero.
        const float t = length > 0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / length, 0.0f, 1.0f) : 0.0f;
        nearest = std::min(nearest, std::hypot(px - s.x0 - t * dx, py - s.y0 - t * dy));
      }
      // Fades across one pixel centred on the edge. With a half width of 1.74 (scale 3), coverage
      // is full up to a distance of 1.24, half at 1.74 and gone at 2.24.
      const float coverage = std::clamp(half - nearest + 0.5f, 0.0f, 1.0f);
      if (coverage > 0) image.Blend(x, y, colour, coverage * opacity);
    }
}

}  // namespace

int TextWidth(std::string_view text, int scale) {
  // Each character takes five columns and a blank one; the blank after the last is taken off. Two
  // characters at scale 2 give 2 * 6 * 2 - 2 = 22.
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

void DrawText(Image& image, std::string_view text, int x, int y, int scale, const Colour& colour, float opacity) {
  int penX = x;
  std::vector<Stroke> strokes;
  for (const char c : text) {
    if (const Glyph* glyph = FindGlyph(c)) {
      // Cells outside the grid count as dark, so the neighbour tests below need no special case at
      // the edges.
      auto lit = [&](int row, int column) {
        return row >= 0 && row < 7 && column >= 0 && column < 5 && glyph->rows[row][column] == '#';
      };
      for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column) {
          if (!lit(row, column)) continue;
          if (scale < 3) {
            // Small text stays crisp: one block per font pixel.
            for (int j = 0; j < scale; ++j)
              for (int i = 0; i < scale; ++i) image.Blend(penX + column * scale + i, y + row * scale + j, colour, opacity);
            continue;
          }
          // Large text: round strokes through the font pixels' centres, to their neighbours.
          const float cx = penX + (column + 0.5f) * scale, cy = y + (row + 0.5f) * scale;
          // The dot keeps a pixel without lit neighbours visible, such as the foot of '!'.
          strokes.push_back({cx, cy, cx, cy});
          // Links go only right and downwards, since the pixel on the other side has already made,
          // or will make, the remaining ones.
          if (lit(row, column + 1)) strokes.push_back({cx, cy, cx + scale, cy});
          if (lit(row + 1, column)) strokes.push_back({cx, cy, cx, cy + scale});
          // A diagonal is drawn only when neither cell beside it is lit, as in the arms of 'X'. In
          // 'R', where the bar meets the leg, the lit neighbour already joins the pixels, and a
          // diagonal would fill the corner.
          if (lit(row + 1, column + 1) && !lit(row, column + 1) && !lit(row + 1, column))
            strokes.push_back({cx, cy, cx + scale, cy + scale});
          if (lit(row + 1, column - 1) && !lit(row, column - 1) && !lit(row + 1, column))
            strokes.push_back({cx, cy, cx - scale, cy + scale});
        }
      // Strokes are painted one letter at a time, 1.16 font pixels wide. For small text the list
      // is empty and the call returns at once.
      PaintStrokes(image, strokes, scale * 0.58f, colour, opacity);
      strokes.clear();
    }
    // The pen moves on for unknown characters too, which leaves their cell blank.
    penX += 6 * scale;
  }
}

void DrawTextShadowed(Image& image, std::string_view text, int x, int y, int scale, const Colour& colour) {
  // Scales 1, 2, 3, 4 and 8 give offsets of 1, 2, 2, 3 and 5 pixels. The shadow goes down first so
  // that the text covers it.
  const int offset = scale > 1 ? scale / 2 + 1 : 1;
  DrawText(image, text, x + offset, y + offset, scale, {10, 10, 14}, 0.75f);
  DrawText(image, text, x, y, scale, colour);
}

void DrawTextCentred(Image& image, std::string_view text, int cx, int y, int scale, const Colour& colour,
                     bool shadow) {
  // For a width of 22 and a centre of 100 the text starts at 89. The shadow's overhang is not
  // counted.
  const int x = cx - TextWidth(text, scale) / 2;
  if (shadow)
    DrawTextShadowed(image, text, x, y, scale, colour);
  else
    DrawText(image, text, x, y, scale, colour);
}

}  // namespace datagen
