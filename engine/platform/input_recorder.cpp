/*
 * Turns clock steps and input events into script text, with the stdio handle file_ doubling as the
 * recording state. Open, Frame and Event all write through WriteLine, which drops the handle on a
 * failed write, so later calls do nothing until Open succeeds again. Close then has nothing left
 * to close.
 */
#include "engine/platform/input_recorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace platform {

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(std::string_view path, std::string_view header) {
  Close();
  path_ = path;
  error_.clear();
  pass_ = 0;
  file_ = std::fopen(path_.c_str(), "w");
  if (file_ == nullptr) {
    error_ = "InputRecorder: can't write " + path_ + ": " + std::strerror(errno);
    t4kLogPrint("%s\n", error_.c_str());
    return false;
  }
  // Each line goes out whole as soon as it ends.
  std::setvbuf(file_, nullptr, _IOLBF, BUFSIZ);
  WriteLine(std::string(kRecordingFirstLine));
  size_t position = 0;
  while (position < header.size()) {
    const size_t end = std::min(header.find('\n', position), header.size());
    WriteLine("# " + std::string(header.substr(position, end - position)));
    // Steps past the line feed, so a header of "a\nb\n" gives two comment lines and no empty
    // third.
    position = end + 1;
  }
  return IsOpen();
}

void InputRecorder::Frame(uint32_t fromMs, uint32_t stepMs) {
  WriteLine(std::to_string(fromMs) + " frame " + std::to_string(stepMs));
  pass_ = 0;
}

void InputRecorder::Event(const ScriptEvent& event, uint32_t pass) {
  // Frame sets pass_ back to 0, so events on the first look need no pass line. An event at pass 2
  // writes "pass 2" first, and others at pass 2 follow without one.
  if (pass != pass_) {
    WriteLine(std::to_string(event.timeMs) + " pass " + std::to_string(pass));
    pass_ = pass;
  }
  WriteLine(FormatScriptEvent(event));
}

void InputRecorder::Close() {
  if (file_ == nullptr) return;
  if (std::fclose(file_) != 0 && error_.empty()) {
    error_ = "InputRecorder: can't write " + path_ + ": " + std::strerror(errno);
    t4kLogPrint("%s\n", error_.c_str());
  }
  file_ = nullptr;
}

void InputRecorder::WriteLine(const std::string& line) {
  if (file_ == nullptr) return;
  const std::string text = line + "\n";
  if (std::fwrite(text.data(), 1, text.size(), file_) == text.size()) return;
  error_ = "InputRecorder: can't write " + path_ + ": " + std::strerror(errno);
  t4kLogPrint("%s\n", error_.c_str());
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace platform
