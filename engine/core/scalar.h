#pragma once
// Scalar helpers shared by the engine and the game.

#include <array>
#include <cmath>
#include <limits>

// The absolute value of a float.
inline float Abs(float value) { return std::fabs(value); }

// The nearest integer, halves to even (2.5 → 2, 3.5 → 4); NaN gives 0 and values beyond
// the int range give its nearest end.
inline int RoundToInt(float value) {
  if (std::isnan(value)) return 0;
  const float rounded = std::nearbyint(value);  // the default rounding mode: nearest, ties to even
  constexpr float kIntRangeEnd = 2147483648.0f;  // 2^31
  if (rounded >= kIntRangeEnd) return std::numeric_limits<int>::max();
  if (rounded < -kIntRangeEnd) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

namespace scalar_detail {
// Entry n holds the float n.
constexpr std::array<float, 256> MakeByteToFloat() {
  std::array<float, 256> table{};
  for (int n = 0; n < 256; ++n) table[static_cast<std::size_t>(n)] = static_cast<float>(n);
  return table;
}
}  // namespace scalar_detail

// A byte's value as a float (entry n = n), fixed before the program runs.
inline constexpr std::array<float, 256> ByteToFloat = scalar_detail::MakeByteToFloat();
