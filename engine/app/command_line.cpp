/*
 * Turns the argument list into options, a help request or one error message. Run moves left to
 * right with a single cursor; ReadOption matches each argument by its exact name, and the helpers
 * take the option's values through the same cursor. A helper that finds a fault records it in
 * error_, which ends the loop and leaves the options unset. Nothing here looks at the disk, so
 * paths and names are checked for their form alone.
 */
#include "engine/app/command_line.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace {

// The track range 0 to 4 and exit status 3 are written out by hand here, so they must be changed
// together with kRaceTrackSlots and kExitFrameLimit.
constexpr std::string_view kUsage =
    "usage: quellor [--dir DIR] [--race [TRACK [TRUCK]]] [--autopilot] [--fixed-step MS]\n"
    "               [--max-frames N] [--script FILE] [--record FILE] [--bench]\n"
    "  --dir DIR               change to DIR first\n"
    "  --race [TRACK [TRUCK]]  skip the front end: a random race, or track slot TRACK (0 to 4),\n"
    "                          optionally with truck folder TRUCK\n"
    "  --autopilot             the player's truck drives itself\n"
    "  --fixed-step MS         every presented frame advances the clock by MS milliseconds\n"
    "                          (while inactive, every pass of the frame loop does)\n"
    "  --max-frames N          quit after N frames (presented, or passed inactive under\n"
    "                          --fixed-step) with exit status 3\n"
    "  --script FILE           replay the input events listed in FILE, or a run --record wrote\n"
    "                          (frame by frame; the live keyboard and mouse are ignored)\n"
    "  --record FILE           write every frame's clock step and every input event to FILE,\n"
    "                          as a script that replays the run exactly\n"
    "  --bench                 print frame-time statistics per frame loop at exit\n";

// Walks the arguments once, filling the options; the first fault stops it.
class Parser {
public:
  // Keeps a view of the arguments, not a copy, so they must outlive the parser.
  explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  // Reads every argument; the result holds the options or the first fault.
  CommandLine Run() {
    CommandLine result;
    // Filled on the side and handed over only after the last argument, so a faulty line gives no
    // half-read options.
    RunOptions options;
    while (error_.empty() && !AtEnd()) {
      const std::string_view argument = Take();
      if (argument == "--help" || argument == "-h") {
        result.helpRequested = true;
        // Help ends the reading at once and later arguments are not checked. A fault found earlier
        // has already ended the loop, so "--bogus --help" reports the unknown option.
        return result;
      }
      ReadOption(argument, options);
    }
    if (!error_.empty()) {
      result.error = error_;
      return result;
    }
    result.options = options;
    return result;
  }

private:
  bool AtEnd() const { return next_ >= arguments_.size(); }
  // Has no range check: the caller must first have seen AtEnd give false or ValueFollows give
  // true.
  std::string_view Take() { return arguments_[next_++]; }

  // True when the next argument exists and is not an option: an optional value follows.
  bool ValueFollows() const { return !AtEnd() && !arguments_[next_].starts_with("-"); }

  // Records the first fault.
  void Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }

  // Refuses an option given a second time; true the first time.
  bool FirstTime(std::string_view name, bool& seen) {
    if (seen) {
      Fail(std::string(name) + " is given more than once");
      return false;
    }
    // Set before the option's values are read. The flags are separate from the option fields, so a
    // repeat is refused whatever value the first one gave.
    seen = true;
    return true;
  }

  // The value after an option that needs one.
  std::optional<std::string_view> RequiredValue(std::string_view name, std::string_view what) {
    // Anything with a leading dash counts as an option, so "--fixed-step -5" is reported as a
    // missing value, not as a number out of range. A file called "-x" has to be given as "./-x".
    if (!ValueFollows()) {
      Fail(std::string(name) + " needs " + std::string(what));
      return std::nullopt;
    }
    return Take();
  }

  // A whole decimal number from low to high; the fault names the option.
  template <typename Number>
  std::optional<Number> NumberIn(std::string_view name, std::string_view text, Number low, Number high) {
    Number value{};
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that doesn't fit, so the end must be checked too:
    // "12ms" parses as 12 but stops at "m" and is refused. A number too big for the type sets
    // status instead.
    const bool whole = status == std::errc{} && end == text.data() + text.size() && !text.empty();
    if (!whole || value < low || value > high) {
      Fail(std::string(name) + " wants a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not \"" + std::string(text) + "\"");
      return std::nullopt;
    }
    return value;
  }

  // One option and its values.
  void ReadOption(std::string_view argument, RunOptions& options) {
    if (argument == "--dir") {
      if (!FirstTime(argument, seenDir_)) return;
      if (const auto value = RequiredValue(argument, "a folder")) {
        // An empty argument has no leading dash and so passes as a value. It is refused here
        // because an empty dir means that the option was not given.
        if (value->empty()) return Fail("--dir needs a folder");
        options.dir = *value;
      }
    } else if (argument == "--race") {
      if (FirstTime(argument, seenRace_)) ReadRace(options);
    } else if (argument == "--autopilot") {
      if (FirstTime(argument, seenAutopilot_)) options.autopilot = true;
    } else if (argument == "--fixed-step") {
      if (!FirstTime(argument, seenFixedStep_)) return;
      if (const auto value = RequiredValue(argument, "a step in milliseconds")) {
        // The range starts at 1 because 0 in fixedStepMs stands for real time.
        const auto step = NumberIn<uint32_t>(argument, *value, 1, std::numeric_limits<uint32_t>::max());
        if (step) options.fixedStepMs = *step;
      }
    } else if (argument == "--max-frames") {
      if (!FirstTime(argument, seenMaxFrames_)) return;
      if (const auto value = RequiredValue(argument, "a number of frames")) {
        // Again 0 is kept out, as it stands for no limit. The top is the 32-bit maximum,
        // 4294967295, although the field has 64 bits.
        const auto frames = NumberIn<uint64_t>(argument, *value, 1, std::numeric_limits<uint32_t>::max());
        if (frames) options.maxFrames = *frames;
      }
    } else if (argument == "--script") {
      if (!FirstTime(argument, seenScript_)) return;
      if (const auto value = RequiredValue(argument, "a file")) {
        if (value->empty()) return Fail("--script needs a file");
        options.scriptPath = *value;
      }
    } else if (argument == "--record") {
      if (!FirstTime(argument, seenRecord_)) return;
      if (const auto value = RequiredValue(argument, "a file")) {
        if (value->empty()) return Fail("--record needs a file");
        options.recordPath = *value;
      }
    } else if (argument == "--bench") {
      if (FirstTime(argument, seenBench_)) options.bench = true;
    } else if (argument.starts_with("-")) {
      Fail("unknown option \"" + std::string(argument) + "\"");
    } else {
      Fail("unexpected argument \"" + std::string(argument) + "\"");
    }
  }

  // --race, then an optional track slot, then an optional truck folder.
  void ReadRace(RunOptions& options) {
    // Set before looking for values, so a bare --race is complete in itself and leaves raceTrack
    // unset, which asks for a random race.
    options.race = true;
    if (!ValueFollows()) return;
    // The first word after --race has to be a track slot: "--race 2 big" is read as slot 2 and
    // truck "big", while "--race big" is a fault. A truck can't be named without a track.
    const auto track = NumberIn<int>("--race", Take(), 0, kRaceTrackSlots - 1);
    if (!track) return;
    options.raceTrack = *track;
    if (!ValueFollows()) return;
    const std::string_view truck = Take();
    // The name must be a single path component, so both kinds of slash are refused on every
    // platform, as are "." and "..".
    const bool plainName = truck.find_first_of("/\\") == std::string_view::npos && truck != "." && truck != "..";
    // The length is counted in bytes: 63 is accepted, 64 is refused.
    if (truck.empty() || !plainName || truck.size() > kMaxTruckFolderLength) {
      return Fail("--race wants a truck folder name of 1 to " + std::to_string(kMaxTruckFolderLength) +
                  " characters without path separators, not \"" + std::string(truck) + "\"");
    }
    options.raceTruck = truck;
  }

  std::span<const std::string_view> arguments_;
  // Index of the next unread argument; only Take moves it, and it never goes back.
  size_t next_ = 0;
  std::string error_;
  bool seenDir_ = false;
  bool seenRace_ = false;
  bool seenAutopilot_ = false;
  bool seenFixedStep_ = false;
  bool seenMaxFrames_ = false;
  bool seenScript_ = false;
  bool seenRecord_ = false;
  bool seenBench_ = false;
};

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) { return Parser(arguments).Run(); }

std::string_view UsageText() { return kUsage; }
