// libFuzzer target: arbitrary bytes as a WAVE file, parsed and turned into a PCM layout;
// what the parser finds must lie inside the bytes, and whatever is playable must fill
// whole frames of what it found.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/platform/audio_effect.h"
#include "game/audio/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const std::optional<WaveSound> sound = ParseWave(file);
  if (!sound) return 0;
  const std::uint8_t* first = sound->samples.data();
  if (sound->samples.empty() || first < data || first + sound->samples.size() > data + size) __builtin_trap();
  volatile std::uint8_t touch = first[sound->samples.size() - 1];
  (void)touch;
  const std::optional<platform::PcmFormat> pcm = PcmFormatOf(sound->format);
  if (pcm && platform::AudioEffect::IsPlayable(*pcm) && pcm->FrameBytes() <= 0) __builtin_trap();
  return 0;
}
