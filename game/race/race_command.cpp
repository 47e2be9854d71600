// The race a command line asks for, set up in the race selection as the front end would.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/race/race.h"
#include "game/race_selection.h"

namespace {

// Copies text into a fixed buffer, cut to fit and always terminated.
template <size_t capacity>
void CopyName(char (&destination)[capacity], std::string_view text) {
  const size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
}

}  // namespace

void SelectRaceFromCommandLine(std::optional<int> trackSlot, std::string_view truckFolder) {
  if (trackSlot && (*trackSlot < 0 || *trackSlot >= kTrackSlotCount))
    t4kLogPrint("--race: track slot %d is not 0 to %d; racing a random track\n", *trackSlot, kTrackSlotCount - 1);
  if (!trackSlot || *trackSlot < 0 || *trackSlot >= kTrackSlotCount) {
    SelectRandomRace();
    return;
  }
  ReadTruckList();
  CopyName(PlayerTruckName, truckFolder.empty() ? std::string_view(TruckList[RandomInt(kTruckListSize)]) : truckFolder);
  CurrentTrackIndex = *trackSlot;
  CopyName(TrackName, TrackFolders[*trackSlot]);
  t4kLogPrint("Staring RACE!\nTrack:  %s\nCar:   %s\n\n", TrackName, PlayerTruckName);
}
