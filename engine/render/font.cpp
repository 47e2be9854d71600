// Font textures: rasterising a face into a glyph texture, its cache files, and drawing
// formatted text one screen quad per character.

#include "engine/render/font.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/font_rasteriser.h"
#include "engine/platform/paths.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace {

constexpr int kSmallFontTop = 21;   // below this many points: 256 texels
constexpr int kMediumFontTop = 41;  // below this many points: 512 texels
constexpr int kSmallSide = 256;
constexpr int kMediumSide = 512;
constexpr int kLargeSide = 1024;
constexpr int kDotsPerInch = 96;
constexpr int kPointsPerInch = 72;
constexpr int kBoldWeight = 700;
constexpr int kRegularWeight = 400;
constexpr int kCachePathCapacity = 256;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kColourBits = 0x00FFFFFFu;

// Windows' MulDiv for non-negative values: a × b / c rounded half up.
int MultiplyDivide(int a, int b, int c) { return c == 0 ? 0 : (a * b + c / 2) / c; }

// The cell of a printable character, or null for one outside 32..126.
const t4kGlyphCell* GlyphOf(const t4kFont& font, unsigned char character) {
  if (character < kFontFirstCharacter || character > kFontLastCharacter) return nullptr;
  // The table starts at the space, so the space is cell 0 and 'A' (65) is cell 33.
  return &font.glyphs[static_cast<size_t>(character - kFontFirstCharacter)];
}

// Lays the printable characters out row by row from the top-left corner, each drawn into
// the bitmap with its cell recorded; false when the cells run past the bottom.
bool RasteriseGlyphs(const platform::FontRasteriser& rasteriser, const platform::PixelTarget& bitmap,
                     std::array<t4kGlyphCell, kFontGlyphCount>& glyphs) {
  // One divisor serves both u and v, which holds because Create passes a square bitmap.
  const float side = static_cast<float>(bitmap.width);
  int x = 0;
  int y = 0;
  bool fits = true;
  for (int character = kFontFirstCharacter; character <= kFontLastCharacter; ++character) {
    const char c = static_cast<char>(character);
    const platform::CharExtent extent = rasteriser.Measure(c);
    // The extra 1 keeps a blank texel between neighbouring cells, and the wrap below leaves one
    // between rows. In a 256-wide bitmap a 16-wide glyph at x = 240 needs 257 and moves to the
    // next row. The row step is the height of the character that wraps, so rows stay apart as long
    // as the characters measure equally tall.
    if (x + extent.cx + 1 > bitmap.width) {
      x = 0;
      y += extent.cy + 1;
    }
    // Running past the bottom does not stop the loop: later characters still get cells, with v
    // beyond 1, and Create logs the cut and goes on.
    if (y + extent.cy > bitmap.height) fits = false;
    rasteriser.Draw(c, x, y, bitmap);
    // Cells are stored as fractions of the side: a glyph 10 wide at x = 20 in a 256 bitmap spans u
    // from 20/256 to 30/256, without the gap texel.
    glyphs[static_cast<size_t>(character - kFontFirstCharacter)] = {
        static_cast<float>(x) / side, static_cast<float>(y) / side, static_cast<float>(x + extent.cx) / side,
        static_cast<float>(y + extent.cy) / side};
    x += extent.cx + 1;
  }
  return fits;
}

// Copies the white-on-black bitmap into an A8R8G8B8 texture: colour as drawn, alpha 255
// wherever the pixel is not black and 0 where it is.
bool CopyIntoTexture(const std::vector<uint32_t>& bitmap, int side, t4kTexture& texture) {
  // The loop below writes whole 32-bit words, so a texture in another format is refused before it
  // is locked.
  if (texture.format != platform::PixelFormat::A8R8G8B8) return false;
  uint8_t* bits = texture.Lock(false);
  if (bits == nullptr) return false;
  for (int row = 0; row < side; ++row) {
    // The pitch may be larger than side * 4, so each row's start is worked out in bytes.
    uint32_t* texels = reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(row) * texture.pitch);
    for (int column = 0; column < side; ++column) {
      const uint32_t colour = bitmap[static_cast<size_t>(row) * static_cast<size_t>(side) + static_cast<size_t>(column)] &
                              kColourBits;
      // Alpha is all or nothing: black becomes 0x00000000, while a faint 0x010101 becomes
      // 0xFF010101, its faintness kept in the colour alone.
      texels[column] = colour | (colour != 0 ? 0xFF000000u : 0u);
    }
  }
  texture.Unlock();
  return true;
}

// The four corners of a character's quad, clockwise from the top-left.
void FillQuad(std::array<ScreenVertex, 4>& quad, float left, float top, float width, float height,
              const t4kGlyphCell& cell, t4kColor colour, float depth) {
  const float xs[4] = {left, left + width, left + width, left};
  const float ys[4] = {top, top, top + height, top + height};
  const float us[4] = {cell.u0, cell.u1, cell.u1, cell.u0};
  const float vs[4] = {cell.v0, cell.v0, cell.v1, cell.v1};
  for (size_t k = 0; k < quad.size(); ++k) {
    ScreenVertex& vertex = quad[k];
    vertex = ScreenVertex{};
    vertex.x = xs[k];
    vertex.y = ys[k];
    vertex.z = depth;
    // All four corners share one rhw, so the glyph is mapped flat, without perspective.
    vertex.rhw = depth;
    vertex.diffuse = colour;
    vertex.tu0 = us[k];
    vertex.tv0 = vs[k];
  }
}

}  // namespace

// Picks the side by point size, then cuts it to the device's limit; a limit of zero or less is
// ignored. 20 points take 256, 21 take 512 and 41 take 1024. With 48 points and a limit of 512 the
// side is 512 and the scale 0.5, which Create applies to the character height and DrawText divides
// out again.
FontTextureSize ChooseFontTextureSize(int pointSize, int maxTextureWidth) {
  FontTextureSize size;
  size.side = pointSize < kSmallFontTop ? kSmallSide : pointSize < kMediumFontTop ? kMediumSide : kLargeSide;
  if (maxTextureWidth > 0 && maxTextureWidth < size.side) {
    size.scale = static_cast<float>(maxTextureWidth) / static_cast<float>(size.side);
    size.side = maxTextureWidth;
  }
  return size;
}

// Negative as in Windows font requests, where the sign asks for character height rather than cell
// height. At scale 1, 12 points give (12 * 96 + 36) / 72 = 16, returned as -16; at scale 0.5 the
// 48 dots give -8.
int FontCharacterHeight(int pointSize, float scale) {
  const int dots = static_cast<int>(static_cast<float>(kDotsPerInch) * scale);
  return -MultiplyDivide(pointSize, dots, kPointsPerInch);
}

t4kFont::t4kFont(const char* faceName, int pointSize, int32_t fontFlags) : size(pointSize), flags(fontFlags) {
  // A name too long for face is cut and still ends in a zero byte.
  if (faceName != nullptr) std::snprintf(face, sizeof face, "%s", faceName);
}

t4kFont::~t4kFont() { Release(); }

// Rasterises into ordinary memory, copies the result into a texture and only then sets texture and
// device, the two members DrawText checks. A font whose Create failed therefore draws nothing.
// Calling it again drops the previous texture first, even if the new attempt fails.
int t4kFont::Create() {
  Release();
  if (g_renderer == nullptr || !g_renderer->device) return kFontNoDevice;
  const FontTextureSize chosen = ChooseFontTextureSize(size, g_renderer->caps.maxTextureWidth);
  scale = chosen.scale;
  const int side = chosen.side;
  const int characterHeight = FontCharacterHeight(size, scale);
  const bool bold = (flags & kFontBold) != 0;
  const bool italic = (flags & kFontItalic) != 0;
  const std::unique_ptr<platform::FontRasteriser> rasteriser =
      platform::FontRasteriser::Open(face, characterHeight, bold, italic);
  if (!rasteriser) {
    t4kLogPrint("t4kFont: can't make a font for \"%s\" %d\n", face, size);
    return kFontNoFace;
  }

  // Must start black, because CopyIntoTexture takes black for background and makes it transparent.
  std::vector<uint32_t> bitmap(static_cast<size_t>(side) * static_cast<size_t>(side), kOpaqueBlack);
  const platform::PixelTarget target{bitmap.data(), side, side, side};
  if (!RasteriseGlyphs(*rasteriser, target, glyphs))
    t4kLogPrint("t4kFont: \"%s\" %d does not fit its %d x %d texture; the last rows are cut\n", face, size, side,
                side);

  t4kTexture* made = g_renderer->NewTexture();
  made->SetName("$Font_", face);
  // On failure the texture goes back to the renderer before any member points at it.
  if (!made->Create(side, side, platform::PixelFormat::A8R8G8B8, 1) || !CopyIntoTexture(bitmap, side, *made)) {
    t4kLogPrint("t4kFont: can't make the %d x %d texture of \"%s\"\n", side, side, face);
    g_renderer->ReleaseTexture(made);
    return kFontNoTexture;
  }
  // From here the font keeps the texture, until Release lets go of it through held_.
  texture = made;
  ++texture->refCount;
  held_.Hold(texture);
  device = g_renderer;
  textureWidth = side;
  textureHeight = side;
  t4kLogPrint("t4kFont: \"%s\" %d as %s %s, %d x %d\n", face, size, rasteriser->FamilyName().c_str(),
              rasteriser->StyleName().c_str(), side, side);
  // Comes last, since it reads the texture, the glyph cells and the scale set above.
  WriteCacheFiles(characterHeight);
  return kFontCreated;
}

// Also run by the destructor and at the start of Create, so it has to work on a font that holds
// nothing. The glyph cells and scale keep their old values, but with texture and device null
// DrawText returns 0.
void t4kFont::Release() {
  held_.Release();
  texture = nullptr;
  device = nullptr;
}

// Writes the texture as a bitmap and the cells as a text table under matching names. The signed
// height is part of the name, so a bold upright face at -16 ends in "_-16_700_0". It uses texture
// unchecked and must follow a successful upload.
void t4kFont::WriteCacheFiles(int characterHeight) const {
  const int weight = (flags & kFontBold) != 0 ? kBoldWeight : kRegularWeight;
  const int italic = (flags & kFontItalic) != 0 ? 1 : 0;
  char path[kCachePathCapacity];
  std::snprintf(path, sizeof path, "Data\\Fonts\\%s_%d_%d_%d.bmp", face, characterHeight, weight, italic);
  texture->SaveBmp(path);
  std::snprintf(path, sizeof path, "Data\\Fonts\\%s_%d_%d_%d.dat", face, characterHeight, weight, italic);
  std::FILE* table = platform::OpenFile(path, "w");
  // Without the table the font still works, so this failure is not passed on.
  if (table == nullptr) return;
  // The scale stands alone on the first line; the cells follow in character order, one per line.
  std::fprintf(table, "%f\n", static_cast<double>(scale));
  for (const t4kGlyphCell& cell : glyphs)
    std::fprintf(table, "%4.12f %4.12f %4.12f %4.12f\n", static_cast<double>(cell.u0), static_cast<double>(cell.v0),
                 static_cast<double>(cell.u1), static_cast<double>(cell.v1));
  std::fclose(table);
}

// Returns 0 when the font holds no texture or the format is null, otherwise 1, even if no
// character was printable. Formatted text longer than the buffer is cut.
int DrawText(const t4kFont& font, float x, float y, t4kColor colour, const char* format, ...) {
  if (font.device == nullptr || font.texture == nullptr || format == nullptr) return 0;
  char text[kFontTextCapacity];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);

  t4kRenderer& renderer = *font.device;
  // Flushed before the texture and alpha test change, so that polygons queued earlier do not pick
  // up the text's states; the flush after the loop does the same for the text.
  renderer.Flush();
  renderer.SetTexture(font.texture, 0);
  renderer.device->SetRenderState(platform::RenderState::AlphaTestEnable, 0);
  // Turns a span of u back into pixels at the unshrunk size: at scale 0.5 a 10-texel cell in a 512
  // texture gives 10/512 * 1024 = 20 pixels.
  const float widthFactor = static_cast<float>(font.textureWidth) / font.scale;
  const float heightFactor = static_cast<float>(font.textureHeight) / font.scale;
  const t4kGlyphCell& space = font.glyphs[0];
  // The line height as drawn: the stretch of a shrunk texture applies to it as well.
  const float lineHeight = (space.v1 - space.v0) * heightFactor;
  std::array<ScreenVertex, 4> quad{};
  float penX = x;
  float penY = y;
  for (const char* c = text; *c != '\0'; ++c) {
    // Handled before the lookup, which would reject a newline as unprintable.
    if (*c == '\n') {
      penX = x;
      penY += lineHeight;
      continue;
    }
    // The cast keeps bytes above 127 from turning negative where char is signed. GlyphOf returns
    // null for them, and they are skipped without moving the pen.
    const t4kGlyphCell* cell = GlyphOf(font, static_cast<unsigned char>(*c));
    if (cell == nullptr) continue;
    const float width = (cell->u1 - cell->u0) * widthFactor;
    const float height = (cell->v1 - cell->v0) * heightFactor;
    FillQuad(quad, penX, penY, width, height, *cell, colour, renderer.nearPlane);
    renderer.DrawScreenPolygon(static_cast<int>(quad.size()), quad.data());
    penX += width;
  }
  renderer.Flush();
  renderer.SetTexture(nullptr, 0);
  // The alpha test ends up on whatever it was before the call, and stage 0 ends up without a
  // texture; later drawing has to set what it needs.
  renderer.device->SetRenderState(platform::RenderState::AlphaTestEnable, 1);
  return 1;
}
