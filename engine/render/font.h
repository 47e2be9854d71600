#pragma once
// t4kFont: text drawn from a font texture. A TrueType face is rasterised once into a
// square texture holding the printable ASCII characters 32 to 126, with each character's
// cell in texture coordinates; a text is then one screen quad per character through the
// render device's screen batch. Every rasterised font is also recorded as a bitmap and a
// table of cells in "Data\Fonts" when that folder exists.

#include <array>
#include <cstdint>

#include "engine/core/color.h"
#include "engine/render/held_texture.h"

class t4kRenderer;
class t4kTexture;

inline constexpr int kFontFaceCapacity = 80;
inline constexpr int kFontFirstCharacter = 32;
inline constexpr int kFontLastCharacter = 126;
inline constexpr int kFontGlyphCount = kFontLastCharacter - kFontFirstCharacter + 1;
// The flags word: bold (weight 700, otherwise 400) and italic.
inline constexpr int32_t kFontBold = 0x1;
inline constexpr int32_t kFontItalic = 0x2;
// What t4kFont::Create returns.
inline constexpr int kFontCreated = 0;
inline constexpr int kFontNoDevice = 1;   // there is no render device
inline constexpr int kFontNoFace = 2;     // no installed font can stand in for the face
inline constexpr int kFontNoTexture = 3;  // the glyph texture cannot be made or written
// The formatted text of one DrawText call holds at most this many bytes, its end included.
inline constexpr int kFontTextCapacity = 4096;

// One character's cell in texture coordinates (0..1): left, top, right, bottom.
struct t4kGlyphCell {
  float u0 = 0.0f;
  float v0 = 0.0f;
  float u1 = 0.0f;
  float v1 = 0.0f;
};

// The side of the square glyph texture and the factor it had to shrink by.
struct FontTextureSize {
  int side = 0;
  float scale = 1.0f;
};

// Below 21 points 256, below 41 points 512, otherwise 1024; shrunk to the device's
// largest texture width (when it is known, that is positive) with scale = limit / side.
FontTextureSize ChooseFontTextureSize(int pointSize, int maxTextureWidth);
// GDI's character height of a point size at 96 dots per inch times scale: the negative
// em height in pixels, rounded as a multiply-divide rounds.
int FontCharacterHeight(int pointSize, float scale);

class t4kFont {
public:
  // Stores the face (cut to its capacity), the size and the flags; nothing is made yet.
  t4kFont(const char* faceName, int pointSize, int32_t fontFlags);
  // Gives the texture back if it is still held.
  ~t4kFont();
  t4kFont(const t4kFont&) = delete;
  t4kFont& operator=(const t4kFont&) = delete;

  // Rasterises the face into a new glyph texture on the program's render device and
  // writes the cache files; kFontCreated, or the failure code when the font cannot be made.
  int Create();
  // Releases the texture through the texture cache (when its device is still the
  // program's) and forgets the device.
  void Release();

  char face[kFontFaceCapacity] = {};
  int32_t size = 0;
  int32_t flags = 0;
  t4kTexture* texture = nullptr;
  t4kRenderer* device = nullptr;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  float scale = 1.0f;
  std::array<t4kGlyphCell, kFontGlyphCount> glyphs{};

private:
  t4kHeldTexture held_;  // the texture above, given back only while its device lives

  // Writes "Data\Fonts\<face>_<h>_<weight>_<italic>.bmp" and ".dat"; a file that cannot
  // be made is skipped.
  void WriteCacheFiles(int characterHeight) const;
};

// Formats a text printf-style (at most kFontTextCapacity − 1 characters) and draws it with
// its top-left corner at (x, y) in screen pixels: a line feed starts a new line one line
// height down at x, characters below 32 draw nothing. 0 when the font has no device.
int DrawText(const t4kFont& font, float x, float y, t4kColor colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
