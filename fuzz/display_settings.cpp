// libFuzzer target: arbitrary bytes as scene3d.ini in the working folder. The mode read
// must match a separate reading of the same bytes: up to five decimal numbers that fit 32
// bits, each after optional white space and a sign, the fields not found at their
// defaults, and the flags those fields give.
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "fuzz/fuzz_support.h"
#include "game/config.h"

namespace {

// Reads one number at position, moving past it; nothing when there is none that fits.
std::optional<int32_t> NextNumber(std::span<const uint8_t> text, size_t& position) {
  while (position < text.size() && std::isspace(text[position])) ++position;
  const bool negative = position < text.size() && text[position] == '-';
  if (position < text.size() && (text[position] == '-' || text[position] == '+')) ++position;
  if (position == text.size() || !std::isdigit(text[position])) return std::nullopt;
  int64_t magnitude = 0;
  for (; position < text.size() && std::isdigit(text[position]); ++position) {
    magnitude = magnitude * 10 + (text[position] - '0');
    if (magnitude > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// The mode the bytes ask for, read without the game's code.
DisplaySettings Expected(std::span<const uint8_t> text) {
  DisplaySettings expected;
  const std::array<int32_t*, 5> fields = {&expected.width, &expected.height, &expected.depth,
                                          &expected.windowed, &expected.hardware};
  size_t position = 0;
  for (int32_t* field : fields) {
    const std::optional<int32_t> value = NextNumber(text, position);
    if (!value) break;
    *field = *value;
  }
  expected.flags = (expected.depth == 32 ? DisplaySettings::kFlagDepthStencil : 0u) |
                   (expected.windowed != 0 ? DisplaySettings::kFlagWindowed : 0u) |
                   (expected.hardware == 0 ? DisplaySettings::kFlagReference : 0u);
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("display-settings");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("scene3d.ini", data, size)) return 0;
  const DisplaySettings read = DisplaySettings::Read();
  const DisplaySettings expected = Expected({data, size});
  if (read.width != expected.width || read.height != expected.height || read.depth != expected.depth ||
      read.windowed != expected.windowed || read.hardware != expected.hardware || read.flags != expected.flags)
    std::abort();
  if (read.flags != read.ModeFlags()) std::abort();
  return 0;
}
