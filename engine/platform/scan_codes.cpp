/*
 * Translates key numbers between SDL's scancodes and the game's one-byte codes. A single table of
 * pairs is the source for both directions; on first use it is expanded into two arrays, so each
 * later translation is one index. Zero means "no such key" on both sides, which is why unlisted
 * slots can simply stay zero. A new key needs a constant in the header and a row in the table, and
 * row order matters where two rows share a game code.
 */
#include "engine/platform/scan_codes.h"

#include <SDL.h>

#include <array>

namespace platform {
namespace {

// One physical key: SDL's name for it and the game's code.
struct KeyMapping {
  // Indexes fromSdl directly, so it has to be below SDL_NUM_SCANCODES.
  SDL_Scancode sdl;
  uint8_t scanCode;
};

// Every key of a standard 104/105-key keyboard. Where two SDL scancodes name the same
// physical key (the ISO key beside Enter), the first entry wins in the reverse lookup.
constexpr KeyMapping kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, key::Escape},
    {SDL_SCANCODE_1, key::Digit1},
    {SDL_SCANCODE_2, key::Digit2},
    {SDL_SCANCODE_3, key::Digit3},
    {SDL_SCANCODE_4, key::Digit4},
    {SDL_SCANCODE_5, key::Digit5},
    {SDL_SCANCODE_6, key::Digit6},
    {SDL_SCANCODE_7, key::Digit7},
    {SDL_SCANCODE_8, key::Digit8},
    {SDL_SCANCODE_9, key::Digit9},
    {SDL_SCANCODE_0, key::Digit0},
    {SDL_SCANCODE_MINUS, key::Minus},
    {SDL_SCANCODE_EQUALS, key::Equals},
    {SDL_SCANCODE_BACKSPACE, key::Backspace},
    {SDL_SCANCODE_TAB, key::Tab},
    {SDL_SCANCODE_Q, key::Q},
    {SDL_SCANCODE_W, key::W},
    {SDL_SCANCODE_E, key::E},
    {SDL_SCANCODE_R, key::R},
    {SDL_SCANCODE_T, key::T},
    {SDL_SCANCODE_Y, key::Y},
    {SDL_SCANCODE_U, key::U},
    {SDL_SCANCODE_I, key::I},
    {SDL_SCANCODE_O, key::O},
    {SDL_SCANCODE_P, key::P},
    {SDL_SCANCODE_LEFTBRACKET, key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, key::RightBracket},
    {SDL_SCANCODE_RETURN, key::Enter},
    {SDL_SCANCODE_LCTRL, key::LeftControl},
    {SDL_SCANCODE_A, key::A},
    {SDL_SCANCODE_S, key::S},
    {SDL_SCANCODE_D, key::D},
    {SDL_SCANCODE_F, key::F},
    {SDL_SCANCODE_G, key::G},
    {SDL_SCANCODE_H, key::H},
    {SDL_SCANCODE_J, key::J},
    {SDL_SCANCODE_K, key::K},
    {SDL_SCANCODE_L, key::L},
    {SDL_SCANCODE_SEMICOLON, key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, key::Apostrophe},
    {SDL_SCANCODE_GRAVE, key::Grave},
    {SDL_SCANCODE_LSHIFT, key::LeftShift},
    {SDL_SCANCODE_BACKSLASH, key::Backslash},
    {SDL_SCANCODE_NONUSHASH, key::Backslash},
    {SDL_SCANCODE_Z, key::Z},
    {SDL_SCANCODE_X, key::X},
    {SDL_SCANCODE_C, key::C},
    {SDL_SCANCODE_V, key::V},
    {SDL_SCANCODE_B, key::B},
    {SDL_SCANCODE_N, key::N},
    {SDL_SCANCODE_M, key::M},
    {SDL_SCANCODE_COMMA, key::Comma},
    {SDL_SCANCODE_PERIOD, key::Period},
    {SDL_SCANCODE_SLASH, key::Slash},
    {SDL_SCANCODE_RSHIFT, key::RightShift},
    {SDL_SCANCODE_KP_MULTIPLY, key::KeypadMultiply},
    {SDL_SCANCODE_LALT, key::LeftAlt},
    {SDL_SCANCODE_SPACE, key::Space},
    {SDL_SCANCODE_CAPSLOCK, key::CapsLock},
    {SDL_SCANCODE_F1, key::F1},
    {SDL_SCANCODE_F2, key::F2},
    {SDL_SCANCODE_F3, key::F3},
    {SDL_SCANCODE_F4, key::F4},
    {SDL_SCANCODE_F5, key::F5},
    {SDL_SCANCODE_F6, key::F6},
    {SDL_SCANCODE_F7, key::F7},
    {SDL_SCANCODE_F8, key::F8},
    {SDL_SCANCODE_F9, key::F9},
    {SDL_SCANCODE_F10, key::F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, key::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, key::ScrollLock},
    {SDL_SCANCODE_KP_7, key::Keypad7},
    {SDL_SCANCODE_KP_8, key::Keypad8},
    {SDL_SCANCODE_KP_9, key::Keypad9},
    {SDL_SCANCODE_KP_MINUS, key::KeypadMinus},
    {SDL_SCANCODE_KP_4, key::Keypad4},
    {SDL_SCANCODE_KP_5, key::Keypad5},
    {SDL_SCANCODE_KP_6, key::Keypad6},
    {SDL_SCANCODE_KP_PLUS, key::KeypadPlus},
    {SDL_SCANCODE_KP_1, key::Keypad1},
    {SDL_SCANCODE_KP_2, key::Keypad2},
    {SDL_SCANCODE_KP_3, key::Keypad3},
    {SDL_SCANCODE_KP_0, key::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, key::KeypadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, key::NonUsBackslash},
    {SDL_SCANCODE_F11, key::F11},
    {SDL_SCANCODE_F12, key::F12},
    {SDL_SCANCODE_KP_ENTER, key::KeypadEnter},
    {SDL_SCANCODE_RCTRL, key::RightControl},
    {SDL_SCANCODE_KP_DIVIDE, key::KeypadDivide},
    {SDL_SCANCODE_PRINTSCREEN, key::PrintScreen},
    {SDL_SCANCODE_RALT, key::RightAlt},
    {SDL_SCANCODE_PAUSE, key::Pause},
    {SDL_SCANCODE_HOME, key::Home},
    {SDL_SCANCODE_UP, key::Up},
    {SDL_SCANCODE_PAGEUP, key::PageUp},
    {SDL_SCANCODE_LEFT, key::Left},
    {SDL_SCANCODE_RIGHT, key::Right},
    {SDL_SCANCODE_END, key::End},
    {SDL_SCANCODE_DOWN, key::Down},
    {SDL_SCANCODE_PAGEDOWN, key::PageDown},
    {SDL_SCANCODE_INSERT, key::Insert},
    {SDL_SCANCODE_DELETE, key::Delete},
    {SDL_SCANCODE_LGUI, key::LeftWindows},
    {SDL_SCANCODE_RGUI, key::RightWindows},
    {SDL_SCANCODE_APPLICATION, key::Application},
};

// Both directions of the table as direct lookups, built once.
struct KeyLookup {
  // Slots no row fills stay 0, which none of the game's key constants uses.
  std::array<uint8_t, SDL_NUM_SCANCODES> fromSdl{};
  // With 256 entries every uint8_t value is a valid index, so the reverse lookup needs no range
  // check.
  std::array<SDL_Scancode, 256> toSdl{};

  // Walks the table once and fills both arrays from the same rows, so the two directions cannot
  // drift apart.
  KeyLookup() {
    // Marks every slot as free; the test in the loop relies on this to tell a first entry from a
    // later one.
    toSdl.fill(SDL_SCANCODE_UNKNOWN);
    for (const KeyMapping& mapping : kKeyTable) {
      fromSdl[mapping.sdl] = mapping.scanCode;
      // Code 43 shows the rule: the SDL_SCANCODE_BACKSLASH row comes first and takes toSdl[43],
      // then SDL_SCANCODE_NONUSHASH finds the slot taken and leaves it. Both still translate to 43
      // in the forward direction.
      if (toSdl[mapping.scanCode] == SDL_SCANCODE_UNKNOWN) toSdl[mapping.scanCode] = mapping.sdl;
    }
  }
};

const KeyLookup& Lookup() {
  // A function-local static is built on the first call, and the language guarantees that happens
  // once even if several threads arrive together.
  static const KeyLookup lookup;
  return lookup;
}

}  // namespace

uint8_t ScanCodeFromSdl(int sdlScancode) {
  // The parameter is a plain int, so a negative or too large value must be turned away before it
  // becomes an array index.
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return Lookup().fromSdl[static_cast<size_t>(sdlScancode)];
}

// Not a strict inverse of ScanCodeFromSdl: SDL_SCANCODE_NONUSHASH goes to 43 and comes back as
// SDL_SCANCODE_BACKSLASH. A code without a row, such as 84, gives SDL_SCANCODE_UNKNOWN.
int SdlScancodeFromScanCode(uint8_t scanCode) { return Lookup().toSdl[scanCode]; }

}  // namespace platform
