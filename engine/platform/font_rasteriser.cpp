// The TrueType rasteriser over FreeType and fontconfig.

#include "engine/platform/font_rasteriser.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace platform {

namespace {

struct FaceAlias {
  const char* windowsFace;
  const char* family;
  float emScale;  // the stand-in's em against the face's, so its letters come out as tall
};

// Windows faces the game asks for and the installed families that stand in for them.
// The segment-display face (fourteen segments, so "/" and letters read as well as the
// digits) fills its whole em, where the digital readout's digits fill about six tenths
// of it: it is set smaller so the readouts keep their line spacing.
constexpr std::array<FaceAlias, 6> kFaceAliases = {{
    {"SF Digital Readout", "DSEG14 Classic", 0.6f},
    {"Impact", "Bebas Neue", 1.0f},
    {"Courier New", "Liberation Mono", 1.0f},
    {"Verdana", "DejaVu Sans", 1.0f},
    {"Zeroes", "DejaVu Sans Mono", 1.0f},
    {"Arial", "Liberation Sans", 1.0f},
}};

// The alias of a Windows face, compared without regard to case; null when it has none.
const FaceAlias* FindAlias(std::string_view windowsFace) {
  for (const FaceAlias& alias : kFaceAliases) {
    const std::string_view name = alias.windowsFace;
    if (name.size() == windowsFace.size() && strncasecmp(name.data(), windowsFace.data(), name.size()) == 0)
      return &alias;
  }
  return nullptr;
}

// FreeType's 26.6 fixed point to whole pixels, rounded up.
int CeilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
// FreeType's 26.6 fixed point to whole pixels, rounded to nearest.
int RoundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }
// The blank pixels either side of ink that is given a cell of its own.
constexpr int kOwnCellMargin = 1;

// Frees a fontconfig pattern.
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternHandle = std::unique_ptr<FcPattern, PatternDeleter>;

// What fontconfig chose for a request: the font file and its own weight and slant.
struct MatchedFont {
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  bool embolden = false;  // fontconfig's own rules ask for a synthetic bold
};

// Asks fontconfig for the installed scalable font closest to family, weight and slant.
bool MatchFont(const std::string& family, bool bold, bool italic, MatchedFont& found) {
  if (FcInit() == FcFalse) return false;
  PatternHandle pattern(FcPatternCreate());
  if (!pattern) return false;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const PatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return false;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return false;
  found.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &found.weight);
  FcPatternGetInteger(match.get(), FC_SLANT, 0, &found.slant);
  FcBool embolden = FcFalse;
  FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
  found.embolden = embolden == FcTrue;
  return true;
}

}  // namespace

std::string_view FontFamilyAlias(std::string_view windowsFace) {
  const FaceAlias* alias = FindAlias(windowsFace);
  return alias != nullptr ? std::string_view(alias->family) : std::string_view();
}

struct FontRasteriser::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Handles() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

FontRasteriser::FontRasteriser() : handles_(std::make_unique<Handles>()) {}

FontRasteriser::~FontRasteriser() = default;

std::unique_ptr<FontRasteriser> FontRasteriser::Open(std::string_view windowsFace, int characterHeight, bool bold,
                                                     bool italic) {
  const FaceAlias* alias = FindAlias(windowsFace);
  const std::string family(alias != nullptr ? std::string_view(alias->family) : windowsFace);
  const float emScale = alias != nullptr ? alias->emScale : 1.0f;
  MatchedFont matched;
  if (!MatchFont(family, bold, italic, matched)) return nullptr;

  std::unique_ptr<FontRasteriser> font(new FontRasteriser);
  Handles& handles = *font->handles_;
  if (FT_Init_FreeType(&handles.library) != 0) return nullptr;
  if (FT_New_Face(handles.library, matched.file.c_str(), matched.index, &handles.face) != 0) return nullptr;
  FT_Face face = handles.face;
  if (!FT_IS_SCALABLE(face)) return nullptr;

  // GDI: a negative height is the em height, a positive one the whole cell's.
  const int requested = std::max(1, std::abs(characterHeight));
  int emPixels = requested;
  const int cellUnits = face->ascender - face->descender;
  if (characterHeight > 0 && cellUnits > 0)
    emPixels = std::max(1, (requested * face->units_per_EM + cellUnits / 2) / cellUnits);
  emPixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(emPixels) * emScale)));
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels)) != 0) return nullptr;

  font->ascent_ = CeilPixels(face->size->metrics.ascender);
  font->descent_ = CeilPixels(-face->size->metrics.descender);
  font->family_ = face->family_name != nullptr ? face->family_name : family;
  font->style_ = face->style_name != nullptr ? face->style_name : "";
  font->emboldenSynthetic_ = bold && (matched.weight < FC_WEIGHT_DEMIBOLD || matched.embolden);
  font->slantSynthetic_ = italic && matched.slant == FC_SLANT_ROMAN;
  return font;
}

bool FontRasteriser::LoadGlyph(char character, bool render) const {
  FT_Face face = handles_->face;
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(character));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  if (slantSynthetic_) FT_GlyphSlot_Oblique(face->glyph);
  if (emboldenSynthetic_) FT_GlyphSlot_Embolden(face->glyph);
  if (render && face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
    return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
  return true;
}

bool FontRasteriser::OverlaysPrevious() const {
  const FT_GlyphSlot slot = handles_->face->glyph;
  if (RoundPixels(slot->advance.x) > 0) return false;
  FT_BBox box{};
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Get_CBox(&slot->outline, &box);
  return box.xMax > box.xMin;
}

CharExtent FontRasteriser::Measure(char character) const {
  CharExtent extent{0, LineHeight()};
  if (!LoadGlyph(character, false)) return extent;
  const FT_GlyphSlot slot = handles_->face->glyph;
  extent.cx = std::max(0, RoundPixels(slot->advance.x));
  // Ink with no advance (a segment-display face's point) gets a cell of its own.
  if (OverlaysPrevious()) {
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    extent.cx = CeilPixels(box.xMax - box.xMin) + 2 * kOwnCellMargin;
  }
  return extent;
}

void FontRasteriser::Draw(char character, int x, int y, const PixelTarget& target) const {
  if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 || target.pitch < target.width) return;
  constexpr uint32_t kOpaqueBlack = 0xFF000000u;
  const CharExtent cell = Measure(character);
  // The opaque background of the cell.
  for (int row = std::max(0, y); row < std::min(target.height, y + cell.cy); ++row)
    for (int column = std::max(0, x); column < std::min(target.width, x + cell.cx); ++column)
      target.pixels[static_cast<size_t>(row) * static_cast<size_t>(target.pitch) + static_cast<size_t>(column)] =
          kOpaqueBlack;
  if (!LoadGlyph(character, false)) return;
  const bool ownCell = OverlaysPrevious();
  if (!LoadGlyph(character, true)) return;

  const FT_GlyphSlot slot = handles_->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) return;
  const int left = ownCell ? x + kOwnCellMargin : x + slot->bitmap_left;
  const int top = y + ascent_ - slot->bitmap_top;
  for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
    const int ty = top + row;
    if (ty < 0 || ty >= target.height) continue;
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
      const int tx = left + column;
      if (tx < 0 || tx >= target.width) continue;
      uint32_t& pixel = target.pixels[static_cast<size_t>(ty) * static_cast<size_t>(target.pitch) + static_cast<size_t>(tx)];
      // Where neighbouring glyphs overlap, the brighter coverage wins.
      const uint32_t grey = std::max<uint32_t>(source[column], pixel & 0xFFu);
      pixel = kOpaqueBlack | (grey << 16) | (grey << 8) | grey;
    }
  }
}

}  // namespace platform
