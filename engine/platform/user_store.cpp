/*
 * Stores each registry-style value as one file, with the key path as folders under the user's
 * configuration folder. Reading takes the whole file or reports why it could not. Writing goes
 * through UserValueWriter: Stage puts the bytes in a temporary file beside the target, and Commit
 * renames it into place, so a reader finds the old value or the new one, not a half-written mix.
 * Stage must succeed before Commit can.
 */
#include "engine/core/text_compare.h"
#include "engine/platform/user_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRootKey = "Software";  // the registry's per-user software hive

// A key component or value name that can stand as one file name.
bool IsUsableName(std::string_view name) {
  // Rejecting the dot names and slashes keeps a key or value from climbing out of the
  // configuration folder through its name.
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The folder all per-user values live under: $XDG_CONFIG_HOME, else $HOME/.config.
std::optional<fs::path> ConfigRoot() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and HOME is used instead.
  if (configHome != nullptr && configHome[0] == '/') return fs::path(configHome);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return fs::path(home) / ".config";
  return std::nullopt;
}

// Writes every byte to the descriptor, retrying short and interrupted writes.
bool WriteAll(int descriptor, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0) {
      // A signal arrived before any byte was written, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Forces a folder's entries (a rename into it) to disk; failures only cost durability.
void SyncFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

std::optional<fs::path> UserValuePath(std::string_view keyPath, std::string_view valueName) {
  if (!IsUsableName(valueName)) return std::nullopt;
  std::optional<fs::path> path = ConfigRoot();
  if (!path) return std::nullopt;

  bool first = true;
  std::size_t start = 0;
  // An empty key path skips the loop, and the value then sits directly under the configuration
  // root.
  while (start <= keyPath.size() && !keyPath.empty()) {
    std::size_t end = keyPath.find('\\', start);
    if (end == std::string_view::npos) end = keyPath.size();
    const std::string_view component = keyPath.substr(start, end - start);
    start = end + 1;
    // Only a leading "Software" is dropped, in any letter case: "Software\Foo\Bar" gives the
    // folders Foo/Bar, while "Foo\Software" keeps both.
    if (first && EqualIgnoringAsciiCase(component, kRootKey)) {
      first = false;
      continue;
    }
    first = false;
    // A doubled or trailing backslash yields an empty component, which makes the whole path
    // unusable.
    if (!IsUsableName(component)) return std::nullopt;
    *path /= std::string(component);
  }
  *path /= std::string(valueName);
  return path;
}

UserValueRead ReadUserValue(std::string_view keyPath, std::string_view valueName,
                            void* buffer, std::size_t capacity) {
  const std::optional<fs::path> path = UserValuePath(keyPath, valueName);
  if (!path) return {UserValueStatus::Missing, 0};

  std::FILE* file = std::fopen(path->c_str(), "rb");
  if (file == nullptr) {
    // ENOTDIR means a file stands where a folder of the key should be, so the value cannot exist
    // either.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    return {missing ? UserValueStatus::Missing : UserValueStatus::Unreadable, 0};
  }
  // One byte more than the buffer holds tells a value that fits from one that does not.
  std::vector<unsigned char> contents(capacity + 1);
  const std::size_t size = std::fread(contents.data(), 1, contents.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);

  if (failed) return {UserValueStatus::Unreadable, 0};
  // With a capacity of 4, up to 5 bytes are read, and a size of 5 means too long. The caller's
  // buffer is written only when the value fits.
  if (size > capacity) return {UserValueStatus::TooLong, 0};
  if (size > 0) std::memcpy(buffer, contents.data(), size);
  return {UserValueStatus::Found, size};
}

bool WriteUserValue(std::string_view keyPath, std::string_view valueName, const void* data,
                    std::size_t size, std::string* failure) {
  UserValueWriter writer(keyPath, valueName);
  if (writer.Stage(data, size) && writer.Commit()) return true;
  if (failure != nullptr) *failure = writer.Failure();
  return false;
}

// Deletes temporaries left behind by writers that never reached Commit or their destructor. For a
// value named "Volume" the prefix is ".Volume.", so only regular files with 14-character names
// starting that way go. A file staged by a live writer matches too, so call this while none is
// pending for the value.
int RemoveStaleTemporaries(std::string_view keyPath, std::string_view valueName) {
  const std::optional<fs::path> target = UserValuePath(keyPath, valueName);
  if (!target) return 0;
  std::string prefix = ".";
  prefix += target->filename().string();
  prefix += '.';
  std::error_code error;
  fs::directory_iterator entries(target->parent_path(), error);
  if (error) return 0;
  int removed = 0;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    // mkostemp's six characters follow the prefix.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code kind;
    if (!entry.is_regular_file(kind)) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

UserValueWriter::UserValueWriter(std::string_view keyPath, std::string_view valueName)
    : target_(UserValuePath(keyPath, valueName)) {}

UserValueWriter::~UserValueWriter() { DiscardTemporary(); }

bool UserValueWriter::Fail(const char* step, const fs::path& path, int error) {
  failure_ = std::string(step) + " " + path.string() + ": " + std::strerror(error);
  return false;
}

bool UserValueWriter::Stage(const void* data, std::size_t size) {
  // Staging again replaces the earlier attempt, whose temporary file is removed first.
  DiscardTemporary();
  failure_.clear();
  if (!target_) {
    failure_ = "no folder for the value (no usable home folder or name)";
    return false;
  }
  std::error_code error;
  fs::create_directories(target_->parent_path(), error);
  if (error) return Fail("can't create", target_->parent_path(), error.value());

  // A hidden name in the value's own folder, so the rename never crosses file systems.
  std::string hiddenName = ".";
  hiddenName += target_->filename().string();
  hiddenName += ".XXXXXX";
  std::string pattern = (target_->parent_path() / hiddenName).string();
  // mkostemp replaces the six X's in place, so pattern holds the real file name afterwards.
  const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor < 0) return Fail("can't create a file in", target_->parent_path(), errno);
  temporary_ = pattern;

  // The contents reach the disk before the rename, so after a crash the value's name does not
  // point at data that was never stored.
  const bool written = WriteAll(descriptor, static_cast<const unsigned char*>(data), size) &&
                       ::fsync(descriptor) == 0;
  // Saved at once, because close may overwrite errno.
  const int writeError = errno;
  const bool closed = ::close(descriptor) == 0;
  if (!written || !closed) {
    const fs::path failed = temporary_;
    DiscardTemporary();
    return Fail("can't write", failed, written ? errno : writeError);
  }
  staged_ = true;
  return true;
}

bool UserValueWriter::Commit() {
  if (!staged_) return false;
  if (std::rename(temporary_.c_str(), target_->c_str()) != 0) {
    // Kept before DiscardTemporary, whose unlink can change errno.
    const int error = errno;
    DiscardTemporary();
    return Fail("can't replace", *target_, error);
  }
  staged_ = false;
  // The temporary name is gone after the rename; forgetting it leaves the destructor nothing to
  // unlink.
  temporary_.clear();
  SyncFolder(target_->parent_path());
  return true;
}

// Harmless to repeat: with no temporary recorded it only resets the state, so failed steps, a new
// Stage and the destructor can all call it.
void UserValueWriter::DiscardTemporary() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  staged_ = false;
}

}  // namespace platform
