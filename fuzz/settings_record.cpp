// libFuzzer target: arbitrary bytes as the stored settings record (Config1 in the
// per-user store, under a private XDG_CONFIG_HOME). After the load the record is current
// and its table in bounds; a kept record holds the stored bytes, a refused one was
// replaced by the defaults on disk. A high score is then entered and the record saved and
// read back unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/config.h"

namespace {

// Where the store keeps Config1 below the private config folder.
std::filesystem::path& StoredValuePath() {
  static std::filesystem::path path;
  return path;
}

// The bytes stored on disk now.
std::string StoredBytes() {
  std::ifstream file(StoredValuePath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The record's bytes as they are stored.
std::string RecordBytes(const GameConfig& config) {
  return {reinterpret_cast<const char*>(&config), sizeof config};
}

// True when the load must keep the stored bytes: they fit the record and, laid over a
// zeroed record, give the current version.
bool IsKeptRecord(const uint8_t* data, size_t size) {
  if (size > sizeof(GameConfig)) return false;
  int32_t version = 0;
  std::memcpy(&version, data, std::min(size, sizeof version));
  return version == GameConfig::kVersion;
}

// Checks the invariants every loaded record holds.
void CheckLoaded(const GameConfig& config) {
  if (config.version != GameConfig::kVersion) std::abort();
  if (config.highScoreCount < 0 || config.highScoreCount > GameConfig::kMaxHighScores) std::abort();
  for (int i = 0; i < config.highScoreCount; ++i)
    if (std::memchr(config.highScores[i].name, '\0', sizeof config.highScores[i].name) == nullptr)
      std::abort();  // a name printed as text runs past its field
}

// Checks a kept record against the stored bytes: equal but for the count and the name
// terminators the load may mend.
void CheckKept(const GameConfig& config, const uint8_t* data, size_t size) {
  GameConfig expected;
  std::memcpy(&expected, data, size);
  if (std::memcmp(&config, &expected, offsetof(GameConfig, highScores)) != 0) std::abort();
  for (int i = 0; i < GameConfig::kMaxHighScores; ++i) {
    const HighScoreEntry& got = config.highScores[i];
    const HighScoreEntry& stored = expected.highScores[i];
    if (got.timeMs != stored.timeMs) std::abort();
    if (std::memcmp(got.name, stored.name, sizeof got.name - 1) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("settings-record");
  static const quellor::fuzz::QuietLog log;
  static const quellor::fuzz::ScopedEnvironment configHome("XDG_CONFIG_HOME", (folder.Path() / "config").string());
  StoredValuePath() = folder.Path() / "config" / "Tarnwell" / "Quellor" / kConfigValueName;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile(StoredValuePath(), data, size)) return 0;
  GameConfig config;
  config.Load();
  CheckLoaded(config);
  if (IsKeptRecord(data, size)) CheckKept(config, data, size);
  else if (StoredBytes() != RecordBytes(config)) std::abort();  // the defaults were not saved

  // A new time goes in, the table stays in bounds, and the saved record reads back whole.
  config.AddHighScore(61234);
  CheckLoaded(config);
  if (StoredBytes() != RecordBytes(config)) std::abort();
  GameConfig reloaded;
  reloaded.Load();
  if (RecordBytes(reloaded) != RecordBytes(config)) std::abort();
  return 0;
}
