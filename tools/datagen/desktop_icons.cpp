/*
 * Draws the icon afresh at each listed size and encodes it as PNG in memory; the writer then saves
 * the finished set to disk.
 */
#include "tools/datagen/desktop_icons.h"

#include <fstream>
#include <stdexcept>

#include "engine/app/window_icon.h"
#include "tools/datagen/png_writer.h"

namespace datagen {

std::vector<DesktopIcon> MakeDesktopIcons() {
  std::vector<DesktopIcon> icons;
  for (const int size : kDesktopIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    icons.push_back({"hicolor/" + folder + "/apps/" + kDesktopIconName + ".png", EncodePng(DrawIconPicture(size), size, size)});
  }
  return icons;
}

void WriteDesktopIcons(const std::filesystem::path& root) {
  for (const DesktopIcon& icon : MakeDesktopIcons()) {
    const std::filesystem::path path = root / icon.path;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps newline bytes inside the PNG from being translated on Windows.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(icon.png.data()), static_cast<std::streamsize>(icon.png.size()));
    // A stream that failed to open stays failed through the write, so this catches that too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace datagen
