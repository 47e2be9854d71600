#include "game/audio/wave.h"

#include <algorithm>
#include <cstring>

#include "engine/core/little_endian.h"

namespace {

// Bytes of a chunk header: the id and the size.
constexpr std::uint64_t kChunkHeaderBytes = 8;
// The shortest "fmt " chunk accepted: format tag to block alignment.
constexpr std::uint32_t kMinFormatBytes = 14;

// True when the four bytes at offset spell id.
bool HasId(std::span<const std::uint8_t> bytes, std::size_t offset, const char (&id)[5]) {
  return std::memcmp(bytes.data() + offset, id, 4) == 0;
}

// Reads a "fmt " chunk's fields from content, which holds at least kMinFormatBytes.
WaveFormat ReadFormat(std::span<const std::uint8_t> content) {
  const std::uint8_t* at = content.data();
  WaveFormat format;
  format.formatTag = ReadU16(at, 0);
  format.channels = ReadU16(at, 2);
  format.samplesPerSecond = ReadU32(at, 4);
  format.averageBytesPerSecond = ReadU32(at, 8);
  format.blockAlign = ReadU16(at, 12);
  if (content.size() >= 16) format.bitsPerSample = ReadU16(at, 14);
  // Extensible: extra size at 16 (22 or more), sub-format GUID at 24 whose first two
  // bytes are the format code.
  if (format.formatTag == kWaveFormatExtensible && content.size() >= 40 && ReadU16(at, 16) >= 22) {
    format.subFormat = ReadU16(at, 24);
  }
  return format;
}

}  // namespace

std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> file) {
  if (file.size() < 12 || !HasId(file, 0, "RIFF") || !HasId(file, 8, "WAVE")) return std::nullopt;
  const std::uint64_t riffEnd = std::min<std::uint64_t>(8 + std::uint64_t{ReadU32(file.data(), 4)}, file.size());
  WaveSound sound;
  bool haveFormat = false;
  bool haveSamples = false;
  std::uint64_t chunk = 12;
  while (chunk + kChunkHeaderBytes <= riffEnd) {
    const std::uint32_t declared = ReadU32(file.data(), chunk + 4);
    const std::uint64_t start = chunk + kChunkHeaderBytes;
    const std::span<const std::uint8_t> content =
        file.subspan(start, std::min<std::uint64_t>(declared, file.size() - start));
    if (HasId(file, chunk, "fmt ") && !haveFormat) {
      if (declared < kMinFormatBytes || content.size() < kMinFormatBytes) return std::nullopt;
      sound.format = ReadFormat(content);
      haveFormat = true;
    } else if (HasId(file, chunk, "data")) {
      sound.samples = content;
      sound.declaredSampleBytes = declared;
      haveSamples = !content.empty();
    }
    if (haveFormat && haveSamples) return sound;
    chunk = start + declared + (declared & 1);
  }
  return std::nullopt;
}

std::optional<platform::PcmFormat> PcmFormatOf(const WaveFormat& format) {
  const bool pcm = format.formatTag == kWaveFormatPcm ||
                   (format.formatTag == kWaveFormatExtensible && format.subFormat == kWaveFormatPcm);
  if (!pcm) return std::nullopt;
  return platform::PcmFormat{format.channels, format.bitsPerSample, static_cast<int>(std::min<std::uint32_t>(
                                                                        format.samplesPerSecond, 0x7FFFFFFF))};
}
