#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/paths.h"
#include "engine/platform/write_folders.h"

namespace {
constexpr const char* kLogFileName = "t4klog.txt";
constexpr int kMessageCapacity = 1024;  // 1023 characters and the terminator
constexpr std::size_t kHeldCapacity = 256;

// The messages written while the log is held, and how many did not fit.
struct HeldMessages {
  bool holding = false;
  std::vector<std::string> messages;
  int dropped = 0;
};

HeldMessages& Held() {
  static HeldMessages held;
  return held;
}

// Appends the held messages to an open log and stops holding.
void WriteHeld(std::FILE* file) {
  HeldMessages& held = Held();
  if (file != nullptr) {
    for (const std::string& message : held.messages) std::fputs(message.c_str(), file);
    if (held.dropped > 0) std::fprintf(file, "T4K: %d more early messages were not kept\n", held.dropped);
  }
  held = HeldMessages{};
}
}  // namespace

namespace {

// Opens the log in its folder (the run folder, or the per-user one when that is not
// writable); a failure is told on standard error the first time.
std::FILE* OpenLog(const char* mode) {
  const std::filesystem::path path = platform::WritePath(platform::WriteKind::Log, kLogFileName);
  std::FILE* file = platform::OpenFile(path.string(), mode);
  if (file == nullptr) platform::ReportWriteFailure(platform::WriteKind::Log, path);
  return file;
}

}  // namespace

void t4kLogStart() {
  std::FILE* file = OpenLog("w");
  if (file == nullptr) {
    Held() = HeldMessages{};
    return;
  }
  const std::time_t now = std::time(nullptr);
  const char* localTime = std::ctime(&now);  // ends in its own newline
  std::fprintf(file, "T4K: Log started at %s\n", localTime != nullptr ? localTime : "?\n");
  WriteHeld(file);
  std::fclose(file);
}

int t4kLogPrint(const char* format, ...) {
  char message[kMessageCapacity];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(message, sizeof message, format, arguments);  // cuts long messages to fit
  va_end(arguments);
  if (length < 0) message[0] = '\0';  // a format the C library rejects writes nothing

  HeldMessages& held = Held();
  if (held.holding) {
    if (held.messages.size() < kHeldCapacity)
      held.messages.emplace_back(message);
    else
      ++held.dropped;
    return 1;
  }
  std::FILE* file = OpenLog("a");
  if (file == nullptr) return 0;
  std::fputs(message, file);
  std::fclose(file);
  return 1;
}

void t4kLogHold() { Held().holding = true; }

void t4kLogReleaseHeld() {
  if (!Held().holding) return;
  std::FILE* file = OpenLog("a");
  WriteHeld(file);
  if (file != nullptr) std::fclose(file);
}
