#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {
constexpr const char* kLogFileName = "t4klog.txt";
constexpr int kMessageCapacity = 1024;  // 1023 characters and the terminator
}  // namespace

void t4kLogStart() {
  std::FILE* file = std::fopen(kLogFileName, "w");
  if (file == nullptr) return;
  const std::time_t now = std::time(nullptr);
  std::fprintf(file, "T4K: Log started at %s\n", std::ctime(&now));
  std::fclose(file);
}

int t4kLogPrint(const char* format, ...) {
  char message[kMessageCapacity];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);  // cuts long messages to fit
  va_end(arguments);

  std::FILE* file = std::fopen(kLogFileName, "a");
  if (file == nullptr) return 0;
  std::fputs(message, file);
  std::fclose(file);
  return 1;
}
