#pragma once
// The desktop's icons: the window icon's picture as PNG files at the sizes the hicolor
// icon theme keeps, laid out as that theme's folders.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

// The sizes written, in pixels.
inline constexpr std::array<int, 7> kDesktopIconSizes = {16, 22, 24, 32, 48, 128, 256};
// The icon's name, as the desktop file and the metainfo name it.
inline constexpr const char* kDesktopIconName = "quellor";

// One icon file: its path below the theme's root ("hicolor/48x48/apps/quellor.png") and bytes.
struct DesktopIcon {
  std::string path;
  std::vector<uint8_t> png;
};

// Every size of the icon.
std::vector<DesktopIcon> MakeDesktopIcons();

// Writes the icons below root (which then holds "hicolor/..."); throws on a failed write.
void WriteDesktopIcons(const std::filesystem::path& root);

}  // namespace datagen
