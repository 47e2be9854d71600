#pragma once
// The names of the classic format codes as the render device logs them.

#include <array>
#include <cstdint>

// One row of the format name table: the code and its name padded with blanks to 28.
struct FormatName {
  uint32_t code;
  const char* paddedName;
};

// The 32 named formats, in the order the device lists them.
extern const std::array<FormatName, 32> kFormatNames;

// The padded name of a format code, or "UNDEFINED MODE" for a code not in the table.
const char* FormatLogName(uint32_t code);
