#pragma once
// Runs the real game binary as a child process in a folder and collects what it did:
// its exit status and everything it wrote to standard output and standard error.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quellor::test {

struct ProcessResult {
  int exitStatus = -1;  // the exit code; -1 when the process did not exit normally
  int signal = 0;       // the signal that ended it, 0 when it exited
  bool overran = false; // it was still running at the deadline and was killed
  std::string out;
  std::string err;
};

// A child process started in a folder, with the caller's environment, its standard
// output and error going to files until it has been waited for.
class GameProcess {
public:
  GameProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
              const std::filesystem::path& folder);
  // A child not waited for is killed and waited for.
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Sends the signal to the child; false when it has already been waited for.
  bool Signal(int signal) const;

  // True while the child has not ended (it is reaped when it has).
  bool Running();

  // Waits for the child to end. One still running at the deadline is killed and the
  // result says it overran: a hung run fails its test instead of hanging the suite.
  ProcessResult Wait(std::chrono::seconds deadline = std::chrono::seconds(600));

private:
  pid_t child_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::filesystem::path output_;
};

// Runs binary with the arguments in folder, with the caller's environment, and waits.
ProcessResult RunProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder);

}  // namespace quellor::test
