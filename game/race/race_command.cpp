// The race a command line asks for, set up in the race selection as the front end would.

#include <string_view>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/race/race.h"
#include "game/race_selection.h"

void SelectRaceFromCommandLine(std::optional<int> trackSlot, std::string_view truckFolder) {
  if (trackSlot && (*trackSlot < 0 || *trackSlot >= kTrackSlotCount))
    t4kLogPrint("--race: track slot %d is not 0 to %d; racing a random track\n", *trackSlot, kTrackSlotCount - 1);
  if (!trackSlot || *trackSlot < 0 || *trackSlot >= kTrackSlotCount) {
    SelectRandomRace();
    return;
  }
  ReadTruckList();
  SelectRace(truckFolder.empty() ? std::string_view(TruckList[RandomInt(kTruckListSize)]) : truckFolder, *trackSlot);
}
