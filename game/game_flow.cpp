#include "game/game_flow.h"

#include "engine/core/log.h"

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

}  // namespace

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
