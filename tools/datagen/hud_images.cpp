// The HUD's pictures, painted from simple shapes.

#include "tools/datagen/hud_images.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/datagen/font.h"

namespace datagen {

namespace {

constexpr float kCentre = kHudImageSide / 2.0f;
constexpr float kPi = 3.14159265f;
constexpr Colour kWhite{255, 255, 255};

// Where the HUD puts things, in picture pixels. The readouts sit at (640, 527) and
// (640, 545) on an 800 × 600 screen, whose dial picture starts at (544, 344).
constexpr int kReadoutLeft = 640 - 544;
constexpr int kSpeedTop = 527 - 344;
constexpr int kDistanceTop = 545 - 344;
constexpr int kReadoutWidth = 70;   // "0000.0" in the readout font
constexpr int kReadoutHeight = 16;
// The panel's texts start at x 63 on rows 18, 49 and 79; the bar runs from x 20 to 153
// at row 122, 13 pixels high.
constexpr int kTextLeft = 63;
constexpr int kRowTops[3] = {18, 49, 79};
constexpr const char* kRowLabels[3] = {"LAP", "TIME", "PEN"};
constexpr int kTextWidth = 86;  // "00:00:00"
constexpr int kTextHeight = 16;
constexpr int kBarLeft = 20;
constexpr int kBarRight = 153;
constexpr int kBarTop = 122;
constexpr int kBarHeight = 13;

// The picture point at a radius and an angle in degrees (anticlockwise from the right).
void PointAt(float radius, float degrees, float& x, float& y) {
  const float radians = degrees * kPi / 180.0f;
  x = kCentre + radius * std::cos(radians);
  y = kCentre - radius * std::sin(radians);
}

// The dial angle of a speed readout: 125 degrees at 0, 0 degrees at 80.
float DialDegrees(float readout) { return 125.0f - readout * 125.0f / 80.0f; }

// A filled rectangle with rounded corners, blended in.
void FillRoundRect(Image& image, int left, int top, int right, int bottom, float radius, const Colour& colour,
                   float opacity) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const float px = x + 0.5f;
      const float py = y + 0.5f;
      const float dx = std::max({left + radius - px, px - (right - radius), 0.0f});
      const float dy = std::max({top + radius - py, py - (bottom - radius), 0.0f});
      const float coverage = std::clamp(radius - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
      image.Blend(x, y, colour, coverage * opacity);
    }
}

// Paints the same shapes into a picture and into its alpha.
struct PaintPair {
  PictureWithAlpha& picture;
  void RoundRect(int left, int top, int right, int bottom, float radius, const Colour& colour, float opacity,
                 float alpha) const {
    FillRoundRect(picture.colour, left, top, right, bottom, radius, colour, opacity);
    FillRoundRect(picture.alpha, left, top, right, bottom, radius, Scale(kWhite, alpha), opacity);
  }
  void Line(float x0, float y0, float x1, float y1, float thickness, const Colour& colour) const {
    picture.colour.DrawLine(x0, y0, x1, y1, thickness, colour);
    picture.alpha.DrawLine(x0, y0, x1, y1, thickness, kWhite);
  }
  void Circle(float x, float y, float radius, const Colour& colour) const {
    picture.colour.FillCircle(x, y, radius, colour);
    picture.alpha.FillCircle(x, y, radius, kWhite);
  }
  void Text(const char* text, int x, int y, int scale, const Colour& colour) const {
    DrawText(picture.colour, text, x, y, scale, colour);
    DrawText(picture.alpha, text, x, y, scale, kWhite);
  }
};

// Tick marks every 5 with longer ones every 10, numbers every 20, the red zone from 70.
void PaintDialScale(Image& face) {
  for (int readout = 0; readout <= 80; readout += 5) {
    const bool major = readout % 10 == 0;
    const Colour ink = readout >= 70 ? Colour{255, 60, 40} : readout >= 60 ? Colour{255, 170, 40} : Colour{210, 225, 255};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    PointAt(major ? 96.0f : 102.0f, DialDegrees(static_cast<float>(readout)), x0, y0);
    PointAt(112.0f, DialDegrees(static_cast<float>(readout)), x1, y1);
    face.DrawLine(x0, y0, x1, y1, major ? 3.5f : 2.0f, ink);
    if (readout % 20 != 0) continue;
    const std::string label = std::to_string(readout);
    float lx = 0, ly = 0;
    PointAt(78.0f, DialDegrees(static_cast<float>(readout)), lx, ly);
    DrawTextCentred(face, label, static_cast<int>(lx), static_cast<int>(ly) - 7, 2, ink, false);
  }
  // Finer marks between the ticks, along the arc.
  for (float readout = 0.0f; readout <= 80.0f; readout += 1.0f) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    PointAt(108.0f, DialDegrees(readout), x0, y0);
    PointAt(112.0f, DialDegrees(readout), x1, y1);
    face.DrawLine(x0, y0, x1, y1, 1.0f, {90, 100, 130});
  }
}

}  // namespace

Image DialShadow() {
  Image shadow(kHudImageSide, kHudImageSide);
  for (int y = 0; y < kHudImageSide; ++y)
    for (int x = 0; x < kHudImageSide; ++x) {
      const float d = std::hypot(x + 0.5f - kCentre, y + 0.5f - kCentre);
      // Three quarters dark over the dial, fading out over its last sixteen pixels.
      const float t = std::clamp((126.0f - d) / 16.0f, 0.0f, 1.0f);
      const float dark = 0.78f * t * t * (3.0f - 2.0f * t);
      shadow.Set(x, y, ToRgb(Scale(kWhite, dark)));
    }
  return shadow;
}

Image DialFace() {
  Image face(kHudImageSide, kHudImageSide);
  // A dim rim and the arc band under the scale.
  for (int y = 0; y < kHudImageSide; ++y)
    for (int x = 0; x < kHudImageSide; ++x) {
      const float dx = x + 0.5f - kCentre;
      const float dy = kCentre - (y + 0.5f);
      const float d = std::hypot(dx, dy);
      const float rim = std::clamp(1.5f - std::fabs(d - 120.0f), 0.0f, 1.0f);
      face.Blend(x, y, {60, 80, 120}, rim);
      const float degrees = std::atan2(dy, dx) * 180.0f / kPi;
      if (degrees >= -1.0f && degrees <= 126.0f) {
        const float band = std::clamp(2.0f - std::fabs(d - 113.0f), 0.0f, 1.0f);
        face.Blend(x, y, {70, 90, 140}, band);
      }
    }
  PaintDialScale(face);
  // The lit window behind the two readouts, and their units beside it.
  FillRoundRect(face, kReadoutLeft - 6, kSpeedTop - 3, kReadoutLeft + kReadoutWidth + 6,
                kDistanceTop + kReadoutHeight + 3, 4.0f, {120, 170, 140}, 1.0f);
  DrawText(face, "KM/H", kReadoutLeft + kReadoutWidth + 10, kSpeedTop + 5, 1, {200, 215, 240});
  DrawText(face, "KM", kReadoutLeft + kReadoutWidth + 10, kDistanceTop + 5, 1, {200, 215, 240});
  return face;
}

PictureWithAlpha Needle() {
  PictureWithAlpha needle{Image(kHudImageSide, kHudImageSide), Image(kHudImageSide, kHudImageSide)};
  const PaintPair paint{needle};
  // A tapered blade: thick at the hub, thin at the tip, with a short tail.
  const float tip = kCentre + 104.0f;
  for (float x = kCentre - 20.0f; x < tip; x += 0.5f) {
    const float t = (x - (kCentre - 20.0f)) / (tip - (kCentre - 20.0f));
    const float width = 7.0f - 5.0f * t;
    paint.Line(x, kCentre, x + 0.5f, kCentre, width, {255, 64, 24});
  }
  // A highlight along the blade's upper half.
  needle.colour.DrawLine(kCentre, kCentre - 1.0f, tip - 8.0f, kCentre - 0.5f, 1.0f, {255, 170, 120});
  paint.Circle(kCentre, kCentre, 13.0f, {150, 155, 165});
  paint.Circle(kCentre, kCentre, 11.0f, {36, 38, 44});
  paint.Circle(kCentre, kCentre, 4.0f, {120, 124, 134});
  return needle;
}

PictureWithAlpha Panel() {
  PictureWithAlpha panel{Image(kHudImageSide, kHudImageSide), Image(kHudImageSide, kHudImageSide)};
  const PaintPair paint{panel};
  constexpr int kPlateRight = 176;
  constexpr int kPlateBottom = 150;
  // The plate, reaching past the screen's top-left edges so only one corner is rounded.
  paint.RoundRect(-20, -20, kPlateRight, kPlateBottom, 14.0f, {22, 26, 36}, 1.0f, 0.75f);
  // An orange edge along its right and bottom sides.
  paint.RoundRect(kPlateRight - 3, -20, kPlateRight, kPlateBottom - 10, 1.5f, {255, 168, 0}, 1.0f, 1.0f);
  paint.RoundRect(-20, kPlateBottom - 3, kPlateRight - 10, kPlateBottom, 1.5f, {255, 168, 0}, 1.0f, 1.0f);
  for (int row = 0; row < 3; ++row) {
    const int top = kRowTops[row];
    paint.RoundRect(kTextLeft - 5, top - 3, kTextLeft + kTextWidth + 5, top + kTextHeight + 3, 3.0f, {6, 8, 12},
                    1.0f, 0.92f);
    paint.RoundRect(kTextLeft - 5, top + kTextHeight + 2, kTextLeft + kTextWidth + 5, top + kTextHeight + 3, 0.5f,
                    {70, 78, 96}, 1.0f, 1.0f);
    const int labelWidth = TextWidth(kRowLabels[row], 2);
    paint.Text(kRowLabels[row], kTextLeft - 10 - labelWidth, top + 1, 2, {205, 210, 222});
  }
  paint.Text("CHECKPOINTS", kBarLeft, kBarTop - 14, 1, {205, 210, 222});
  paint.RoundRect(kBarLeft - 4, kBarTop - 4, kBarRight + 4, kBarTop + kBarHeight + 4, 3.0f, {6, 8, 12}, 1.0f, 0.92f);
  return panel;
}

void BuildHudImages(DataSet& data) {
  data.Add("Data/Images/UI/sp-shadow.bmp", EncodeBmp24(DialShadow()));
  data.Add("Data/Images/UI/sp-add.bmp", EncodeBmp24(DialFace()));
  const PictureWithAlpha needle = Needle();
  data.Add("Data/Images/UI/sp-needle.bmp", EncodeBmp24(needle.colour));
  data.Add("Data/Images/UI/sp-needle_a.bmp", EncodeBmp24(needle.alpha));
  const PictureWithAlpha panel = Panel();
  data.Add("Data/Images/UI/PAnel.bmp", EncodeBmp24(panel.colour));
  data.Add("Data/Images/UI/Panel_a.bmp", EncodeBmp24(panel.alpha));
}

}  // namespace datagen
