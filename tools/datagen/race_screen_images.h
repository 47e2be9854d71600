#pragma once
// The pictures of the race's own screens: the menu cursor, the pause menu's two buttons,
// the countdown's "ready", the help page and the win emblem.

#include "tools/datagen/data_set.h"
#include "tools/datagen/hud_images.h"
#include "tools/datagen/image.h"

namespace datagen {

// The arrow cursor, 32 × 32, its tip at the top-left corner. The picture's brightness
// alone also reads as its opacity (the pause menu takes it so).
PictureWithAlpha CursorPicture();
// A pause-menu button, 512 × 64: white type on black, its brightness its opacity.
Image PauseButton(const char* label);
// "READY", 256 × 128, light on black, for additive drawing.
Image ReadyPicture();
// The help page: the controls, 1024 × 1024, laid out on the 800 × 600 screen.
Image HelpPage();
// The emblem shown after the finish, 512 × 512.
PictureWithAlpha WinPicture();

// Adds "Data/Menu/cursor.bmp" and "cursor_a.bmp", "Data/Menu/GButton1.bmp" and
// "GButton2.bmp", "Data/Images/ready.bmp", "Help.bmp", "Win.bmp" and "Win_a.bmp".
void BuildRaceScreenImages(DataSet& data);

}  // namespace datagen
