#include "game/race_selection.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

constexpr const char* kListFile = "Data/Cars/wh18.nfo";
constexpr const char* kFullList =
    "Trucks of the first class\n"
    "Hauler big.bmp\n"
    "Tipper tip.bmp\n"
    "Roadtrain rt.bmp\n"
    "Dumper dump.bmp\n";

// The draws a random race makes: the truck, then five track draws.
struct RaceDraws {
  int truck = 0;
  std::array<int, 5> tracks{};
  RandomGenerator after{0};  // the generator once the six draws are made
};

// Seeds the program's generator and replays, on a copy, the draws a random race will make.
RaceDraws SeedAndReplay(uint32_t seed) {
  RandomSeed(seed);
  RaceDraws draws;
  draws.after = ProgramRandom();
  draws.truck = draws.after.Int(4);
  for (int& track : draws.tracks) track = draws.after.Int(5);
  return draws;
}

// Reseeds with 1, 2, 3... until the replayed draws satisfy the test's need, and returns
// them with the program's generator left just seeded. (Seeding does not wipe the whole
// state, so the same seed given again would not replay the same draws.)
template <typename Need>
RaceDraws SeedUntil(Need need) {
  for (uint32_t seed = 1; seed < 10000; ++seed) {
    RaceDraws draws = SeedAndReplay(seed);
    if (need(draws)) return draws;
  }
  ADD_FAILURE() << "no seed found";
  return SeedAndReplay(1);
}

// Puts known names in TruckList, as an earlier truck-selection screen would have.
void SetTruckList(const std::array<const char*, 4>& names) {
  for (int i = 0; i < kTruckListSize; ++i) std::snprintf(TruckList[i], kTruckNameCapacity, "%s", names[i]);
}

std::vector<std::string> TruckListNow() {
  return {TruckList[0], TruckList[1], TruckList[2], TruckList[3]};
}

// The race line the log must end with.
std::string RaceLine(const std::string& track, const std::string& truck) {
  return "Staring RACE!\nTrack:  " + track + "\nCar:   " + truck + "\n\n";
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(RaceSelection, TheFixedTables) {
  const std::vector<std::string> tracks(TrackFolders, TrackFolders + kTrackSlotCount);
  EXPECT_EQ(tracks, (std::vector<std::string>{"001", "002", "003", "002", "005"}));
  EXPECT_STREQ(TruckListFiles[0], "Data\\Cars\\wh18.nfo");
  EXPECT_STREQ(TruckListFiles[3], "Data\\Cars\\bike.nfo");
}

TEST(RaceSelection, ARandomRaceKeepsTheFifthOfFiveTrackDraws) {
  TempWorkDir dir;
  dir.WriteFile(kListFile, kFullList);
  // A seed whose first and fifth track draws differ, so using the wrong one shows.
  RaceDraws draws = SeedUntil([](const RaceDraws& d) { return d.tracks[0] != d.tracks[4]; });

  SelectRandomRace();
  EXPECT_EQ(TruckListNow(), (std::vector<std::string>{"Hauler", "Tipper", "Roadtrain", "Dumper"}));
  EXPECT_STREQ(PlayerTruckName, TruckList[draws.truck]);
  EXPECT_EQ(CurrentTrackIndex, draws.tracks[4]);
  EXPECT_STREQ(TrackName, TrackFolders[draws.tracks[4]]);
  // Exactly six draws were made: the program's generator now runs in step with the replay.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RandomInt(1000), draws.after.Int(1000));
  EXPECT_TRUE(EndsWith(dir.ReadFile("t4klog.txt"), RaceLine(TrackName, PlayerTruckName)));
}

TEST(RaceSelection, TrackSlotThreeRacesFolder002) {
  TempWorkDir dir;
  dir.WriteFile(kListFile, kFullList);
  SeedUntil([](const RaceDraws& d) { return d.tracks[4] == 3; });
  SelectRandomRace();
  EXPECT_EQ(CurrentTrackIndex, 3);
  EXPECT_STREQ(TrackName, "002");

  SetTruckList({"a", "b", "c", "d"});
  SelectedTruck = 1;
  for (int32_t slot = 0; slot < kTrackSlotCount; ++slot) {
    SelectedTrack = slot;
    SelectCustomRace();
    EXPECT_EQ(CurrentTrackIndex, slot);
    EXPECT_STREQ(TrackName, TrackFolders[slot]);
  }
  SelectedTrack = 3;
  SelectCustomRace();
  EXPECT_STREQ(TrackName, "002");
}

TEST(RaceSelection, AShortListFileRepeatsItsLastLine) {
  struct Case { std::string contents; std::vector<std::string> expected; };
  const Case cases[] = {
      {"header\nAlpha a.bmp\nBeta b.bmp\n", {"Alpha", "Beta", "Beta", "Beta"}},
      {"header\nSolo", {"Solo", "Solo", "Solo", "Solo"}},
      {"Header words\n", {"Header", "Header", "Header", "Header"}},
      {"header\r\nOne 1\r\n\r\nThree 3\r\n", {"One", "old1", "Three", "Three"}},
      {"header\nA\nB\nC\nD\nE\nF\n", {"A", "B", "C", "D"}},
      {"", {"old0", "old1", "old2", "old3"}},
      {"header\n" + std::string(100, 'W') + "\nNext\n",
       {std::string(63, 'W'), "Next", "Next", "Next"}},
      {std::string("header\n\0\xff\n\x01 x\n", 14), {"old0", "\x01", "\x01", "\x01"}},
  };
  for (const Case& c : cases) {
    TempWorkDir dir;
    dir.WriteFile(kListFile, c.contents);
    SetTruckList({"old0", "old1", "old2", "old3"});
    SelectRandomRace();
    EXPECT_EQ(TruckListNow(), c.expected) << c.contents;
  }
}

TEST(RaceSelection, AMissingListFileKeepsTheOldList) {
  TempWorkDir dir;
  SetTruckList({"Kept0", "Kept1", "Kept2", "Kept3"});
  const RaceDraws draws = SeedAndReplay(42);
  SelectRandomRace();
  EXPECT_EQ(TruckListNow(), (std::vector<std::string>{"Kept0", "Kept1", "Kept2", "Kept3"}));
  EXPECT_EQ(PlayerTruckName, "Kept" + std::to_string(draws.truck));
  const std::string log = dir.ReadFile("t4klog.txt");
  EXPECT_NE(log.find("wh18.nfo"), std::string::npos) << log;
  EXPECT_TRUE(EndsWith(log, RaceLine(TrackName, PlayerTruckName))) << log;
}

TEST(RaceSelection, ACustomRaceUsesTheScreensChoicesAndLogsOneLinePerRace) {
  TempWorkDir dir;
  dir.WriteFile(kListFile, kFullList);
  SelectRandomRace();
  // The truck-selection screen replaces the list when it opens.
  SetTruckList({"Red", "Green", "Blue", "Yellow"});
  SelectedTruck = 2;
  SelectedTrack = 4;
  SelectCustomRace();
  EXPECT_STREQ(PlayerTruckName, "Blue");
  EXPECT_STREQ(TrackName, "005");
  EXPECT_EQ(CurrentTrackIndex, 4);

  const std::string log = dir.ReadFile("t4klog.txt");
  EXPECT_TRUE(EndsWith(log, "Staring RACE!\nTrack:  005\nCar:   Blue\n\n")) << log;
  std::size_t races = 0;
  for (std::size_t at = log.find("Staring RACE!"); at != std::string::npos;
       at = log.find("Staring RACE!", at + 1))
    ++races;
  EXPECT_EQ(races, 2u);
}

TEST(RaceSelection, AChoiceOutsideTheTablesFallsBackToTheFirstEntry) {
  struct Case { int32_t truck; int32_t track; const char* truckName; const char* trackName; };
  const Case cases[] = {
      {4, 1, "T0", "002"},
      {-1, 2, "T0", "003"},
      {3, 5, "T3", "001"},
      {1, -7, "T1", "001"},
  };
  for (const Case& c : cases) {
    TempWorkDir dir;
    SetTruckList({"T0", "T1", "T2", "T3"});
    SelectedTruck = c.truck;
    SelectedTrack = c.track;
    SelectCustomRace();
    EXPECT_STREQ(PlayerTruckName, c.truckName) << c.truck << " " << c.track;
    EXPECT_STREQ(TrackName, c.trackName) << c.truck << " " << c.track;
    EXPECT_NE(dir.ReadFile("t4klog.txt").find("out of range, using 0\n"), std::string::npos);
  }
}

}  // namespace
