#pragma once
// The four short screens a race shows, each with a frame loop of its own: the "ready"
// countdown before the race clock starts, the pause menu (Escape), the help page (F1) and
// the win screen after the finish. The countdown and the win screen draw the live 3D
// world behind them; the pause menu and the help page show the last race frame from the
// screen target. None of them moves the trucks. They all time themselves from the
// program's one clock, so fixed-step runs replay exactly.

#include <cstdint>

#include "engine/core/color.h"
#include "engine/render/held_texture.h"
#include "game/frontend/pause_screen.h"

// The images of the race's screens.
inline constexpr const char* kReadyImage = "Data\\Images\\ready.bmp";
inline constexpr const char* kHelpImage = "Data\\Images\\Help.bmp";
inline constexpr const char* kWinImage = "Data\\Images\\Win.bmp";
inline constexpr const char* kWinAlphaImage = "Data\\Images\\Win_a.bmp";
// The pause menu's cursor, its brightness its opacity.
inline constexpr const char* kPauseCursorImage = "data\\Menu\\cursor.bmp";

// How long the countdown and the win screen last, and the win screen's fade to black.
inline constexpr float kCountdownSeconds = 2.0f;
inline constexpr float kWinSeconds = 5.0f;
inline constexpr float kWinFadeSeconds = 4.0f;

// The background tints of the pause menu (blue-grey) and the help page (darkened), and
// the help page's own colour (alpha 200).
inline constexpr t4kColor kPauseTint = 0xFF64649Bu;
inline constexpr t4kColor kHelpTint = 0xFF373737u;
inline constexpr t4kColor kHelpPageColour = 0xC8FFFFFFu;

// One visit of the pause menu: its cursor and its two-button screen.
struct PauseMenu {
  PauseMenu() = default;
  // Gives the cursor back and stops being the visit in progress.
  ~PauseMenu();
  PauseMenu(const PauseMenu&) = delete;
  PauseMenu& operator=(const PauseMenu&) = delete;

  int32_t loaded = 0;
  t4kHeldTexture cursor;
  PauseScreen screen;
  int32_t frames = 0;          // frames shown so far
  float frameStart = 0.0f;     // clock seconds when the current frame's step began
  float frameDuration = 0.0f;  // seconds the last step took
};

// The pause menu of the visit in progress; null outside one.
extern PauseMenu* ThePauseMenu;

// The 3D part of a countdown or win frame, straight to the screen: the world through the
// chase camera with the alpha test on.
void DrawRaceScene();

// Two seconds of clock (however slow the frames) of the "ready" image growing from one to
// five times its width and fading, shimmering with two jittered copies, over the live
// scene. The race clock is held at zero meanwhile. False when the program was asked to quit.
bool RunCountdown();

// The pause menu over the frozen race frame until Escape or a button: 1 to resume the
// race, 0 to end it (also when the program was asked to quit: QuitRequested then says so).
// Holding F12 writes a screenshot every frame.
int RunPauseMenu();

// One frame of the pause menu's own drawing and input: the buttons, the two-pass cursor,
// one window message. 257 for Escape or the resume button, 258 for the quit button, 0 to
// go on (also when the quit message came).
int PauseMenuStep(PauseMenu& menu);

// The help page over the darkened race frame until Escape or Space is seen held. False
// when the program was asked to quit.
bool RunHelpScreen();

// Five seconds of clock of the win image, with the scene behind it fading to black over
// the first four. False when the program was asked to quit.
bool RunWinScreen();
