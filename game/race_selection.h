#pragma once
// Which truck and track the next race uses. A race starts with no arguments: it reads
// these globals, which the truck- and track-selection screens fill for a custom race, or
// SelectRandomRace fills for a random one. They keep their values from race to race.

#include <cstdint>
#include <string_view>

inline constexpr int kTruckListSize = 4;           // trucks offered in one selection
inline constexpr int kTruckNameCapacity = 64;       // a truck folder name and its terminator
inline constexpr int kTrackSlotCount = 5;           // track slots of the track-selection screen
inline constexpr int kTruckListFileCount = 4;
inline constexpr int kPlayerTruckNameCapacity = 160;
inline constexpr int kTrackNameCapacity = 64;

// Truck folder names (under Data\Cars) of the current selection; filled by the truck
// catalogue when the truck-selection screen opens, or by SelectRandomRace.
extern char TruckList[kTruckListSize][kTruckNameCapacity];
// Index into TruckList chosen on the truck-selection screen.
extern int32_t SelectedTruck;
// Index into TrackFolders chosen on the track-selection screen.
extern int32_t SelectedTrack;
// Track folder names under Data\Tracks, slot by slot; slot 3 races folder "002" again.
extern const char* const TrackFolders[kTrackSlotCount];
// The truck list files; only the first is ever read.
extern const char* const TruckListFiles[kTruckListFileCount];
// Folder name of the player's truck for the coming race.
extern char PlayerTruckName[kPlayerTruckNameCapacity];
// Folder name of the coming race's track.
extern char TrackName[kTrackNameCapacity];
// Slot of the coming race's track in TrackFolders; the opponent's lap time depends on it.
extern int32_t CurrentTrackIndex;

// Sets up a race of the truck folder (cut to fit) on the track slot (0 to
// kTrackSlotCount - 1), and logs it.
void SelectRace(std::string_view truckFolder, int32_t trackSlot);
// Sets up the race chosen on the selection screens, and logs it.
void SelectCustomRace();
// Reads the truck list from the first list file, draws the player's truck and the track
// at random, and logs the race.
void SelectRandomRace();
// Fills TruckList from the first list file: the first word of each of the four lines after
// its header; a short file repeats its last line, a missing one leaves the list as it was.
void ReadTruckList();
