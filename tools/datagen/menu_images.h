#pragma once
// The front end's pictures: the six menu screens' backgrounds (1024 × 1024, the
// 800 × 600 screen in their top-left corner, composed round the places the screens draw
// their buttons, slots and texts), the buttons with their alpha bitmaps, the main menu's
// highlight bar.

#include <vector>

#include "tools/datagen/data_set.h"
#include "tools/datagen/hud_images.h"
#include "tools/datagen/image.h"
#include "tools/datagen/truck.h"

namespace datagen {

// A menu button: light type and rim on a dark plate, for the screens to tint (they
// multiply it by orange, green or red), with its alpha. w × 64.
PictureWithAlpha MenuButton(const char* label, int w, int arrow = 0);
// The main menu's highlight bar, 1024 × 64, for additive drawing stretched to 800 × 64
// at ten pixels below a button's top: its glow is centred on the button.
PictureWithAlpha HighlightBar();

Image MainMenuBackground(const std::vector<TruckModel>& trucks);
Image TruckSelectBackground();
Image TrackSelectBackground();
Image OptionsBackground();
Image HighScoresBackground();
Image CreditsBackground();

// Adds every picture under "Data/Menu/Main", "CarSelect", "Trackselect", "Options",
// "HighScores" and "Credits".
void BuildMenuImages(DataSet& data, const std::vector<TruckModel>& trucks);

}  // namespace datagen
