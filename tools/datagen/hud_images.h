#pragma once
// The race HUD's pictures: the speedometer's shadow (darkening), dial face (added),
// needle (with alpha) and the top-left panel (with alpha), laid out for the positions the
// HUD draws its readouts, texts and checkpoint bar at.

#include "tools/datagen/data_set.h"
#include "tools/datagen/image.h"

namespace datagen {

// The side of every HUD picture.
inline constexpr int kHudImageSide = 256;

// A picture and the grey picture whose blue channel becomes its alpha.
struct PictureWithAlpha {
  Image colour;
  Image alpha;
};

// A soft disc, bright where the dial darkens what lies behind it (drawn with the
// destination × (1 − source) blend).
Image DialShadow();
// The dial face for additive drawing: black where nothing is added, the ticks and
// numerals 0 to 80 round the arc the needle sweeps (0 at 125 degrees, 80 at 0 degrees,
// anticlockwise from the right, screen y down), and the lit window of the readouts.
Image DialFace();
// The needle from the picture's centre along angle zero (to the right), with its hub.
PictureWithAlpha Needle();
// The top-left panel: labelled slots for lap, time and penalty, and the checkpoint bar.
PictureWithAlpha Panel();

// Adds the six files under "Data/Images/UI/".
void BuildHudImages(DataSet& data);

}  // namespace datagen
