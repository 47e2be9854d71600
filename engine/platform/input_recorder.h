#pragma once
// Writes down what a run receives (--record FILE), as a script that replays it: every
// step of the clock as a "frame" line and every input event the game takes from the
// window system at the clock time it was taken, with "pass" lines where an event came
// later than the first look at the input in its frame. Each line reaches the file as it
// is written, so a run that dies keeps everything before its end.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/platform/input_script.h"

namespace platform {

class InputRecorder {
public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Creates (or empties) the file and writes kRecordingFirstLine, then the header, one
  // comment per line of it.
  // False, with Error() saying why, when the file cannot be written.
  bool Open(std::string_view path, std::string_view header);

  // Why the last Open failed, or why writing stopped; empty while all is well.
  const std::string& Error() const { return error_; }

  // True while lines go to a file.
  bool IsOpen() const { return file_ != nullptr; }

  // A step of the clock from fromMs by stepMs.
  void Frame(uint32_t fromMs, uint32_t stepMs);

  // An event taken on the pass-th look at the input since the clock's last step.
  void Event(const ScriptEvent& event, uint32_t pass);

  // Writes what is left and closes the file.
  void Close();

private:
  // Writes one line; the first failure is logged and ends the recording.
  void WriteLine(const std::string& line);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
  uint32_t pass_ = 0;  // the pass the lines written since the last frame line are at
};

}  // namespace platform
