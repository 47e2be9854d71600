#include "engine/app/game_data.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "engine/app/startup.h"

namespace {

// True when the two names are equal ignoring letter case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// True when folder has an entry called name (any case) that is a folder (wantFolder) or a file.
bool HasEntry(const std::filesystem::path& folder, std::string_view name, bool wantFolder) {
  std::error_code failure;
  for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    if (!SameNameIgnoringCase(entry->path().filename().string(), name)) continue;
    std::error_code typeFailure;
    const bool isFolder = entry->is_directory(typeFailure);
    if (!typeFailure && isFolder == wantFolder) return true;
  }
  return false;
}

}  // namespace

bool HoldsGameData(const std::filesystem::path& folder) {
  return HasEntry(folder, kResourceArchive, false) || HasEntry(folder, "Data", true);
}

std::string NoGameDataMessage(const std::filesystem::path& folder) {
  std::error_code failure;
  std::filesystem::path shown = std::filesystem::absolute(folder, failure).lexically_normal();
  if (failure) shown = folder;
  // "/games/quellor/." is normalised to "/games/quellor/": no trailing separator either.
  if (shown.has_relative_path() && shown.filename().empty()) shown = shown.parent_path();
  return "No game data in \"" + shown.string() + "\": neither " + kResourceArchive +
         " nor a Data folder is there. Run the game from the folder that holds them, or name it with --dir.";
}
