#pragma once
// The menu framework every front-end screen and the in-race pause menu is built on: a
// screen is a list of rectangular hit regions, each standing for a result code, and the
// mouse state of the current frame. A screen's loop reads the mouse, finds the region
// under the cursor, draws, and leaves when a region is clicked or Escape is pressed.
// Also the resources all screens share: the cursor image and two fonts.

#include <array>
#include <cstdint>
#include <functional>

class t4kFont;
class t4kTexture;

// Most hit regions one screen holds.
inline constexpr int kMaxHitRegions = 200;
// A second click this soon after the first is a double click.
inline constexpr float kDoubleClickSeconds = 0.3f;
// The code of no region: nothing hovered, held or clicked.
inline constexpr int32_t kNoRegionCode = -1;
// The cursor is drawn this large, in pixels.
inline constexpr float kCursorSize = 32.0f;

// The cursor image and its alpha, and the front end's two fonts.
inline constexpr const char* kCursorImage = "data\\Menu\\cursor.bmp";
inline constexpr const char* kCursorAlphaImage = "data\\Menu\\cursor_a.bmp";
inline constexpr const char* kMenuTitleFace = "IMPACT";
inline constexpr int kMenuTitleSize = 22;
inline constexpr const char* kMenuSmallFace = "Verdana";
inline constexpr int kMenuSmallSize = 10;

// The shapes a region may have; every region the menus add is a rectangle.
inline constexpr int32_t kHitPoint = 0;
inline constexpr int32_t kHitRectangle = 1;

// One area of a screen standing for a result code.
struct HitRegion {
  int32_t kind = kHitRectangle;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t code = kNoRegionCode;
  int32_t enabled = 0;

  // True when (px, py) lies in the rectangle, its far edges included.
  bool Contains(int px, int py) const;
};

// What one frame of a screen's loop ended with.
enum class MenuEvent {
  None,    // nothing to act on: draw the next frame
  Escape,  // Escape was pressed (it wins over a click in the same frame)
  Click,   // a region was clicked: clickedCode holds its code
  Quit,    // the program was asked to quit: leave the screen at once
};

class MenuScreen {
public:
  // The mouse buttons' bits.
  static constexpr int32_t kLeftButton = 1;
  static constexpr int32_t kRightButton = 2;

  // No regions; reads the mouse once: the held buttons, the cursor, and the wheel turned
  // before the screen opened (dropped).
  MenuScreen();
  // Empties the region list.
  virtual ~MenuScreen();
  MenuScreen(const MenuScreen&) = delete;
  MenuScreen& operator=(const MenuScreen&) = delete;

  // The screen's own loop (or set-up); its result code.
  virtual int Run() = 0;
  // A notice with one argument; no screen acts on it.
  virtual void Notify(int /*value*/) {}

  // Appends an enabled rectangle; 1, or 0 when the screen already holds kMaxHitRegions.
  int AddRegion(int code, int x, int y, int width, int height);

  // Reads the mouse and the clock and works out hover, hold and click for this frame. 1.
  int UpdateInput();
  // The same from given input: the held button bits, the cursor, the wheel movement and
  // the clock in seconds.
  void TakeInput(int32_t heldButtons, int x, int y, int wheelMovement, float nowSeconds);

  // The shared cursor texture at the cursor, 32 × 32, alpha blended without depth test.
  void DrawCursor() const;
  // Ends a screen's frame: the cursor, the frame presented, and at most one window message
  // handled (a quit message is used up and sets QuitRequested).
  void EndMenuFrame();

  // One frame of a screen's loop in its fixed order: the input is read, then draw runs
  // (it begins the frame, draws, and ends with EndMenuFrame), then Escape is checked (its
  // pressed latches cleared), then the click. Escape in the frame of a click wins.
  MenuEvent StepFrame(const std::function<void()>& draw);

  int32_t leftMask = kLeftButton;
  int32_t rightMask = kRightButton;
  int32_t leftDown = 0;
  int32_t leftReleased = 0;
  int32_t rightDown = 0;
  int32_t rightReleased = 0;
  int32_t doubleClick = 0;
  float lastClickTime = 0.0f;
  int32_t previousButtons = 0;
  int32_t buttons = 0;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t wheel = 0;
  std::array<HitRegion, kMaxHitRegions> regions{};
  int32_t regionCount = 0;
  int32_t hoveredIndex = -1;
  int32_t hoveredCode = kNoRegionCode;
  int32_t heldCode = kNoRegionCode;
  int32_t clickedCode = kNoRegionCode;
};

// Once, before the first screen: the window over the display mode with the cursor
// confined to it and centred, the cursor texture with its alpha, and the two fonts.
bool LoadFrontEnd();
// When the player quits: the fonts and the cursor texture given back.
bool ReleaseFrontEnd();

// The shared resources: the cursor (null outside LoadFrontEnd .. ReleaseFrontEnd), the
// "IMPACT" 22 font the high scores are written with and the "Verdana" 10 font.
t4kTexture* MenuCursorTexture();
t4kFont& MenuTitleFont();
t4kFont& MenuSmallFont();

// One window message at most, as a menu frame takes it; false when it was the quit
// message, which is then used up and sets QuitRequested. Also counts the frame for the
// frame monitor (which may end the run at the frame limit).
bool PumpMenuMessage();

// True once a screen's pumping has taken the quit message: the loops that run screens
// (and the race around the pause menu) end on it.
bool QuitRequested();
// Forgets a quit taken earlier (for a program that goes on after it).
void ClearQuitRequest();
