#pragma once
// The game flow: the outermost loop of the game. It shows the main menu, follows the
// player's choice through the selection screens, starts races, and comes back to a fresh
// main menu after every screen and race until the player quits. Each screen runs its own
// frame loop and returns a result code; the flow makes a new screen for every visit.

#include <cstdint>
#include <functional>

#include "game/race/race.h"

// Result codes of the front-end screens, as the flow reads them.
inline constexpr int32_t kMenuCustomRace = 257;   // main menu: truck selection, then track selection
inline constexpr int32_t kMenuRandomRace = 258;   // main menu: a random race
inline constexpr int32_t kMenuOptions = 259;      // main menu: the options screen
inline constexpr int32_t kMenuHighScores = 260;   // main menu: the high-score screen
inline constexpr int32_t kMenuCredits = 261;      // main menu: the credits
inline constexpr int32_t kMenuQuit = 262;         // main menu: quit the game
inline constexpr int32_t kTruckChosen = 262;      // truck selection: go on to track selection
inline constexpr int32_t kTrackChosen = 263;      // track selection: start the race
// What a screen returns when the program was asked to quit while it ran (closing the
// window): the flow ends the game whichever screen it was.
inline constexpr int32_t kScreenQuitMessage = -2;

// The CD track the front end plays, started once when the flow begins.
inline constexpr int kFrontEndMusicTrack = 2;

// The screens the flow runs.
enum class FlowScreen { MainMenu, TruckSelection, TrackSelection, Options, HighScores, Credits };

// What the flow does at each step; RunGameFlow uses the game's own.
struct GameFlowSteps {
  std::function<void()> loadFrontEnd;            // the cursor and fonts every screen shares
  std::function<void()> releaseFrontEnd;
  std::function<void(int)> playMusic;            // CD track n
  std::function<void()> stopMusic;
  std::function<void()> clearPressed;            // the keyboard's pressed latches
  std::function<int32_t(FlowScreen)> runScreen;  // makes the screen, runs it, deletes it: its code
  std::function<void()> selectCustomRace;
  std::function<void()> selectRandomRace;
  std::function<RaceEnd()> runRace;
};

// Runs the game from the main menu until the player quits (or the program is asked to).
void RunGameFlow();
// The same loop over the given steps.
void RunGameFlow(const GameFlowSteps& steps);
