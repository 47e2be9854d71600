#pragma once
// One log line for a file of outside data that a loader rejected, read only in part or
// replaced with defaults: "Bad data: <file>: <what was wrong>". A loader that finds
// several faults in one file notes them all on one report, which names the file once with
// the first fault and the count of the others, so a damaged file never floods the log.

#include <string>

class t4kBadData {
public:
  // A report on the file as the game asked for it.
  explicit t4kBadData(std::string file);
  // Writes the report's line when anything was noted.
  ~t4kBadData();
  t4kBadData(const t4kBadData&) = delete;
  t4kBadData& operator=(const t4kBadData&) = delete;

  // Notes one fault (printf-style, no line end); the first is the one the line shows.
  void Note(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // True once a fault was noted.
  bool Any() const { return faults_ > 0; }

private:
  std::string file_;
  std::string first_;
  int faults_ = 0;
};

// Logs the line for a file rejected whole, at once (printf-style, no line end).
void t4kLogBadData(const char* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
