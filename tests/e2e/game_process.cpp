/*
 * Runs a program in a chosen folder and returns its exit status or signal along with all it wrote.
 * RunProcess sends both output streams to files in a temporary folder, so the child can write any
 * amount without the parent reading along. It waits for the child to end, reads the files back and
 * then removes them.
 */
#include "tests/e2e/game_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quellor::test {
namespace {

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

ProcessResult RunProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder) {
  const std::filesystem::path output = MakeOutputFolder();
  const std::string outPath = (output / "stdout").string();
  const std::string errPath = (output / "stderr").string();
  std::vector<std::string> words{binary.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change until execv has used it.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folderText = folder.string();

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed setup or exec ends with 127, which the caller cannot tell from a program that
    // returns 127 itself. _exit skips the exit handlers and stream buffers copied from the parent.
    // A relative binary path is looked up from folder, because chdir comes before execv.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folderText.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // A signal to the parent can interrupt the wait, so EINTR just waits again.
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  ProcessResult result;
  // Only one of the two applies; the other field keeps its initial value.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  std::error_code ignored;
  std::filesystem::remove_all(output, ignored);
  return result;
}

}  // namespace quellor::test
