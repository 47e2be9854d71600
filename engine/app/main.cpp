// The program's entry point: reads the command line, brings the engine up around the
// main window, runs the game, and shuts down. A text thrown anywhere below ends the run
// with an "Exception" box showing it.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/app/entry.h"
#include "engine/app/frame_monitor.h"
#include "engine/app/shell.h"
#include "engine/app/startup.h"
#include "engine/platform/clock.h"
#include "engine/platform/input_script.h"
#include "engine/platform/message_box.h"
#include "engine/platform/message_queue.h"
#include "game/config.h"
#include "game/objects/game_classes.h"
#include "game/race/race.h"

namespace {

// Reports a command-line fault with the usage text; the exit status for it.
int UsageError(std::string_view fault) {
  std::fprintf(stderr, "quellor: %.*s\n%.*s", static_cast<int>(fault.size()), fault.data(),
               static_cast<int>(UsageText().size()), UsageText().data());
  return kExitUsage;
}

// The game's settings record and scene3d.ini, as start-up asks for them.
StartUpSettings GameSettings() {
  StartUpSettings settings;
  settings.load = [] { TheGameConfig.Load(); };
  settings.readDisplayMode = [] {
    const DisplaySettings display = DisplaySettings::Read();
    return DisplayModeRequest{display.width, display.height, display.depth, display.flags};
  };
  settings.apply = [] { return TheGameConfig.Apply(); };
  return settings;
}

// Window, start-up and the game; the exit status.
int RunEngine(const RunOptions& options) {
  if (CreateMainWindow() == 0) return kExitFailure;
  std::string error;
  if (!StartUp(GameSettings(), error)) {
    platform::ShowMessageBox("Error", error, MainWindow);
    return kExitFailure;
  }
  // The game runs here. Until the front end exists every run is one race: the one
  // --race asks for, otherwise a random one; the program ends when it is over.
  SetAutopilot(options.autopilot);
  SelectRaceFromCommandLine(options.raceTrack, options.raceTruck);
  // A track that cannot be finished is not raced. Asked for with --race, the run fails;
  // otherwise the game goes back to the front end, which today ends the run.
  if (RunRace() == RaceEnd::NoCheckpoints && options.race) return kExitFailure;
  return kExitNormal;
}

// Prints the frame-time statistics of every loop that ran.
void PrintBenchLines() {
  for (const FrameSummary& summary : TheFrameMonitor().Stats().Summaries())
    std::printf("%s\n", FormatBenchLine(summary).c_str());
  std::fflush(stdout);
}

// Everything after the command line has been understood; the exit status.
int Run(const RunOptions& options) {
  // The script is named from where the program was started, before --dir moves away.
  std::filesystem::path scriptPath = options.scriptPath;
  std::error_code absoluteFailure;
  if (!scriptPath.empty()) {
    const std::filesystem::path absolutePath = std::filesystem::absolute(scriptPath, absoluteFailure);
    if (!absoluteFailure) scriptPath = absolutePath;
  }
  if (!options.dir.empty()) {
    std::error_code failure;
    std::filesystem::current_path(options.dir, failure);
    if (failure) {
      std::fprintf(stderr, "quellor: can't change to folder \"%s\": %s\n", options.dir.c_str(),
                   failure.message().c_str());
      return kExitFailure;
    }
  }
  if (options.fixedStepMs != 0) platform::SetFixedStep(options.fixedStepMs);

  platform::InputScript script;
  if (!scriptPath.empty()) {
    if (!script.Load(scriptPath.string())) return UsageError(script.Error());
    platform::SetInputScript(&script);
  }
  TheFrameMonitor().SetFrameLimit(options.maxFrames);
  TheFrameMonitor().SetStatsEnabled(options.bench);
  RegisterGameClasses();

  const int status = RunGuarded([&] { return RunEngine(options); });
  ShutDown();
  platform::SetInputScript(nullptr);
  if (options.bench) PrintBenchLines();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLine commandLine = ParseCommandLine(arguments);
  if (commandLine.helpRequested) {
    std::fwrite(UsageText().data(), 1, UsageText().size(), stdout);
    return kExitNormal;
  }
  if (!commandLine.options) return UsageError(commandLine.error);
  return Run(*commandLine.options);
}
