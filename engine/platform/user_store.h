#pragma once
// The per-user settings store: small binary values kept under a registry-style key path
// ("Software\Tarnwell\Quellor") and a value name ("Config1"). Each value is one file,
// ${XDG_CONFIG_HOME:-$HOME/.config}/Tarnwell/Quellor/Config1: the key path becomes
// folders (its leading "Software" component dropped) and the value name the file name.
// Writes are atomic: a crash or a full disk leaves either the old value or the new one,
// never a torn or empty file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a read found.
enum class UserValueStatus {
  Found,       // the value was copied into the buffer
  Missing,     // no such value (or its key path is not usable)
  TooLong,     // the value is longer than the buffer; the buffer is left untouched
  Unreadable,  // the value exists but could not be read; the buffer is left untouched
};

// The outcome of ReadUserValue: its status and, when found, the value's size in bytes.
struct UserValueRead {
  UserValueStatus status = UserValueStatus::Missing;
  std::size_t size = 0;
};

// The file that holds a value, or nothing when the key path or value name cannot name one
// (an empty component, "." or "..", a slash inside a component, no home folder).
std::optional<std::filesystem::path> UserValuePath(std::string_view keyPath,
                                                   std::string_view valueName);

// Copies the value into buffer (at most capacity bytes) and says what it found.
UserValueRead ReadUserValue(std::string_view keyPath, std::string_view valueName,
                            void* buffer, std::size_t capacity);

// Replaces the value with size bytes of data, creating its folders; true on success.
// On failure, failure (when given) receives the file and the system's reason.
bool WriteUserValue(std::string_view keyPath, std::string_view valueName,
                    const void* data, std::size_t size, std::string* failure = nullptr);

// Deletes the temporary files that writes of the value killed before their rename left
// beside it (".<value>.XXXXXX"); the number deleted.
int RemoveStaleTemporaries(std::string_view keyPath, std::string_view valueName);

// The two steps of an atomic write, for callers that need to see between them.
// Stage writes the bytes to a temporary file beside the value and forces them to disk;
// Commit renames that file over the value. A writer destroyed before its commit removes
// its temporary file, and the stored value is exactly as it was.
class UserValueWriter {
public:
  UserValueWriter(std::string_view keyPath, std::string_view valueName);
  ~UserValueWriter();
  UserValueWriter(const UserValueWriter&) = delete;
  UserValueWriter& operator=(const UserValueWriter&) = delete;

  // Creates the value's folders and writes data to the temporary file; true on success.
  bool Stage(const void* data, std::size_t size);
  // Puts the staged file in place of the value; true on success.
  bool Commit();
  // What made the last Stage or Commit fail: the file and the system's reason.
  const std::string& Failure() const { return failure_; }

private:
  // Deletes the temporary file if one is still lying beside the value.
  void DiscardTemporary();
  // Records a failure of the step on path with the system's errno; always false.
  bool Fail(const char* step, const std::filesystem::path& path, int error);

  std::optional<std::filesystem::path> target_;
  std::filesystem::path temporary_;
  bool staged_ = false;
  std::string failure_;
};

}  // namespace platform
