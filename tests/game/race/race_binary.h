#pragma once
// The real game binary run as a child process in a copy of the generated reduced data set,
// headless on the fixed 33 ms clock (or another step), with what it left behind: its exit
// status, its output, its log and its settings record.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/config.h"
#include "tests/game/race/generated_data.h"
#include "tests/support/temp_dir.h"

#ifdef QUELLOR_GAME_BINARY

namespace race_test {

using quellor::test::TempWorkDir;

inline constexpr int kMaxFrames = 5000;

// What a run of the game left behind.
struct GameRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
  std::string log;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A game run in its own copy of the data set's folder (the archive and scene3d.ini).
class RaceBinary : public testing::Test {
protected:
  void SetUp() override {
    const std::filesystem::path set = GeneratedData::Folder("small");
    for (const char* file : {"Vexa.res", "scene3d.ini"}) std::filesystem::copy_file(set / file, work_.Path() / file);
  }

  // The pause menu's buttons sit where an 800 x 600 screen has them, so the tests that
  // click them race at that size (the reduced set's own is 320 x 240).
  void UseMenuScreenSize() const { work_.WriteFile("scene3d.ini", "800 600 32 1 1\n"); }

  // Runs the game with the arguments on the 33 ms clock; standard output and error go to files.
  GameRun Run(std::vector<std::string> arguments) const { return RunWithStep(33, std::move(arguments)); }

  // The same on a clock of another step.
  GameRun RunWithStep(int stepMs, std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(),
                     {"--fixed-step", std::to_string(stepMs), "--max-frames", std::to_string(kMaxFrames)});
    const pid_t child = fork();
    if (child == 0) {
      std::vector<char*> argv{const_cast<char*>(QUELLOR_GAME_BINARY)};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      if (std::freopen("out.txt", "w", stdout) == nullptr || std::freopen("err.txt", "w", stderr) == nullptr) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    GameRun run;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadWhole(work_.Path() / "out.txt");
    run.err = ReadWhole(work_.Path() / "err.txt");
    run.log = ReadWhole(work_.Path() / "t4klog.txt");
    return run;
  }

  // The settings record the run stored.
  GameConfig StoredConfig() const {
    const std::string bytes = work_.ReadFile("config/Tarnwell/Quellor/Config1");
    GameConfig config;
    if (bytes.size() == sizeof config) std::memcpy(&config, bytes.data(), sizeof config);
    return config;
  }

  // Writes an input script and gives its path.
  std::string Script(const std::string& text) const {
    work_.WriteFile("input.txt", text);
    return (work_.Path() / "input.txt").string();
  }

  TempWorkDir work_;
};

// The number after a label in a text, or -1.
inline long NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.rfind(label);
  return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + label.size(), nullptr, 10);
}

}  // namespace race_test

#endif
