#pragma once
// The truck and track catalogues: the four trucks and five tracks the selection screens
// offer, each with a small coloured icon, a small grey icon and a large picture. Both
// come from small list files read afresh every time their screen opens; reading the truck
// list also fills the race selection's TruckList. The pictures are taken from the
// texture cache and never given back, so a second opening only adds references.
//
// List file (text, the same for trucks and tracks): the number of entries on the first
// line, then one line per entry, "folder second-word", words separated by blanks or tabs.

#include <cstdint>

class t4kTexture;

inline constexpr int kTruckCatalogueSize = 4;      // truck slots of the truck-selection screen
inline constexpr int kTrackCatalogueSize = 5;      // track slots of the track-selection screen
inline constexpr int kCatalogueWordCapacity = 64;  // a word of a list line and its terminator
inline constexpr int kCatalogueLineCapacity = 256;  // a list line and its terminator

// The track list file.
inline constexpr const char* kTrackListFile = "Data\\Tracks\\tracks.nfo";

// One offered truck or track.
struct CatalogueEntry {
  char secondWord[kCatalogueWordCapacity] = {};  // the line's second word; kept, used by nothing
  char folder[kCatalogueWordCapacity] = {};      // the folder under Data\Cars or Data\Tracks
  t4kTexture* icon = nullptr;                     // a selected or hovered slot
  t4kTexture* grayIcon = nullptr;                 // a slot that is not selected
  t4kTexture* image = nullptr;                    // the large picture of the selected entry
};

extern CatalogueEntry TruckCatalogue[kTruckCatalogueSize];
// Entries the last truck-list load read.
extern int32_t truckCount;
extern CatalogueEntry TrackCatalogue[kTrackCatalogueSize];
// Entries the last track-list load read.
extern int32_t trackCount;

// Reads the first truck list file into TruckCatalogue and TruckList and loads each
// entry's pictures from "Data\Cars\<folder>\". A missing file leaves everything but the
// count as it was.
void LoadTruckCatalogue();
// Reads the track list file into TrackCatalogue and loads each entry's pictures from
// "Data\Tracks\<folder>\". A missing file leaves everything but the count as it was.
void LoadTrackCatalogue();

// Splits a list line into its first two words, each cut to fit its field (the rest of an
// over-long word is skipped). A word the line lacks leaves its field as it was; the
// number of words taken, 0 to 2.
int SplitCatalogueLine(const char* line, char (&first)[kCatalogueWordCapacity],
                       char (&second)[kCatalogueWordCapacity]);
