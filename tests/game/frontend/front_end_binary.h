#pragma once
// Runs the real game binary through its front end, headless at 800 × 600 on the fixed
// 33 ms clock, on the generated reduced data set: an input timeline of clicks, keys and
// screenshots at the menus' coordinates, and what the run left behind (exit status, log,
// settings record, screenshots).

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/config.h"
#include "tests/e2e/game_process.h"
#include "tests/game/race/generated_data.h"
#include "tests/support/temp_dir.h"

namespace frontend_test {

// A point of the 800 × 600 layout.
struct Point {
  int x;
  int y;
};

// Where the menus' buttons and slots are (the middle of each region).
inline constexpr Point kCustomRaceButton{400, 230};
inline constexpr Point kRandomRaceButton{400, 294};
inline constexpr Point kOptionsButton{400, 358};
inline constexpr Point kHighScoresButton{400, 422};
inline constexpr Point kCreditsButton{400, 486};
inline constexpr Point kQuitButton{400, 550};
inline constexpr Point kBackButton{114, 542};
inline constexpr Point kDoneButton{684, 542};
inline constexpr Point kContinueButton{400, 540};
inline constexpr Point kPauseQuitRaceButton{400, 362};
inline constexpr Point kNowhere{100, 590};  // over no region of any screen but the credits
// Truck slot n and track slot n, counted from 1.
inline constexpr Point TruckSlot(int n) { return {165 + 144 * (n - 1) + 66, 77}; }
inline constexpr Point TrackSlot(int n) { return {165 + 110 * (n - 1) + 50, 70}; }
// The middle of options row i (from 0): rows start at y = 160 and are 33 pixels tall.
inline constexpr Point OptionRow(int i) { return {400, (120 + 30 * i) * 4 / 3 + 16}; }

inline constexpr int kEscape = 1;
inline constexpr int kF12 = 88;

// An input script built in time order: milliseconds of game clock and the events.
class Timeline {
public:
  // Moves the mouse to p at ms and clicks there 100 ms later.
  Timeline& Click(int ms, Point p) {
    Line(ms, "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y));
    Line(ms + 100, "mousedown left");
    Line(ms + 150, "mouseup left");
    return *this;
  }
  Timeline& Move(int ms, Point p) {
    return Line(ms, "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y));
  }
  Timeline& Key(int ms, int code) {
    Line(ms, "keydown " + std::to_string(code));
    return Line(ms + 50, "keyup " + std::to_string(code));
  }
  Timeline& Screenshot(int ms) { return Key(ms, kF12); }
  Timeline& Quit(int ms) { return Line(ms, "quit"); }
  // Clicks p every second from ms to lastMs: the first one that lands on a screen
  // showing p's button acts (a race ignores the mouse).
  Timeline& ClickEverySecond(int ms, int lastMs, Point p) {
    for (int at = ms; at <= lastMs; at += 1000) Click(at, p);
    return *this;
  }
  Timeline& Line(int ms, const std::string& event) {
    text_ += std::to_string(ms) + " " + event + "\n";
    lastMs_ = ms > lastMs_ ? ms : lastMs_;
    return *this;
  }
  const std::string& Text() const { return text_; }
  // Frames enough to play the timeline to its end, and some.
  int FrameBudget() const { return lastMs_ / 33 + 300; }

private:
  std::string text_;
  int lastMs_ = 0;
};

// A 24-bit screenshot, rows top first.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgr;  // 3 bytes a pixel

  bool Valid() const { return width > 0 && height > 0; }
  uint32_t Pixel(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return (uint32_t{bgr[at + 2]} << 16) | (uint32_t{bgr[at + 1]} << 8) | bgr[at];
  }
  // True when the rectangle holds the same pixels in both shots.
  bool SameIn(const Shot& other, int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Pixel(x, y) != other.Pixel(x, y)) return false;
    return true;
  }
  // Pixels of the rectangle whose colour passes a test.
  template <typename Test>
  int Count(int x0, int y0, int x1, int y1, Test test) const {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += test(Pixel(x, y)) ? 1 : 0;
    return count;
  }
};

// Reads the game's bottom-up 24-bit screenshot bitmap; an invalid shot when it is not one.
inline Shot ParseShot(const std::string& bytes) {
  Shot shot;
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return shot;
  const auto word = [&](size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(value);
  };
  const int32_t offset = word(10);
  const int32_t width = word(18);
  const int32_t height = word(22);
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return shot;
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  if (offset < 54 || bytes.size() < static_cast<size_t>(offset) + rowBytes * static_cast<size_t>(height)) return shot;
  shot.width = width;
  shot.height = height;
  shot.bgr.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    const size_t from = static_cast<size_t>(offset) + rowBytes * static_cast<size_t>(height - 1 - y);
    std::memcpy(&shot.bgr[static_cast<size_t>(y) * static_cast<size_t>(width) * 3], &bytes[from],
                static_cast<size_t>(width) * 3);
  }
  return shot;
}

// What a run left behind.
struct FrontEndRun {
  int exitStatus = -1;
  std::string err;
  std::string log;
  std::vector<Shot> shots;  // Screen00.BMP, Screen01.BMP, ... in order
};

// Occurrences of a text in another.
inline int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A folder with the reduced data set's archive and an 800 × 600 windowed display mode.
class FrontEndBinary {
public:
  FrontEndBinary() {
    const std::filesystem::path set = race_test::GeneratedData::Folder("small");
    std::filesystem::copy_file(set / "Vexa.res", work_.Path() / "Vexa.res");
    work_.WriteFile("scene3d.ini", "800 600 32 1 1\n");
  }

  // Runs the game (no --race: the front end) with the timeline and extra arguments.
  FrontEndRun Run(const Timeline& timeline, std::vector<std::string> extra = {}) const {
    work_.WriteFile("input.txt", timeline.Text());
    std::vector<std::string> arguments = {"--fixed-step", "33", "--max-frames", std::to_string(timeline.FrameBudget()),
                                          "--script", (work_.Path() / "input.txt").string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const quellor::test::ProcessResult process = quellor::test::RunProcess(QUELLOR_GAME_BINARY, arguments, work_.Path());
    FrontEndRun run;
    run.exitStatus = process.exitStatus;
    run.err = process.err;
    run.log = work_.ReadFile("t4klog.txt");
    for (int i = 0;; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Screen%02d.BMP", i);
      const std::filesystem::path path = work_.Path() / name;
      if (!std::filesystem::exists(path)) break;
      run.shots.push_back(ParseShot(work_.ReadFile(name)));
      std::filesystem::remove(path);
    }
    return run;
  }

  // The settings record the run stored.
  GameConfig StoredConfig() const {
    const std::string bytes = work_.ReadFile("config/Tarnwell/Quellor/Config1");
    GameConfig config;
    if (bytes.size() == sizeof config) std::memcpy(&config, bytes.data(), sizeof config);
    return config;
  }
  // Stores a settings record for the next run.
  void StoreConfig(const GameConfig& config) const {
    work_.WriteFile("config/Tarnwell/Quellor/Config1",
                    std::string(reinterpret_cast<const char*>(&config), sizeof config));
  }

  // The first word of a truck line (from 1) of the data set's truck list.
  static std::string TruckFolder(int line) {
    std::ifstream list(race_test::GeneratedData::Folder("small") / "Data/Cars/wh18.nfo");
    std::string text;
    std::getline(list, text);  // the count
    for (int i = 0; i < line; ++i) std::getline(list, text);
    return text.substr(0, text.find(' '));
  }

private:
  quellor::test::TempWorkDir work_;
};

}  // namespace frontend_test
