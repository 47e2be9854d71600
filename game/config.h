#pragma once
// What the game keeps between runs: the settings record with the high-score table, stored
// as one 336-byte binary value ("Config1" under Software\Tarnwell\Quellor), and the
// display settings read from scene3d.ini: the player's own, beside Config1 in the
// per-user config folder, when there is one, else the one in the working directory.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/platform/pixel_format.h"

// The stored image is the record's own bytes, little-endian.
static_assert(std::endian::native == std::endian::little);

// Where the settings record is stored.
inline constexpr const char* kConfigKeyPath = "Software\\Tarnwell\\Quellor";
inline constexpr const char* kConfigValueName = "Config1";

// One row of the high-score table.
struct HighScoreEntry {
  char name[16] = {};  // zero-terminated
  int32_t timeMs = 0;  // race time with penalties; smaller is better
};
static_assert(sizeof(HighScoreEntry) == 20);
static_assert(offsetof(HighScoreEntry, timeMs) == 16);

// The settings record. Its bytes are exactly the stored value; the option words are
// carried through every save unchanged so the stored image keeps its layout and defaults.
struct GameConfig {
  static constexpr int32_t kVersion = 3;
  static constexpr int kMaxHighScores = 10;
  static constexpr int kOptionWordCount = 28;
  static constexpr int kKeptWordCount = 3;
  static constexpr const char* kDriverName = "Driver1";

  int32_t version = 0;
  int32_t textureDepth32 = 0;
  int32_t optionWords[kOptionWordCount] = {};
  int32_t keptWords[kKeptWordCount] = {};  // never written by Reset
  HighScoreEntry highScores[kMaxHighScores] = {};
  int32_t highScoreCount = 0;  // only the first highScoreCount entries are valid

  // Reads the stored record; resets (and saves) it when it is missing, too long or of
  // another version.
  void Load();
  // Writes the defaults (leaving keptWords and the entries' bytes alone) and saves.
  void Reset();
  // Sorts the valid entries fastest first and stores all 336 bytes; false when the
  // store could not be written (the record in memory stays as it is).
  bool Save();
  // Marks the record current and returns the format the render device must use for
  // textures loaded without one: A1R5G5B5 in every display mode.
  platform::PixelFormat Apply();
  // Enters a finished race's time under "Driver1": appended while the table has room,
  // otherwise it takes the place of the slowest time if it is faster; then saves.
  void AddHighScore(int32_t timeMs);
};
static_assert(sizeof(GameConfig) == 336);
static_assert(offsetof(GameConfig, textureDepth32) == 4);
static_assert(offsetof(GameConfig, optionWords) == 8);
static_assert(offsetof(GameConfig, keptWords) == 120);
static_assert(offsetof(GameConfig, highScores) == 132);
static_assert(offsetof(GameConfig, highScoreCount) == 332);

// The one settings record of the run.
extern GameConfig TheGameConfig;

// The display mode asked for in scene3d.ini, with the mode flags the render device takes.
struct DisplaySettings {
  static constexpr uint32_t kFlagDepthStencil = 0x08;  // 24-bit depth and 8-bit stencil
  static constexpr uint32_t kFlagWindowed = 0x04;      // windowed presentation
  static constexpr uint32_t kFlagReference = 0x20;     // reference rasteriser

  int32_t width = 800;
  int32_t height = 600;
  int32_t depth = 16;    // colour bits, 16 or 32
  int32_t windowed = 0;  // 0 full screen, other values windowed
  int32_t hardware = 1;  // 0 selects the reference rasteriser
  uint32_t flags = 0;

  // Reads "width height depth windowed hardware" from scene3d.ini, the per-user one
  // (${XDG_CONFIG_HOME:-~/.config}/Tarnwell/Quellor/scene3d.ini) first (fields it does not
  // find keep their defaults), derives the flags and logs the mode. Call it once the log
  // has been started, or the line is lost when the log is truncated.
  static DisplaySettings Read();
  // The mode flags for the fields as they stand.
  uint32_t ModeFlags() const;
};
