#pragma once
// FontRasteriser: the platform's TrueType rasteriser. A Windows face name is mapped to an
// installed family (a small alias table first, then fontconfig's own matching), opened
// with FreeType at a GDI-style character height, and single printable characters are
// measured and drawn antialiased, white on an opaque black cell, into a caller's 32-bit
// pixel buffer. Sizes are in pixels; the caller has already converted points at 96 dots
// per inch.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct FT_GlyphSlotRec_;

namespace platform {

// The family an alias names for a Windows face ("Courier New" -> "Liberation Mono"),
// compared without regard to case; empty when the face has no alias. The stand-in for
// "SF Digital Readout" is set at six tenths of the em asked for, as its digits are taller.
std::string_view FontFamilyAlias(std::string_view windowsFace);

// The family that draws the digits 0 to 9 of a Windows face whose stand-in takes them from
// a second family of the same design ("SF Digital Readout": the seven-segment face, the
// rest from the fourteen-segment one); empty when the stand-in draws its own digits.
std::string_view FontDigitFamilyAlias(std::string_view windowsFace);

// One character's cell the way GDI's text extent gives it: the advance width and the
// font's full line height (ascent plus descent), in pixels. A character with ink but no
// advance gets a cell as wide as its ink plus a pixel either side.
struct CharExtent {
  int cx = 0;
  int cy = 0;
};

// A caller's 32-bit pixel buffer (0xAARRGGBB words), rows of pitch words top-down.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // words per row, at least width
};

class FontRasteriser {
public:
  // Opens the installed font that best serves a Windows face. characterHeight is GDI's:
  // negative for the em height in pixels, positive for the cell height. Null when no font
  // file can be opened at all (fontconfig finds nothing, or FreeType rejects every match).
  static std::unique_ptr<FontRasteriser> Open(std::string_view windowsFace, int characterHeight, bool bold,
                                              bool italic);
  ~FontRasteriser();
  FontRasteriser(const FontRasteriser&) = delete;
  FontRasteriser& operator=(const FontRasteriser&) = delete;

  // The family and style of the font actually opened, for the log.
  const std::string& FamilyName() const { return family_; }
  const std::string& StyleName() const { return style_; }
  // The family of the face that draws the digits, when it is not the main one; else empty.
  const std::string& DigitFamilyName() const { return digitFamily_; }
  // Ascent plus descent of the font at its size, in pixels.
  int LineHeight() const { return ascent_ + descent_; }

  // The cell of one character: its advance and the line height.
  CharExtent Measure(char character) const;
  // Fills the character's cell at (x, y) with black and draws the character white over
  // it, antialiased; whatever falls outside the target is clipped.
  void Draw(char character, int x, int y, const PixelTarget& target) const;

private:
  struct Handles;
  FontRasteriser();
  // Loads a glyph into the slot of the face that draws it, emboldened or slanted where the
  // font lacks the weight or the slant asked for; null when the face has no such glyph.
  FT_GlyphSlotRec_* LoadGlyph(char character, bool render) const;

  // True when a loaded glyph has ink but no advance, as a segment-display face's point,
  // which is drawn over the digit before it; such a glyph gets a cell of its own.
  static bool OverlaysPrevious(const FT_GlyphSlotRec_& slot);

  std::unique_ptr<Handles> handles_;
  std::string family_;
  std::string style_;
  std::string digitFamily_;
  int ascent_ = 0;
  int descent_ = 0;
};

}  // namespace platform
