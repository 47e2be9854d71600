// Binary material libraries (".mlb") from real files: the header, the 96-byte records,
// the default entry, and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/render/material.h"
#include "tests/support/temp_dir.h"

namespace {

// One record as the library stores it.
struct Record {
  // The members come in an order that lets the tests write a record as name, flags, red, green,
  // blue, alpha and leave the rest at valid values.
  std::string name;
  uint32_t flags = 0;
  int32_t red = 0, green = 0, blue = 0, alpha = 0;
  // Four bytes including the trailing space; the file holds no terminator after them.
  const char* magic = "Mat ";
  uint32_t version = kMaterialBinaryVersion;
  bool terminated = true;  // false: the name fills all 64 bytes
};

// Appends a little-endian 32-bit value.
void Put(std::string& out, uint32_t value) {
  // Shifts the lowest byte out first, so the result does not depend on the byte order of the
  // machine.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// The 96 bytes of a record.
std::string RecordBytes(const Record& record) {
  std::string out;
  // The parts add up to the record size: 4 for this leading zero, 4 for the magic, 4 for the
  // version, 64 for the name, 4 for the flags and 4 * 4 for the channels make 96.
  Put(out, 0);
  out.append(record.magic, 4);
  Put(out, record.version);
  std::string name = record.terminated ? record.name : std::string(64, 'n');
  // Pads a short name with zero bytes to the fixed width. The unterminated name is exactly 64 long
  // already, so it gets none.
  name.resize(64, '\0');
  out += name;
  Put(out, record.flags);
  for (const int32_t channel : {record.red, record.green, record.blue, record.alpha})
    Put(out, static_cast<uint32_t>(channel));
  return out;
}

// A library header declaring `count` records, then the records.
std::string LibraryBytes(int32_t count, const std::vector<Record>& records, const char* magic = "MLib",
                         uint32_t version = kMaterialBinaryVersion) {
  // The header takes 16 bytes: a zero, the magic, the version and the count. The count is a
  // parameter of its own and not taken from the vector, so a test can declare more records than it
  // supplies.
  std::string out;
  Put(out, 0);
  out.append(magic, 4);
  Put(out, version);
  Put(out, static_cast<uint32_t>(count));
  for (const Record& record : records) out += RecordBytes(record);
  return out;
}

class MaterialBinary : public testing::Test {
protected:
  quellor::test::TempWorkDir dir;
  // Starts at a value no load produces, which shows that the loader sets the count even when it
  // refuses the file.
  int count = -1;

  t4kMaterialLibrary LoadBytes(const std::string& bytes) {
    dir.WriteFile("room.mlb", bytes);
    // The folder for textures has no effect here, because binary records bring no textures.
    return MatLibLoadBin("room.mlb", "ignored\\", count);
  }
  std::string Log() const { return dir.ReadFile("t4klog.txt"); }
};

TEST_F(MaterialBinary, AnEmptyLibraryHoldsOnlyTheDefaultMaterial) {
  const t4kMaterialLibrary library = LoadBytes(LibraryBytes(0, {}));
  ASSERT_NE(library, nullptr);
  // The default entry comes on top of the declared records, so a library declaring 0 has a count
  // of 1, and the log line names 1 too.
  EXPECT_EQ(count, 1);
  EXPECT_STREQ(library[0].name, "-DEFAULT-");
  EXPECT_EQ(library[0].flags, MaterialFlag::Constant);
  EXPECT_EQ(library[0].colour, 0xFF808080u);
  EXPECT_NE(Log().find("MatLib: room.mlb: loading 1 materials\n"), std::string::npos);
}

TEST_F(MaterialBinary, RecordsGiveNamesFlagsAndColoursButNoTextures) {
  const t4kMaterialLibrary library =
      LoadBytes(LibraryBytes(2, {{"road", 0x801, 10, 20, 30, 128}, {"glow", 0x101, 255, 0, 7, 255}}));
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(library[1].name, "road");
  EXPECT_EQ(library[1].flags, 0x801u);
  // The file stores red, green, blue, alpha as separate numbers; in memory alpha is the top byte:
  // 128, 10, 20, 30 become 0x80, 0x0A, 0x14, 0x1E.
  EXPECT_EQ(library[1].colour, 0x800A141Eu);
  EXPECT_STREQ(library[2].name, "glow");
  EXPECT_EQ(library[2].colour, 0xFFFF0007u);
  // Starts at 1, since entry 0 is the default material and the records follow it.
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(library[i].texture, nullptr);
    EXPECT_EQ(library[i].drawRoutine, &DrawDefault);
    EXPECT_FLOAT_EQ(library[i].detailScale, kDefaultDetailScale);
  }
  EXPECT_EQ(MatLibFind("glow", library.get(), count), 2);
  // Names are compared with their case, and -1 means not found; 0 would be the default entry.
  EXPECT_EQ(MatLibFind("Glow", library.get(), count), -1);
}

TEST_F(MaterialBinary, DamagedLibrariesAreRefusedOrCutToTheRecordsPresent) {
  // 16 bytes of header and 96 of record. Its first 10 bytes, used below, end in the middle of the
  // version.
  const std::string oneRecord = LibraryBytes(1, {{"a", 1, 1, 2, 3, 4}});
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
    int count;
    const char* logLine;
  };
  // A bad header refuses the whole library, but a wrong count only shortens it. With 5 declared
  // and 2 present the count is 2 + 1 for the default entry = 3. The size follows the bytes in the
  // file and not the declared number, so 2000000000 ends as 2 entries. A record with 50 of its 96
  // bytes does not count as present.
  const Case cases[] = {
      {"wrong magic", LibraryBytes(0, {}, "MLiX"), true, 0, "MatLib: wrong binary header\n"},
      {"wrong version", LibraryBytes(0, {}, "MLib", 0x00010001), true, 0, "MatLib: wrong binary header\n"},
      {"short header", oneRecord.substr(0, 10), true, 0, "MatLib: wrong binary header\n"},
      {"empty file", "", true, 0, "MatLib: wrong binary header\n"},
      {"negative count", LibraryBytes(-1, {}), true, 0, "MatLib: wrong binary header\n"},
      {"count past the records", LibraryBytes(5, {{"a"}, {"b"}}), false, 3,
       "MatLib: room.mlb: 5 material records declared, 2 present\n"},
      {"huge count", LibraryBytes(2000000000, {{"a"}}), false, 2,
       "MatLib: room.mlb: 2000000000 material records declared, 1 present\n"},
      {"last record cut short", LibraryBytes(2, {{"a"}}) + RecordBytes({"b"}).substr(0, 50), false, 2,
       "MatLib: room.mlb: 2 material records declared, 1 present\n"},
  };
  for (const Case& c : cases) {
    // Put back for each case so that a count left by the previous one cannot pass for a result.
    count = -1;
    const t4kMaterialLibrary library = LoadBytes(c.bytes);
    EXPECT_EQ(library == nullptr, c.refused) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_NE(Log().find(c.logLine), std::string::npos) << c.what;
    if (library) {
      EXPECT_STREQ(library[0].name, "-DEFAULT-") << c.what;
      EXPECT_STREQ(library[1].name, "a") << c.what;
    }
  }
}

TEST_F(MaterialBinary, ABadRecordKeepsItsDefaultsAndTheNextIsStillRead) {
  Record wrongMagic{"bad", 0x1, 1, 2, 3, 4};
  wrongMagic.magic = "Mat!";
  Record wrongVersion{"old", 0x1, 1, 2, 3, 4};
  wrongVersion.version = 0x00010001;
  Record longName;
  longName.terminated = false;
  // The two bad records come first on purpose: records have a fixed size, so the reader can go on
  // at the next one and must still find the last two in their places.
  const t4kMaterialLibrary library = LoadBytes(
      LibraryBytes(4, {wrongMagic, wrongVersion, {"clamped", 0x4, 300, -4, 255, 999}, longName}));
  ASSERT_EQ(count, 5);
  for (int i = 1; i <= 2; ++i) {
    // Nothing of a bad record is taken over, although its name, flags and channels are well
    // formed.
    EXPECT_STREQ(library[i].name, "") << i;
    EXPECT_EQ(library[i].flags, 0u) << i;
    EXPECT_EQ(library[i].colour, kDefaultMaterialColour) << i;
  }
  EXPECT_NE(Log().find("Material: wrong binary header\n"), std::string::npos);
  EXPECT_STREQ(library[3].name, "clamped");
  // 300 becomes 255, -4 becomes 0, 255 stays, and the alpha of 999 becomes 255.
  EXPECT_EQ(library[3].colour, 0xFFFF00FFu);  // channels held to 0..255
  EXPECT_EQ(std::string(library[4].name), std::string(63, 'n'));  // an unterminated name is cut
}

TEST_F(MaterialBinary, AMissingLibraryGivesNoneAndCountZero) {
  EXPECT_EQ(MatLibLoadBin("missing.mlb", "", count), nullptr);
  // Not even the default entry exists when the file cannot be opened.
  EXPECT_EQ(count, 0);
  EXPECT_NE(Log().find("MatLib: can't open missing.mlb\n"), std::string::npos);
}

TEST_F(MaterialBinary, LoadBinNeedsAFileAndAWholeRecord) {
  t4kMaterial material;
  EXPECT_FALSE(material.LoadBin(nullptr));
  // One byte short of the 96 of a whole record.
  dir.WriteFile("short.bin", RecordBytes({"x", 1, 2, 3, 4, 5}).substr(0, 95));
  const t4kFileHandle file(t4kFileOpen("short.bin", "rb"));
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(material.LoadBin(file.get()));
  // The name lies completely within the 95 bytes, yet it is not taken: a short read leaves the
  // material as it was constructed.
  EXPECT_STREQ(material.name, "");
  EXPECT_EQ(material.colour, kDefaultMaterialColour);
}

}  // namespace
