// datagen --out DIR [--seed N] [--loose] [--small]: writes DIR/Vexa.res (the Data tree,
// packed) and DIR/scene3d.ini; --loose also leaves the Data tree unpacked in DIR.
// datagen --icons DIR: writes only the desktop's icons, DIR/hicolor/<size>/apps/quellor.png.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/datagen/desktop_icons.h"
#include "tools/datagen/generator.h"

namespace {

// Carries the parsed command line from Parse to main, which takes one of two paths: a non-empty
// `icons` writes only the icons, otherwise the data is generated, packed in memory and written
// under `out`. Exceptions derived from std::exception on either path end in main's handler as a
// message and exit code 1.
struct CommandLine {
  std::string out;
  std::string icons;
  datagen::GeneratorOptions options;
  bool loose = false;
};

void Usage() {
  std::fprintf(stderr, "usage: datagen --out DIR [--seed N] [--loose] [--small]\n"
                       "       datagen --icons DIR\n");
}

bool Parse(int argc, char** argv, CommandLine& line) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last without its value fails the `i + 1 < argc` test, falls through to the
    // final else and is rejected.
    if (arg == "--out" && i + 1 < argc) line.out = argv[++i];
    else if (arg == "--icons" && i + 1 < argc) line.icons = argv[++i];
    else if (arg == "--seed" && i + 1 < argc) {
      char* end = nullptr;
      line.options.seed = std::strtoull(argv[++i], &end, 10);
      // Trailing characters reject the seed: "12x" stops at 'x', so the usage text is shown
      // instead of running with 12.
      if (!end || *end != '\0') return false;
    } else if (arg == "--loose") line.loose = true;
    else if (arg == "--small") line.options.small = true;
    else return false;
  }
  // Exactly one of the two directories must be given: neither or both makes the two sides equal
  // and returns false.
  return line.out.empty() != line.icons.empty();
}

// Writes beside the target and then renames, so a write error caught here throws with the file at
// `path` untouched, leaving the ".tmp" behind.
void WriteFile(const std::filesystem::path& path, const void* bytes, size_t size) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    // The inner block closes the stream, flushing its buffer, before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  if (!Parse(argc, argv, line)) {
    Usage();
    return 2;
  }
  try {
    // Returns before the generator runs, so --seed, --loose and --small are accepted with --icons
    // but have no effect.
    if (!line.icons.empty()) {
      datagen::WriteDesktopIcons(line.icons);
      std::printf("datagen: %zu icons in %s\n", datagen::kDesktopIconSizes.size(), line.icons.c_str());
      return 0;
    }
    const datagen::GeneratedData data = datagen::Generate(line.options);
    const std::filesystem::path out = line.out;
    // Must precede WriteFile, since opening an ofstream does not create missing directories; an
    // existing directory is no error.
    std::filesystem::create_directories(out);
    const std::vector<uint8_t> archive = data.files.PackArchive();
    WriteFile(out / "Vexa.res", archive.data(), archive.size());
    WriteFile(out / "scene3d.ini", data.displaySettings.data(), data.displaySettings.size());
    if (line.loose) data.files.WriteLoose(out);
    std::printf("datagen: %zu files, Vexa.res %zu bytes in %s\n", data.files.Files().size(), archive.size(),
                out.string().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "datagen: %s\n", error.what());
    return 1;
  }
  return 0;
}
