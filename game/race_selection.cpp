#include "game/race_selection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/bad_data.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

char TruckList[kTruckListSize][kTruckNameCapacity] = {};
int32_t SelectedTruck = 0;
int32_t SelectedTrack = 0;
const char* const TrackFolders[kTrackSlotCount] = {"001", "002", "003", "002", "005"};
const char* const TruckListFiles[kTruckListFileCount] = {
    "Data\\Cars\\wh18.nfo", "Data\\Cars\\sport.nfo", "Data\\Cars\\truck.nfo",
    "Data\\Cars\\bike.nfo"};
char PlayerTruckName[kPlayerTruckNameCapacity] = {};
char TrackName[kTrackNameCapacity] = {};
int32_t CurrentTrackIndex = 0;

namespace {

constexpr int kListLineCapacity = 256;
static_assert(kTruckNameCapacity == 64, "the \"%63s\" below must match the entry size");

// Copies text into a fixed buffer, cut to fit and always terminated.
template <std::size_t capacity>
void CopyName(char (&destination)[capacity], std::string_view text) {
  const std::size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
}

// The index when it names one of count entries, else 0 (logged).
int32_t IndexOrFirst(int32_t index, int32_t count, const char* what) {
  if (index >= 0 && index < count) return index;
  t4kLogPrint("SelectCustomRace: %s %d out of range, using 0\n", what, index);
  return 0;
}

}  // namespace

void SelectRace(std::string_view truckFolder, int32_t trackSlot) {
  CopyName(PlayerTruckName, truckFolder);
  CurrentTrackIndex = trackSlot;
  CopyName(TrackName, TrackFolders[trackSlot]);
  t4kLogPrint("Staring RACE!\nTrack:  %s\nCar:   %s\n\n", TrackName, PlayerTruckName);
}

// Fills TruckList from the first word of each truck line of the list file, after its
// header line. A file that ends early makes the last line read count again for every
// missing line; a missing file leaves the list as it was.
void ReadTruckList() {
  const t4kFileHandle file(t4kFileOpen(TruckListFiles[0], "rt"));
  if (!file) return;
  t4kBadData report(TruckListFiles[0]);
  char line[kListLineCapacity] = {};
  int linesRead = 0;
  if (t4kFileReadLine(line, kListLineCapacity, file.get()) == nullptr)  // the header line
    report.Note("the file is empty");
  for (char* truck : TruckList) {
    // At the end, line keeps the last one.
    if (t4kFileReadLine(line, kListLineCapacity, file.get()) != nullptr) ++linesRead;
    std::sscanf(line, "%63s", truck);  // the first word, cut to fit the entry
  }
  if (linesRead < kTruckListSize && !report.Any())
    report.Note("holds %d of its %d truck lines", linesRead, kTruckListSize);
  for (int n = 0; n < kTruckListSize; ++n) {
    const std::string materials = std::string("Data\\Cars\\") + TruckList[n] + "\\" + TruckList[n] + ".mat";
    if (t4kFileExists(materials.c_str()) == 0)
      report.Note("truck %d \"%s\" has no %s", n + 1, TruckList[n], materials.c_str());
  }
}

void SelectCustomRace() {
  const int32_t truck = IndexOrFirst(SelectedTruck, kTruckListSize, "truck");
  const int32_t track = IndexOrFirst(SelectedTrack, kTrackSlotCount, "track");
  SelectRace(TruckList[truck], track);
}

void SelectRandomRace() {
  ReadTruckList();
  const std::string_view truck = TruckList[RandomInt(kTruckListSize)];
  // Five draws, of which only the last picks the track.
  int32_t track = 0;
  for (int draw = 0; draw < 5; ++draw) track = RandomInt(kTrackSlotCount);
  SelectRace(truck, track);
}
