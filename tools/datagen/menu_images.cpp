// The front end's pictures, set with the game's own faces on the shared theme.

#include "tools/datagen/menu_images.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "tools/datagen/shared_data.h"
#include "tools/datagen/ui_paint.h"

namespace datagen {

namespace {

using namespace palette;

// Paints the front end's pictures in memory and files them, encoded, in a DataSet. Each background
// starts from a finished scene or theme image; a Canvas over that image then takes panels, slots,
// rules and text in turn, so later steps cover earlier ones. Buttons and the highlight bar are
// colour and alpha pairs instead. BuildMenuImages calls the painters and chooses the paths. The
// pictures share no state, only the layout numbers below, which have to agree with where the
// screens draw their live content.
constexpr const char* kDisplayFace = "Impact";
constexpr const char* kTextFace = "Verdana";
// Width of the highlight bar only; the backgrounds take their size from the scene and theme
// functions.
constexpr int kSide = 1024;

// Where the screens put things on an 800 × 600 screen.
constexpr int kMainButtonX = 272, kMainButtonTop = 200, kMainButtonStep = 64, kMainButtonW = 256;
// The two selection screens pass their slots' bottom as 35 plus the slot height, so a change here
// has to be made in those calls too.
constexpr int kSlotsTop = 35;
// The picture's right edge is 165 + 564 = 729 and its bottom 137 + 310 = 447; the panel and frame
// round it are worked out from these.
constexpr int kPictureX = 165, kPictureY = 137, kPictureW = 564, kPictureH = 310;
constexpr int kBackX = 50, kDoneX = 620, kBottomButtonsY = 510;

// The screen's title, centred at the top.
void SetTitle(Canvas& canvas, const char* title, int top, int size = 64) {
  // The x of 400 used below is the middle of the 800-wide screen, not of the larger image.
  const TypeFace face(kDisplayFace, size, true);
  TextStyle style = TitleStyle(face);
  style.tracking = 2;
  SetText(canvas, face, title, 400, top, style, Align::kCentre);
}

// A caption in the text face.
void SetCaption(Canvas& canvas, const std::string& text, int x, int y, int size, const Colour& colour,
                Align align = Align::kLeft, bool bold = false) {
  const TypeFace face(kTextFace, size, bold);
  TextStyle style;
  style.fill = Solid(colour);
  style.shadowOffset = 1;
  style.shadowBlur = 1;
  SetText(canvas, face, text, x, y, style, align);
}

// The dark steel panel the screens set their content on.
PanelStyle SteelPanel(int y, int h, float opacity = 0.92f) {
  PanelStyle panel;
  // The gradient runs over the panel's own top and height, so callers pass the same y and h here
  // as to DrawPanel.
  panel.body = Gradient({38, 45, 62}, {14, 17, 25}, static_cast<float>(y), static_cast<float>(h));
  panel.rimWidth = 2.0f;
  panel.radius = 10.0f;
  panel.bodyOpacity = opacity;
  return panel;
}

}  // namespace

// The sign of arrow picks the side: negative puts a left arrow before the label, positive a right
// arrow after it, zero none. Type size depends on w alone and nothing shrinks a long label, so the
// text has to fit the width.
PictureWithAlpha MenuButton(const char* label, int w, int arrow) {
  PictureWithAlpha button{Image(w, 64), Image(w, 64)};
  Canvas canvas(button);
  PanelStyle plate;
  // Plate, gloss and outline are neutral greys, so a multiplying tint decides the hue and these
  // values only shade it.
  plate.body = Gradient({120, 120, 120}, {44, 44, 44}, 5, 54);
  plate.rim = {255, 255, 255};
  plate.rimWidth = 2.0f;
  plate.radius = 9.0f;
  plate.shadow = 0.0f;
  plate.bodyOpacity = 0.9f;
  DrawPanel(canvas, 3, 5, w - 6, 54, plate);
  // A gloss over the plate's upper half.
  canvas.Paint(RoundRectMask(w - 14, 20, 7.0f), 7, 9, Gradient({255, 255, 255}, {160, 160, 160}, 9, 20), 0.22f);
  const TypeFace face(kDisplayFace, w > 160 ? 38 : 32, true);
  TextStyle style;
  style.fill = Gradient(kWhite, {225, 225, 225}, 0, 1);
  style.outline = 1.5f;
  style.outlineColour = {10, 10, 10};
  style.shadowOffset = 2;
  style.shadowBlur = 1;
  style.shadowOpacity = 0.8f;
  style.tracking = 2;
  const std::string text = label;
  // Measured with the tracking it is drawn with; otherwise the centring and the right arrow's
  // place would be off.
  const int textWidth = face.Width(text, style.tracking);
  const int arrowSide = 22;
  // Label, arrow and the gap of 8 are centred as one group. With w = 128, a 60-pixel label and an
  // arrow, total is 90 and x is 19. A left arrow moves the label to 49; a right arrow starts at 87
  // and ends at 109, again 19 from the edge.
  const int total = textWidth + (arrow != 0 ? arrowSide + 8 : 0);
  int x = (w - total) / 2;
  const int cy = 32;
  if (arrow < 0) {
    const Mask head = ArrowMask(arrowSide, -1, 0);
    // The shadow goes down first so that the arrow covers it.
    canvas.Shadow(head, x, cy - arrowSide / 2, 2, 2, 1, 0.8f);
    canvas.Paint(head, x, cy - arrowSide / 2, Solid(kWhite));
    x += arrowSide + 8;
  }
  // Centres the visible ink rather than the type's line box on row 32, the plate's middle (5 + 54
  // / 2), level with the arrow.
  SetText(canvas, face, text, x, cy - InkMiddle(face, text), style);
  if (arrow > 0) {
    const Mask head = ArrowMask(arrowSide, 1, 0);
    const int ax = x + textWidth + 8;
    canvas.Shadow(head, ax, cy - arrowSide / 2, 2, 2, 1, 0.8f);
    canvas.Paint(head, ax, cy - arrowSide / 2, Solid(kWhite));
  }
  return button;
}

PictureWithAlpha HighlightBar() {
  PictureWithAlpha bar{Image(kSide, 64), Image(kSide, 64)};
  // Drawn from ten pixels below the button's top: its middle, row 22, is the button's.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float t = (x + 0.5f) / kSide;
      // Rises from 0 at either end to 1 at 30% of the width, so the middle 40% is at full
      // strength; t = 0.15 gives 0.5.
      const float across = std::clamp(std::min(t, 1.0f - t) / 0.3f, 0.0f, 1.0f);
      // Distance from the middle row in units of 13 rows: 13 rows away the glow has dropped to
      // 1/e, about 0.37.
      const float d = (y + 0.5f - 22.0f) / 13.0f;
      // The cubic in across eases the ramp at both ends, so no crease shows where it starts or
      // levels off: 0.25 becomes about 0.16, while 0.5 stays 0.5.
      const float glow = std::exp(-d * d) * across * across * (3.0f - 2.0f * across);
      // The factor 9 makes the core a third as tall as the glow, falling to 1/e about 4 rows from
      // the middle.
      const float core = std::exp(-d * d * 9.0f) * across;
      bar.colour.Set(x, y, ToRgb(Lerp({255, 170, 60}, {255, 250, 230}, core)));
      // Near the centre glow and core both approach 1, so the sum nears 1.5 and has to be capped.
      bar.alpha.Set(x, y, ToRgb(Scale(kWhite, std::min(1.0f, glow + core * 0.5f))));
    }
  return bar;
}

Image MainMenuBackground(const std::vector<TruckModel>& trucks) {
  // The truck stands to the right of the buttons, the road running away to the left.
  Image image = SunsetScene(trucks, {{-200, 44, 470}, {150, 36, 40}, 0.95f});
  Canvas canvas(image);
  // Dusk deepened towards the top for the title, and a shade behind the buttons.
  Mask top(800, 190);
  // Opacity falls from 0.7 in the top row through 0.35 at row 95 to almost nothing at row 189, so
  // the shade ends without an edge.
  for (int y = 0; y < 190; ++y)
    for (int x = 0; x < 800; ++x) top.Set(x, y, 0.7f * (1.0f - y / 190.0f));
  canvas.Paint(top, 0, 0, Solid({8, 10, 24}));
  // More transparent than the default 0.92, so the scene still shows behind the buttons. The panel
  // leaves 22 pixels on either side of the button column.
  PanelStyle shade = SteelPanel(186, 406, 0.72f);
  DrawPanel(canvas, kMainButtonX - 22, 186, kMainButtonW + 44, 406, shade);
  const TypeFace title(kDisplayFace, 112, true);
  TextStyle style = TitleStyle(title);
  style.tracking = 6;
  SetText(canvas, title, "QUELLOR", 400, 14, style, Align::kCentre);
  const TypeFace subtitle(kDisplayFace, 40, true);
  TextStyle white;
  white.fill = Gradient(kWhite, {200, 206, 220}, 0, 1);
  white.tracking = 18;
  white.outline = 1.0f;
  white.outlineColour = {10, 10, 16};
  SetText(canvas, subtitle, "RACING", 409, 128, white, Align::kCentre);
  DrawChequer(canvas, 160, 174, 480, 8, 4, 0.8f);
  return image;
}

namespace {

// The selection screens' common layout: a panel holding the slot row and, under it, the
// recessed frame of the large picture; the step and the heading between back and done.
Image SelectionBackground(const char* heading, const char* hint, int step, int slotsRight, int slotsBottom) {
  // Gives the two selection screens 61 and 62, apart from the 70, 80 and 90 the other screens
  // pass.
  Image image = ThemeBackground(60 + step);
  Canvas canvas(image);
  // The panel runs from 149 to 745, which leaves the strip on its left for the step number.
  const int panelLeft = kPictureX - 16, panelRight = kPictureX + kPictureW + 16;
  DrawPanel(canvas, panelLeft, 20, panelRight - panelLeft, 446, SteelPanel(20, 446));
  // The slots' bay and the picture's frame.
  DrawSlot(canvas, kPictureX - 6, kSlotsTop - 6, std::max(slotsRight, kPictureX + kPictureW) - kPictureX + 12,
           slotsBottom - kSlotsTop + 12, 6.0f, 0.7f);
  // Halfway between the slots and the picture: row 127 for trucks, (119 + 137) / 2 - 1, and 120
  // for tracks. The slots have to end above the picture for this to hold.
  DrawRule(canvas, panelLeft + 10, panelRight - 10, (slotsBottom + kPictureY) / 2 - 1, 0.7f);
  DrawSlot(canvas, kPictureX - 5, kPictureY - 5, kPictureW + 10, kPictureH + 10, 5.0f, 0.95f);
  // The step, to the left of the panel.
  const TypeFace small(kDisplayFace, 26, true);
  TextStyle dim;
  dim.fill = Solid(kDim);
  dim.tracking = 3;
  SetText(canvas, small, "STEP", 76, 40, dim, Align::kCentre);
  const TypeFace numeral(kDisplayFace, 96, true);
  // Callers pass 1 or 2. The total drawn below is fixed text, so another step would need that
  // changed as well.
  SetText(canvas, numeral, std::to_string(step), 76, 66, TitleStyle(numeral), Align::kCentre);
  SetText(canvas, small, "OF 2", 76, 172, dim, Align::kCentre);
  // The heading between back and done.
  SetTitle(canvas, heading, 484, 46);
  SetCaption(canvas, hint, 399, 544, 14, kLabel, Align::kCentre);
  return image;
}

}  // namespace

Image TruckSelectBackground() {
  // Four slots 132 wide, 144 apart, end at 729, exactly the picture's right edge.
  return SelectionBackground("CHOOSE YOUR TRUCK", "Pick a truck above, then DONE", 1, 165 + 144 * 3 + 132, 35 + 84);
}

Image TrackSelectBackground() {
  // Five slots 100 wide, 110 apart, end at 705, short of the picture's edge at 729, so the bay is
  // widened to match the picture.
  return SelectionBackground("CHOOSE YOUR TRACK", "Pick a track above, then DONE", 2, 165 + 110 * 4 + 100, 35 + 70);
}

Image OptionsBackground() {
  Image image = ThemeBackground(70);
  Canvas canvas(image);
  SetTitle(canvas, "OPTIONS", 24);
  DrawChequer(canvas, 200, 100, 400, 8, 4, 0.6f);
  constexpr int kLeft = 246, kRight = 720, kTop = 112, kBottom = 532;
  DrawPanel(canvas, kLeft, kTop, kRight - kLeft, kBottom - kTop, SteelPanel(kTop, kBottom - kTop));
  const TypeFace head(kDisplayFace, 24, true);
  TextStyle dim;
  dim.fill = Solid(kDim);
  dim.tracking = 3;
  SetText(canvas, head, "DETAIL", 270, 120, dim);
  SetText(canvas, head, "SETTING", 550, 120, dim);
  DrawRule(canvas, kLeft + 10, kRight - 10, 150, 0.8f);
  // Slots behind the four choices (rows 160 + 40 i, 33 high), the actions below a rule.
  for (int i = 0; i < 4; ++i) DrawSlot(canvas, 260, 160 + 40 * i - 3, 446, 37, 5.0f, 0.6f);
  DrawRule(canvas, kLeft + 10, kRight - 10, 340, 0.6f);
  SetCaption(canvas, "Click a setting to change it", 483, 546, 14, kLabel, Align::kCentre);
  // A large faint wheel to the left of the panel.
  const float cx = 128, cy = 330;
  // Radius, ring width and colour of tyre, rim and hub. Colour is spelled out so that all three
  // tuples deduce to the same type, which the braced list needs. The largest ring reaches x = 216,
  // short of the panel at 246.
  for (const auto& [r, w, c] : {std::tuple{88.0f, 22.0f, Colour{60, 68, 86}}, std::tuple{58.0f, 6.0f, Colour{80, 90, 112}},
                                std::tuple{20.0f, 8.0f, Colour{80, 90, 112}}})
    canvas.Paint(RimMask(static_cast<int>(2 * r), static_cast<int>(2 * r), r, w), static_cast<int>(cx - r),
                 static_cast<int>(cy - r), Solid(c), 0.8f);
  for (int spoke = 0; spoke < 5; ++spoke) {
    // Five spokes 72 degrees apart; taking off a quarter turn points the first straight up, as y
    // grows downwards.
    const float a = spoke * 2.0f * 3.14159265f / 5.0f - 1.5708f;
    // Drawn straight on the image the canvas paints into, so the spokes land over the rings; they
    // run from just outside the hub's radius of 20 to just inside the rim's 58.
    image.DrawLine(cx + 22 * std::cos(a), cy + 22 * std::sin(a), cx + 56 * std::cos(a), cy + 56 * std::sin(a), 9.0f,
                   {74, 84, 104}, 0.8f);
  }
  // The tyre's tread.
  for (int notch = 0; notch < 40; ++notch) {
    // A notch every 9 degrees, from 72 to 87 out, which stays within the tyre's radius of 88.
    const float a = notch * 2.0f * 3.14159265f / 40.0f;
    image.DrawLine(cx + 72 * std::cos(a), cy + 72 * std::sin(a), cx + 87 * std::cos(a), cy + 87 * std::sin(a), 3.0f,
                   {28, 32, 44}, 0.9f);
  }
  return image;
}

Image HighScoresBackground() {
  Image image = ThemeBackground(80);
  Canvas canvas(image);
  SetTitle(canvas, "HIGH SCORES", 2, 52);
  constexpr int kLeft = 168, kRight = 632, kTop = 56, kBottom = 424;
  DrawPanel(canvas, kLeft, kTop, kRight - kLeft, kBottom - kTop, SteelPanel(kTop, kBottom - kTop));
  const TypeFace rankFace(kDisplayFace, 26, true);
  const Colour medals[3] = {{255, 200, 60}, {200, 206, 220}, {214, 130, 70}};
  for (int i = 0; i < 10; ++i) {
    // Ten rows 35 apart: the last is at 380 and its slot ends at 411, inside the panel's bottom of
    // 424.
    const int y = 65 + 35 * i;
    DrawSlot(canvas, 184, y - 2, 432, 33, 5.0f, i % 2 == 0 ? 0.55f : 0.35f);
    const std::string rank = std::to_string(i + 1);
    if (i < 3) {
      const Mask disc = DiscMask(13.0f);
      canvas.Shadow(disc, 206, y + 2, 1, 2, 1, 0.6f);
      // The disc is 26 across, so the gradient spans it exactly from y + 2, and its centre falls
      // on (219, y + 15), where the rank is set.
      canvas.Paint(disc, 206, y + 2, Gradient(Lerp(medals[i], kWhite, 0.4f), Scale(medals[i], 0.6f), static_cast<float>(y + 2), 26.0f));
      TextStyle dark;
      dark.fill = Solid({24, 20, 12});
      // Dark figures on a bright disc need no shadow, which would only blur them.
      dark.shadowOpacity = 0.0f;
      SetTextCentredOn(canvas, rankFace, rank, 219, y + 15, dark);
    } else {
      TextStyle dim;
      dim.fill = Solid(kDim);
      SetTextCentredOn(canvas, rankFace, rank, 219, y + 15, dim);
    }
  }
  SetCaption(canvas, "The ten fastest laps, penalties included", 400, 440, 15, kLabel, Align::kCentre);
  DrawChequer(canvas, 168, 476, 464, 8, 4, 0.5f);
  return image;
}

namespace {

// Holds bare pointers, which is fine for the string literals in the tables below; text built at
// run time would have to outlive its entry.
struct CreditLine {
  const char* name;
  const char* licence;
};

constexpr CreditLine kLibraries[] = {
    {"SDL2", "zlib License"},
    {"OpenGL, through Mesa and libepoxy", "MIT License"},
    {"OpenAL Soft", "GNU LGPL 2 or later"},
    {"FreeType", "FreeType License"},
    {"fontconfig", "MIT-style License"},
    {"libogg and libvorbis", "BSD 3-Clause (Xiph.Org)"},
    {"zlib", "zlib License"},
};

constexpr CreditLine kFonts[] = {
    {"Bebas Neue", "SIL Open Font License 1.1"},
    {"DejaVu Sans and Sans Mono", "Bitstream Vera License"},
    {"Liberation Sans and Mono 2", "SIL Open Font License 1.1"},
    {"DSEG14 Classic", "SIL Open Font License 1.1"},
};

// A heading and its lines: names on the left, licences on the right. Returns the next row.
template <size_t N>
int SetCreditTable(Canvas& canvas, const char* heading, const CreditLine (&lines)[N], int y) {
  // The row count comes from the array's type, so a new entry lengthens the table by 24 pixels
  // with no number to update here.
  const TypeFace head(kDisplayFace, 28, true);
  TextStyle orange;
  orange.fill = Solid(kOrange);
  orange.tracking = 3;
  SetText(canvas, head, heading, 96, y, orange);
  y += 36;
  for (const CreditLine& line : lines) {
    SetCaption(canvas, line.name, 110, y, 16, kWhite);
    SetCaption(canvas, line.licence, 704, y, 16, kLabel, Align::kRight);
    y += 24;
  }
  return y + 8;
}

}  // namespace

Image CreditsBackground() {
  Image image = ThemeBackground(90);
  Canvas canvas(image);
  SetTitle(canvas, "CREDITS", 10, 60);
  constexpr int kTop = 84, kBottom = 560;
  DrawPanel(canvas, 70, kTop, 660, kBottom - kTop, SteelPanel(kTop, kBottom - kTop));
  const TypeFace head(kDisplayFace, 28, true);
  TextStyle orange;
  orange.fill = Solid(kOrange);
  orange.tracking = 3;
  SetText(canvas, head, "QUELLOR RACING", 96, 98, orange);
  SetCaption(canvas, "Game and engine, tracks, trucks, textures, pictures, sounds and music:", 110, 134, 15, kWhite);
  SetCaption(canvas, "all made by the game's own code and its content generator.", 110, 154, 15, kWhite);
  DrawRule(canvas, 86, 714, 184, 0.6f);
  // The seven libraries bring y to 194 + 36 + 7 × 24 + 8 = 406, and the fonts follow from there.
  int y = SetCreditTable(canvas, "BUILT WITH", kLibraries, 194);
  DrawRule(canvas, 86, 714, y - 2, 0.6f);
  // With four fonts the last line starts at 522. One more entry in either table would start it at
  // 546, against a panel that ends at 560, so kBottom and the caption below it would have to move
  // too.
  SetCreditTable(canvas, "FONTS", kFonts, y + 8);
  SetCaption(canvas, "Click anywhere to return", 400, 572, 14, kLabel, Align::kCentre);
  return image;
}

void BuildMenuImages(DataSet& data, const std::vector<TruckModel>& trucks) {
  // Takes both paths in full because the alpha names follow no single rule: "navig_a" beside
  // "opt_1" and "Sel_a".
  auto addPair = [&](const std::string& colour, const std::string& alpha, const PictureWithAlpha& picture) {
    data.Add(colour, EncodeBmp24(picture.colour));
    data.Add(alpha, EncodeBmp8Grey(picture.alpha));
  };
  const std::string main = "Data/Menu/Main/";
  data.Add(main + "BackBR.bmp", EncodeBmp24(MainMenuBackground(trucks)));
  addPair(main + "navig.bmp", main + "navig_a.bmp", HighlightBar());
  struct MainButton {
    const char* file;
    const char* alpha;
    const char* label;
  };
  const MainButton buttons[] = {{"custom", "custom_a", "CUSTOM RACE"}, {"random", "random_a", "RANDOM RACE"},
                                {"opt", "opt_1", "OPTIONS"},          {"score", "score_a", "HIGH SCORES"},
                                {"cred", "cred_a", "CREDITS"},        {"quit", "quit_a", "QUIT"}};
  for (const MainButton& b : buttons)
    addPair(main + b.file + ".bmp", main + b.alpha + ".bmp", MenuButton(b.label, kMainButtonW));
  // Both backgrounds are painted while the list is built, before the first pass, and are held
  // together until the loop ends.
  for (const auto& [folder, background, picture] :
       {std::tuple{"Data/Menu/CarSelect/", "Back2.bmp", TruckSelectBackground()},
        std::tuple{"Data/Menu/Trackselect/", "Back1.bmp", TrackSelectBackground()}}) {
    // Made a std::string first, since two plain character pointers can't be joined with +.
    const std::string dir = folder;
    data.Add(dir + background, EncodeBmp24(picture));
    addPair(dir + "back.bmp", dir + "back_a.bmp", MenuButton("BACK", 128, -1));
    addPair(dir + "done.bmp", dir + "done_a.bmp", MenuButton("DONE", 128, 1));
  }
  // Only the truck screen gets this picture, so it stays outside the loop that gives both folders
  // their back and done buttons.
  addPair("Data/Menu/CarSelect/Sel_yes.bmp", "Data/Menu/CarSelect/Sel_a.bmp", MenuButton("SELECTED", 128));
  data.Add("Data/Menu/Options/Back_o.bmp", EncodeBmp24(OptionsBackground()));
  data.Add("Data/Menu/HighScores/Back.bmp", EncodeBmp24(HighScoresBackground()));
  addPair("Data/Menu/HighScores/cont.bmp", "Data/Menu/HighScores/cont_a.bmp", MenuButton("CONTINUE", 128));
  data.Add("Data/Menu/Credits/Back_3.bmp", EncodeBmp24(CreditsBackground()));
}

}  // namespace datagen
