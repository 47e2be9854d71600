/*
 * Starts a program with fork and exec and collects how it ended and what it wrote. The constructor
 * sends the child's output to files in a temporary folder, so it can't block on a full pipe while
 * nobody reads. Running reaps the child and sets ended_, which keeps later calls from using a
 * process id that may have been given out again. Wait polls Running, then reads the files; the
 * destructor deletes them.
 */
#include "tests/e2e/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quellor::test {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

// The whole content of a file; empty when it is missing.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A fresh folder for the child's output, outside the folder it runs in.
std::filesystem::path MakeOutputFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quellor-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

GameProcess::GameProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder)
    : output_(MakeOutputFolder()) {
  const std::string outPath = (output_ / "stdout").string();
  const std::string errPath = (output_ / "stderr").string();
  std::vector<std::string> words{binary.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into words, which must not change from here on. All of this is built before
  // fork so that the child need not allocate.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folderText = folder.string();

  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folderText.c_str()) != 0) _exit(127);
    // A relative binary path is looked up from folder, as chdir has already run. execv returns
    // only on failure, which the parent sees as exit status 127.
    execv(argv[0], argv.data());
    _exit(127);
  }
}

GameProcess::~GameProcess() {
  if (!ended_) {
    kill(child_, SIGKILL);
    while (waitpid(child_, &status_, 0) < 0 && errno == EINTR) {
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(output_, ignored);
}

bool GameProcess::Signal(int signal) const { return !ended_ && kill(child_, signal) == 0; }

bool GameProcess::Running() {
  if (ended_) return false;
  // WNOHANG gives 0 while the child runs. An interrupted call counts as still running, so the next
  // one tries again.
  const pid_t reaped = waitpid(child_, &status_, WNOHANG);
  if (reaped < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
  ended_ = reaped == child_;
  return !ended_;
}

ProcessResult GameProcess::Wait(std::chrono::seconds deadline) {
  ProcessResult result;
  const auto giveUp = std::chrono::steady_clock::now() + deadline;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= giveUp) {
      result.overran = true;
      // The loop goes on after the kill until Running has reaped the child, so status_ is set
      // before it is decoded below.
      kill(child_, SIGKILL);
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  if (WIFEXITED(status_)) result.exitStatus = WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
  result.out = Slurp(output_ / "stdout");
  result.err = Slurp(output_ / "stderr");
  return result;
}

ProcessResult RunProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder) {
  GameProcess process(binary, arguments, folder);
  return process.Wait();
}

}  // namespace quellor::test
