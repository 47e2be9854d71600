#pragma once
// Runs the real game binary as a child process in a folder and collects what it did:
// its exit status and everything it wrote to standard output and standard error.

#include <filesystem>
#include <string>
#include <vector>

namespace quellor::test {

struct ProcessResult {
  int exitStatus = -1;  // the exit code; -1 when the process did not exit normally
  int signal = 0;       // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
};

// Runs binary with the arguments in folder, with the caller's environment, and waits.
ProcessResult RunProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder);

}  // namespace quellor::test
