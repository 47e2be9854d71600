#pragma once
// The set-up every fuzz target shares: a private working folder for the run, the input
// written where a loader reads it, and a log that goes nowhere so long runs do not fill
// the disk. Each target keeps these as function-local statics made in
// LLVMFuzzerInitialize; libFuzzer ends a finished run with exit(), which destroys them.
// The run works in its own folder, so give libFuzzer absolute paths for corpora and for
// -artifact_prefix.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace quellor::fuzz {

// A fresh folder in a temporary directory, made the working directory for the run
// and removed with everything in it when the object goes.
class WorkFolder {
public:
  // label names the target in the folder's name, so a leftover folder says whose it is.
  explicit WorkFolder(std::string_view label) {
    std::string pattern = (Parent() / ("quellor-fuzz-" + std::string(label) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::error_code error;
    previous_ = std::filesystem::current_path(error);
    std::filesystem::current_path(path_, error);
    if (error) std::abort();
  }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // The folder's absolute path.
  const std::filesystem::path& Path() const { return path_; }

private:
  // $TMPDIR when it is set, else the memory-backed /dev/shm where there is one: the targets
  // rewrite a file on every run, and on a disk each truncate waits for the last write-back.
  static std::filesystem::path Parent() {
    std::error_code ignored;
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", ignored)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Sends the engine's t4klog.txt in the working folder to /dev/null while it lives.
class QuietLog {
public:
  QuietLog() {
    std::error_code ignored;
    std::filesystem::remove("t4klog.txt", ignored);
    std::filesystem::create_symlink("/dev/null", "t4klog.txt", ignored);
  }
  ~QuietLog() {
    std::error_code ignored;
    std::filesystem::remove("t4klog.txt", ignored);
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
};

// Sets an environment variable while it lives, then puts back what was there before.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (setenv(name, value.c_str(), 1) != 0) std::abort();
  }
  ~ScopedEnvironment() {
    if (previous_) setenv(name_, previous_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  const char* name_;
  std::optional<std::string> previous_;
};

// Replaces the file at path with size bytes of data, creating its folders; false when it
// could not be written whole.
inline bool WriteInputFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace quellor::fuzz
