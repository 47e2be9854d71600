// The truck and track catalogues on a real render device and real files: list files of
// every shape (short, over-full, blank-less, long words, no count), the pictures from the
// texture cache, and TruckList filled from the truck list.
#include "game/frontend/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "game/race_selection.h"
#include "tests/render/bitmap_bytes.h"
#include "tests/render/render_fixture.h"

namespace {

using quellor::test::BitmapBytes;

// The list files use forward slashes here, while the texture names checked below use backslashes.
constexpr const char* kTruckList = "Data/Cars/wh18.nfo";
constexpr const char* kTrackList = "Data/Tracks/tracks.nfo";

// Every catalogue entry and TruckList name set to a marker the loads must leave alone.
void MarkEverything() {
  // The catalogues are globals that outlive a test, so they must be marked again before each load
  // that is checked. Both arrays decay to pointers in this list, which is why the size is chosen
  // by comparing addresses.
  for (CatalogueEntry* catalogue : {TruckCatalogue, TrackCatalogue}) {
    const int size = catalogue == TruckCatalogue ? kTruckCatalogueSize : kTrackCatalogueSize;
    for (int i = 0; i < size; ++i) {
      CatalogueEntry& entry = catalogue[i];
      // Clears the picture pointers too, so a non-null one later must come from the load under
      // test.
      entry = CatalogueEntry{};
      std::snprintf(entry.folder, sizeof entry.folder, "old%d", i);
      std::snprintf(entry.secondWord, sizeof entry.secondWord, "oldword%d", i);
    }
  }
  for (int i = 0; i < kTruckListSize; ++i) std::snprintf(TruckList[i], kTruckNameCapacity, "oldtruck%d", i);
  // 99 is a count no load here should give, so a load that failed to set it would show.
  truckCount = 99;
  trackCount = 99;
}

// A 4 × 4 bitmap of one colour.
std::string Picture(uint8_t red) {
  BitmapBytes bitmap;
  bitmap.width = 4;
  bitmap.height = 4;
  // Sixteen pixels for the 4 × 4 picture, with red last because the order is blue, green, red.
  return bitmap.Build(std::vector<quellor::test::Bgr>(16, {0, 0, red}));
}

// Runs the catalogue loads with a render device, which their textures need, and gives each test
// list files and pictures in the fixture's directory.
class Catalogue : public quellor::test::SharedRenderDeviceTestOf<320, 240> {
protected:
  void SetUp() override {
    // The base comes first; the marking then overwrites whatever an earlier test left in the
    // globals.
    SharedRenderDeviceTestOf::SetUp();
    MarkEverything();
  }

  // The three pictures of a folder under Data/Cars or Data/Tracks.
  void WritePictures(const std::string& base, const std::string& folder) const {
    // A folder that is not passed here has no pictures, and its entries are expected to get
    // placeholders.
    for (const char* name : {"Icon.bmp", "GrayIcon.bmp", "Image.bmp"})
      dir().WriteFile(base + "/" + folder + "/" + name, Picture(200));
  }
};

TEST_F(Catalogue, ACountOfTwoFillsTwoEntriesAndTwoTruckNames) {
  // The first line is the count. The second truck line has three words split by a space and a tab;
  // the third, "Mule", is dropped.
  dir().WriteFile(kTruckList, "2\nBisonA Big_Bison\nMuleA Old\tMule\n");
  WritePictures("Data/Cars", "BisonA");
  LoadTruckCatalogue();
  EXPECT_EQ(truckCount, 2);
  EXPECT_STREQ(TruckCatalogue[0].folder, "BisonA");
  EXPECT_STREQ(TruckCatalogue[0].secondWord, "Big_Bison");
  EXPECT_STREQ(TruckCatalogue[1].folder, "MuleA");
  EXPECT_STREQ(TruckCatalogue[1].secondWord, "Old");
  EXPECT_STREQ(TruckList[0], "BisonA");
  EXPECT_STREQ(TruckList[1], "MuleA");
  // Entries past the count must keep their markers and get no picture, not even a placeholder.
  for (int i : {2, 3}) {
    EXPECT_STREQ(TruckCatalogue[i].folder, ("old" + std::to_string(i)).c_str());
    EXPECT_EQ(TruckCatalogue[i].icon, nullptr);
    EXPECT_STREQ(TruckList[i], ("oldtruck" + std::to_string(i)).c_str());
  }
  // The pictures of an existing folder, and placeholders for a folder without them.
  ASSERT_NE(TruckCatalogue[0].icon, nullptr);
  EXPECT_STREQ(TruckCatalogue[0].icon->name, "Data\\Cars\\BisonA\\Icon.bmp");
  EXPECT_STREQ(TruckCatalogue[0].grayIcon->name, "Data\\Cars\\BisonA\\GrayIcon.bmp");
  EXPECT_STREQ(TruckCatalogue[0].image->name, "Data\\Cars\\BisonA\\Image.bmp");
  EXPECT_EQ(TruckCatalogue[0].image->width, 4);
  ASSERT_NE(TruckCatalogue[1].image, nullptr);
  // A missing picture still gives a texture, named by the path with "$Missing_" in front, so an
  // entry that was read never has a null image.
  EXPECT_STREQ(TruckCatalogue[1].image->name, "$Missing_Data\\Cars\\MuleA\\Image.bmp");
  EXPECT_EQ(TruckCatalogue[1].image->width, kPlaceholderSize);
}

TEST_F(Catalogue, ASingleWordLineSetsTheFolderAndKeepsTheSecondWord) {
  // The spaces around the word are skipped and do not count as an empty second word, so the marker
  // in secondWord stays.
  dir().WriteFile(kTruckList, "1\n   Lonely   \n");
  LoadTruckCatalogue();
  EXPECT_EQ(truckCount, 1);
  EXPECT_STREQ(TruckCatalogue[0].folder, "Lonely");
  EXPECT_STREQ(TruckCatalogue[0].secondWord, "oldword0");
  EXPECT_STREQ(TruckList[0], "Lonely");
}

TEST_F(Catalogue, NoPositiveCountReadsNoEntry) {
  // With the empty header the line "Bison Big" takes the place of the count; it is no number and
  // so counts as 0, like "trucks" and the blank line.
  for (const char* header : {"0\n", "-3\n", "trucks\n", "\n", ""}) {
    MarkEverything();
    dir().WriteFile(kTruckList, std::string(header) + "Bison Big\nMule Old\n");
    LoadTruckCatalogue();
    EXPECT_EQ(truckCount, 0) << header;
    EXPECT_STREQ(TruckCatalogue[0].folder, "old0") << header;
    EXPECT_EQ(TruckCatalogue[0].icon, nullptr) << header;
    EXPECT_STREQ(TruckList[0], "oldtruck0") << header;
  }
}

TEST_F(Catalogue, AMissingListLeavesTheEntriesAsTheyWere) {
  dir().WriteFile(kTruckList, "1\nKept Truck\n");
  LoadTruckCatalogue();
  t4kTexture* const icon = TruckCatalogue[0].icon;
  // The second load finds no file. It must set the count to 0, yet leave the entry, its picture
  // and the truck name from the first load.
  std::filesystem::remove(dir().Path() / kTruckList);
  LoadTruckCatalogue();
  EXPECT_EQ(truckCount, 0);
  EXPECT_STREQ(TruckCatalogue[0].folder, "Kept");
  EXPECT_EQ(TruckCatalogue[0].icon, icon);
  EXPECT_STREQ(TruckList[0], "Kept");
}

TEST_F(Catalogue, ASecondOpeningAddsReferencesWithoutLoadingAgain) {
  dir().WriteFile(kTruckList, "1\nTwiceOpened Truck\n");
  WritePictures("Data/Cars", "TwiceOpened");
  LoadTruckCatalogue();
  // The entry is copied because the second load writes over it. The copy still points to the same
  // live texture, so the reference count and id are also taken as plain numbers.
  const CatalogueEntry first = TruckCatalogue[0];
  ASSERT_NE(first.icon, nullptr);
  const int32_t references = first.icon->refCount;
  const int32_t id = first.icon->id;
  LoadTruckCatalogue();
  EXPECT_EQ(TruckCatalogue[0].icon, first.icon);
  EXPECT_EQ(TruckCatalogue[0].icon->id, id);
  // Exactly one more reference per load. The check is relative, so it does not depend on what the
  // first load left.
  EXPECT_EQ(TruckCatalogue[0].icon->refCount, references + 1);
  EXPECT_EQ(TruckCatalogue[0].grayIcon, first.grayIcon);
  EXPECT_EQ(TruckCatalogue[0].image, first.image);
}

TEST_F(Catalogue, CountsAboveTheSlotsStayInsideThem) {
  std::string trucks = "9\n";
  std::string tracks = "7\n";
  // The lists have as many lines as their counts claim, more than there are slots, so only the
  // slot limit can stop the reading.
  for (int i = 0; i < 9; ++i) trucks += "truck" + std::to_string(i) + " t\n";
  for (int i = 0; i < 7; ++i) tracks += "track" + std::to_string(i) + " t\n";
  dir().WriteFile(kTruckList, trucks);
  dir().WriteFile(kTrackList, tracks);
  LoadTruckCatalogue();
  LoadTrackCatalogue();
  EXPECT_EQ(truckCount, kTruckCatalogueSize);
  EXPECT_EQ(trackCount, kTrackCatalogueSize);
  EXPECT_STREQ(TruckCatalogue[3].folder, "truck3");
  EXPECT_STREQ(TruckList[3], "truck3");
  EXPECT_STREQ(TrackCatalogue[4].folder, "track4");
}

TEST_F(Catalogue, FewerLinesThanTheCountReadOnlyTheLinesThereAre) {
  dir().WriteFile(kTruckList, "4\nFirst One\nSecond Two");  // no line end on the last line
  LoadTruckCatalogue();
  // The count becomes the number of lines read, 2 and not the 4 the file claims, and the last line
  // counts without a line end.
  EXPECT_EQ(truckCount, 2);
  EXPECT_STREQ(TruckCatalogue[1].folder, "Second");
  EXPECT_STREQ(TruckCatalogue[1].secondWord, "Two");
  EXPECT_STREQ(TruckCatalogue[2].folder, "old2");
  EXPECT_STREQ(TruckList[2], "oldtruck2");
}

TEST_F(Catalogue, LongWordsAreCutToTheirFields) {
  const std::string longFolder(100, 'f');
  const std::string longWord(80, 's');
  dir().WriteFile(kTruckList, "1\n" + longFolder + " " + longWord + "\n");
  LoadTruckCatalogue();
  // 63 characters and a terminator fit the field. The other 37 letters of the folder must be
  // skipped, not taken as the second word, which the next check shows.
  EXPECT_EQ(std::string(TruckCatalogue[0].folder), longFolder.substr(0, 63));
  EXPECT_EQ(std::string(TruckCatalogue[0].secondWord), longWord.substr(0, 63));
  EXPECT_EQ(std::string(TruckList[0]), longFolder.substr(0, 63));
  ASSERT_NE(TruckCatalogue[0].icon, nullptr);
  // The picture path is built from the cut folder name, not from the word in the file.
  EXPECT_NE(std::string(TruckCatalogue[0].icon->name).find(longFolder.substr(0, 63) + "\\Icon.bmp"), std::string::npos);
}

TEST_F(Catalogue, TheTrackListTakesPicturesFromItsFoldersAndLeavesTheTruckListAlone) {
  dir().WriteFile(kTrackList, "5\n001 Hills\n002 Coast\n003 Pines\n002 Coast_again\n005 Dunes\n");
  WritePictures("Data/Tracks", "002");
  LoadTrackCatalogue();
  EXPECT_EQ(trackCount, 5);
  EXPECT_STREQ(TrackCatalogue[3].folder, "002");
  EXPECT_STREQ(TrackCatalogue[3].secondWord, "Coast_again");
  ASSERT_NE(TrackCatalogue[3].image, nullptr);
  EXPECT_STREQ(TrackCatalogue[3].image->name, "Data\\Tracks\\002\\Image.bmp");
  // Two lines name folder 002, so the texture cache must give both entries the same texture, while
  // their second words remain their own.
  EXPECT_EQ(TrackCatalogue[3].image, TrackCatalogue[1].image);
  for (int i = 0; i < kTruckListSize; ++i) EXPECT_STREQ(TruckList[i], ("oldtruck" + std::to_string(i)).c_str());
}

TEST(CatalogueLine, SplitsIntoTwoWordsCutToTheirFields) {
  struct Case {
    const char* line;
    int words;
    const char* first;
    const char* second;
  };
  // Words are split at spaces, tabs and line ends, including the carriage return in "x\r\n". The
  // result is the number of words stored, at most 2, so "a", "b", "c" gives 2. A word the line
  // does not have leaves its buffer as it was, here "keep".
  const Case cases[] = {
      {"a b\n", 2, "a", "b"},         {"\t a\t\tb c\n", 2, "a", "b"}, {"only\n", 1, "only", "keep"},
      {"  \n", 0, "keep", "keep"},    {"", 0, "keep", "keep"},        {"x\r\n", 1, "x", "keep"},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so a word stored by one line cannot pass for a kept one in the next.
    char first[kCatalogueWordCapacity] = "keep";
    char second[kCatalogueWordCapacity] = "keep";
    EXPECT_EQ(SplitCatalogueLine(c.line, first, second), c.words) << c.line;
    EXPECT_STREQ(first, c.first) << c.line;
    EXPECT_STREQ(second, c.second) << c.line;
  }
}

}  // namespace
