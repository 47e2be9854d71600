// libFuzzer target: arbitrary bytes as a music track, opened and decoded to the end in
// blocks of every awkward size; what a read reports must fit the block it was given.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/platform/music_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<platform::MusicDecoder> decoder =
      platform::MusicDecoder::Open(std::vector<std::uint8_t>(data, data + size));
  if (decoder == nullptr) return 0;
  if (decoder->Channels() < 1 || decoder->Channels() > 2 || decoder->Rate() <= 0) __builtin_trap();
  // Blocks of 1 sample up to 4096, so partial frames and long reads both come up.
  std::vector<std::int16_t> block(4096);
  std::size_t length = 1;
  for (int reads = 0; reads < 100000; ++reads) {
    const std::span<std::int16_t> out(block.data(), length);
    const std::size_t frames = decoder->Read(out);
    if (frames * static_cast<std::size_t>(decoder->Channels()) > length) __builtin_trap();
    if (frames == 0 && length >= 2) break;
    length = length * 3 % 4093 + 1;
  }
  return 0;
}
