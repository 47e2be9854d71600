/*
 * Checks how the settings record with its high scores is stored, loaded and repaired, and how the
 * display mode is read from scene3d.ini. Each case works in a fresh temporary directory, so the
 * loaders find only what the case planted there. Tests of a stored record build one with
 * StoredRecord, turn it into bytes with ImageOf, write them to kStoredValue and call Load; then
 * they compare the record in memory and the file. Comparing raw bytes at offsets pins the 336-byte
 * layout along with the values. Messages are checked through t4klog.txt in the same directory.
 */
#include "game/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/user_store.h"
#include "tests/support/temp_dir.h"

namespace {

// How often text occurs in a longer text.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // The search resumes after the whole match, so overlapping matches count once: "aa" occurs once
  // in "aaa". The part must not be empty, because the search moves on by its length.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

using quellor::test::TempWorkDir;

// Where the store keeps the record, relative to the temporary directory. Tests write this file to
// plant a stored value and read it to see what a save wrote.
constexpr const char* kStoredValue = "config/Tarnwell/Quellor/Config1";

// The little-endian 32-bit word at a byte offset of a stored image.
int32_t WordAt(const std::string& image, std::size_t offset) {
  uint32_t value = 0;
  // Goes from the highest byte down, so the bytes 03 00 00 00 give 3 and four FF bytes give -1.
  // The cast to unsigned char stops a byte above 7F from sign-extending over the others, and at()
  // throws when the image is too short.
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(image.at(offset + i));
  return static_cast<int32_t>(value);
}

// The stored bytes of a record.
std::string ImageOf(const GameConfig& config) {
  std::string image(sizeof config, '\0');
  std::memcpy(image.data(), &config, sizeof config);
  return image;
}

// A record made of stored bytes.
GameConfig RecordOf(const std::string& image) {
  GameConfig config;
  // EXPECT_EQ only reports a wrong size and lets the function go on, so the copy below is bounded
  // by the smaller of the two sizes. A short image leaves the rest of the record as constructed.
  EXPECT_EQ(image.size(), sizeof config);
  std::memcpy(&config, image.data(), std::min(image.size(), sizeof config));
  return config;
}

// The table's valid times in stored order.
std::vector<int32_t> TimesOf(const GameConfig& config) {
  std::vector<int32_t> times;
  // Trusts highScoreCount, so the record must come from a load, a save or a test that kept the
  // count within the table.
  for (int i = 0; i < config.highScoreCount; ++i) times.push_back(config.highScores[i].timeMs);
  return times;
}

// A valid record with the given table, words the defaults never hold, and kept words.
GameConfig StoredRecord(const std::vector<std::pair<const char*, int32_t>>& table) {
  GameConfig config;
  config.version = 3;
  config.textureDepth32 = 1;
  // The defaults are 0, 1, 2, 3 or 127, so a 9 that survives shows that no reset took place, and a
  // 9 that is gone shows that one did.
  for (int32_t& word : config.optionWords) word = 9;
  config.keptWords[0] = 70;
  config.keptWords[1] = 80;
  config.keptWords[2] = 90;
  for (const auto& [name, timeMs] : table) {
    // The count serves as the next free slot and grows with each entry. Nothing bounds it here, so
    // a table passed in may hold at most the ten entries of the record.
    HighScoreEntry& entry = config.highScores[config.highScoreCount++];
    // Copies at most 15 characters into the 16-byte name; the last byte stays as the fresh record
    // has it, which ends the string.
    std::strncpy(entry.name, name, sizeof entry.name - 1);
    entry.timeMs = timeMs;
  }
  return config;
}

// Checks the defaults a reset writes, at their stored offsets.
void ExpectDefaults(const std::string& image) {
  // A failed ASSERT leaves only this helper, and the calling test goes on. The check comes first
  // because the offsets below mean nothing in an image of another size.
  ASSERT_EQ(image.size(), 336u);
  struct Word { std::size_t offset; int32_t value; };
  // Covers the words at 0 to 116 and the score count at 332. The gap from 120 to 331 is left out
  // on purpose: it holds the three kept words and the ten 20-byte table entries (132 + 10 × 20 =
  // 332), which a reset does not write.
  const Word defaults[] = {
      {0, 3},    {4, 0},    {8, 1},    {12, 1},   {16, 2},   {20, 1},   {24, 1},
      {28, 1},   {32, 2},   {36, 1},   {40, 1},   {44, 1},   {48, 1},   {52, 2},
      {56, 1},   {60, 1},   {64, 2},   {68, 1},   {72, 1},   {76, 1},   {80, 1},
      {84, 1},   {88, 1},   {92, 1},   {96, 1},   {100, 1},  {104, 127}, {108, 127},
      {112, 127}, {116, 127}, {332, 0},
  };
  for (const Word& word : defaults) EXPECT_EQ(WordAt(image, word.offset), word.value) << word.offset;
}

TEST(GameConfig, FirstRunWritesTheDefaultsWithAnEmptyTable) {
  TempWorkDir dir;
  GameConfig config;
  config.Load();
  const std::string stored = dir.ReadFile(kStoredValue);
  ExpectDefaults(stored);
  // In a first run nothing was loaded before the reset, so the part a reset leaves alone must
  // still be zero: the kept words and the whole table.
  for (std::size_t offset = 120; offset < 332; offset += 4) EXPECT_EQ(WordAt(stored, offset), 0) << offset;
  EXPECT_EQ(ImageOf(config), stored);
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("GameConfig: no stored settings, writing the defaults\n"),
            std::string::npos);
}

TEST(GameConfig, ARecordOfAnotherVersionIsReplacedByTheDefaults) {
  // Older, newer and negative versions are all refused; only 3 is current.
  for (const int32_t storedVersion : {2, 0, 4, -1}) {
    TempWorkDir dir;
    GameConfig old = StoredRecord({{"Ann", 5000}, {"Bob", 6000}, {"Cy", 7000}});
    old.version = storedVersion;
    dir.WriteFile(kStoredValue, ImageOf(old));

    GameConfig config;
    config.Load();
    const std::string stored = dir.ReadFile(kStoredValue);
    ExpectDefaults(stored);
    EXPECT_EQ(ImageOf(config), stored) << storedVersion;
    EXPECT_EQ(config.highScoreCount, 0) << storedVersion;
    // What a reset does not write keeps what the record held.
    EXPECT_EQ(WordAt(stored, 120), 70) << storedVersion;
    EXPECT_EQ(WordAt(stored, 128), 90) << storedVersion;
    // The name is still in the record although the count is 0, because the old bytes were loaded
    // before the reset wrote over the defaults only.
    EXPECT_STREQ(config.highScores[0].name, "Ann") << storedVersion;
    EXPECT_NE(dir.ReadFile("t4klog.txt").find("GameConfig: stored settings have version " +
                                              std::to_string(storedVersion)),
              std::string::npos);
  }
}

TEST(GameConfig, AValidRecordIsTakenAsStored) {
  TempWorkDir dir;
  // The table is stored out of order (9000 before 1000), so equal images also show that loading
  // does not sort.
  const std::string image = ImageOf(StoredRecord({{"Zed", 9000}, {"Amy", 1000}}));
  dir.WriteFile(kStoredValue, image);
  GameConfig config;
  config.Load();
  EXPECT_EQ(ImageOf(config), image);
  EXPECT_EQ(dir.ReadFile(kStoredValue), image);  // loading alone writes nothing
}

TEST(GameConfig, AShortValueKeepsTheRestOfTheRecord) {
  struct Case { std::size_t length; bool reset; };
  // Two bytes are enough to be accepted: they hold the low half of the version, 3, and the zeros
  // after them complete the word. 140 ends inside the first entry's name, 8 bytes after the table
  // starts at 132, and 335 cuts off the top byte of the count.
  const Case cases[] = {{0, true}, {2, false}, {8, false}, {140, false}, {335, false}};
  for (const Case& c : cases) {
    TempWorkDir dir;
    const std::string full = ImageOf(StoredRecord({{"Ann", 4000}}));
    const std::string value = full.substr(0, c.length);
    dir.WriteFile(kStoredValue, value);

    GameConfig config;
    config.Load();
    const std::string loaded = ImageOf(config);
    if (c.reset) {
      ExpectDefaults(loaded);
      continue;
    }
    EXPECT_EQ(loaded.substr(0, c.length), value) << c.length;
    // Bytes the value did not supply must be zero, not defaults: a short record is completed only
    // by what the fresh record held.
    EXPECT_EQ(loaded.substr(c.length), std::string(336 - c.length, '\0')) << c.length;
    EXPECT_EQ(dir.ReadFile(kStoredValue), value) << c.length;  // not rewritten
  }
}

TEST(GameConfig, ATooLongValueIsReplacedByTheDefaults) {
  TempWorkDir dir;
  // One byte more than the record, 337 in all. The first 336 bytes are a valid record, so only the
  // length can cause the refusal.
  const std::string image = ImageOf(StoredRecord({{"Ann", 4000}})) + "x";
  dir.WriteFile(kStoredValue, image);
  GameConfig config;
  config.Load();
  const std::string stored = dir.ReadFile(kStoredValue);
  ExpectDefaults(stored);
  // The planted record has 70 here. Unlike a record of another version, which is read before it is
  // reset, a value of the wrong length leaves no trace in memory.
  EXPECT_EQ(WordAt(stored, 120), 0);  // nothing of the refused value was taken
  EXPECT_EQ(config.highScores[0].timeMs, 0);
}

TEST(GameConfig, AStoredTableIsKeptWithinItsBounds) {
  struct Case { int32_t storedCount; int32_t loadedCount; };
  // A count above the table is cut to 10 and a negative one raised to 0; 10 itself is the largest
  // that passes unchanged.
  const Case cases[] = {{57, 10}, {11, 10}, {-3, 0}, {10, 10}};
  for (const Case& c : cases) {
    TempWorkDir dir;
    GameConfig stored = StoredRecord({});
    for (HighScoreEntry& entry : stored.highScores) {
      // Fills all 16 bytes, so a name read back as 15 letters shows that the load put a terminator
      // in the last one.
      std::memset(entry.name, 'N', sizeof entry.name);  // no terminator
      entry.timeMs = 1234;
    }
    stored.highScoreCount = c.storedCount;
    dir.WriteFile(kStoredValue, ImageOf(stored));

    GameConfig config;
    config.Load();
    EXPECT_EQ(config.highScoreCount, c.loadedCount) << c.storedCount;
    for (int i = 0; i < config.highScoreCount; ++i)
      EXPECT_EQ(std::string(config.highScores[i].name), std::string(15, 'N')) << i;
    // 1000 beats the 1234 of every planted entry, so it must come first whether the loaded table
    // was full or empty.
    config.AddHighScore(1000);  // sorting and entering stay inside the table
    EXPECT_EQ(config.highScores[0].timeMs, 1000) << c.storedCount;
  }
}

TEST(GameConfig, AddingToThreeEntriesGivesFourSortedByTime) {
  TempWorkDir dir;
  dir.WriteFile(kStoredValue, ImageOf(StoredRecord({{"Ann", 5000}, {"Bob", 3000}, {"Cy", 9000}})));
  GameConfig config;
  config.Load();
  config.AddHighScore(4000);

  const GameConfig stored = RecordOf(dir.ReadFile(kStoredValue));
  // The stored order was 5000, 3000, 9000, so the new time is not just inserted: the whole table
  // is sorted, and the names must move with their times, as the next checks show.
  EXPECT_EQ(TimesOf(stored), (std::vector<int32_t>{3000, 4000, 5000, 9000}));
  EXPECT_STREQ(stored.highScores[0].name, "Bob");
  EXPECT_STREQ(stored.highScores[1].name, "Driver1");
  EXPECT_STREQ(stored.highScores[2].name, "Ann");
  EXPECT_STREQ(stored.highScores[3].name, "Cy");
  EXPECT_EQ(ImageOf(config), ImageOf(stored));
  EXPECT_EQ(stored.optionWords[0], 9);  // the option words are carried through
}

TEST(GameConfig, AFullTableKeepsTheTenSmallestTimes) {
  const std::vector<int32_t> ten = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
  struct Case { int32_t added; std::vector<int32_t> expected; bool driverEntered; };
  const Case cases[] = {
      {50, {50, 100, 200, 300, 400, 500, 600, 700, 800, 900}, true},
      {450, {100, 200, 300, 400, 450, 500, 600, 700, 800, 900}, true},
      {999, {100, 200, 300, 400, 500, 600, 700, 800, 900, 999}, true},
      {1000, ten, false},
      {5000, ten, false},
  };
  for (const Case& c : cases) {
    TempWorkDir dir;
    GameConfig stored = StoredRecord({});
    for (std::size_t i = 0; i < ten.size(); ++i) {  // stored out of order on purpose
      // Since 3 and 10 share no factor, the steps 0, 3, 6, 9, 2, 5, 8, 1, 4, 7 fill each slot
      // exactly once.
      HighScoreEntry& entry = stored.highScores[(i * 3) % 10];
      std::strcpy(entry.name, "Old");
      entry.timeMs = ten[i];
    }
    stored.highScoreCount = 10;
    dir.WriteFile(kStoredValue, ImageOf(stored));

    GameConfig config;
    config.Load();
    config.AddHighScore(c.added);
    const GameConfig saved = RecordOf(dir.ReadFile(kStoredValue));
    // The refused times 1000 and 5000 still expect the sorted list in the file, although it was
    // planted unsorted, so the table is sorted and saved even when nothing is entered.
    EXPECT_EQ(TimesOf(saved), c.expected) << c.added;
    int drivers = 0;
    // Times alone cannot settle the tie: with 1000 added, the list looks the same whichever 1000
    // stays. The name shows that the older entry wins. All ten slots are searched, not just those
    // within the count.
    for (const HighScoreEntry& entry : saved.highScores) drivers += std::strcmp(entry.name, "Driver1") == 0;
    EXPECT_EQ(drivers, c.driverEntered ? 1 : 0) << c.added;
  }
}

TEST(GameConfig, ResetKeepsTheKeptWordsAndHidesTheTable) {
  TempWorkDir dir;
  GameConfig config = StoredRecord({{"Ann", 4000}, {"Bob", 2000}});
  config.Reset();
  const std::string stored = dir.ReadFile(kStoredValue);
  ExpectDefaults(stored);
  EXPECT_EQ(WordAt(stored, 124), 80);
  EXPECT_STREQ(config.highScores[0].name, "Ann");  // the bytes stay, count 0 hides them
  // After the count went to 0 the new time takes the first slot; Ann's 4000 and Bob's 2000 must
  // not come back into the list.
  config.AddHighScore(3000);
  EXPECT_EQ(TimesOf(RecordOf(dir.ReadFile(kStoredValue))), std::vector<int32_t>{3000});
}

TEST(GameConfig, AFailedSaveKeepsTheRecordInMemory) {
  TempWorkDir dir;
  // A plain file stands where a directory is needed, so creating the folder below it fails on each
  // save, without depending on file permissions.
  dir.WriteFile("config/Tarnwell", "a file where the key folder should be");
  // Capturing starts before the load, because the load finds no record, resets and so makes the
  // first failing save.
  testing::internal::CaptureStderr();
  GameConfig config;
  config.Load();
  ExpectDefaults(ImageOf(config));
  config.AddHighScore(2500);
  config.AddHighScore(1500);
  EXPECT_EQ(TimesOf(config), (std::vector<int32_t>{1500, 2500}));
  EXPECT_FALSE(config.Save());
  EXPECT_FALSE(config.Save());
  const std::string standardError = testing::internal::GetCapturedStderr();
  // The log names the folder that cannot be made and the system's reason, at every save...
  const std::string folder = (dir.Path() / "config/Tarnwell/Quellor").string();
  const std::string line = "GameConfig: can't save the settings: can't create " + folder + ": ";
  const std::string log = dir.ReadFile("t4klog.txt");
  // The system may give either reason for a file in a folder's place, so both are counted and the
  // sum is compared.
  EXPECT_EQ(Occurrences(log, line + std::strerror(ENOTDIR) + "\n") + Occurrences(log, line + std::strerror(EEXIST) + "\n"),
            5)  // the reset at the load, two high scores and two saves
      << log;
  // ...and standard error says it once.
  EXPECT_EQ(Occurrences(standardError, "quellor: can't save the settings: can't create " + folder + ": "), 1)
      << standardError;
}

TEST(GameConfig, ASaveInterruptedBeforeItsRenameLeavesThePreviousRecord) {
  TempWorkDir dir;
  GameConfig config;
  config.Load();
  config.AddHighScore(4200);
  const std::string previous = dir.ReadFile(kStoredValue);

  GameConfig next = config;
  // Time 1 differs from the saved 4200, so a reload that took the unfinished record would show.
  next.highScores[0].timeMs = 1;
  next.highScoreCount = 1;
  {
    platform::UserValueWriter writer(kConfigKeyPath, kConfigValueName);
    // Stage takes the new bytes but nothing here completes the save, so the stored value must
    // remain the old one when the writer goes out of scope.
    ASSERT_TRUE(writer.Stage(&next, sizeof next));
  }  // the process dies here, before the rename
  // A leftover from another interrupted save, cut at 100 of its 336 bytes. It is the one file the
  // log line below counts.
  dir.WriteFile("config/Tarnwell/Quellor/.Config1.zZ9yY8", ImageOf(next).substr(0, 100));

  dir.WriteFile("config/Tarnwell/Quellor/.Config1.keep", "not the store's");  // not its pattern

  GameConfig reloaded;
  reloaded.Load();
  EXPECT_EQ(ImageOf(reloaded), previous);
  EXPECT_EQ(dir.ReadFile(kStoredValue), previous);
  // The next start clears away what the unfinished saves left.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "config/Tarnwell/Quellor"))
    left.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".Config1.keep", "Config1"}));
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("GameConfig: removed the temporary files of 1 unfinished saves\n"),
            std::string::npos);
}

TEST(GameConfig, ApplyMarksTheRecordCurrentAndAsksFor16BitTextures) {
  TempWorkDir dir;
  GameConfig config;
  // Apply runs on a record that was never loaded, so the version and format checked here do not
  // depend on anything in the store.
  EXPECT_EQ(config.Apply(), platform::PixelFormat::A1R5G5B5);
  EXPECT_EQ(config.version, 3);
  EXPECT_EQ(dir.ReadFile(kStoredValue), "");  // applying stores nothing
}

TEST(DisplaySettings, ReadsTheModeAndDerivesItsFlags) {
  struct Case {
    const char* fileName;  // nullptr: no file
    std::string contents;
    DisplaySettings expected;
  };
  // The numbers are width, height, depth, windowed, hardware and the derived flags: 8 for depth
  // 32, 4 for any non-zero windowed, 32 for hardware 0. So 32, 7, 0 gives 8 + 4 + 32 = 44. Reading
  // stops at the first word that is no 32-bit number; what was read before it stays and the rest
  // keeps 800, 600, 16, 0, 1. In "1280 abc 32 1 0" the later 32 is therefore not used. The last
  // row finds the file although its name differs in case.
  const Case cases[] = {
      {nullptr, "", {800, 600, 16, 0, 1, 0}},
      {"scene3d.ini", "1024 768 32", {1024, 768, 32, 0, 1, 8}},
      {"scene3d.ini", "640 480 16 1 0", {640, 480, 16, 1, 0, 36}},
      {"scene3d.ini", "800\r\n600\r\n32\r\n1\r\n1\r\n", {800, 600, 32, 1, 1, 12}},
      {"scene3d.ini", "1024 768 32 7 0 extra 99", {1024, 768, 32, 7, 0, 44}},
      {"scene3d.ini", "1280 abc 32 1 0", {1280, 600, 16, 0, 1, 0}},
      {"scene3d.ini", "1024x768 32", {1024, 600, 16, 0, 1, 0}},
      {"scene3d.ini", "-5 +7 - 32", {-5, 7, 16, 0, 1, 0}},
      {"scene3d.ini", "2147483647 99999999999 32", {2147483647, 600, 16, 0, 1, 0}},
      {"scene3d.ini", "-2147483648 2147483648 32", {INT32_MIN, 600, 16, 0, 1, 0}},
      {"scene3d.ini", "", {800, 600, 16, 0, 1, 0}},
      {"scene3d.ini", std::string("\x01\xff\0 640", 6), {800, 600, 16, 0, 1, 0}},
      {"Scene3D.INI", "640 480 32 1", {640, 480, 32, 1, 1, 12}},
  };
  for (const Case& c : cases) {
    TempWorkDir dir;
    if (c.fileName != nullptr) dir.WriteFile(c.fileName, c.contents);
    const DisplaySettings read = DisplaySettings::Read();
    const DisplaySettings& want = c.expected;
    EXPECT_EQ(read.width, want.width) << c.contents;
    EXPECT_EQ(read.height, want.height) << c.contents;
    EXPECT_EQ(read.depth, want.depth) << c.contents;
    EXPECT_EQ(read.windowed, want.windowed) << c.contents;
    EXPECT_EQ(read.hardware, want.hardware) << c.contents;
    EXPECT_EQ(read.flags, want.flags) << c.contents;
    const std::string expectedLine = "Setting mode:  " + std::to_string(want.width) + "x" +
                                     std::to_string(want.height) + "x" +
                                     std::to_string(want.depth) +
                                     " Flags=" + std::to_string(want.flags) + "\n";
    const std::string log = dir.ReadFile("t4klog.txt");
    // Compares the end of the log, since a fallback message may come before the mode line. The min
    // keeps the start from wrapping below zero when the log is shorter than the line.
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), expectedLine.size())), expectedLine)
        << c.contents;
  }
}

TEST(DisplaySettings, SaysWhyItFellBackToDefaults) {
  struct Case { const char* contents; const char* logged; };
  const Case cases[] = {
      {nullptr, "DisplaySettings: can't open scene3d.ini\n"},
      {"1024 768 x", "DisplaySettings: scene3d.ini holds 2 of its 5 numbers\n"},
  };
  for (const Case& c : cases) {
    TempWorkDir dir;
    if (c.contents != nullptr) dir.WriteFile("scene3d.ini", c.contents);
    DisplaySettings::Read();
    // Position 0 means that the reason is the first thing logged, ahead of the mode line.
    EXPECT_EQ(dir.ReadFile("t4klog.txt").find(c.logged), 0u) << c.logged;
  }
}

}  // namespace
