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
  float emScale;            // the stand-in's em against the face's, so its letters come out as tall
  const char* digitFamily;  // a family of the same design drawing the digits 0 to 9; null for none
};

// Windows faces the game asks for and the installed families that stand in for them.
// The digital readout is drawn in the segment-display faces: its digits in the seven-
// segment one (the fourteen-segment zero has a diagonal that reads as a five at small
// sizes), everything else, "/" and letters among them, in the fourteen-segment one. Both
// fill their whole em, where the readout's digits fill about six tenths of it: they are
// set smaller so the readouts keep their line spacing.
constexpr std::array<FaceAlias, 6> kFaceAliases = {{
    {"SF Digital Readout", "DSEG14 Classic", 0.6f, "DSEG7 Classic"},
    {"Impact", "Bebas Neue", 1.0f, nullptr},
    {"Courier New", "Liberation Mono", 1.0f, nullptr},
    {"Verdana", "DejaVu Sans", 1.0f, nullptr},
    {"Zeroes", "DejaVu Sans Mono", 1.0f, nullptr},
    {"Arial", "Liberation Sans", 1.0f, nullptr},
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

std::string_view FontDigitFamilyAlias(std::string_view windowsFace) {
  const FaceAlias* alias = FindAlias(windowsFace);
  return alias != nullptr && alias->digitFamily != nullptr ? std::string_view(alias->digitFamily)
                                                           : std::string_view();
}

// One opened face and the weight and slant FreeType has to add to it.
struct SizedFace {
  FT_Face face = nullptr;
  bool emboldenSynthetic = false;
  bool slantSynthetic = false;
};

struct FontRasteriser::Handles {
  FT_Library library = nullptr;
  SizedFace main;
  SizedFace digits;  // the digits' own face; no face when the font draws them itself
  ~Handles() {
    if (digits.face != nullptr) FT_Done_Face(digits.face);
    if (main.face != nullptr) FT_Done_Face(main.face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  // The face that draws character.
  const SizedFace& FaceFor(char character) const {
    return digits.face != nullptr && character >= '0' && character <= '9' ? digits : main;
  }
};

namespace {

// Opens family at the em size the request gives (GDI's character height: negative for the
// em, positive for the cell) times emScale; a face with no face pointer when it cannot.
SizedFace OpenSizedFace(FT_Library library, const std::string& family, int characterHeight, float emScale,
                        bool bold, bool italic) {
  MatchedFont matched;
  if (!MatchFont(family, bold, italic, matched)) return {};
  SizedFace sized;
  if (FT_New_Face(library, matched.file.c_str(), matched.index, &sized.face) != 0) return {};
  FT_Face face = sized.face;
  const int requested = std::max(1, std::abs(characterHeight));
  int emPixels = requested;
  const int cellUnits = face->ascender - face->descender;
  if (characterHeight > 0 && cellUnits > 0)
    emPixels = std::max(1, (requested * face->units_per_EM + cellUnits / 2) / cellUnits);
  emPixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(emPixels) * emScale)));
  if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels)) != 0) {
    FT_Done_Face(face);
    return {};
  }
  sized.emboldenSynthetic = bold && (matched.weight < FC_WEIGHT_DEMIBOLD || matched.embolden);
  sized.slantSynthetic = italic && matched.slant == FC_SLANT_ROMAN;
  return sized;
}

}  // namespace

FontRasteriser::FontRasteriser() : handles_(std::make_unique<Handles>()) {}

FontRasteriser::~FontRasteriser() = default;

std::unique_ptr<FontRasteriser> FontRasteriser::Open(std::string_view windowsFace, int characterHeight, bool bold,
                                                     bool italic) {
  const FaceAlias* alias = FindAlias(windowsFace);
  const std::string family(alias != nullptr ? std::string_view(alias->family) : windowsFace);
  const float emScale = alias != nullptr ? alias->emScale : 1.0f;

  std::unique_ptr<FontRasteriser> font(new FontRasteriser);
  Handles& handles = *font->handles_;
  if (FT_Init_FreeType(&handles.library) != 0) return nullptr;
  handles.main = OpenSizedFace(handles.library, family, characterHeight, emScale, bold, italic);
  if (handles.main.face == nullptr) return nullptr;
  // Without the digits' face the main one draws them too.
  if (alias != nullptr && alias->digitFamily != nullptr)
    handles.digits = OpenSizedFace(handles.library, alias->digitFamily, characterHeight, emScale, bold, italic);

  const FT_Face face = handles.main.face;
  font->ascent_ = CeilPixels(face->size->metrics.ascender);
  font->descent_ = CeilPixels(-face->size->metrics.descender);
  font->family_ = face->family_name != nullptr ? face->family_name : family;
  font->style_ = face->style_name != nullptr ? face->style_name : "";
  if (handles.digits.face != nullptr && handles.digits.face->family_name != nullptr)
    font->digitFamily_ = handles.digits.face->family_name;
  return font;
}

FT_GlyphSlotRec_* FontRasteriser::LoadGlyph(char character, bool render) const {
  const SizedFace& sized = handles_->FaceFor(character);
  FT_Face face = sized.face;
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(character));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return nullptr;
  if (sized.slantSynthetic) FT_GlyphSlot_Oblique(face->glyph);
  if (sized.emboldenSynthetic) FT_GlyphSlot_Embolden(face->glyph);
  if (render && face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return nullptr;
  return face->glyph;
}

bool FontRasteriser::OverlaysPrevious(const FT_GlyphSlotRec_& slot) {
  if (RoundPixels(slot.advance.x) > 0) return false;
  FT_BBox box{};
  if (slot.format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Get_CBox(const_cast<FT_Outline*>(&slot.outline), &box);
  return box.xMax > box.xMin;
}

CharExtent FontRasteriser::Measure(char character) const {
  CharExtent extent{0, LineHeight()};
  const FT_GlyphSlot slot = LoadGlyph(character, false);
  if (slot == nullptr) return extent;
  extent.cx = std::max(0, RoundPixels(slot->advance.x));
  // Ink with no advance (a segment-display face's point) gets a cell of its own.
  if (OverlaysPrevious(*slot)) {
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
  const FT_GlyphSlot outline = LoadGlyph(character, false);
  if (outline == nullptr) return;
  const bool ownCell = OverlaysPrevious(*outline);
  const FT_GlyphSlot slot = LoadGlyph(character, true);
  if (slot == nullptr) return;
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
