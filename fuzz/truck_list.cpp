// libFuzzer target: the truck list "Data\Cars\wh18.nfo" on arbitrary bytes, read into the
// race selection's table, each name checked against the truck folders.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "game/race_selection.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("truck-list");
  static const quellor::fuzz::QuietLog log;
  const char materials[] = "[MaterialBegin]\nName= body\n[MaterialEnd]\n";
  quellor::fuzz::WriteInputFile("Data/Cars/Bison/Bison.mat", reinterpret_cast<const uint8_t*>(materials),
                                sizeof materials - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("Data/Cars/wh18.nfo", data, size)) return 0;
  for (char* truck : TruckList) std::strcpy(truck, "Bison");
  ReadTruckList();
  // Every entry stays a terminated name that fits its slot.
  for (const char* truck : TruckList)
    if (strnlen(truck, kTruckNameCapacity) >= static_cast<size_t>(kTruckNameCapacity)) __builtin_trap();
  return 0;
}
