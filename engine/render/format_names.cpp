/*
 * Turns numeric format codes into printable names by scanning a constant table from the top. The
 * rows and their texts are static, so callers get pointers that stay valid for the whole run and
 * must not be freed.
 */
#include "engine/render/format_names.h"

// Code 80 stands before 77 and 79, so the rows are not sorted by code and a binary search could
// miss entries.
const std::array<FormatName, 32> kFormatNames = {{
    {20, "D3DFMT_R8G8B8               "},
    {21, "D3DFMT_A8R8G8B8             "},
    {22, "D3DFMT_X8R8G8B8             "},
    {23, "D3DFMT_R5G6B5               "},
    {24, "D3DFMT_X1R5G5B5             "},
    {25, "D3DFMT_A1R5G5B5             "},
    {26, "D3DFMT_A4R4G4B4             "},
    {27, "D3DFMT_R3G3B2               "},
    {28, "D3DFMT_A8                   "},
    {29, "D3DFMT_A8R3G3B2             "},
    {30, "D3DFMT_X4R4G4B4             "},
    {40, "D3DFMT_A8P8                 "},
    {41, "D3DFMT_P8                   "},
    {50, "D3DFMT_L8                   "},
    {51, "D3DFMT_A8L8                 "},
    {52, "D3DFMT_A4L4                 "},
    {60, "D3DFMT_V8U8                 "},
    {61, "D3DFMT_L6V5U5               "},
    {62, "D3DFMT_X8L8V8U8             "},
    {63, "D3DFMT_Q8W8V8U8             "},
    {64, "D3DFMT_V16U16               "},
    {65, "D3DFMT_W11V11U10            "},
    {70, "D3DFMT_D16_LOCKABLE         "},
    {71, "D3DFMT_D32                  "},
    {73, "D3DFMT_D15S1                "},
    {75, "D3DFMT_D24S8                "},
    {80, "D3DFMT_D16                  "},
    {77, "D3DFMT_D24X8                "},
    {79, "D3DFMT_D24X4S4              "},
    {100, "D3DFMT_VERTEXDATA           "},
    {101, "D3DFMT_INDEX16              "},
    {102, "D3DFMT_INDEX32              "},
}};

const char* FormatLogName(uint32_t code) {
  for (const FormatName& row : kFormatNames)
    if (row.code == code) return row.paddedName;
  // This fallback carries no padding, so it is 14 characters long where the table's names are 28.
  return "UNDEFINED MODE";
}
