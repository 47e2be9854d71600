/*
 * Checks the mapping between SDL scancodes and the game's key numbers in both directions. One test
 * pins single numbers; the others check whole ranges for collisions, round trips and inputs that
 * have no counterpart. A missing key is 0 on the game's side and SDL_SCANCODE_UNKNOWN on SDL's.
 * The mapping is not one-to-one, since two SDL keys share the backslash code, so a round trip is
 * only promised when it starts from a game code.
 */
#include "engine/platform/scan_codes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

namespace {

struct KeyCase {
  SDL_Scancode sdl;
  int scanCode;
};

// The numbering the game's code and data use, key by key.
TEST(ScanCodes, KeysGetTheGamesNumbers) {
  // Each row is checked both ways, so it must name the SDL key its code maps back to.
  // SDL_SCANCODE_NONUSHASH could not stand here: its code leads back to SDL_SCANCODE_BACKSLASH.
  const KeyCase cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},       {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_W, 17},         {SDL_SCANCODE_E, 18},         {SDL_SCANCODE_P, 25},
      {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LCTRL, 29},     {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_S, 31},         {SDL_SCANCODE_D, 32},         {SDL_SCANCODE_L, 38},
      {SDL_SCANCODE_GRAVE, 41},     {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_BACKSLASH, 43},
      {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_M, 50},         {SDL_SCANCODE_SLASH, 53},
      {SDL_SCANCODE_RSHIFT, 54},    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_CAPSLOCK, 58},  {SDL_SCANCODE_F1, 59},
      {SDL_SCANCODE_F10, 68},       {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_KP_MINUS, 74},  {SDL_SCANCODE_KP_5, 76},      {SDL_SCANCODE_KP_PLUS, 78},
      {SDL_SCANCODE_KP_0, 82},      {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_F11, 87},
      {SDL_SCANCODE_F12, 88},       {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},    {SDL_SCANCODE_HOME, 199},
      {SDL_SCANCODE_UP, 200},       {SDL_SCANCODE_PAGEUP, 201},   {SDL_SCANCODE_LEFT, 203},
      {SDL_SCANCODE_RIGHT, 205},    {SDL_SCANCODE_END, 207},      {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210},   {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_LGUI, 219},
  };
  for (const KeyCase& key : cases) {
    EXPECT_EQ(platform::ScanCodeFromSdl(key.sdl), key.scanCode) << SDL_GetScancodeName(key.sdl);
    EXPECT_EQ(platform::SdlScancodeFromScanCode(static_cast<uint8_t>(key.scanCode)), key.sdl)
        << key.scanCode;
  }
}

TEST(ScanCodes, EveryLetterDigitAndFunctionKeyHasItsOwnCode) {
  std::set<int> codes;
  int keys = 0;
  // Counts keys beside the inserts, so two keys with one code leave the set smaller than the
  // count. It relies on SDL numbering each range without gaps, with 0 after 9: 26 + 10 + 12 + 10 =
  // 58 keys.
  const auto add = [&](int first, int last) {
    for (int sdl = first; sdl <= last; ++sdl, ++keys) codes.insert(platform::ScanCodeFromSdl(sdl));
  };
  add(SDL_SCANCODE_A, SDL_SCANCODE_Z);
  add(SDL_SCANCODE_1, SDL_SCANCODE_0);
  add(SDL_SCANCODE_F1, SDL_SCANCODE_F12);
  add(SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_0);
  EXPECT_EQ(codes.size(), static_cast<size_t>(keys));
  // A single key without a code would add 0 as one more distinct value and pass the size check, so
  // 0 is ruled out separately.
  EXPECT_EQ(codes.count(0), 0u);
}

TEST(ScanCodes, BothDirectionsAgreeForEveryKnownCode) {
  for (int code = 0; code < 256; ++code) {
    const int sdl = platform::SdlScancodeFromScanCode(static_cast<uint8_t>(code));
    if (sdl == SDL_SCANCODE_UNKNOWN) continue;
    EXPECT_EQ(platform::ScanCodeFromSdl(sdl), code) << code;
  }
}

TEST(ScanCodes, KeysOutsideTheTableHaveNoCode) {
  // F13 and AUDIOPLAY are real SDL keys without a code. -1, SDL_NUM_SCANCODES and 100000 lie
  // outside SDL's range, and the lookup must answer 0 for them too.
  for (const int sdl : {static_cast<int>(SDL_SCANCODE_UNKNOWN), static_cast<int>(SDL_SCANCODE_F13),
                        static_cast<int>(SDL_SCANCODE_AUDIOPLAY), -1,
                        static_cast<int>(SDL_NUM_SCANCODES), 100000}) {
    EXPECT_EQ(platform::ScanCodeFromSdl(sdl), 0) << sdl;
  }
  // Gaps in the numbering: 84 and 85 fall between keypad period (83) and F11 (87), 89 follows F12,
  // and 198 comes just before Home. 255 is the largest code the argument can hold.
  for (const int code : {0, 84, 85, 89, 198, 255}) {
    EXPECT_EQ(platform::SdlScancodeFromScanCode(static_cast<uint8_t>(code)), SDL_SCANCODE_UNKNOWN)
        << code;
  }
  // The ISO key beside Enter is the backslash key, and the backslash key's code goes back
  // to SDL's backslash.
  EXPECT_EQ(platform::ScanCodeFromSdl(SDL_SCANCODE_NONUSHASH), platform::key::Backslash);
  EXPECT_EQ(platform::SdlScancodeFromScanCode(platform::key::Backslash), SDL_SCANCODE_BACKSLASH);
}

}  // namespace
