#include "engine/platform/write_folders.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kKinds = 2;

// Each kind's folder (empty: the working directory) and whether its failure was told.
struct WriteState {
  std::array<fs::path, kKinds> folders;
  std::array<bool, kKinds> reported{};
};

WriteState& State() {
  static WriteState state;
  return state;
}

size_t Index(WriteKind kind) { return kind == WriteKind::Log ? 0 : 1; }

// $variable when it is an absolute path, else $HOME/fallback; empty when neither exists.
fs::path XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return fs::path(home) / fallback;
  return {};
}

// True when files can be made in the working directory.
bool WorkingDirectoryWritable() { return access(".", W_OK | X_OK) == 0; }

}  // namespace

fs::path UserWriteFolder(WriteKind kind) {
  const fs::path base = kind == WriteKind::Log ? XdgFolder("XDG_STATE_HOME", ".local/state")
                                               : XdgFolder("XDG_DATA_HOME", ".local/share");
  if (base.empty()) return {};
  return kind == WriteKind::Log ? base / "quellor" : base / "quellor" / "screenshots";
}

void ChooseWriteFolders(bool runFolderShared) {
  ResetWriteFolders();
  if (!runFolderShared && WorkingDirectoryWritable()) return;
  for (const WriteKind kind : {WriteKind::Log, WriteKind::Screenshots}) {
    const fs::path folder = UserWriteFolder(kind);
    if (folder.empty()) continue;  // nowhere else to go: the writes fail here and say so
    // A folder that cannot be made is still where the files go: the write fails and says so.
    std::error_code failure;
    fs::create_directories(folder, failure);
    State().folders[Index(kind)] = folder;
  }
}

void ResetWriteFolders() { State() = WriteState{}; }

const fs::path& WriteFolder(WriteKind kind) { return State().folders[Index(kind)]; }

fs::path WritePath(WriteKind kind, std::string_view name) { return WriteFolder(kind) / std::string(name); }

void ReportWriteFailure(WriteKind kind, const fs::path& path) {
  const int error = errno;
  bool& reported = State().reported[Index(kind)];
  if (reported) return;
  reported = true;
  const char* what = kind == WriteKind::Log ? "the log" : "a screenshot";
  std::fprintf(stderr, "quellor: can't write %s to \"%s\": %s\n", what, path.c_str(),
               error != 0 ? std::strerror(error) : "unknown error");
  std::fflush(stderr);
}

}  // namespace platform
