#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "engine/platform/paths.h"

namespace {
constexpr const char* kLogFileName = "t4klog.txt";
constexpr int kMessageCapacity = 1024;  // 1023 characters and the terminator
}  // namespace

void t4kLogStart() {
  std::FILE* file = platform::OpenFile(kLogFileName, "w");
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

  std::FILE* file = platform::OpenFile(kLogFileName, "a");
  if (file == nullptr) return 0;
  std::fputs(message, file);
  std::fclose(file);
  return 1;
}
