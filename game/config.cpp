#include "game/config.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/user_store.h"

GameConfig TheGameConfig;

namespace {

// The option words a reset writes, in stored order (record offsets 8 to 116).
constexpr int32_t kDefaultOptionWords[GameConfig::kOptionWordCount] = {
    1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 2,  // offsets 8 to 64
    1, 1, 1, 1, 1, 1, 1, 1, 1,                    // offsets 68 to 100
    127, 127, 127, 127,                           // offsets 104 to 116
};

constexpr const char* kDisplaySettingsFile = "scene3d.ini";

// The count of valid entries the table can really hold, whatever the field says.
int ValidHighScoreCount(int32_t storedCount) {
  // A stored count of -3 gives 0 and 40 gives 10, so loops and sorts over the table stay inside
  // its ten entries.
  return std::clamp<int32_t>(storedCount, 0, GameConfig::kMaxHighScores);
}

// Fills an entry's name with text, zero-padded and always terminated.
void SetEntryName(HighScoreEntry& entry, const char* text) {
  std::memset(entry.name, 0, sizeof entry.name);
  std::strncpy(entry.name, text, sizeof entry.name - 1);
}

// Reads one decimal integer the way "%d" does: white space, an optional sign, digits.
// Nothing when the next characters are not a number or do not fit in 32 bits.
std::optional<int32_t> ScanInteger(std::FILE* file) {
  int c = std::fgetc(file);
  while (c != EOF && std::isspace(c)) c = std::fgetc(file);
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = std::fgetc(file);
  if (c == EOF || !std::isdigit(c)) return std::nullopt;

  // Gathered in 64 bits without the sign, so that 2147483648, one more than INT32_MAX, can still
  // become -2147483648; the same digits without a minus are refused after the loop. The check at
  // each digit keeps a long run of digits from overflowing the 64 bits.
  int64_t magnitude = 0;
  for (; c != EOF && std::isdigit(c); c = std::fgetc(file)) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  // The character that ended the number goes back, so the next scan starts with it: in "800x600"
  // the second scan meets the x and gives nothing.
  if (c != EOF) std::ungetc(c, file);
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

void GameConfig::Load() {
  // A save killed before its rename leaves its temporary file behind.
  if (const int removed = platform::RemoveStaleTemporaries(kConfigKeyPath, kConfigValueName); removed > 0)
    t4kLogPrint("GameConfig: removed the temporary files of %d unfinished saves\n", removed);
  const platform::UserValueRead read =
      platform::ReadUserValue(kConfigKeyPath, kConfigValueName, this, sizeof *this);
  switch (read.status) {
    case platform::UserValueStatus::Found:
      break;
    case platform::UserValueStatus::Missing:
      t4kLogPrint("GameConfig: no stored settings, writing the defaults\n");
      Reset();
      return;
    case platform::UserValueStatus::TooLong:
      t4kLogPrint("GameConfig: stored settings longer than %d bytes, writing the defaults\n",
                  static_cast<int>(sizeof *this));
      Reset();
      return;
    case platform::UserValueStatus::Unreadable:
      t4kLogPrint("GameConfig: can't read the stored settings, writing the defaults\n");
      Reset();
      return;
  }
  if (version != kVersion) {
    t4kLogPrint("GameConfig: stored settings have version %d, writing the defaults\n", version);
    Reset();
    return;
  }
  // The table is read by index and its names printed as text: keep both within bounds.
  const int validCount = ValidHighScoreCount(highScoreCount);
  if (validCount != highScoreCount) {
    t4kLogPrint("GameConfig: high-score count %d out of range, using %d\n", highScoreCount,
                validCount);
    highScoreCount = validCount;
  }
  for (int i = 0; i < validCount; ++i) highScores[i].name[sizeof highScores[i].name - 1] = '\0';
}

void GameConfig::Reset() {
  version = kVersion;
  textureDepth32 = 0;
  std::copy(std::begin(kDefaultOptionWords), std::end(kDefaultOptionWords), optionWords);
  // A zero count is enough to empty the table: the old entries' bytes stay but no longer count as
  // valid.
  highScoreCount = 0;
  Save();
}

bool GameConfig::Save() {
  const int validCount = ValidHighScoreCount(highScoreCount);
  std::stable_sort(highScores, highScores + validCount,
                   [](const HighScoreEntry& a, const HighScoreEntry& b) {
                     return a.timeMs < b.timeMs;
                   });
  std::string failure;
  if (platform::WriteUserValue(kConfigKeyPath, kConfigValueName, this, sizeof *this, &failure)) return true;
  t4kLogPrint("GameConfig: can't save the settings: %s\n", failure.c_str());
  // The player hears of each new failure once, not at every save; the record in memory
  // stays in use.
  static std::string lastTold;
  if (failure != lastTold) {
    std::fprintf(stderr, "quellor: can't save the settings: %s\n", failure.c_str());
    lastTold = failure;
  }
  return false;
}

platform::PixelFormat GameConfig::Apply() {
  version = kVersion;
  return platform::PixelFormat::A1R5G5B5;
}

void GameConfig::AddHighScore(int32_t timeMs) {
  const int validCount = ValidHighScoreCount(highScoreCount);
  HighScoreEntry* slot = nullptr;
  if (validCount < kMaxHighScores) {
    slot = &highScores[validCount];
    highScoreCount = validCount + 1;
  } else {
    HighScoreEntry* slowest = std::max_element(
        highScores, highScores + kMaxHighScores,
        [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.timeMs < b.timeMs; });
    // An equal time does not get in: against a slowest entry of 90000 ms, 90000 is dropped and
    // 89999 overwrites it.
    if (timeMs < slowest->timeMs) slot = slowest;
  }
  if (slot != nullptr) {
    SetEntryName(*slot, kDriverName);
    slot->timeMs = timeMs;
  }
  Save();
}

namespace {

// The player's own scene3d.ini, beside the settings record, else the data folder's.
std::FILE* OpenDisplaySettings() {
  if (const auto own = platform::UserValuePath(kConfigKeyPath, kDisplaySettingsFile)) {
    if (std::FILE* file = std::fopen(own->c_str(), "r")) return file;
  }
  return platform::OpenFile(kDisplaySettingsFile, "r");
}

}  // namespace

DisplaySettings DisplaySettings::Read() {
  DisplaySettings settings;
  if (std::FILE* file = OpenDisplaySettings()) {
    int32_t* const fields[] = {&settings.width, &settings.height, &settings.depth,
                               &settings.windowed, &settings.hardware};
    int fieldsRead = 0;
    for (int32_t* field : fields) {
      const std::optional<int32_t> value = ScanInteger(file);
      if (!value) break;
      *field = *value;
      ++fieldsRead;
    }
    std::fclose(file);
    if (fieldsRead < 5)
      t4kLogPrint("DisplaySettings: %s holds %d of its 5 numbers\n", kDisplaySettingsFile,
                  fieldsRead);
  } else {
    t4kLogPrint("DisplaySettings: can't open %s\n", kDisplaySettingsFile);
  }
  settings.flags = settings.ModeFlags();
  t4kLogPrint("Setting mode:  %dx%dx%d Flags=%d\n", settings.width, settings.height,
              settings.depth, static_cast<int>(settings.flags));
  return settings;
}

// Each field sets its own bit: 32-bit colour, windowed and hardware 0 give 0x08 + 0x04 + 0x20 =
// 0x2C, which Read logs as 44, while the default fields give 0.
uint32_t DisplaySettings::ModeFlags() const {
  uint32_t modeFlags = 0;
  if (depth == 32) modeFlags |= kFlagDepthStencil;
  if (windowed != 0) modeFlags |= kFlagWindowed;
  if (hardware == 0) modeFlags |= kFlagReference;
  return modeFlags;
}
