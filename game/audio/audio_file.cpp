/*
 * Measures a file, rewinds it and reads it in one call; every failure comes back as an empty
 * vector.
 */
#include "game/audio/audio_file.h"

#include <cstdio>

#include "engine/core/bad_data.h"
#include "engine/core/file.h"

std::vector<std::uint8_t> ReadAudioFile(const char* path, t4kBadData* report) {
  const t4kFileHandle file(t4kFileOpen(path, "rb"));
  if (file == nullptr) return {};
  const auto fault = [report](const char* what) {
    if (report != nullptr) report->Note("%s", what);
    return std::vector<std::uint8_t>{};
  };
  if (t4kFileSeek(file.get(), 0, SEEK_END) != 0) return fault("the file cannot be sized");
  const long size = t4kFileTell(file.get());
  // Catches a negative size before the cast below, where -1 would become a huge allocation.
  if (size <= 0) return fault("the file is empty");
  if (t4kFileSeek(file.get(), 0, SEEK_SET) != 0) return fault("the file cannot be read");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A short read still succeeds, trimmed to what arrived: 100 bytes measured but 60 read leaves
  // 60.
  bytes.resize(t4kFileRead(bytes.data(), 1, bytes.size(), file.get()));
  if (bytes.empty()) return fault("the file cannot be read");
  return bytes;
}
