#pragma once
// The keyboard numbering the game uses: DirectInput key codes, which are the PC's set-1
// make codes, with 0x80 added for the keys that send the E0 prefix (arrows, the second
// Ctrl and Alt, the navigation block, keypad Enter and divide). SDL reports physical
// keys as its own scancodes; the table in scan_codes.cpp translates both ways.

#include <cstdint>

namespace platform {

namespace key {
inline constexpr uint8_t Escape = 1;
inline constexpr uint8_t Digit1 = 2;
inline constexpr uint8_t Digit2 = 3;
inline constexpr uint8_t Digit3 = 4;
inline constexpr uint8_t Digit4 = 5;
inline constexpr uint8_t Digit5 = 6;
inline constexpr uint8_t Digit6 = 7;
inline constexpr uint8_t Digit7 = 8;
inline constexpr uint8_t Digit8 = 9;
inline constexpr uint8_t Digit9 = 10;
inline constexpr uint8_t Digit0 = 11;
inline constexpr uint8_t Minus = 12;
inline constexpr uint8_t Equals = 13;
inline constexpr uint8_t Backspace = 14;
inline constexpr uint8_t Tab = 15;
inline constexpr uint8_t Q = 16;
inline constexpr uint8_t W = 17;
inline constexpr uint8_t E = 18;
inline constexpr uint8_t R = 19;
inline constexpr uint8_t T = 20;
inline constexpr uint8_t Y = 21;
inline constexpr uint8_t U = 22;
inline constexpr uint8_t I = 23;
inline constexpr uint8_t O = 24;
inline constexpr uint8_t P = 25;
inline constexpr uint8_t LeftBracket = 26;
inline constexpr uint8_t RightBracket = 27;
inline constexpr uint8_t Enter = 28;
inline constexpr uint8_t LeftControl = 29;
inline constexpr uint8_t A = 30;
inline constexpr uint8_t S = 31;
inline constexpr uint8_t D = 32;
inline constexpr uint8_t F = 33;
inline constexpr uint8_t G = 34;
inline constexpr uint8_t H = 35;
inline constexpr uint8_t J = 36;
inline constexpr uint8_t K = 37;
inline constexpr uint8_t L = 38;
inline constexpr uint8_t Semicolon = 39;
inline constexpr uint8_t Apostrophe = 40;
inline constexpr uint8_t Grave = 41;
inline constexpr uint8_t LeftShift = 42;
inline constexpr uint8_t Backslash = 43;
inline constexpr uint8_t Z = 44;
inline constexpr uint8_t X = 45;
inline constexpr uint8_t C = 46;
inline constexpr uint8_t V = 47;
inline constexpr uint8_t B = 48;
inline constexpr uint8_t N = 49;
inline constexpr uint8_t M = 50;
inline constexpr uint8_t Comma = 51;
inline constexpr uint8_t Period = 52;
inline constexpr uint8_t Slash = 53;
inline constexpr uint8_t RightShift = 54;
inline constexpr uint8_t KeypadMultiply = 55;
inline constexpr uint8_t LeftAlt = 56;
inline constexpr uint8_t Space = 57;
inline constexpr uint8_t CapsLock = 58;
inline constexpr uint8_t F1 = 59;
inline constexpr uint8_t F2 = 60;
inline constexpr uint8_t F3 = 61;
inline constexpr uint8_t F4 = 62;
inline constexpr uint8_t F5 = 63;
inline constexpr uint8_t F6 = 64;
inline constexpr uint8_t F7 = 65;
inline constexpr uint8_t F8 = 66;
inline constexpr uint8_t F9 = 67;
inline constexpr uint8_t F10 = 68;
inline constexpr uint8_t NumLock = 69;
inline constexpr uint8_t ScrollLock = 70;
inline constexpr uint8_t Keypad7 = 71;
inline constexpr uint8_t Keypad8 = 72;
inline constexpr uint8_t Keypad9 = 73;
inline constexpr uint8_t KeypadMinus = 74;
inline constexpr uint8_t Keypad4 = 75;
inline constexpr uint8_t Keypad5 = 76;
inline constexpr uint8_t Keypad6 = 77;
inline constexpr uint8_t KeypadPlus = 78;
inline constexpr uint8_t Keypad1 = 79;
inline constexpr uint8_t Keypad2 = 80;
inline constexpr uint8_t Keypad3 = 81;
inline constexpr uint8_t Keypad0 = 82;
inline constexpr uint8_t KeypadPeriod = 83;
inline constexpr uint8_t NonUsBackslash = 86;
inline constexpr uint8_t F11 = 87;
inline constexpr uint8_t F12 = 88;
inline constexpr uint8_t KeypadEnter = 156;
inline constexpr uint8_t RightControl = 157;
inline constexpr uint8_t KeypadDivide = 181;
inline constexpr uint8_t PrintScreen = 183;
inline constexpr uint8_t RightAlt = 184;
inline constexpr uint8_t Pause = 197;
inline constexpr uint8_t Home = 199;
inline constexpr uint8_t Up = 200;
inline constexpr uint8_t PageUp = 201;
inline constexpr uint8_t Left = 203;
inline constexpr uint8_t Right = 205;
inline constexpr uint8_t End = 207;
inline constexpr uint8_t Down = 208;
inline constexpr uint8_t PageDown = 209;
inline constexpr uint8_t Insert = 210;
inline constexpr uint8_t Delete = 211;
inline constexpr uint8_t LeftWindows = 219;
inline constexpr uint8_t RightWindows = 220;
inline constexpr uint8_t Application = 221;
}  // namespace key

// The game's scan code for an SDL scancode (an SDL_Scancode value); 0 for a key the
// table does not know.
uint8_t ScanCodeFromSdl(int sdlScancode);

// The SDL scancode for one of the game's scan codes; 0 (SDL_SCANCODE_UNKNOWN) when no
// key of a standard keyboard has that code.
int SdlScancodeFromScanCode(uint8_t scanCode);

}  // namespace platform
