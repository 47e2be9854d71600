// The race screens' pictures, set with the game's own faces.

#include "tools/datagen/race_screen_images.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "tools/datagen/ui_paint.h"

namespace datagen {

namespace {

using namespace palette;

// The display face (the menus' "Impact") and the text face (their "Verdana").
constexpr const char* kDisplayFace = "Impact";
constexpr const char* kTextFace = "Verdana";

// A mask with every pixel multiplied by a weight that fades out towards its left and
// right ends over the given share of its width.
Mask FadedEnds(const Mask& mask, float share) {
  Mask out(mask.Width(), mask.Height());
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) {
      // Measured at the pixel's centre, so both ends fade alike. With a share of 0.3 and a width
      // of 500, full weight runs from pixel 150 to 349; a share above 0.5 would leave no pixel at
      // full weight.
      const float t = (x + 0.5f) / mask.Width();
      out.Set(x, y, mask.At(x, y) * std::clamp(std::min(t, 1.0f - t) / share, 0.0f, 1.0f));
    }
  return out;
}

// Darkens a picture to black over the margin along its edges, and its faintest pixels to
// black, so that drawn added it leaves no trace of its rectangle.
void FadeOutAtEdges(Image& image, int margin) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const int edge = std::min({x, y, image.Width() - 1 - x, image.Height() - 1 - y});
      // 0 on the outermost pixels, 1 from `margin` pixels inwards: with a margin of 14, a pixel 7
      // from the nearest edge keeps half its light. The margin must be above zero.
      const float keep = std::clamp(static_cast<float>(edge) / margin, 0.0f, 1.0f);
      const Colour c = ToColour(image.Get(x, y));
      const float floor = 6.0f;
      // Takes the floor off and stretches the rest back, so 6 and below become 0 while 255 stays
      // 255; 134 becomes about 131 before the edge weight applies.
      auto lower = [&](float v) { return std::max(0.0f, (v - floor) * 255.0f / (255.0f - floor)) * keep; };
      image.Set(x, y, ToRgb({lower(c.r), lower(c.g), lower(c.b)}));
    }
}

}  // namespace

// Paints from back to front: the shadow, an outline grown 1.3 pixels beyond the arrow, then the
// arrow itself, which leaves only a thin dark border showing. The tip at 1.5 gives that growth
// just enough room inside the picture.
PictureWithAlpha CursorPicture() {
  PictureWithAlpha cursor{Image(32, 32), Image(32, 32)};
  Canvas canvas(cursor);
  const std::vector<Point> arrow = {{1.5f, 1.5f}, {1.5f, 23.0f}, {6.6f, 18.6f}, {10.2f, 26.4f},
                                    {14.0f, 24.6f}, {10.4f, 17.2f}, {17.4f, 17.2f}};
  const Mask fill = PolygonMask(32, 32, arrow);
  const Mask outline = Grown(fill, 1.3f);
  canvas.Shadow(outline, 0, 0, 1, 2, 1, 0.45f);
  canvas.Paint(outline, 0, 0, Solid({16, 18, 24}));
  canvas.Paint(fill, 0, 0, Gradient(kWhite, {255, 214, 150}, 2.0f, 24.0f));
  return cursor;
}

Image PauseButton(const char* label) {
  Image button(512, 64);
  Canvas canvas(button);
  // A dim bar fading out at both ends, with brighter edges above and below.
  canvas.Paint(FadedEnds(RoundRectMask(500, 52, 6.0f), 0.3f), 6, 6, Gradient({70, 70, 70}, {40, 40, 40}, 6, 52));
  const Mask edge = RoundRectMask(500, 2, 0.0f);
  canvas.Paint(FadedEnds(edge, 0.35f), 6, 6, Solid({170, 170, 170}));
  // The bar covers rows 6 to 57, so this two-pixel edge lies on its last two rows.
  canvas.Paint(FadedEnds(edge, 0.35f), 6, 56, Solid({110, 110, 110}));
  const TypeFace face(kDisplayFace, 46, true);
  TextStyle style;
  style.fill = Gradient(kWhite, {215, 215, 215}, 0, 1);
  style.shadowOpacity = 0.0f;
  style.tracking = 4;
  // Rendered here only to measure the label and to cast its glow; the tracking must be the one
  // SetText uses below, or glow and letters would drift apart.
  const Mask glyphs = face.Render(label, style.tracking);
  const InkBox ink = InkBounds(glyphs);
  // Centres the visible ink, not the mask, on row 32: ink from 10 to 46 within the mask puts the
  // mask's top at 4.
  const int top = 32 - (ink.top + ink.bottom) / 2;
  canvas.Glow(glyphs, 256 - glyphs.Width() / 2, top, 4, {150, 150, 150}, 0.9f);
  SetText(canvas, face, label, 256, top, style, Align::kCentre);
  return button;
}

// Centres the word by its ink and hangs a thin rule below it. The fade at the edges has to come
// last, because it works on the finished pixels, glow included.
Image ReadyPicture() {
  Image ready(256, 128);
  Canvas canvas(ready);
  const TypeFace face(kDisplayFace, 100, true);
  const Mask glyphs = face.Render("READY", 6);
  const InkBox ink = InkBounds(glyphs);
  const int x = 128 - (ink.left + ink.right) / 2;
  // Centred on row 62, a little above the middle of the 128 rows, as the rule still needs room
  // underneath.
  const int y = 62 - (ink.top + ink.bottom) / 2;
  canvas.Glow(glyphs, x, y, 6, {120, 120, 120}, 1.0f);
  // The gradient is given in picture rows, so it starts at the ink's top and spans just the ink's
  // height.
  canvas.Paint(glyphs, x, y, Gradient(kWhite, {200, 200, 200}, static_cast<float>(y + ink.top), static_cast<float>(ink.Height())));
  const Mask rule = RoundRectMask(ink.Width(), 3, 0.0f);
  canvas.Paint(FadedEnds(rule, 0.25f), x + ink.left, y + ink.bottom + 6, Solid({230, 230, 230}));
  // Added to the screen at up to five times its size: the glow's faint tail must not
  // show the picture's edges.
  FadeOutAtEdges(ready, 14);
  return ready;
}

namespace {

// A key cap, lit from above, with its label or an arrow.
void DrawKeyCap(Canvas& canvas, const TypeFace& face, int x, int y, int w, int h, const std::string& label,
                int arrowDx = 0, int arrowDy = 0) {
  PanelStyle cap;
  cap.body = Gradient({236, 238, 242}, {168, 174, 186}, static_cast<float>(y), static_cast<float>(h));
  cap.rim = {60, 66, 80};
  cap.rimWidth = 1.5f;
  cap.radius = 6.0f;
  cap.shadow = 0.7f;
  DrawPanel(canvas, x, y, w, h, cap);
  // A direction takes the place of the label; only a key with both parts zero gets its text drawn.
  if (arrowDx != 0 || arrowDy != 0) {
    // Leaves 7 pixels above and below the arrow: a cap 34 high holds one of 20.
    const int side = h - 14;
    canvas.Paint(ArrowMask(side, arrowDx, arrowDy), x + (w - side) / 2, y + 7, Solid({30, 34, 44}));
    return;
  }
  TextStyle ink;
  ink.fill = Solid({26, 30, 40});
  ink.shadowOpacity = 0.0f;
  SetTextCentredOn(canvas, face, label, x + w / 2, y + h / 2, ink);
}

// A round pad button, as the pad's face buttons look.
void DrawPadButton(Canvas& canvas, const TypeFace& face, int cx, int cy, const std::string& label, const Colour& colour) {
  const Mask disc = DiscMask(16.0f);
  const int x = cx - disc.Width() / 2, y = cy - disc.Height() / 2;
  canvas.Shadow(disc, x, y, 2, 3, 2, 0.7f);
  // The 32 rows of the gradient are the disc's diameter, from a lightened colour at the top to a
  // darkened one at the bottom.
  canvas.Paint(disc, x, y, Gradient(Lerp(colour, kWhite, 0.35f), Scale(colour, 0.6f), static_cast<float>(y), 32.0f));
  TextStyle ink;
  ink.shadowOpacity = 0.5f;
  ink.shadowOffset = 1;
  ink.shadowBlur = 1;
  SetTextCentredOn(canvas, face, label, cx, cy, ink);
}

// One line of a help column. Besides caps and arrows, a key written as one character in brackets,
// such as "(A)", is drawn as a round pad button.
struct HelpRow {
  const char* keys;   // key caps, "|"-separated; "<", ">", "^", "v" are arrows
  const char* action;
};

constexpr HelpRow kKeyboardRows[] = {
    {"^", "Accelerate"},        {"v", "Brake / reverse"}, {"<|>", "Steer"},
    {"SPACE", "Hard brake"},    {"ESC", "Pause menu"},        {"F1", "This help page"},
    {"F12", "Screenshot"},
};

constexpr HelpRow kPadRows[] = {
    {"LS|D-PAD", "Steer"},       {"RT", "Accelerate"},  {"LT", "Brake / reverse"},
    {"(A)", "Hard brake"},       {"START|(B)", "Pause menu"}, {"BACK", "This help page"},
};

// Splits "a|b" into its parts.
std::vector<std::string> Keys(const char* keys) {
  // Starts with one empty part, so there is always a last one to append to: "LS|D-PAD" gives "LS"
  // and "D-PAD", and an empty string gives a single empty key.
  std::vector<std::string> parts(1);
  for (const char* p = keys; *p != '\0'; ++p) {
    if (*p == '|') parts.emplace_back();
    else parts.back() += *p;
  }
  return parts;
}

// One control: its keys from x, the action in the column at actionX.
void DrawHelpRow(Canvas& canvas, const TypeFace& keyFace, const TypeFace& textFace, const HelpRow& row, int x, int y,
                 int actionX) {
  constexpr int kCapHeight = 34;
  int pen = x;
  for (const std::string& key : Keys(row.keys)) {
    // Only the character between the brackets is drawn. A is green and any other button red, so a
    // further button needs its own colour here.
    if (key.size() == 3 && key.front() == '(') {
      const Colour colour = key[1] == 'A' ? Colour{40, 170, 70} : Colour{200, 50, 40};
      DrawPadButton(canvas, keyFace, pen + 17, y + kCapHeight / 2, key.substr(1, 1), colour);
      pen += 42;
      continue;
    }
    const bool arrow = key.size() == 1 && std::string("^v<>").find(key[0]) != std::string::npos;
    // Text gets 11 pixels of room on either side, and no cap is narrower than 40: a label 50 wide
    // makes a cap of 72, one 10 wide a cap of 40.
    const int w = arrow ? 40 : std::max(40, keyFace.Width(key) + 22);
    // Rows count downwards, so up is -1. Any other key leaves both parts zero, which makes
    // DrawKeyCap draw its label.
    const int dx = key == "<" ? -1 : key == ">" ? 1 : 0;
    const int dy = key == "^" ? -1 : key == "v" ? 1 : 0;
    DrawKeyCap(canvas, keyFace, pen, y, w, kCapHeight, key, dx, dy);
    pen += w + 8;
  }
  TextStyle text;
  text.fill = Solid(kLabel);
  text.shadowOffset = 1;
  text.shadowBlur = 1;
  // Lines up the text's lower-case middle with the caps' middle.
  const InkBox ink = InkBounds(textFace.Render("x"));
  // The offset comes from "x" and not from the action's own letters, so tall or hanging letters do
  // not shift one row against another. If the ink of "x" runs from 10 to 20, its middle is 15 and
  // the text's top lands at y + 2.
  SetText(canvas, textFace, row.action, actionX, y + kCapHeight / 2 - (ink.top + ink.bottom) / 2, text);
}

// A column of controls in a panel, with its heading.
template <size_t N>
void DrawHelpColumn(Canvas& canvas, const char* heading, const HelpRow (&rows)[N], int x, int w, int actionX) {
  // The panel ends at row 510, clear of the footer that HelpPage centres on row 548.
  constexpr int kTop = 118, kHeight = 392;
  PanelStyle panel;
  panel.body = Gradient({34, 40, 56}, {16, 19, 28}, kTop, kHeight);
  panel.rimWidth = 2.0f;
  panel.radius = 10.0f;
  DrawPanel(canvas, x, kTop, w, kHeight, panel);
  const TypeFace headingFace(kDisplayFace, 34);
  TextStyle headingStyle;
  headingStyle.fill = Solid(kOrange);
  headingStyle.tracking = 2;
  SetText(canvas, headingFace, heading, x + 22, kTop + 12, headingStyle);
  DrawRule(canvas, x + 14, x + w - 14, kTop + 54, 0.8f);
  const TypeFace keyFace(kTextFace, 14, true);
  const TypeFace textFace(kTextFace, 19);
  // Rows start at 190 and are 45 apart, so the seventh ends at 494, inside the panel; an eighth
  // would end at 539, beyond it. actionX is relative to the panel here, but DrawHelpRow takes it
  // in page coordinates.
  for (size_t i = 0; i < N; ++i)
    DrawHelpRow(canvas, keyFace, textFace, rows[i], x + 22, kTop + 72 + static_cast<int>(i) * 45, x + actionX);
}

}  // namespace

Image HelpPage() {
  Image page = ThemeBackground(41);
  Canvas canvas(page);
  const TypeFace title(kDisplayFace, 66, true);
  SetText(canvas, title, "HOW TO DRIVE", 400, 26, TitleStyle(title), Align::kCentre);
  DrawChequer(canvas, 40, 96, 720, 10, 5, 0.55f);
  // The panels cover columns 40 to 396 and 410 to 760. The last argument counts from each panel's
  // own left edge, so the actions start at 190 and 580.
  DrawHelpColumn(canvas, "KEYBOARD", kKeyboardRows, 40, 356, 150);
  DrawHelpColumn(canvas, "GAMEPAD", kPadRows, 410, 350, 170);
  const TypeFace footer(kTextFace, 18, true);
  TextStyle style;
  style.fill = Solid(kWhite);
  SetTextCentredOn(canvas, footer, "Press SPACE or ESC to return to the race", 400, 548, style);
  return page;
}

namespace {

// A cup of gold from simple shapes: bowl, handles, stem and base, centred on cx.
void DrawTrophy(Canvas& canvas, int cx, int top) {
  // One gradient in canvas rows, shared by the gold parts, so the shading runs on from bowl to
  // base instead of starting afresh in each.
  const Fill gold = Gradient({255, 232, 140}, {196, 112, 16}, static_cast<float>(top), 150.0f);
  std::vector<Point> bowl;
  // Follows the lower half of an ellipse from (112, 8) through (60, 78) to (8, 8); closing the
  // polygon gives the bowl its flat top.
  for (int i = 0; i <= 24; ++i) {
    const float a = 3.14159265f * i / 24.0f;
    bowl.push_back({60.0f + 52.0f * std::cos(a), 8.0f + 70.0f * std::sin(a)});
  }
  const Mask cup = PolygonMask(120, 90, bowl);
  const Mask handle = RimMask(36, 50, 18.0f, 7.0f);
  const Mask stem = PolygonMask(120, 60, {{52, 0}, {68, 0}, {64, 36}, {56, 36}});
  const Mask base = RoundRectMask(76, 18, 4.0f);
  const Mask plinth = RoundRectMask(100, 22, 4.0f);
  // Every shadow is cast before any part is painted, so none falls on a neighbouring part. The
  // tuples hold pointers to spare copying the masks.
  for (const auto& [mask, x, y] : {std::tuple{&handle, cx - 78, top + 6}, std::tuple{&handle, cx + 42, top + 6},
                                   std::tuple{&cup, cx - 60, top}, std::tuple{&stem, cx - 60, top + 76},
                                   std::tuple{&base, cx - 38, top + 110}, std::tuple{&plinth, cx - 50, top + 126}})
    canvas.Shadow(*mask, x, y, 3, 5, 4, 0.6f);
  // The handles reach 10 pixels into the bowl's width and must be painted before it, so that the
  // cup hides their inner ends.
  canvas.Paint(handle, cx - 78, top + 6, gold);
  canvas.Paint(handle, cx + 42, top + 6, gold);
  canvas.Paint(cup, cx - 60, top, gold);
  // Each part overlaps the next by two rows, leaving no gap: the bowl ends at 78 and the stem
  // starts at 76, the stem ends at 112 and the base starts at 110.
  canvas.Paint(stem, cx - 60, top + 76, gold);
  canvas.Paint(base, cx - 38, top + 110, gold);
  canvas.Paint(plinth, cx - 50, top + 126, Gradient({70, 78, 96}, {26, 30, 40}, static_cast<float>(top + 126), 22.0f));
  // The bowl's lit side.
  const Mask shine = PolygonMask(120, 90, {{24, 12}, {34, 12}, {42, 58}, {32, 56}});
  canvas.Paint(shine, cx - 60, top, Solid(kWhite), 0.55f);
  // Covers rows 4 to 11 and reaches two pixels past the bowl on either side, hiding its flat upper
  // edge at row 8.
  const Mask rim = RoundRectMask(108, 8, 4.0f);
  canvas.Paint(rim, cx - 54, top + 4, Solid({255, 244, 190}));
}

}  // namespace

PictureWithAlpha WinPicture() {
  PictureWithAlpha win{Image(512, 512), Image(512, 512)};
  Canvas canvas(win);
  // A round badge behind everything.
  const Mask badge = DiscMask(236.0f);
  canvas.Glow(badge, 20, 20, 10, kDeepOrange, 0.35f);
  canvas.Paint(badge, 20, 20, Gradient({40, 48, 68}, {10, 12, 18}, 20, 472), 0.92f);
  const Mask ring = RimMask(472, 472, 236.0f, 5.0f);
  canvas.Paint(ring, 20, 20, Gradient(kAmber, kDeepOrange, 20, 472));
  // Shares the outer ring's centre, as 36 + 220 and 20 + 236 both give 256.
  canvas.Paint(RimMask(440, 440, 220.0f, 1.5f), 36, 36, Solid({120, 90, 40}));
  // The plinth ends 148 rows below the given top, at row 210, just above the first chequered strip
  // at 214.
  DrawTrophy(canvas, 256, 62);
  DrawChequer(canvas, 40, 214, 432, 24, 12, 0.95f);
  DrawChequer(canvas, 40, 338, 432, 24, 12, 0.95f);
  PanelStyle banner;
  banner.body = Gradient({52, 60, 82}, {20, 24, 34}, 236, 104);
  banner.radius = 6.0f;
  banner.rimWidth = 3.0f;
  // Fills rows 238 to 337, fitting between the two chequered strips.
  DrawPanel(canvas, 30, 238, 452, 100, banner);
  const TypeFace title(kDisplayFace, 96, true);
  SetTextCentredOn(canvas, title, "FINISH", 256, 290, TitleStyle(title));
  const TypeFace subtitle(kTextFace, 22, true);
  TextStyle style;
  style.fill = Solid(kLabel);
  style.tracking = 3;
  SetTextCentredOn(canvas, subtitle, "RACE COMPLETE", 256, 396, style);
  return win;
}

// A picture with alpha becomes two files, its colours in 24 bits and its alpha as 8-bit grey under
// the same name with "_a" added. The others have no alpha and are written as colour alone.
void BuildRaceScreenImages(DataSet& data) {
  const PictureWithAlpha cursor = CursorPicture();
  data.Add("Data/Menu/cursor.bmp", EncodeBmp24(cursor.colour));
  data.Add("Data/Menu/cursor_a.bmp", EncodeBmp8Grey(cursor.alpha));
  data.Add("Data/Menu/GButton1.bmp", EncodeBmp24(PauseButton("RESUME")));
  data.Add("Data/Menu/GButton2.bmp", EncodeBmp24(PauseButton("QUIT RACE")));
  data.Add("Data/Images/ready.bmp", EncodeBmp24(ReadyPicture()));
  data.Add("Data/Images/Help.bmp", EncodeBmp24(HelpPage()));
  const PictureWithAlpha win = WinPicture();
  data.Add("Data/Images/Win.bmp", EncodeBmp24(win.colour));
  data.Add("Data/Images/Win_a.bmp", EncodeBmp8Grey(win.alpha));
}

}  // namespace datagen
