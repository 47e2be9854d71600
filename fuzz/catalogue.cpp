// libFuzzer target: the catalogues' list files ("Data\Cars\wh18.nfo" for the trucks,
// "Data\Tracks\tracks.nfo" for the tracks) on arbitrary bytes; the input's first byte
// picks which. Without a render device no picture is loaded, so each input costs only
// the list reading. Counts stay within the slots and every word within its field.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "game/frontend/catalogue.h"
#include "game/race_selection.h"

namespace {

// True when every field of the entries is a terminated word that fits.
bool FieldsFit(const CatalogueEntry* entries, int count) {
  for (int i = 0; i < count; ++i) {
    if (strnlen(entries[i].folder, kCatalogueWordCapacity) >= static_cast<size_t>(kCatalogueWordCapacity)) return false;
    if (strnlen(entries[i].secondWord, kCatalogueWordCapacity) >= static_cast<size_t>(kCatalogueWordCapacity))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("catalogue");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool trucks = (data[0] & 1) == 0;
  if (!quellor::fuzz::WriteInputFile(trucks ? "Data/Cars/wh18.nfo" : "Data/Tracks/tracks.nfo", data + 1, size - 1))
    return 0;
  if (trucks) {
    LoadTruckCatalogue();
    if (truckCount < 0 || truckCount > kTruckCatalogueSize) __builtin_trap();
    if (!FieldsFit(TruckCatalogue, kTruckCatalogueSize)) __builtin_trap();
    for (const char* truck : TruckList)
      if (strnlen(truck, kTruckNameCapacity) >= static_cast<size_t>(kTruckNameCapacity)) __builtin_trap();
  } else {
    LoadTrackCatalogue();
    if (trackCount < 0 || trackCount > kTrackCatalogueSize) __builtin_trap();
    if (!FieldsFit(TrackCatalogue, kTrackCatalogueSize)) __builtin_trap();
  }
  return 0;
}
