#pragma once
// Painting the front end's pictures: shapes and text as coverage masks, painted with
// vertical gradients into a picture and, for pictures with a separate alpha bitmap, into
// its alpha at the same time; panels with bevels, rims and drop shadows; the look every
// menu picture shares (dark blue steel, the HUD's orange).

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/datagen/hud_images.h"
#include "tools/datagen/image.h"
#include "tools/datagen/type_setter.h"

namespace datagen {

// A colour graded from top to bottom over rows top .. bottom of the picture.
struct Fill {
  Colour top;
  Colour bottom;
  float topRow = 0;
  float bottomRow = 1;
  Colour At(float row) const;
};
// One colour.
Fill Solid(const Colour& colour);
// A gradient over the rows y .. y + height.
Fill Gradient(const Colour& top, const Colour& bottom, float y, float height);

// The shared palette: the HUD's orange and greys on dark blue steel.
namespace palette {
inline constexpr Colour kOrange{255, 168, 0};
inline constexpr Colour kAmber{255, 200, 60};
inline constexpr Colour kDeepOrange{230, 96, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kLabel{205, 210, 222};
inline constexpr Colour kDim{140, 150, 170};
inline constexpr Colour kSteelTop{44, 52, 70};
inline constexpr Colour kSteelBottom{18, 22, 32};
inline constexpr Colour kSlot{6, 8, 12};
inline constexpr Colour kBlack{0, 0, 0};
}  // namespace palette

// An antialiased rectangle with rounded corners, w × h.
Mask RoundRectMask(int w, int h, float radius);
// The rim of such a rectangle, the given width inwards from its edge.
Mask RimMask(int w, int h, float radius, float width);

// A point of a polygon, in mask pixels.
struct Point {
  float x = 0;
  float y = 0;
};
// A filled polygon (even-odd rule), antialiased by 4 × 4 samples a pixel, in a w × h mask.
Mask PolygonMask(int w, int h, const std::vector<Point>& points);
// An antialiased disc in a mask of its own size (2 × radius, rounded up).
Mask DiscMask(float radius);
// The smallest rectangle holding every pixel with coverage; empty for a blank mask.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};
InkBox InkBounds(const Mask& mask);

// A picture, with or without the alpha bitmap that goes with it, painted as one: where
// there is an alpha, shapes are laid over what is there (straight alpha, so soft edges
// keep their own colour and show no dark fringe).
class Canvas {
public:
  explicit Canvas(Image& colour) : colour_(colour) {}
  explicit Canvas(PictureWithAlpha& picture) : colour_(picture.colour), alpha_(&picture.alpha) {}

  int Width() const { return colour_.Width(); }
  int Height() const { return colour_.Height(); }
  // Paints the mask's coverage × opacity with its top-left corner at (x, y).
  void Paint(const Mask& mask, int x, int y, const Fill& fill, float opacity = 1.0f);
  // A soft black shadow of a mask, offset by (dx, dy).
  void Shadow(const Mask& mask, int x, int y, int dx, int dy, int blur, float opacity);
  // A soft glow of a colour round a mask.
  void Glow(const Mask& mask, int x, int y, int blur, const Colour& colour, float opacity);

private:
  Image& colour_;
  Image* alpha_ = nullptr;
};

// A panel: drop shadow, graded body, a light bevel along its top and a dark one along
// its bottom, and a rim.
struct PanelStyle {
  Fill body;
  Colour rim = palette::kOrange;
  float rimWidth = 2.0f;
  float radius = 8.0f;
  float shadow = 0.6f;
  float bodyOpacity = 1.0f;
};
void DrawPanel(Canvas& canvas, int x, int y, int w, int h, const PanelStyle& style);
// A recessed slot: darker than what is round it, its shadow inside along the top.
void DrawSlot(Canvas& canvas, int x, int y, int w, int h, float radius, float opacity = 0.85f);

// Text with its fill, a dark outline and a drop shadow.
struct TextStyle {
  Fill fill = Solid(palette::kWhite);
  float outline = 0.0f;  // pixels; 0 for none
  Colour outlineColour = palette::kBlack;
  int shadowOffset = 2;
  int shadowBlur = 2;
  float shadowOpacity = 0.7f;
  int tracking = 0;
};
enum class Align { kLeft, kCentre, kRight };
// Sets a line of text with its line's top at y; x is its left edge, centre or right edge.
// Gradients in the style run over the line's own height. Returns the text's width.
int SetText(Canvas& canvas, const TypeFace& face, std::string_view text, int x, int y, const TextStyle& style,
             Align align = Align::kLeft);

// The menus' backdrop, 1024 × 1024 with the 800 × 600 screen in its top-left corner:
// dark blue brushed steel lit from the top left, darker towards the screen's edges.
Image ThemeBackground(uint64_t seed);
// A thin orange rule with a soft glow, fading out towards both ends.
void DrawRule(Canvas& canvas, int x0, int x1, int y, float opacity = 1.0f);
// A band of chequered squares, white and black, fading out towards both ends.
void DrawChequer(Canvas& canvas, int x, int y, int w, int h, int square, float opacity = 1.0f);
// A right-pointing or other arrow head as a polygon, inside a box of the given side,
// pointing along (dx, dy) (one of the four directions).
Mask ArrowMask(int side, int dx, int dy);

// The middle row of a text's ink, from the top of its line.
int InkMiddle(const TypeFace& face, std::string_view text, int tracking = 0);
// Sets a line of text centred on cx with its ink's middle on cy.
void SetTextCentredOn(Canvas& canvas, const TypeFace& face, std::string_view text, int cx, int cy,
                      const TextStyle& style);

// A title as the menus set them: upper-case display type graded from amber to orange
// with a dark outline and shadow.
TextStyle TitleStyle(const TypeFace& face);

}  // namespace datagen
