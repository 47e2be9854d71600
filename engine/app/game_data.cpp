/*
 * Finds the folder to take the game's data from. ChooseDataFolder tries the working directory,
 * then the folders it is given, in order, and the first that passes HoldsGameData wins. If none
 * does, the folders it tried are listed in a message for the player. Folders are only read here,
 * and the working directory is not changed.
 */
#include "engine/app/game_data.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "engine/app/startup.h"
#include "engine/platform/paths.h"

#ifndef QUELLOR_INSTALL_DATA_DIR
#define QUELLOR_INSTALL_DATA_DIR ""
#endif
#ifndef QUELLOR_RELATIVE_DATA_DIR
#define QUELLOR_RELATIVE_DATA_DIR ""
#endif

namespace {

// The installed data folder as configured: absolute, and relative to the program's folder.
constexpr const char* kInstallDataDir = QUELLOR_INSTALL_DATA_DIR;
constexpr const char* kRelativeDataDir = QUELLOR_RELATIVE_DATA_DIR;

// True when the two names are equal ignoring letter case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  // The unsigned char parameters matter: tolower has undefined behaviour for negative char values
  // other than EOF.
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// True when folder has an entry called name (any case) that is a folder (wantFolder) or a file.
bool HasEntry(const std::filesystem::path& folder, std::string_view name, bool wantFolder) {
  std::error_code failure;
  // The error_code forms keep a missing or unreadable folder from throwing; the loop just ends and
  // the answer is false.
  for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    if (!SameNameIgnoringCase(entry->path().filename().string(), name)) continue;
    std::error_code typeFailure;
    const bool isFolder = entry->is_directory(typeFailure);
    // An entry of the wrong kind doesn't end the search, since a case-sensitive disk can hold both
    // a file "data" and a folder "Data".
    if (!typeFailure && isFolder == wantFolder) return true;
  }
  return false;
}

// folder as an absolute path without "." components or a trailing separator.
std::filesystem::path Shown(const std::filesystem::path& folder) {
  std::error_code failure;
  std::filesystem::path shown = std::filesystem::absolute(folder, failure).lexically_normal();
  if (failure) return folder;
  // "/games/q/." normalises to "/games/q/", whose filename is empty, and parent_path drops the
  // slash. A bare root has no relative part and is left alone.
  if (shown.has_relative_path() && shown.filename().empty()) shown = shown.parent_path();
  return shown;
}

}  // namespace

bool HoldsGameData(const std::filesystem::path& folder) {
  return HasEntry(folder, kResourceArchive, false) || HasEntry(folder, "Data", true);
}

std::string NoGameDataMessage(const std::vector<std::filesystem::path>& folders) {
  std::string message = "No game data in ";
  for (size_t i = 0; i < folders.size(); ++i) {
    // Two folders are joined as "a" or "b", three as "a", "b" or "c".
    if (i > 0) message.append(i + 1 == folders.size() ? " or " : ", ");
    message.append(1, '"').append(Shown(folders[i]).string()).append(1, '"');
  }
  message.append(": neither ").append(kResourceArchive);
  message.append(" nor a Data folder is there. Run the game from the folder that holds them, or name it with --dir.");
  return message;
}

DataFolderChoice ChooseDataFolder(const std::vector<std::filesystem::path>& installedFolders) {
  DataFolderChoice choice;
  if (HoldsGameData(".")) {
    choice.folder = ".";
    return choice;
  }
  // Stays relative here; NoGameDataMessage shows it as an absolute path.
  std::vector<std::filesystem::path> looked{"."};
  for (const std::filesystem::path& folder : installedFolders) {
    if (HoldsGameData(folder)) {
      choice.folder = folder;
      choice.installed = true;
      return choice;
    }
    looked.push_back(folder);
  }
  choice.message = NoGameDataMessage(looked);
  return choice;
}

std::vector<std::filesystem::path> InstalledDataFolders() {
  const char* named = std::getenv(kDataDirVariable);
  // A set variable replaces the compiled-in folders even when the folder it names holds no data.
  if (named != nullptr && named[0] != '\0') return {named};
  std::vector<std::filesystem::path> folders;
  const std::filesystem::path programFolder = platform::ExecutableFolder();
  // An empty relative path must be skipped, as joining it would offer the program's own folder.
  if (!programFolder.empty() && kRelativeDataDir[0] != '\0')
    folders.push_back((programFolder / kRelativeDataDir).lexically_normal());
  // Left out when it equals the folder already listed, so that one isn't searched and reported
  // twice.
  if (kInstallDataDir[0] != '\0' && std::ranges::find(folders, std::filesystem::path(kInstallDataDir)) == folders.end())
    folders.emplace_back(kInstallDataDir);
  return folders;
}
