#pragma once
// The truck- and track-selection screens: a row of catalogue slots across the top (a
// coloured frame and icon on the selected one, grey icons on the others, the coloured
// icon over a hovered one), the selected entry's large picture below them, and "back"
// and "done" at the bottom. A click on a slot selects it; back or done leaves, and the
// selection goes into the race selection either way.

#include <cstdint>
#include <span>

#include "game/frontend/catalogue.h"
#include "game/frontend/screen_common.h"

// How one of the two selection screens looks and what it answers.
struct SelectionLayout {
  void (*loadCatalogue)();          // refills the catalogue as the screen opens
  std::span<CatalogueEntry> entries;
  int slotLeft;                     // the first slot's corner; the others follow slotSpacing apart
  int slotTop;
  int slotSpacing;
  int slotWidth;
  int slotHeight;
  int32_t firstSlotCode;            // 257: slot i has firstSlotCode + i
  int32_t backCode;                 // also the Escape code
  int32_t doneCode;
  const char* background;
  const char* backImage;
  const char* backAlpha;
  const char* doneImage;
  const char* doneAlpha;
  const char* markImage;            // loaded while the screen is open, not drawn; null for none
  const char* markAlpha;
  t4kColor pictureColour;           // the tint of the selected entry's large picture
  int32_t* selected;                // where the selection goes on leaving
};

// The two layouts.
const SelectionLayout& TruckSelectionLayout();
const SelectionLayout& TrackSelectionLayout();

class SelectionScreen : public MenuScreen {
public:
  // The back and done buttons.
  static constexpr int kBackLeft = 50;
  static constexpr int kDoneLeft = 620;
  static constexpr int kButtonTop = 510;
  static constexpr int kButtonWidth = 128;
  static constexpr int kButtonHeight = 64;
  // The large picture of the selected entry.
  static constexpr float kPictureLeft = 165.0f;
  static constexpr float kPictureTop = 137.0f;
  static constexpr float kPictureWidth = 564.0f;
  static constexpr float kPictureHeight = 310.0f;
  // A slot's icon sits this far inside its frame.
  static constexpr int kIconInset = 3;
  static constexpr t4kColor kSelectedFrameColour = 0xFFFFA000u;
  static constexpr t4kColor kSelectedIconTint = 0xFFFFC8AAu;

  explicit SelectionScreen(const SelectionLayout& layout) : layout_(layout) {}

  // Back (also Escape) or done, or kScreenQuitMessage; the selection is stored in every case.
  int Run() override;

  // The slot selected now: 0 when the screen opens.
  int Selection() const { return selection_; }

private:
  int SlotCount() const { return static_cast<int>(layout_.entries.size()); }
  void LoadImages();
  void ReleaseImages();
  void Draw();
  void DrawSlot(int slot) const;
  void DrawButtons() const;

  const SelectionLayout& layout_;
  MenuImage background_;
  MenuImage mark_;
  MenuImage back_;
  MenuImage done_;
  int selection_ = 0;
};
