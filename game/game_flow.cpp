#include "game/game_flow.h"

#include <memory>

#include "engine/app/frame_monitor.h"
#include "engine/core/log.h"
#include "engine/input/keyboard.h"
#include "game/audio/cd_audio.h"
#include "game/frontend/credits_screen.h"
#include "game/frontend/high_score_screen.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/menu_screen.h"
#include "game/frontend/options_screen.h"
#include "game/frontend/selection_screen.h"
#include "game/race_selection.h"

namespace {

// One visit to a screen, with the pressed latches cleared before and after it.
int32_t Visit(const GameFlowSteps& steps, FlowScreen screen) {
  steps.clearPressed();
  const int32_t code = steps.runScreen(screen);
  steps.clearPressed();
  return code;
}

// One race, chosen by select; false when the program was asked to quit during it.
bool Race(const GameFlowSteps& steps, const std::function<void()>& select) {
  select();
  steps.clearPressed();
  const RaceEnd end = steps.runRace();
  steps.clearPressed();
  return end != RaceEnd::Quit;
}

// Truck selection, then track selection, then the race; false when the program is to end.
bool CustomRace(const GameFlowSteps& steps) {
  const int32_t truck = Visit(steps, FlowScreen::TruckSelection);
  if (truck == kScreenQuitMessage) return false;
  if (truck != kTruckChosen) return true;
  const int32_t track = Visit(steps, FlowScreen::TrackSelection);
  if (track == kScreenQuitMessage) return false;
  if (track != kTrackChosen) return true;
  return Race(steps, steps.selectCustomRace);
}

// Follows one main-menu choice; false when the game is to end.
bool FollowChoice(const GameFlowSteps& steps, int32_t choice) {
  switch (choice) {
    case kMenuCustomRace:
      return CustomRace(steps);
    case kMenuRandomRace:
      return Race(steps, steps.selectRandomRace);
    case kMenuOptions:
      return Visit(steps, FlowScreen::Options) != kScreenQuitMessage;
    case kMenuHighScores:
      return Visit(steps, FlowScreen::HighScores) != kScreenQuitMessage;
    case kMenuCredits:
      return Visit(steps, FlowScreen::Credits) != kScreenQuitMessage;
    case kMenuQuit:
    case kScreenQuitMessage:
      return false;
    default:
      return true;
  }
}

// A fresh screen of the kind asked for.
std::unique_ptr<MenuScreen> MakeScreen(FlowScreen screen) {
  switch (screen) {
    case FlowScreen::MainMenu: return std::make_unique<MainMenuScreen>();
    case FlowScreen::TruckSelection: return std::make_unique<SelectionScreen>(TruckSelectionLayout());
    case FlowScreen::TrackSelection: return std::make_unique<SelectionScreen>(TrackSelectionLayout());
    case FlowScreen::Options: return std::make_unique<OptionsScreen>();
    case FlowScreen::HighScores: return std::make_unique<HighScoreScreen>();
    case FlowScreen::Credits: return std::make_unique<CreditsScreen>();
  }
  return std::make_unique<MainMenuScreen>();
}

// Makes the screen, runs it and deletes it; its code.
int32_t RunScreen(FlowScreen screen) {
  const FrameLoopScope scope("menu");
  const std::unique_ptr<MenuScreen> shown = MakeScreen(screen);
  return shown->Run();
}

}  // namespace

void RunGameFlow() {
  GameFlowSteps steps;
  steps.loadFrontEnd = [] { LoadFrontEnd(); };
  steps.releaseFrontEnd = [] { ReleaseFrontEnd(); };
  steps.playMusic = [](int track) { CdPlayTrack(track); };
  // A stop that fails closes the music device and forgets it (CdStop does both).
  steps.stopMusic = [] { CdStop(); };
  steps.clearPressed = [] { GameKeyboard().ClearPressed(); };
  steps.runScreen = RunScreen;
  steps.selectCustomRace = SelectCustomRace;
  steps.selectRandomRace = SelectRandomRace;
  steps.runRace = RunRace;
  RunGameFlow(steps);
}

void RunGameFlow(const GameFlowSteps& steps) {
  steps.loadFrontEnd();
  // The front end's music starts here only: after a race the menus stay silent.
  steps.playMusic(kFrontEndMusicTrack);
  while (FollowChoice(steps, Visit(steps, FlowScreen::MainMenu))) {
  }
  t4kLogPrint("Game flow: quit\n");
  steps.stopMusic();
  steps.releaseFrontEnd();
}
