#include "engine/core/bad_data.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "engine/core/log.h"

namespace {

constexpr int kFaultCapacity = 512;  // a fault's text is cut to fit the log's message size

// A fault's text from a format and its arguments.
std::string FormatFault(const char* format, va_list arguments) {
  char text[kFaultCapacity];
  if (std::vsnprintf(text, sizeof text, format, arguments) < 0) text[0] = '\0';
  return text;
}

// Writes the one line naming the file.
void WriteLine(const std::string& file, const std::string& fault, int others) {
  if (others > 0)
    t4kLogPrint("Bad data: %s: %s (and %d more)\n", file.c_str(), fault.c_str(), others);
  else
    t4kLogPrint("Bad data: %s: %s\n", file.c_str(), fault.c_str());
}

}  // namespace

t4kBadData::t4kBadData(std::string file) : file_(std::move(file)) {}

t4kBadData::~t4kBadData() {
  if (faults_ > 0) WriteLine(file_, first_, faults_ - 1);
}

void t4kBadData::Note(const char* format, ...) {
  if (faults_++ > 0) return;
  va_list arguments;
  va_start(arguments, format);
  first_ = FormatFault(format, arguments);
  va_end(arguments);
}

void t4kLogBadData(const char* file, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string fault = FormatFault(format, arguments);
  va_end(arguments);
  WriteLine(file != nullptr ? file : "", fault, 0);
}
