/*
 * Draws interface artwork by building coverage masks and laying them on a picture in layers.
 * Shapes come from signed distances, point sampling or rendered glyphs, and Canvas::Paint combines
 * each mask with a vertical fill and an opacity. Shadows, glows, panels, slots, rules and text all
 * end in Paint, so call order is stacking order. Fill rows are canvas rows, not mask rows.
 * ThemeBackground stands apart and computes its picture pixel by pixel.
 */
#include "tools/datagen/ui_paint.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/noise.h"

namespace datagen {

Colour Fill::At(float row) const {
  const float span = bottomRow - topRow;
  // An empty or reversed span would divide by zero or flip the ramp, so it yields the top colour.
  // With rows 10 to 30, row 15 gives t = 0.25; rows outside the span hold the end colours.
  const float t = span > 0.0f ? std::clamp((row - topRow) / span, 0.0f, 1.0f) : 0.0f;
  return Lerp(top, bottom, t);
}

Fill Solid(const Colour& colour) { return {colour, colour, 0.0f, 1.0f}; }

Fill Gradient(const Colour& top, const Colour& bottom, float y, float height) {
  return {top, bottom, y, y + height};
}

namespace {

// Signed distance from a pixel centre to the edge of a rounded rectangle (negative inside).
float RoundRectDistance(float px, float py, float w, float h, float radius) {
  // Measures from the centre of the nearest corner arc. For a 20 × 20 box with radius 4, the point
  // (19.5, 10) gives qx = 3.5 and qy = -6, and so a distance of 3.5 - 4 = -0.5.
  const float qx = std::fabs(px - w * 0.5f) - (w * 0.5f - radius);
  const float qy = std::fabs(py - h * 0.5f) - (h * 0.5f - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  // Inside the inner rectangle both q values are negative and the first term is 0, so the larger q
  // supplies the depth.
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

Mask RoundRectMask(int w, int h, float radius) {
  Mask mask(w, h);
  // A radius above half the shorter side would turn the inner rectangle of the distance formula
  // inside out.
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = RoundRectDistance(x + 0.5f, y + 0.5f, static_cast<float>(w), static_cast<float>(h), radius);
      // Coverage is 0.5 on the edge and changes by 1 over one pixel of distance, which gives the
      // soft edge.
      mask.Set(x, y, 0.5f - d);
    }
  return mask;
}

Mask RimMask(int w, int h, float radius, float width) {
  Mask mask(w, h);
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = RoundRectDistance(x + 0.5f, y + 0.5f, static_cast<float>(w), static_cast<float>(h), radius);
      // The first ramp ends the rim at the outer edge, the second at the given depth. With width
      // 2, d = -1 gives 1.5, while d = 0 and d = -2 both give 0.5.
      mask.Set(x, y, std::min(0.5f - d, 0.5f + d + width));
    }
  return mask;
}

Mask PolygonMask(int w, int h, const std::vector<Point>& points) {
  Mask mask(w, h);
  constexpr int kSamples = 4;
  auto inside = [&](float px, float py) {
    bool in = false;
    // j trails i and starts at the last point, so the outline closes without repeating its first
    // point.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Point& a = points[i];
      const Point& b = points[j];
      // Counts edges crossed to the right of the sample. The first test also skips horizontal
      // edges, which keeps b.y - a.y from being zero, and counts a vertex shared by two edges
      // consistently.
      if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
  if (points.size() < 3) return mask;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples) ? 1 : 0;
      mask.Set(x, y, static_cast<float>(hits) / (kSamples * kSamples));
    }
  return mask;
}

Mask DiscMask(float radius) {
  // The side is rounded up and the disc centred in it: radius 2.3 gives side 5, and the outermost
  // pixel of the middle row gets 2.3 + 0.5 - 2 = 0.8.
  const int side = static_cast<int>(std::ceil(radius * 2.0f));
  Mask mask(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      mask.Set(x, y, radius + 0.5f - std::hypot(x + 0.5f - side * 0.5f, y + 0.5f - side * 0.5f));
  return mask;
}

InkBox InkBounds(const Mask& mask) {
  // Starts inside out, so the first inked pixel sets all four sides and a blank mask is still
  // recognisable at the end.
  InkBox box{mask.Width(), mask.Height(), 0, 0};
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x)
      if (mask.At(x, y) > 0.0f) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  if (box.right <= box.left) return {};
  return box;
}

void Canvas::Paint(const Mask& mask, int x, int y, const Fill& fill, float opacity) {
  for (int j = 0; j < mask.Height(); ++j) {
    const int py = y + j;
    // Masks may hang over the picture's edges; rows and columns outside it are skipped.
    if (py < 0 || py >= colour_.Height()) continue;
    const Colour ink = fill.At(static_cast<float>(py));
    for (int i = 0; i < mask.Width(); ++i) {
      const int px = x + i;
      const float c = mask.At(i, j) * opacity;
      if (c <= 0.0f || px < 0 || px >= colour_.Width()) continue;
      if (alpha_ == nullptr) {
        colour_.Blend(px, py, ink, c);
        continue;
      }
      // Straight alpha "over": each layer's colour weighs as much as it covers.
      const float below = alpha_->Get(px, py).r / 255.0f;
      // Skipping c <= 0 above keeps this divisor positive. With below = 0.5 and c = 0.5, covered
      // is 0.75 and weightBelow 0.25, so the ink counts for two thirds. Over a fully clear pixel
      // the result is pure ink.
      const float covered = c + below * (1.0f - c);
      const float weightBelow = below * (1.0f - c);
      const Colour old = ToColour(colour_.Get(px, py));
      const Colour result{(old.r * weightBelow + ink.r * c) / covered, (old.g * weightBelow + ink.g * c) / covered,
                          (old.b * weightBelow + ink.b * c) / covered};
      colour_.Set(px, py, ToRgb(result));
      // Alpha is stored as a grey level, matching the read of the red channel above. It must
      // change together with the colour, since the next layer weighs by both.
      alpha_->Set(px, py, ToRgb(Scale(palette::kWhite, covered)));
    }
  }
}

void Canvas::Shadow(const Mask& mask, int x, int y, int dx, int dy, int blur, float opacity) {
  // The padding gives the blur room to spread past the shape, and subtracting it from the position
  // keeps the shape in place.
  const int border = blur * 3 + 1;
  Paint(Blurred(Padded(mask, border), blur), x + dx - border, y + dy - border, Solid(palette::kBlack), opacity);
}

void Canvas::Glow(const Mask& mask, int x, int y, int blur, const Colour& colour, float opacity) {
  const int border = blur * 3 + 1;
  Paint(Blurred(Padded(mask, border), blur), x - border, y - border, Solid(colour), opacity);
}

void DrawPanel(Canvas& canvas, int x, int y, int w, int h, const PanelStyle& style) {
  const Mask body = RoundRectMask(w, h, style.radius);
  if (style.shadow > 0.0f) canvas.Shadow(body, x, y, 4, 6, 5, style.shadow);
  canvas.Paint(body, x, y, style.body, style.bodyOpacity);
  // Bevels: a lit band along the top edge, a dark one along the bottom.
  Mask lit(w, h), dark(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Subtracting the body shifted down three rows leaves a band that follows the top edge and
      // its corners. Rows above the mask have to read as uncovered. Negative differences along the
      // bottom paint nothing.
      lit.Set(i, j, body.At(i, j) - body.At(i, j - 3));
      dark.Set(i, j, body.At(i, j) - body.At(i, j + 3));
    }
  canvas.Paint(lit, x, y, Solid(palette::kWhite), 0.18f);
  canvas.Paint(dark, x, y, Solid(palette::kBlack), 0.35f);
  // Comes last so that the bevels do not tint the rim.
  if (style.rimWidth > 0.0f) canvas.Paint(RimMask(w, h, style.radius, style.rimWidth), x, y, Solid(style.rim));
}

void DrawSlot(Canvas& canvas, int x, int y, int w, int h, float radius, float opacity) {
  const Mask slot = RoundRectMask(w, h, radius);
  canvas.Paint(slot, x, y, Gradient(palette::kSlot, {14, 17, 24}, static_cast<float>(y), static_cast<float>(h)),
               opacity);
  Mask inner(w, h), lip(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // The reverse of a panel's bevels: dark along the top and light along the bottom make the
      // slot look sunk. Their strengths are fixed and do not follow the opacity argument.
      inner.Set(i, j, slot.At(i, j) - slot.At(i, j - 4));
      lip.Set(i, j, slot.At(i, j) - slot.At(i, j + 2));
    }
  canvas.Paint(inner, x, y, Solid(palette::kBlack), 0.5f);
  canvas.Paint(lip, x, y, Solid({90, 100, 124}), 0.6f);
}

int SetText(Canvas& canvas, const TypeFace& face, std::string_view text, int x, int y, const TextStyle& style,
            Align align) {
  const Mask glyphs = face.Render(text, style.tracking);
  const int width = glyphs.Width();
  if (align == Align::kCentre) x -= width / 2;
  else if (align == Align::kRight) x -= width;
  Fill fill = style.fill;
  // A gradient given over 0 .. 1 runs over the line itself.
  if (fill.topRow == 0.0f && fill.bottomRow == 1.0f) {
    // The range 0 .. 1 serves as a marker for "fit to the line". A line at y = 100 that is 40 high
    // is graded from row 108 to row 134. Solid fills match too, without visible effect.
    fill.topRow = static_cast<float>(y) + glyphs.Height() * 0.2f;
    fill.bottomRow = static_cast<float>(y) + glyphs.Height() * 0.85f;
  }
  const int border = static_cast<int>(std::ceil(style.outline)) + 1;
  // The padding is applied even without an outline, so the same offset by border fits both cases.
  const Mask outlined = style.outline > 0.0f ? Grown(Padded(glyphs, border), style.outline) : Padded(glyphs, border);
  if (style.shadowOpacity > 0.0f)
    canvas.Shadow(outlined, x - border, y - border, style.shadowOffset, style.shadowOffset, style.shadowBlur,
                  style.shadowOpacity);
  // The outline is the whole grown letter shape, so it has to go under the glyphs.
  if (style.outline > 0.0f) canvas.Paint(outlined, x - border, y - border, Solid(style.outlineColour));
  canvas.Paint(glyphs, x, y, fill);
  return width;
}

Image ThemeBackground(uint64_t seed) {
  constexpr int kSide = 1024;
  Image image(kSide, kSide);
  const Noise2 grain(seed);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float t = std::clamp(y / 600.0f, 0.0f, 1.0f);
      Colour c = Lerp({34, 42, 60}, {11, 13, 20}, t);
      // Brushed streaks along the rows and a faint diagonal weave.
      const float streak = grain.Fbm(x / 180.0f, y / 2.5f, 3) * 5.0f;
      // Adding 3000 keeps x - y positive (it goes down to -1023); integer division rounds towards
      // zero and would otherwise break the pattern along the diagonal.
      const float weave = ((x + y) / 3 + (x - y + 3000) / 3) % 2 == 0 ? 1.5f : -1.5f;
      // Light falling from the top left, and the screen's edges in shadow.
      const float light = std::exp(-std::hypot(x - 170.0f, y + 60.0f) / 420.0f) * 34.0f;
      const float dx = (x - 400.0f) / 400.0f, dy = (y - 300.0f) / 300.0f;
      // The middle of the 800 × 600 screen keeps full brightness. At its corners the sum is 0.6 +
      // 0.8 - 0.15 = 1.25, clamped to 1, which leaves 0.55.
      const float vignette = 1.0f - 0.45f * std::clamp(dx * dx * 0.6f + dy * dy * 0.8f - 0.15f, 0.0f, 1.0f);
      const float lift = streak + weave + light;
      c = {(c.r + lift * 0.8f) * vignette, (c.g + lift * 0.9f) * vignette, (c.b + lift * 1.1f) * vignette};
      image.Set(x, y, ToRgb(c));
    }
  return image;
}

void DrawRule(Canvas& canvas, int x0, int x1, int y, float opacity) {
  const int w = x1 - x0;
  if (w <= 0) return;
  Mask line(w, 2);
  for (int x = 0; x < w; ++x) {
    const float t = (x + 0.5f) / w;
    // Full strength is reached a sixth of the way in: 100 pixels on a rule 600 long.
    const float fade = std::clamp(std::min(t, 1.0f - t) * 6.0f, 0.0f, 1.0f);
    line.Set(x, 0, fade);
    line.Set(x, 1, fade);
  }
  canvas.Glow(line, x0, y, 3, palette::kDeepOrange, 0.8f * opacity);
  canvas.Paint(line, x0, y, Solid(palette::kOrange), opacity);
}

void DrawChequer(Canvas& canvas, int x, int y, int w, int h, int square, float opacity) {
  Mask white(w, h), black(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const float t = (i + 0.5f) / w;
      const float fade = std::clamp(std::min(t, 1.0f - t) * 5.0f, 0.0f, 1.0f);
      // Squares are counted from the band's own corner, so the pattern moves with it. The square
      // size must not be zero.
      const bool light = ((i / square) + (j / square)) % 2 == 0;
      (light ? white : black).Set(i, j, fade);
    }
  canvas.Paint(white, x, y, Solid({230, 232, 236}), opacity);
  canvas.Paint(black, x, y, Solid({8, 9, 12}), opacity);
}

Mask ArrowMask(int side, int dx, int dy) {
  const float s = static_cast<float>(side);
  // Drawn pointing up, then turned.
  const std::vector<Point> up = {{s * 0.5f, s * 0.08f}, {s * 0.92f, s * 0.55f}, {s * 0.66f, s * 0.55f},
                                 {s * 0.66f, s * 0.92f}, {s * 0.34f, s * 0.92f}, {s * 0.34f, s * 0.55f},
                                 {s * 0.08f, s * 0.55f}};
  std::vector<Point> turned;
  for (const Point& p : up) {
    // dy is tested before dx, and (0, 0) ends up pointing right. For side 100 the tip (50, 8)
    // becomes (92, 50) for right and (8, 50) for left.
    if (dy < 0) turned.push_back(p);
    else if (dy > 0) turned.push_back({p.x, s - p.y});
    else if (dx < 0) turned.push_back({p.y, p.x});
    else turned.push_back({s - p.y, p.x});
  }
  return PolygonMask(side, side, turned);
}

// Text without ink gives 0, because InkBounds then returns an empty box.
int InkMiddle(const TypeFace& face, std::string_view text, int tracking) {
  const InkBox ink = InkBounds(face.Render(text, tracking));
  return (ink.top + ink.bottom) / 2;
}

void SetTextCentredOn(Canvas& canvas, const TypeFace& face, std::string_view text, int cx, int cy,
                      const TextStyle& style) {
  // The measurement must use the same tracking as the drawing, since both render the text
  // separately.
  SetText(canvas, face, text, cx, cy - InkMiddle(face, text, style.tracking), style, Align::kCentre);
}

TextStyle TitleStyle(const TypeFace& face) {
  TextStyle style;
  // The 0 .. 1 range lets SetText stretch the gradient over the line.
  style.fill = {palette::kAmber, palette::kDeepOrange, 0.0f, 1.0f};
  // Outline and shadow grow with the type: a line height of 100 gives 2.5 and 4. The minimums keep
  // them visible on small faces.
  style.outline = std::max(1.5f, face.LineHeight() / 40.0f);
  style.outlineColour = {20, 12, 4};
  style.shadowOffset = std::max(2, face.LineHeight() / 25);
  style.shadowBlur = std::max(2, face.LineHeight() / 25);
  style.shadowOpacity = 0.75f;
  return style;
}

}  // namespace datagen
