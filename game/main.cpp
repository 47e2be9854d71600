// The program's entry point: reads the command line, brings the engine up around the
// main window, runs the game, and shuts down. A text thrown anywhere below ends the run
// with an "Exception" box showing it.

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/app/bench_reference.h"
#include "engine/app/command_line.h"
#include "engine/app/entry.h"
#include "engine/app/frame_monitor.h"
#include "engine/app/game_data.h"
#include "engine/app/shell.h"
#include "engine/app/startup.h"
#include "engine/platform/clock.h"
#include "engine/platform/input_recorder.h"
#include "engine/platform/input_script.h"
#include "engine/platform/message_box.h"
#include "engine/platform/message_queue.h"
#include "engine/platform/write_folders.h"
#include "game/config.h"
#include "game/game_flow.h"
#include "game/objects/game_classes.h"
#include "game/race/race.h"
#include "game/truck_folders.h"

namespace {

constexpr int kReferenceFrames = 300;  // frames of the --bench reference loop

// Reports a command-line fault with the usage text; the exit status for it.
int UsageError(std::string_view fault) {
  std::fprintf(stderr, "quellor: %.*s\n%.*s", static_cast<int>(fault.size()), fault.data(),
               static_cast<int>(UsageText().size()), UsageText().data());
  return kExitUsage;
}

// Moves into the folder that holds the game's data (the working directory, else, unless
// --dir chose the folder, the installed data folder) and decides where the log and
// screenshots go; false, with the message told, when no folder holds any data.
bool EnterDataFolder(bool mayUseInstalled) {
  const DataFolderChoice choice =
      ChooseDataFolder(mayUseInstalled ? InstalledDataFolders() : std::vector<std::filesystem::path>{});
  if (choice.folder.empty()) {
    platform::ShowMessageBox("Error", choice.message);
    return false;
  }
  std::error_code failure;
  if (choice.installed) std::filesystem::current_path(choice.folder, failure);
  if (failure) {
    std::fprintf(stderr, "quellor: can't change to folder \"%s\": %s\n", choice.folder.c_str(),
                 failure.message().c_str());
    return false;
  }
  platform::ChooseWriteFolders(choice.installed);
  return true;
}

// True when the data set has the truck folder --race names; otherwise says which it has.
bool CheckTruckFolder(const std::string& truck) {
  const std::vector<std::string> folders = ListTruckFolders(kResourceArchive);
  if (HasTruckFolder(folders, truck)) return true;
  std::string known;
  for (const std::string& folder : folders) known += (known.empty() ? "" : ", ") + folder;
  std::fprintf(stderr, "quellor: --race: there is no truck folder \"%s\" in Data\\Cars; the trucks there are: %s\n",
               truck.c_str(), known.empty() ? "none" : known.c_str());
  return false;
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
  StartUpSettings settings = GameSettings();
  settings.presentAtOnce = options.bench || !options.verticalSync;
  if (!StartUp(settings, error)) {
    platform::ShowMessageBox("Error", error, MainWindow);
    return kExitFailure;
  }
  // The game runs from the main menu until the player quits; --race skips the front end
  // for one race and the program ends when it is over.
  SetAutopilot(options.autopilot);
  if (options.race) {
    SelectRaceFromCommandLine(options.raceTrack, options.raceTruck);
    // A track that cannot be finished is not raced, and the run fails.
    if (RunRace() == RaceEnd::NoCheckpoints) return kExitFailure;
  } else {
    RunGameFlow();
  }
  // The reference frames come last, so the game ran on a device nothing else had warmed.
  if (options.bench) RunReferenceFrames(kReferenceFrames);
  return kExitNormal;
}

// Prints the frame-time statistics of every loop that ran.
void PrintBenchLines() {
  const std::vector<FrameSummary> summaries = TheFrameMonitor().Stats().Summaries();
  for (const FrameSummary& summary : summaries) std::printf("%s\n", FormatBenchLine(summary).c_str());
  for (const std::string_view loop : {"race", "menu"}) {
    const std::string ratio = FormatRatioLine(summaries, loop, "reference");
    if (!ratio.empty()) std::printf("%s\n", ratio.c_str());
  }
  std::fflush(stdout);
}

// A file named on the command line, from the folder the program was started in.
std::filesystem::path FromLaunchFolder(const std::string& name) {
  std::filesystem::path path = name;
  std::error_code failure;
  if (!path.empty()) {
    const std::filesystem::path absolutePath = std::filesystem::absolute(path, failure);
    if (!failure) path = absolutePath;
  }
  return path;
}

// The first lines of a recording: what it is and how the run was started, since a
// replay must be started the same way (the same data, --race and --autopilot).
std::string RecordingHeader(std::span<const std::string_view> arguments) {
  std::string header = "replay with --script FILE and the same options\nstarted as: quellor";
  for (const std::string_view argument : arguments) {
    header += " ";
    header += argument;
  }
  return header;
}

// Everything after the command line has been understood; the exit status.
int Run(const RunOptions& options, std::span<const std::string_view> arguments) {
  // The script and the recording are named from where the program was started, before
  // --dir moves away.
  const std::filesystem::path scriptPath = FromLaunchFolder(options.scriptPath);
  const std::filesystem::path recordPath = FromLaunchFolder(options.recordPath);
  if (!options.dir.empty()) {
    std::error_code failure;
    std::filesystem::current_path(options.dir, failure);
    if (failure) {
      std::fprintf(stderr, "quellor: can't change to folder \"%s\": %s\n", options.dir.c_str(),
                   failure.message().c_str());
      return kExitFailure;
    }
  }
  if (!EnterDataFolder(options.dir.empty())) return kExitFailure;
  if (!options.raceTruck.empty() && !CheckTruckFolder(options.raceTruck)) return kExitUsage;
  if (options.fixedStepMs != 0) platform::SetFixedStep(options.fixedStepMs);

  platform::InputScript script;
  if (!scriptPath.empty()) {
    if (!script.Load(scriptPath.string())) return UsageError(script.Error());
    if (!script.Notice().empty()) std::fprintf(stderr, "quellor: %s\n", script.Notice().c_str());
    platform::SetInputScript(&script);
  }
  const bool replaysFrames = !script.FrameSteps().empty();
  platform::InputRecorder recorder;
  if (!recordPath.empty() && !recorder.Open(recordPath.string(), RecordingHeader(arguments))) {
    platform::SetInputScript(nullptr);
    return UsageError(recorder.Error());
  }
  // A recorded or replayed run reads real time once per frame, so that every step can
  // be written down and taken again.
  if ((recorder.IsOpen() || replaysFrames) && options.fixedStepMs == 0) platform::SetFrameClock(true);
  if (replaysFrames) platform::SetStepSource([&script] { return script.TakeFrameStep(); });
  if (recorder.IsOpen()) {
    platform::SetStepObserver([&recorder](uint32_t fromMs, uint32_t stepMs) { recorder.Frame(fromMs, stepMs); });
    platform::SetInputRecorder(&recorder);
  }
  TheFrameMonitor().SetFrameLimit(options.maxFrames);
  TheFrameMonitor().SetStatsEnabled(options.bench);
  RegisterGameClasses();

  const int status = RunGuarded([&] { return RunEngine(options); });
  ShutDown();
  platform::SetInputRecorder(nullptr);
  platform::SetStepObserver({});
  platform::SetStepSource({});
  platform::SetInputScript(nullptr);
  recorder.Close();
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
  if (commandLine.versionRequested) {
    const std::string version = VersionText();
    std::fwrite(version.data(), 1, version.size(), stdout);
    return kExitNormal;
  }
  if (!commandLine.options) return UsageError(commandLine.error);
  return Run(*commandLine.options, arguments);
}
