#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace quellor::test {

namespace {

// The folders still alive, each with the process that made it. A death test's child
// process ends with exit() inside the test, so no destructor removes what it made; its
// folders go when that process exits. A forked child never removes its parent's folders.
struct LiveFolder {
  std::filesystem::path path;
  pid_t owner;
};

std::mutex& LiveFoldersLock() {
  static std::mutex lock;
  return lock;
}

std::vector<LiveFolder>& LiveFolders() {
  static auto* folders = new std::vector<LiveFolder>;  // outlives every static destructor
  return *folders;
}

void RemoveFoldersOfThisProcess() {
  const std::lock_guard guard(LiveFoldersLock());
  std::error_code ignored;
  for (const LiveFolder& folder : LiveFolders())
    if (folder.owner == getpid()) std::filesystem::remove_all(folder.path, ignored);
  LiveFolders().clear();
}

void Track(const std::filesystem::path& path) {
  static const bool registered = std::atexit(RemoveFoldersOfThisProcess) == 0;
  (void)registered;
  const std::lock_guard guard(LiveFoldersLock());
  LiveFolders().push_back({path, getpid()});
}

void Forget(const std::filesystem::path& path) {
  const std::lock_guard guard(LiveFoldersLock());
  std::erase_if(LiveFolders(), [&](const LiveFolder& folder) { return folder.path == path; });
}

}  // namespace

TempWorkDir::TempWorkDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quellor-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  Track(path_);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
  if (const char* home = std::getenv("XDG_CONFIG_HOME")) {
    hadConfigHome_ = true;
    previousConfigHome_ = home;
  }
  // The per-user settings go to the test's own folder, never to the real home.
  setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
}

TempWorkDir::~TempWorkDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  if (hadConfigHome_) setenv("XDG_CONFIG_HOME", previousConfigHome_.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(path_, ignored);
  Forget(path_);
}

void TempWorkDir::WriteFile(std::string_view relativePath, std::string_view bytes) const {
  const std::filesystem::path target = path_ / relativePath;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempWorkDir::ReadFile(std::string_view relativePath) const {
  std::ifstream in(path_ / relativePath, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace quellor::test
