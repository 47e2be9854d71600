// Mounting resource archives: the directory paths, the log lines, damaged and hostile
// archives, and the stated limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/archive.h"
#include "engine/core/file.h"
#include "tests/core/archive_helpers.h"
#include "tests/core/zip_writer.h"

namespace {

using quellor::test::ArchiveTest;
using quellor::test::PutU16;
using quellor::test::PutU32;
using quellor::test::ZipLayout;
using quellor::test::ZipWriter;

// Mixes both kinds of line ending and has none at the end, so any newline translation or added
// terminator on the way through the archive would show up.
const std::string kText = "first line\nsecond line\r\nthird line without end";

// Three small members, the middle one deflated.
ZipWriter ThreeMembers() {
  ZipWriter zip;
  // The sizes differ on purpose: 300 equal bytes deflate to a few, which gives b.txt clearly
  // different compressed and uncompressed sizes for the damage cases to alter.
  zip.AddStored("a.txt", "alpha").AddDeflated("b.txt", std::string(300, 'b')).AddStored("c.txt", "gamma");
  return zip;
}

TEST_F(ArchiveTest, StoredAndDeflatedMembersReadBackIdentically) {
  ZipWriter zip;
  zip.AddStored("Data/stored.txt", kText).AddDeflated("Data/deflated.txt", kText);
  ASSERT_EQ(Mount(zip.Build()), 1);
  EXPECT_EQ(Content("Data\\stored.txt"), kText);
  EXPECT_EQ(Content("Data\\deflated.txt"), kText);
}

TEST_F(ArchiveTest, LogsEveryMemberInDirectoryOrderWithBackslashes) {
  ZipWriter zip;
  zip.AddStored("Data/Tracks/x.dat", "x").AddDeflated("Data/Menu/Main.bmp", "m").AddStored("top.ini", "t");
  ASSERT_EQ(Mount(zip.Build()), 1);
  // The names go in with forward slashes and come out with backslashes, both in the log and in the
  // name table. The letter case is kept as stored.
  EXPECT_EQ(Log(), "ZFile added Data\\Tracks\\x.dat\nZFile added Data\\Menu\\Main.bmp\nZFile added top.ini\n");
  ASSERT_EQ(archives_.NameCount(), 3);
  EXPECT_EQ(archives_.NameAt(1), "Data\\Menu\\Main.bmp");
}

TEST_F(ArchiveTest, RequestsOfAnySeparatorAndCaseFindTheMember) {
  ZipWriter zip;
  zip.AddStored("Other/y.dat", "other").AddDeflated("Data/Tracks/x.dat", "found");
  ASSERT_EQ(Mount(zip.Build()), 1);
  // Runs of separators count as one, either slash will do and case is ignored, so these requests
  // all come down to the same member.
  for (const char* request : {"Data/Tracks/x.dat", "Data/Tracks//X.DAT", "data\\tracks\\\\x.dat",
                              "DATA\\Tracks/x.Dat", "Data\\\\\\Tracks///x.dat"}) {
    t4kFileHandle file(t4kFileOpen(archives_, request, "rt"));
    ASSERT_NE(file, nullptr) << request;
    EXPECT_EQ(file->fromArchive, 1);
    // The id is the archive's index times 65536 plus the member's index, both counted from 0.
    EXPECT_EQ(file->id, 1);  // archive 0, member 1
    EXPECT_EQ(quellor::test::ReadRest(file.get()), "found");
  }
  t4kFileHandle file(t4kFileOpen(archives_, "DATA//TRACKS/X.DAT", "rt"));
  // The handle's name comes from the request and not from the directory: separators are
  // normalised, but the caller's capitals stay.
  EXPECT_STREQ(file->name, "DATA\\TRACKS\\X.DAT");  // the normalised request
}

TEST_F(ArchiveTest, MissingNameLogsTheNormalisedPath) {
  ASSERT_EQ(Mount(ThreeMembers().Build()), 1);
  EXPECT_EQ(t4kFileOpen(archives_, "Data//Nowhere/z.txt", "rb"), nullptr);
  EXPECT_NE(Log().find("t4kFile: Can't open Data\\Nowhere\\z.txt\n"), std::string::npos);
}

TEST_F(ArchiveTest, EarlierNamesShadowLaterOnes) {
  ZipWriter first, second;
  // These two names differ in case alone, so within one archive they are duplicates too, and the
  // first is the one found.
  first.AddStored("same.txt", "first").AddStored("SAME.TXT", "first again");
  second.AddStored("same.txt", "second").AddStored("only2.txt", "two");
  ASSERT_EQ(Mount(first.Build(), "one.res"), 1);
  ASSERT_EQ(Mount(second.Build(), "two.res"), 1);
  EXPECT_EQ(Content("Same.txt"), "first");
  t4kFileHandle file(t4kFileOpen(archives_, "only2.txt", "rb"));
  ASSERT_NE(file, nullptr);
  // Member indexes start again at 0 in each archive, so the second member of the second archive is
  // 1 * 65536 + 1 = 65537.
  EXPECT_EQ(file->id, 65536 + 1);  // archive 1, member 1
}

TEST_F(ArchiveTest, FileOnDiskWinsOverTheArchive) {
  ZipWriter zip;
  zip.AddStored("Data/both.txt", "from archive");
  ASSERT_EQ(Mount(zip.Build()), 1);
  dir_.WriteFile("Data/both.txt", "from disk");
  // The request differs from the name on disk in case and separator, so the disk lookup has to be
  // as tolerant as the archive lookup. Otherwise the archive's copy would be opened instead.
  t4kFileHandle file(t4kFileOpen(archives_, "data\\BOTH.txt", "rb"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fromArchive, 0);
  EXPECT_EQ(quellor::test::ReadRest(file.get()), "from disk");
}

// The central directory names the member "cen.txt" and its local header "loc.txt", so
// the name read tells which directory was used.
std::string ArchiveTellingItsDirectory(std::size_t commentLength, bool endRecord) {
  ZipWriter zip;
  zip.AddStored("cen.txt", kText).WithEndRecord(endRecord).WithComment(std::string(commentLength, 'c'));
  ZipLayout layout;
  std::string bytes = zip.Build(&layout);
  // A ZIP local header has 30 fixed bytes before the name. Replacing three letters by three others
  // keeps the lengths and offsets valid, so both directories stay readable and differ in the name
  // alone.
  bytes.replace(layout.localHeaders[0] + 30, 3, "loc");
  return bytes;
}

TEST_F(ArchiveTest, EndRecordIsFoundOnlyWithinTheLast399Bytes) {
  struct Case {
    std::size_t commentLength;
    bool endRecord;
    const char* expectedName;
  };
  // The end record is 22 bytes long and the comment follows it. With 377 bytes of comment it
  // starts 22 + 377 = 399 bytes before the end, still in reach. With 378 it starts at 400, and
  // mounting falls back to walking the local headers.
  const Case cases[] = {
      {0, true, "cen.txt"},      // central directory
      {377, true, "cen.txt"},    // the longest comment that keeps the record in reach
      {378, true, "loc.txt"},    // one more: scan of the local headers
      {0, false, "loc.txt"},     // no record at all
  };
  for (const Case& c : cases) {
    // A new set for each case, since names from an earlier case would otherwise remain and shadow
    // or add to the later ones.
    ZFileSet archives;
    dir_.WriteFile("dir.res", ArchiveTellingItsDirectory(c.commentLength, c.endRecord));
    ASSERT_EQ(archives.Mount("dir.res"), 1) << c.commentLength;
    ASSERT_EQ(archives.NameCount(), 1) << c.commentLength;
    EXPECT_EQ(archives.NameAt(0), c.expectedName) << c.commentLength;
    t4kFileHandle file(t4kFileOpen(archives, c.expectedName, "rb"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(quellor::test::ReadRest(file.get()), kText);
  }
}

TEST_F(ArchiveTest, FilesNotBeginningWithPKAreNotMountedAndLogNothing) {
  dir_.WriteFile("plain.res", "not an archive at all");
  dir_.WriteFile("short.res", "P");
  dir_.WriteFile("empty.res", "");
  dir_.WriteFile("magic.res", "PK");
  EXPECT_EQ(archives_.Mount("plain.res"), 0);
  EXPECT_EQ(archives_.Mount("short.res"), 0);
  EXPECT_EQ(archives_.Mount("empty.res"), 0);
  EXPECT_EQ(archives_.Mount("missing.res"), 0);
  EXPECT_EQ(archives_.ArchiveCount(), 0);
  EXPECT_EQ(Log(), "");
  // Two bytes are enough to count as an archive. From here on damage shows in the log and in
  // missing names, while the mount itself still succeeds.
  EXPECT_EQ(archives_.Mount("magic.res"), 1);  // the magic alone: an archive of no members
  EXPECT_EQ(archives_.NameCount(), 0);
}

TEST_F(ArchiveTest, DamagedDeflateStreamOpensEmptyWithItsLogLine) {
  ZipWriter zip;
  // The first byte, 0xff, announces a deflate block of the reserved type 3, so zlib gives up at
  // once with -3, its data error. The declared size of 40 is not reached.
  zip.AddRaw("bad.bin", "\xff\xff\xff\xff\xff\xff", 8, 40).AddDeflated("good.txt", "still fine");
  ASSERT_EQ(Mount(zip.Build()), 1);
  t4kFileHandle file(t4kFileOpen(archives_, "bad.bin", "rb"));
  // Damage to the data gives an open but empty file and not a null handle, so callers meet it as
  // an immediate end of file.
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size, 0);
  char line[16];
  EXPECT_EQ(t4kFileReadLine(line, sizeof line, file.get()), nullptr);
  EXPECT_NE(Log().find("ZLIB: Error -3 inflating bad.bin\n"), std::string::npos);
  EXPECT_EQ(Content("good.txt"), "still fine");
}

TEST_F(ArchiveTest, WrongUncompressedSizeOpensEmptyWithItsLogLine) {
  const std::string content(100, 'q');
  ZipWriter zip;
  zip.AddRaw("short.bin", quellor::test::RawDeflate(content), 8, 150);  // stream ends at 100
  ASSERT_EQ(Mount(zip.Build()), 1);
  t4kFileHandle file(t4kFileOpen(archives_, "short.bin", "rb"));
  ASSERT_NE(file, nullptr);
  // The 100 bytes that did inflate are dropped as well: a member either has its full declared size
  // or is empty.
  EXPECT_EQ(file->size, 0);
  EXPECT_NE(Log().find("ZLIB: short.bin inflated 100 bytes instead of 150\n"), std::string::npos);
}

TEST_F(ArchiveTest, UnsupportedMethodDoesNotOpenButOthersDo) {
  ZipWriter zip;
  zip.AddRaw("bzip.bin", "BZh9....", 12, 8).AddStored("plain.txt", "plain");
  ASSERT_EQ(Mount(zip.Build()), 1);
  // Unlike damaged data, a method that cannot be decoded gives a null handle. The archive still
  // mounts, and its other members are not affected.
  EXPECT_EQ(t4kFileOpen(archives_, "bzip.bin", "rb"), nullptr);
  EXPECT_NE(Log().find("t4kFile: bzip.bin uses compression method 12"), std::string::npos);
  EXPECT_EQ(Content("plain.txt"), "plain");
}

TEST_F(ArchiveTest, EmptyMembersOpenEmpty) {
  ZipWriter zip;
  zip.AddStored("stored.txt", "").AddDeflated("deflated.txt", "");
  ASSERT_EQ(Mount(zip.Build()), 1);
  EXPECT_EQ(Content("stored.txt"), "");
  EXPECT_EQ(Content("deflated.txt"), "");
  // A size of 0 is a proper result here, so it must not be logged as a failed inflation.
  EXPECT_EQ(Log().find("ZLIB"), std::string::npos);
}

TEST_F(ArchiveTest, StoredSizesThatDisagreeNeverOverrunTheBuffer) {
  ZipWriter zip;
  // The last argument is the declared uncompressed size. longer.bin has 10 bytes of data but
  // declares 4, shorter.bin has 4 but declares 10. In both the smaller number decides, so 4 bytes
  // are read.
  zip.AddRaw("longer.bin", "0123456789", 0, 4).AddRaw("shorter.bin", "0123", 0, 10);
  ASSERT_EQ(Mount(zip.Build()), 1);
  EXPECT_EQ(Content("longer.bin"), "0123");
  EXPECT_EQ(Content("shorter.bin"), "0123");
}

// A damage done to a built archive, what stays readable and what the log says.
struct DamageCase {
  const char* what;
  // Changes the built bytes in place. The layout gives the offsets of the headers, so a case can
  // hit one field without knowing the member sizes.
  std::function<void(std::string& bytes, const ZipLayout& layout)> damage;
  bool aOpens, bOpens, cOpens;
  // A part of the expected line, found anywhere in the log.
  const char* logLine;
};

// Names the case in failure messages.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

class DamagedDirectory : public ArchiveTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDirectory, KeepsWhatCanBeReadAndLogsWhy) {
  const DamageCase& c = GetParam();
  ZipLayout layout;
  std::string bytes = ThreeMembers().Build(&layout);
  c.damage(bytes, layout);
  // Even the worst of the cases mounts, with no readable member at all. A result of 1 therefore
  // does not promise that any name was added.
  ASSERT_EQ(Mount(bytes), 1);
  EXPECT_EQ(Content("a.txt").has_value(), c.aOpens);
  EXPECT_EQ(Content("b.txt").has_value(), c.bOpens);
  EXPECT_EQ(Content("c.txt").has_value(), c.cOpens);
  if (c.aOpens) {
    EXPECT_EQ(Content("a.txt"), "alpha");
  }
  if (c.cOpens) {
    EXPECT_EQ(Content("c.txt"), "gamma");
  }
  EXPECT_NE(Log().find(c.logLine), std::string::npos) << Log();
}

// Offsets are those of the ZIP format. In the end record, 10 is the entry count and 16 the
// directory offset; in a central header, 20 and 24 are the compressed and uncompressed sizes, 28
// the name length and 42 the local header offset. An entry that cannot be stepped over ends the
// walk, so c.txt is lost with b.txt; one with bad data is skipped and c.txt stays. Cutting the
// file also removes the directory, which leaves the scan of local headers: 32 bytes hold the third
// header and two letters of its name, 12 not even the header.
const DamageCase kDamageCases[] = {
    {"bad central signature",
     [](std::string& b, const ZipLayout& l) { b[l.centralHeaders[1]] = 'X'; },
     true, false, false, "directory ends after 1 of 3 entries: bad header signature"},
    {"entry count past the directory",
     [](std::string& b, const ZipLayout& l) { PutU16(b, l.endRecord + 10, 200); },
     true, true, true, "directory ends after 3 of 200 entries"},
    {"directory offset past the end",
     [](std::string& b, const ZipLayout& l) { PutU32(b, l.endRecord + 16, 0x7FFFFFF0); },
     false, false, false, "central directory offset 2147483632 lies past the end"},
    {"directory offset leaving no room for a header",
     [](std::string& b, const ZipLayout& l) { PutU32(b, l.endRecord + 16, static_cast<std::uint32_t>(b.size() - 10)); },
     false, false, false, "directory ends after 0 of 3 entries: header cut short"},
    {"name length running past the end",
     [](std::string& b, const ZipLayout& l) { PutU16(b, l.centralHeaders[2] + 28, 200); },
     true, true, false, "directory ends after 2 of 3 entries: entry runs past the end"},
    {"local header offset past the end",
     [](std::string& b, const ZipLayout& l) { PutU32(b, l.centralHeaders[1] + 42, 0xFFFFFF00); },
     true, false, true, "skipped member b.txt: data offset past the end"},
    {"compressed size past the end",
     [](std::string& b, const ZipLayout& l) { PutU32(b, l.centralHeaders[1] + 20, 0x7FFFFFFF); },
     true, false, true, "skipped member b.txt: data runs past the end"},
    {"uncompressed size no deflate stream of that length reaches",
     [](std::string& b, const ZipLayout& l) { PutU32(b, l.centralHeaders[1] + 24, 0xFFFFFFFF); },
     true, false, true, "skipped member b.txt: uncompressed size out of reach of its data"},
    {"no end record, cut inside the last member",
     [](std::string& b, const ZipLayout& l) { b.resize(l.localHeaders[2] + 32); },
     true, true, false, "scan ends after 2 members: member runs past the end"},
    {"no end record, cut inside a local header",
     [](std::string& b, const ZipLayout& l) { b.resize(l.localHeaders[2] + 12); },
     true, true, false, "scan ends after 2 members: header cut short"},
};

INSTANTIATE_TEST_SUITE_P(Archive, DamagedDirectory, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           // GoogleTest takes letters, digits and underscores in a test name, so
                           // the description is rewritten: "bad central signature" becomes
                           // bad_central_signature.
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(ArchiveTest, LongFieldsAreSkippedAndTheNextMembersKept) {
  ZipWriter zip;
  zip.AddStored(std::string(256, 'n'), "long name");
  zip.AddStored("extra.txt", "long extra").Last().extra = std::string(256, 'e');
  zip.AddStored("comment.txt", "long comment").Last().comment = std::string(300, 'c');
  // 255 bytes is the longest extra field that is kept, one less than in extra.txt above.
  zip.AddStored("fine.txt", "fine").Last().extra = std::string(255, 'e');
  ASSERT_EQ(Mount(zip.Build()), 1);
  EXPECT_EQ(archives_.NameCount(), 1);
  EXPECT_EQ(Content("fine.txt"), "fine");
  EXPECT_NE(Log().find("skipped entry 0: name, extra field or comment of 256 bytes or more"), std::string::npos);
  // Entries are numbered from 0 by their place in the directory, skipped ones included, so
  // comment.txt is entry 2.
  EXPECT_NE(Log().find("skipped entry 2:"), std::string::npos);
}

TEST_F(ArchiveTest, ScanSkipsLongNamesAndStopsAt2000Members) {
  ZipWriter zip;
  zip.WithEndRecord(false);
  zip.AddStored(std::string(256, 'n'), "long");
  // With the long name in front there are 2001 members. The limit counts headers read and not
  // names kept: the long one and m0 to m1998 make 2000, so m1999 is not reached.
  for (int i = 0; i < 2000; ++i) zip.AddStored(std::string("m").append(std::to_string(i)), "x");
  ASSERT_EQ(Mount(zip.Build()), 1);
  EXPECT_EQ(archives_.NameCount(), 1999);  // 2000 headers read, the first one skipped
  EXPECT_EQ(Content("m1998"), "x");
  EXPECT_FALSE(Content("m1999").has_value());
  EXPECT_NE(Log().find("skipped member 0: name or extra field of 256 bytes or more"), std::string::npos);
  EXPECT_NE(Log().find("scan stops at 2000 members"), std::string::npos);
}

TEST_F(ArchiveTest, NameTableHoldsTenThousandNames) {
  ZipWriter big, late;
  // One name more than the table holds: n0 to n9999 fill it and n10000 is left out, with 0 members
  // after it.
  for (int i = 0; i < ZFileSet::kMaxNames + 1; ++i) big.AddStored(std::string("n").append(std::to_string(i)), "");
  late.AddStored("late.txt", "late");
  ASSERT_EQ(Mount(big.Build(), "big.res"), 1);
  // The table is shared by all archives of the set. This one still mounts, though no room is left
  // for its name.
  ASSERT_EQ(Mount(late.Build(), "late.res"), 1);
  EXPECT_EQ(archives_.NameCount(), ZFileSet::kMaxNames);
  EXPECT_TRUE(Content("n9999").has_value());
  EXPECT_FALSE(Content("n10000").has_value());
  EXPECT_FALSE(Content("late.txt").has_value());
  EXPECT_NE(Log().find("ZFile: name table full (10000 names): n10000 and the 0 members after it left out"),
            std::string::npos);
}

TEST_F(ArchiveTest, AtMostFortyArchivesAndPathsOf255Characters) {
  const std::string bytes = ThreeMembers().Build();
  // The same file may be mounted again and again. Each mount takes one of the 40 places, even
  // though the names repeat.
  for (int i = 0; i < ZFileSet::kMaxArchives; ++i) ASSERT_EQ(Mount(bytes), 1) << i;
  EXPECT_EQ(Mount(bytes), 0);
  EXPECT_NE(Log().find("ZFile: can't mount test.res: 40 archives are mounted already"), std::string::npos);

  // A new set is needed because the other is full and would refuse the path for that reason,
  // whatever its length.
  ZFileSet fresh;
  // 120 + 1 + 131 + 4 = 256, one character over the limit. Splitting it with a folder keeps each
  // part short enough for the file system, so the file does exist and its length is what stops the
  // mount.
  const std::string longPath = std::string(120, 'p') + "/" + std::string(131, 'q') + ".res";  // 256 characters
  dir_.WriteFile(longPath, bytes);
  EXPECT_EQ(fresh.Mount(longPath.c_str()), 0);
  EXPECT_NE(Log().find("path longer than 255 characters"), std::string::npos);
}

TEST_F(ArchiveTest, GlobalSetMountsThroughTheFileLayer) {
  ZipWriter zip;
  zip.AddDeflated("GlobalOnly/Member.txt", "through the global set");
  dir_.WriteFile("global.res", zip.Build());
  dir_.WriteFile("notzip.res", "XX");
  // A refused file does not stop the archive after it from being mounted.
  EXPECT_EQ(t4kMountArchive("notzip.res"), 0);
  ASSERT_EQ(t4kMountArchive("global.res"), 1);
  // No set is passed here, so the open has to look in the same one that t4kMountArchive fills.
  t4kFileHandle file(t4kFileOpen("globalonly/member.TXT", "rt"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(quellor::test::ReadRest(file.get()), "through the global set");
}

}  // namespace
