/*
 * Sizes a file by seeking to its end, then reads it in one call.
 */
#include "game/audio/audio_file.h"

#include <cstdio>

#include "engine/core/file.h"

std::vector<std::uint8_t> ReadAudioFile(const char* path) {
  const t4kFileHandle file(t4kFileOpen(path, "rb"));
  if (file == nullptr) return {};
  if (t4kFileSeek(file.get(), 0, SEEK_END) != 0) return {};
  const long size = t4kFileTell(file.get());
  if (size <= 0 || t4kFileSeek(file.get(), 0, SEEK_SET) != 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A short read trims the buffer to the bytes that came, leaving no zero padding.
  bytes.resize(t4kFileRead(bytes.data(), 1, bytes.size(), file.get()));
  return bytes;
}
