/*
 * Turns the game's backslashed, case-blind paths into real ones by walking them a component at a
 * time. Each component is tried as written first, and its folder is listed only when that fails.
 * Opening and existence tests both go through the same walk.
 */
#include "engine/core/text_compare.h"
#include "engine/platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The entry of folder whose name equals component ignoring case, or empty.
std::string FindInFolder(const fs::path& folder, std::string_view component) {
  // An empty folder stands for the current one, where a relative path begins. A folder that cannot
  // be listed counts as having no match.
  std::error_code error;
  fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
  if (error) return {};
  for (const fs::directory_entry& entry : entries) {
    std::string name = entry.path().filename().string();
    if (EqualIgnoringAsciiCase(name, component)) return name;
  }
  return {};
}

}  // namespace

std::string ResolvePath(std::string_view gamePath) {
  std::string path(gamePath);
  std::replace(path.begin(), path.end(), '\\', '/');
  // Collapses each run of slashes to one, so "a//b" becomes "a/b".
  path.erase(std::unique(path.begin(), path.end(),
                         [](char a, char b) { return a == '/' && b == '/'; }),
             path.end());

  std::error_code error;
  // A path that already exists as written skips the walk.
  if (path.empty() || fs::exists(path, error)) return path;

  fs::path resolved;
  bool matching = true;  // once a component is missing, the rest is kept as written
  size_t start = 0;
  if (path[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    start = end + 1;
    if (component.empty()) continue;  // doubled separators
    if (component == "." || component == ".." || !matching) {
      resolved /= std::string(component);
      continue;
    }
    const fs::path exact = resolved / std::string(component);
    if (fs::exists(exact, error)) {
      resolved = exact;
      continue;
    }
    const std::string match = FindInFolder(resolved, component);
    // With only "DATA" on disk, "Data/New/x" becomes "DATA/New/x": the first component takes the
    // disk's spelling, and from the missing "New" on nothing more is looked up.
    if (match.empty()) {
      matching = false;
      resolved = exact;
    } else {
      resolved /= match;
    }
  }
  return resolved.string();
}

std::FILE* OpenFile(std::string_view gamePath, const char* mode) {
  return std::fopen(ResolvePath(gamePath).c_str(), mode);
}

bool PathExists(std::string_view gamePath) {
  std::error_code error;
  return fs::exists(ResolvePath(gamePath), error);
}

}  // namespace platform
