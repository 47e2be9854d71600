#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/platform/paths.h"
#include "engine/platform/write_folders.h"

namespace {
constexpr const char* kLogFileName = "t4klog.txt";
constexpr int kMessageCapacity = 1024;  // 1023 characters and the terminator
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
  if (file == nullptr) return;
  const std::time_t now = std::time(nullptr);
  const char* localTime = std::ctime(&now);  // ends in its own newline
  std::fprintf(file, "T4K: Log started at %s\n", localTime != nullptr ? localTime : "?\n");
  std::fclose(file);
}

int t4kLogPrint(const char* format, ...) {
  char message[kMessageCapacity];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(message, sizeof message, format, arguments);  // cuts long messages to fit
  va_end(arguments);
  if (length < 0) message[0] = '\0';  // a format the C library rejects writes nothing

  std::FILE* file = OpenLog("a");
  if (file == nullptr) return 0;
  std::fputs(message, file);
  std::fclose(file);
  return 1;
}
