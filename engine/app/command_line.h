#pragma once
// The program's command line: where to run, how to run headless (a fixed-step clock,
// a frame limit, replayed input, frame-time statistics) and whether to go straight to
// a race.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Track slots a race can be asked for by number: 0 to kRaceTrackSlots - 1.
inline constexpr int kRaceTrackSlots = 5;
// Longest truck folder name the race selection can hold.
inline constexpr size_t kMaxTruckFolderLength = 63;

// What the command line asks for.
struct RunOptions {
  std::string dir;                 // --dir: folder to work in; empty stays where we are
  bool race = false;               // --race: skip the front end
  std::optional<int> raceTrack;    // --race TRACK: the track slot, else a random race
  std::string raceTruck;           // --race TRACK TRUCK: the truck folder, else drawn
  bool autopilot = false;          // --autopilot: the player's truck drives itself
  uint32_t fixedStepMs = 0;        // --fixed-step: virtual milliseconds per frame; 0 real time
  uint64_t maxFrames = 0;          // --max-frames: frames before giving up; 0 no limit
  std::string scriptPath;          // --script: input replay file; empty for none
  std::string recordPath;          // --record: file to write the run's input to; empty for none
  bool bench = false;              // --bench: frame-time statistics at exit
};

// The outcome of reading the command line: options, a request for help, or an error.
struct CommandLine {
  std::optional<RunOptions> options;  // set when the line was understood and help not asked
  bool helpRequested = false;         // --help or -h
  std::string error;                  // what was wrong; empty otherwise
};

// Reads the arguments after the program name.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The usage text, ending in a newline.
std::string_view UsageText();
