// The game flow's transitions over recorded steps: which screen follows which code, when
// races are selected and run, the latches cleared around every screen and race, the music
// started once and the front end released at the end.
#include "game/game_flow.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Runs RunGameFlow with steps that show no screen and only log what they are asked to do. A test
// loads RecordedFlow with screen codes and race ends, passes its Steps() to the flow, and then
// compares the trace it leaves. Screen visits are logged as name:code, and the colon is how the
// latch test recognises them. Path() hides the latch clearings so that expected routes stay short,
// and a separate test checks those clearings on the raw trace.
const char* ScreenName(FlowScreen screen) {
  switch (screen) {
    case FlowScreen::MainMenu: return "main";
    case FlowScreen::TruckSelection: return "truck";
    case FlowScreen::TrackSelection: return "track";
    case FlowScreen::Options: return "options";
    case FlowScreen::HighScores: return "scores";
    case FlowScreen::Credits: return "credits";
  }
  // Reached only by a value that matches none of the cases above.
  return "?";
}

// Steps that write what they do into a trace; each screen visit takes the next code of
// the list (the run ends with quit when the list runs out), each race the next end.
struct RecordedFlow {
  std::deque<int32_t> codes;
  std::deque<RaceEnd> raceEnds;
  std::vector<std::string> trace;

  // The lambdas capture this, so the RecordedFlow must outlive the returned steps and must not be
  // moved or copied in their place while they are in use.
  GameFlowSteps Steps() {
    GameFlowSteps steps;
    steps.loadFrontEnd = [this] { trace.push_back("load"); };
    steps.releaseFrontEnd = [this] { trace.push_back("release"); };
    steps.playMusic = [this](int track) { trace.push_back("play" + std::to_string(track)); };
    steps.stopMusic = [this] { trace.push_back("stop"); };
    steps.clearPressed = [this] { trace.push_back("C"); };
    steps.runScreen = [this](FlowScreen screen) {
      // The code is read before it is popped, since front() on an empty deque is undefined. An
      // exhausted list answers with quit, so a flow that asks for more screens than planned shows
      // extra visits in its trace.
      const int32_t code = codes.empty() ? kMenuQuit : codes.front();
      if (!codes.empty()) codes.pop_front();
      trace.push_back(std::string(ScreenName(screen)) + ":" + std::to_string(code));
      return code;
    };
    steps.selectCustomRace = [this] { trace.push_back("custom"); };
    steps.selectRandomRace = [this] { trace.push_back("random"); };
    steps.runRace = [this] {
      // Cases that list no race ends get races that finish normally.
      const RaceEnd end = raceEnds.empty() ? RaceEnd::Finished : raceEnds.front();
      if (!raceEnds.empty()) raceEnds.pop_front();
      trace.push_back("race");
      return end;
    };
    return steps;
  }

  // The trace without the latch clearing, joined by blanks.
  std::string Path() const {
    std::string joined;
    for (const std::string& step : trace) {
      if (step == "C") continue;
      if (!joined.empty()) joined += ' ';
      joined += step;
    }
    return joined;
  }
};

struct FlowCase {
  const char* name;
  std::vector<int32_t> codes;
  std::vector<RaceEnd> raceEnds;
  const char* path;
};

TEST(GameFlow, FollowsTheScreenCodes) {
  // The same code means different things on different screens. In the custom race case 257 opens
  // truck selection, 262 there goes on to track selection, 263 there starts the race, and 262 on
  // the main menu quits. On track selection 262 goes back to the main menu instead.
  const FlowCase cases[] = {
      {"quit at once", {262}, {}, "load play2 main:262 stop release"},
      {"custom race", {257, 262, 263, 262}, {},
       "load play2 main:257 truck:262 track:263 custom race main:262 stop release"},
      {"back on track selection goes to the main menu", {257, 262, 262, 262}, {},
       "load play2 main:257 truck:262 track:262 main:262 stop release"},
      {"back on truck selection", {257, 261, 262}, {}, "load play2 main:257 truck:261 main:262 stop release"},
      {"escape-like codes on the selections", {257, 0, 257, 262, 257, 262}, {},
       "load play2 main:257 truck:0 main:257 truck:262 track:257 main:262 stop release"},
      {"random race, then another", {258, 258, 262}, {},
       "load play2 main:258 random race main:258 random race main:262 stop release"},
      {"options, scores, credits; their codes unused", {259, 0, 260, 262, 261, 263, 262}, {},
       "load play2 main:259 options:0 main:260 scores:262 main:261 credits:263 main:262 stop release"},
      {"an unknown code shows the main menu again", {300, 1, 262}, {},
       "load play2 main:300 main:1 main:262 stop release"},
      {"an abandoned race comes back", {258, 262}, {RaceEnd::Abandoned},
       "load play2 main:258 random race main:262 stop release"},
      {"quitting during a race ends the game", {258}, {RaceEnd::Quit}, "load play2 main:258 random race stop release"},
      {"the quit message on a screen ends the game", {259, kScreenQuitMessage}, {},
       "load play2 main:259 options:-2 stop release"},
      {"the quit message on the main menu", {kScreenQuitMessage}, {}, "load play2 main:-2 stop release"},
      {"the quit message on track selection", {257, 262, kScreenQuitMessage}, {},
       "load play2 main:257 truck:262 track:-2 stop release"},
  };
  for (const FlowCase& c : cases) {
    RecordedFlow flow;
    flow.codes.assign(c.codes.begin(), c.codes.end());
    flow.raceEnds.assign(c.raceEnds.begin(), c.raceEnds.end());
    RunGameFlow(flow.Steps());
    EXPECT_EQ(flow.Path(), c.path) << c.name;
    // Leftover codes would mean that the flow ended before it visited the planned screens.
    EXPECT_TRUE(flow.codes.empty()) << c.name;
  }
}

TEST(GameFlow, ClearsThePressedLatchesAroundEveryScreenAndRace) {
  RecordedFlow flow;
  // Covers both ways into a race: 257, 262, 263 is a custom race, 258 a random one, and the last
  // 262 quits from the main menu.
  flow.codes = {257, 262, 263, 258, 262};
  RunGameFlow(flow.Steps());
  // Every screen visit and every race has a clearing right before and right after it.
  for (size_t i = 0; i < flow.trace.size(); ++i) {
    const std::string& step = flow.trace[i];
    const bool visit = step.find(':') != std::string::npos || step == "race";
    if (!visit) continue;
    // These two checks guard the neighbours read below: i is unsigned, so i - 1 at 0 would wrap to
    // a huge index.
    ASSERT_GT(i, 0u);
    ASSERT_LT(i + 1, flow.trace.size());
    // The race selection step must therefore come before the clearing, because nothing may stand
    // between the clearing and the race.
    EXPECT_EQ(flow.trace[i - 1], "C") << step << " at " << i;
    EXPECT_EQ(flow.trace[i + 1], "C") << step << " at " << i;
  }
}

TEST(GameFlow, StartsTheFrontEndMusicOnceAndStopsItAtQuit) {
  RecordedFlow flow;
  // Returns to the main menu after each of two races, so music started on each menu visit would be
  // counted three times.
  flow.codes = {258, 257, 262, 263, 262};
  RunGameFlow(flow.Steps());
  int plays = 0;
  // rfind with position 0 matches only at the start of the string, so this counts any track
  // number.
  for (const std::string& step : flow.trace) plays += step.rfind("play", 0) == 0 ? 1 : 0;
  EXPECT_EQ(plays, 1);
  // Entry 0 is the load, so the music has to start directly after it, before the first latch
  // clearing.
  EXPECT_EQ(flow.trace[1], "play2");
  ASSERT_GE(flow.trace.size(), 2u);
  // The music stops before the front end is released, with no other step between or after them.
  EXPECT_EQ(flow.trace[flow.trace.size() - 2], "stop");
  EXPECT_EQ(flow.trace.back(), "release");
}

}  // namespace
