#pragma once
// RIFF WAVE files as the sound effects store them: a "RIFF" header naming "WAVE", then
// chunks of a four-letter id, a 32-bit little-endian size and the content, padded to an
// even length. The "fmt " chunk describes the samples, the "data" chunk holds them.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/platform/audio_effect.h"

// Format codes of the "fmt " chunk this game plays.
inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// The fields of a "fmt " chunk, as far as the chunk holds them.
struct WaveFormat {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint32_t averageBytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;  // 0 when the chunk ends before it (14 or 15 bytes)
  std::uint16_t subFormat = 0;      // extensible formats: the code the sub-format names; else 0
};

// What ParseWave finds: the format and the "data" chunk's content.
struct WaveSound {
  WaveFormat format;
  std::span<const std::uint8_t> samples;  // inside the parsed bytes; never empty
  std::uint32_t declaredSampleBytes = 0;  // the "data" chunk's own size; more than samples when cut short
};

// Finds the first "fmt " chunk and the "data" chunk in the bytes of a WAVE file. Nothing
// when the header is wrong, the first "fmt " chunk is shorter than 14 bytes, or the
// chunks inside the RIFF size end without both a format and non-empty samples. A chunk
// whose size runs past the end of the bytes counts with the bytes that are there.
std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> file);

// The linear PCM layout of a format (plain or extensible PCM), or nothing for any other
// coding.
std::optional<platform::PcmFormat> PcmFormatOf(const WaveFormat& format);
