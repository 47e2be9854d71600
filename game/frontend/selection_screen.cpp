/*
 * Runs one loop for trucks and tracks alike, with a layout record supplying the catalogue,
 * geometry, result codes, images and the variable that takes the answer. Run registers the hit
 * regions, then steps frames until an event sets a code. Drawing finds the regions by position, so
 * they must be added as slots first, then back, then done. selection_ links a click to the frame,
 * icon and large picture that later frames draw.
 */
#include "game/frontend/selection_screen.h"

#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "game/game_flow.h"
#include "game/race_selection.h"

namespace {

// Back takes code 261, which leaves 257 to 260 for slots, so this layout has room for four trucks.
// The fourth slot starts at 165 + 3 * 144 = 597 and ends at 729, level with the right edge of the
// large picture (165 + 564).
const SelectionLayout kTruckLayout = {
    LoadTruckCatalogue, TruckCatalogue,
    165, 35, 144, 132, 84,
    257, 261, 262,
    "Data\\Menu\\CarSelect\\Back2.bmp",
    "Data\\Menu\\CarSelect\\back.bmp", "Data\\Menu\\CarSelect\\back_a.bmp",
    "Data\\Menu\\CarSelect\\done.bmp", "Data\\Menu\\CarSelect\\done_a.bmp",
    "Data\\Menu\\CarSelect\\Sel_yes.bmp", "Data\\Menu\\CarSelect\\Sel_a.bmp",
    0xDCFFFFFFu, &SelectedTruck,
};

// Back at 262 leaves a code for a fifth slot, 261. The game flow compares the done code with
// kTrackChosen, so the two must stay equal.
const SelectionLayout kTrackLayout = {
    LoadTrackCatalogue, TrackCatalogue,
    165, 35, 110, 100, 70,
    257, 262, 263,
    "Data\\Menu\\Trackselect\\Back1.bmp",
    "Data\\Menu\\Trackselect\\back.bmp", "Data\\Menu\\Trackselect\\back_a.bmp",
    "Data\\Menu\\Trackselect\\done.bmp", "Data\\Menu\\Trackselect\\done_a.bmp",
    nullptr, nullptr,
    kMenuWhite, &SelectedTrack,
};

}  // namespace

const SelectionLayout& TruckSelectionLayout() { return kTruckLayout; }
const SelectionLayout& TrackSelectionLayout() { return kTrackLayout; }

int SelectionScreen::Run() {
  layout_.loadCatalogue();
  LoadImages();
  for (int i = 0; i < SlotCount(); ++i)
    AddRegion(layout_.firstSlotCode + i, layout_.slotLeft + layout_.slotSpacing * i, layout_.slotTop,
              layout_.slotWidth, layout_.slotHeight);
  AddRegion(layout_.backCode, kBackLeft, kButtonTop, kButtonWidth, kButtonHeight);
  AddRegion(layout_.doneCode, kDoneLeft, kButtonTop, kButtonWidth, kButtonHeight);
  PlaceMenuCursor(layout_.slotLeft, layout_.slotTop);
  // Draw indexes the catalogue with selection_ from the first frame, so it needs at least one
  // entry.
  selection_ = 0;
  int32_t code = kNoRegionCode;
  while (code == kNoRegionCode) {
    switch (StepScreenFrame(*this, [this] { Draw(); })) {
      case MenuEvent::Quit: code = kScreenQuitMessage; break;
      case MenuEvent::Escape: code = layout_.backCode; break;
      case MenuEvent::Click:
        // Slots are tested before the buttons, so their codes must end below backCode. A slot
        // click leaves code unset and the loop goes on: code 259 selects entry 259 - 257 = 2.
        if (clickedCode >= layout_.firstSlotCode && clickedCode < layout_.firstSlotCode + SlotCount())
          selection_ = clickedCode - layout_.firstSlotCode;
        else if (clickedCode == layout_.backCode || clickedCode == layout_.doneCode)
          code = clickedCode;
        break;
      case MenuEvent::None: break;
    }
  }
  *layout_.selected = selection_;
  ReleaseImages();
  return code;
}

void SelectionScreen::LoadImages() {
  background_.Load(layout_.background);
  if (layout_.markImage != nullptr) mark_.Load(layout_.markImage, layout_.markAlpha);
  back_.Load(layout_.backImage, layout_.backAlpha);
  done_.Load(layout_.doneImage, layout_.doneAlpha);
}

void SelectionScreen::ReleaseImages() {
  background_.Release();
  mark_.Release();
  back_.Release();
  done_.Release();
}

void SelectionScreen::Draw() {
  BeginMenuDraw();
  DrawMenuBackground(background_, BM_ALPHA);
  SetTextureFiltering(true, -1);
  for (int slot = 0; slot < SlotCount(); ++slot) DrawSlot(slot);
  DrawButtons();
  const CatalogueEntry& chosen = layout_.entries[static_cast<size_t>(selection_)];
  DrawSprite(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight, layout_.pictureColour, chosen.image);
  EndMenuFrame();
}

void SelectionScreen::DrawSlot(int slot) const {
  const HitRegion& frame = regions[static_cast<size_t>(slot)];
  const CatalogueEntry& entry = layout_.entries[static_cast<size_t>(slot)];
  const float x = static_cast<float>(frame.x);
  const float y = static_cast<float>(frame.y);
  const float width = static_cast<float>(frame.width);
  const float height = static_cast<float>(frame.height);
  const float inset = static_cast<float>(kIconInset);
  const float iconX = x + inset;
  const float iconY = y + inset;
  // The inset comes off both sides: a 132 by 84 truck frame holds a 126 by 78 icon.
  const float iconWidth = width - 2.0f * inset;
  const float iconHeight = height - 2.0f * inset;
  // This branch returns before the hover test, so pointing at the selected slot changes nothing.
  if (slot == selection_) {
    DrawSprite(x, y, width, height, kSelectedFrameColour, nullptr);
    DrawSprite(iconX, iconY, iconWidth, iconHeight, kSelectedIconTint, entry.icon);
    return;
  }
  DrawSprite(x, y, width, height, kMenuShadowColour, nullptr);
  DrawSprite(iconX, iconY, iconWidth, iconHeight, kMenuWhite, entry.grayIcon);
  if (hoveredIndex == slot) DrawSprite(iconX, iconY, iconWidth, iconHeight, kMenuWhite, entry.icon);
}

void SelectionScreen::DrawButtons() const {
  SetTextureFiltering(false, -1);
  const HitRegion& back = regions[static_cast<size_t>(SlotCount())];
  const HitRegion& done = regions[static_cast<size_t>(SlotCount() + 1)];
  const float width = static_cast<float>(kButtonWidth);
  const float height = static_cast<float>(kButtonHeight);
  DrawAtRegion(back, width, height, hoveredCode == layout_.backCode ? kMenuBackHoverColour : kMenuIdleColour, back_);
  DrawAtRegion(done, width, height, hoveredCode == layout_.doneCode ? kMenuHoverColour : kMenuIdleColour, done_);
  // Draw still has the large picture to draw after the buttons, and it relies on filtering being
  // on again.
  SetTextureFiltering(true, -1);
}
