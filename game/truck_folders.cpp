/*
 * Gathers truck folder names from the disk and from the resource archive into one list, treating
 * names that differ just in letter case as the same. The disk is read first and the archive
 * second, so a name found in both keeps the disk's spelling. Adding and looking up share
 * HasTruckFolder, so both agree on what counts as equal.
 */
#include "game/truck_folders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/archive.h"
#include "engine/platform/paths.h"

namespace {

// Must stay in lower case, since AddArchiveFolders compares it with lowered member names.
constexpr std::string_view kCarsPrefix = "data\\cars\\";

// name in lower case.
std::string Lowered(std::string_view name) {
  std::string lowered(name);
  std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// Adds name unless a folder of that name (any case) is already listed.
void AddOnce(std::vector<std::string>& folders, std::string_view name) {
  if (!name.empty() && !HasTruckFolder(folders, name)) folders.emplace_back(name);
}

// The folders under Data\Cars on disk.
void AddDiskFolders(std::vector<std::string>& folders) {
  std::error_code failure;
  const std::filesystem::path cars = platform::ResolvePath("Data\\Cars");
  for (std::filesystem::directory_iterator entry(cars, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    // Kept apart from failure, so an entry whose type can't be read is skipped without ending the
    // walk.
    std::error_code typeFailure;
    if (entry->is_directory(typeFailure) && !typeFailure) AddOnce(folders, entry->path().filename().string());
  }
}

// The folders named by members "Data\Cars\<folder>\..." of the archive.
void AddArchiveFolders(std::vector<std::string>& folders, std::string_view archivePath) {
  const std::unique_ptr<ZFile> archive = ZFile::Open(platform::ResolvePath(archivePath).c_str());
  if (!archive) return;
  for (const ZFileEntry& entry : archive->Entries()) {
    if (entry.name.size() <= kCarsPrefix.size() || !Lowered(entry.name).starts_with(kCarsPrefix)) continue;
    const std::string_view rest = std::string_view(entry.name).substr(kCarsPrefix.size());
    const size_t end = rest.find('\\');
    // A member lying directly in the cars folder has no further backslash and is skipped:
    // "data\cars\a.nfo" leaves "a.nfo", while "data\cars\a\a.mat" leaves "a\a.mat" and adds "a".
    if (end != std::string_view::npos) AddOnce(folders, rest.substr(0, end));
  }
}

}  // namespace

std::vector<std::string> ListTruckFolders(std::string_view archivePath) {
  std::vector<std::string> folders;
  AddDiskFolders(folders);
  AddArchiveFolders(folders, archivePath);
  std::ranges::sort(folders, [](const std::string& a, const std::string& b) { return Lowered(a) < Lowered(b); });
  return folders;
}

bool HasTruckFolder(const std::vector<std::string>& folders, std::string_view name) {
  const std::string wanted = Lowered(name);
  return std::ranges::any_of(folders, [&](const std::string& folder) { return Lowered(folder) == wanted; });
}
