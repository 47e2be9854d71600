/*
 * Shows one picture until the player clicks, presses Escape or quits, then returns the code for
 * that exit. Run loads the picture, steps frames that call Draw, and releases it once the loop has
 * a code.
 */
#include "game/frontend/credits_screen.h"

#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "game/game_flow.h"

namespace {

// The credits picture is drawn with depth test and writes, as the world's objects are.
constexpr int32_t kCreditsBlendWord = BM_ALPHA | BM_ZTEST | BM_ZWRITE;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

}  // namespace

int CreditsScreen::Run() {
  background_.Load("Data\\Menu\\Credits\\Back_3.bmp");
  AddRegion(kBackCode, 0, 0, kScreenWidth, kScreenHeight);
  int32_t code = kNoRegionCode;
  while (code == kNoRegionCode) {
    switch (StepScreenFrame(*this, [this] { Draw(); })) {
      case MenuEvent::Quit: code = kScreenQuitMessage; break;
      case MenuEvent::Escape:
      case MenuEvent::Click: code = kBackCode; break;
      case MenuEvent::None: break;
    }
  }
  background_.Release();
  return code;
}

void CreditsScreen::Draw() {
  BeginMenuDraw();
  DrawMenuBackground(background_, kCreditsBlendWord);
  // This blend word leaves out the depth-test and depth-write bits that the background was drawn
  // with.
  g_renderer->SetBlendMode(BM_ALPHA);
  SetTextureFiltering(true, -1);
  EndMenuFrame();
}
