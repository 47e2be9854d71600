/*
 * Runs the six-button main menu and returns the code of the chosen entry. Run loads the images,
 * adds one hit region per button, then steps frames with Draw as the callback until an event
 * yields a code. Draw uses hoveredIndex, worked out from the mouse just before it runs, to index
 * both regions and buttons_, so the regions must be added in the order of kButtonImages.
 */
#include "game/frontend/main_menu.h"

#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "game/game_flow.h"

namespace {

// Each button's image and alpha bitmap, in code order (the options button's alpha is "opt_1").
struct ButtonImage {
  const char* image;
  const char* alpha;
};
constexpr std::array<ButtonImage, MainMenuScreen::kButtonCount> kButtonImages = {{
    {"Data\\Menu\\Main\\custom.bmp", "Data\\Menu\\Main\\custom_a.bmp"},
    {"Data\\Menu\\Main\\random.bmp", "Data\\Menu\\Main\\random_a.bmp"},
    {"Data\\Menu\\Main\\opt.bmp", "Data\\Menu\\Main\\opt_1.bmp"},
    {"Data\\Menu\\Main\\score.bmp", "Data\\Menu\\Main\\score_a.bmp"},
    {"Data\\Menu\\Main\\cred.bmp", "Data\\Menu\\Main\\cred_a.bmp"},
    {"Data\\Menu\\Main\\quit.bmp", "Data\\Menu\\Main\\quit_a.bmp"},
}};

}  // namespace

int MainMenuScreen::Run() {
  LoadImages();
  // Regions are 60 high on a 64-pixel step, so the first two cover y 200 to 260 and 264 to 324,
  // and a cursor between them hovers nothing.
  for (int i = 0; i < kButtonCount; ++i)
    AddRegion(kFirstCode + i, kButtonLeft, kFirstButtonTop + kButtonSpacing * i, kRegionWidth, kRegionHeight);
  PlaceMenuCursor(kButtonLeft, kFirstButtonTop);
  int32_t code = kNoRegionCode;
  while (code == kNoRegionCode) {
    switch (StepScreenFrame(*this, [this] { Draw(); })) {
      case MenuEvent::Quit: code = kScreenQuitMessage; break;
      case MenuEvent::Escape: code = kMenuQuit; break;
      case MenuEvent::Click: code = clickedCode; break;
      case MenuEvent::None: break;
    }
  }
  ReleaseImages();
  return code;
}

void MainMenuScreen::LoadImages() {
  background_.Load("Data\\Menu\\Main\\BackBR.bmp");
  bar_.Load("Data\\Menu\\Main\\navig.bmp", "Data\\Menu\\Main\\navig_a.bmp");
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i].Load(kButtonImages[i].image, kButtonImages[i].alpha);
}

void MainMenuScreen::ReleaseImages() {
  background_.Release();
  bar_.Release();
  for (MenuImage& button : buttons_) button.Release();
}

void MainMenuScreen::Draw() {
  BeginMenuDraw();
  DrawMenuBackground(background_, BM_ALPHA);
  // The bar is drawn before the buttons so that they lie over it; with index 2 hovered its top is
  // at 328 + 10 = 338. Alpha blending must be set again before the buttons follow.
  g_renderer->SetBlendMode(BM_ADD);
  if (hoveredIndex >= 0 && hoveredIndex < kButtonCount)
    DrawSprite(0.0f, static_cast<float>(regions[static_cast<size_t>(hoveredIndex)].y) + kBarDrop, kBarWidth,
               kButtonImageHeight, kBarColour, bar_.Get());
  g_renderer->SetBlendMode(BM_ALPHA);
  for (int i = 0; i < kButtonCount; ++i) {
    const t4kColor colour = hoveredIndex == i ? kMenuHoverColour : kMenuIdleColour;
    DrawAtRegion(regions[static_cast<size_t>(i)], static_cast<float>(kRegionWidth), kButtonImageHeight, colour,
                 buttons_[static_cast<size_t>(i)]);
  }
  EndMenuFrame();
}
