// The file layer's read, line read, seek, tell and end test, on archive members and on
// disk files, and the two ways of opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/file.h"
#include "tests/core/archive_helpers.h"
#include "tests/core/zip_writer.h"

namespace {

using quellor::test::ArchiveTest;
using quellor::test::ReadRest;
using quellor::test::ZipWriter;

// One call on an open file and what it must give.
struct Step {
  enum Kind { Read, ReadLine, Seek } kind;
  long a;              // Read: element size; ReadLine: capacity; Seek: offset
  long b;              // Read: element count; Seek: origin
  long result;         // Read: elements; ReadLine: 1 for a line, 0 for null; Seek: return
  std::string text;    // Read: bytes read; ReadLine: the line
  // The position and end flag expected once the step is done; RunSteps checks both after every
  // step, whatever its kind.
  long tell;
  bool atEnd;
};

Step Read(long size, long count, long elements, std::string text, long tell, bool atEnd) {
  return {Step::Read, size, count, elements, std::move(text), tell, atEnd};
}
// A null line stands for a read that returns null: the result becomes 0 and the text is left
// empty, since a std::string can't be built from a null pointer.
Step Line(long capacity, const char* line, long tell, bool atEnd) {
  return {Step::ReadLine, capacity, 0, line != nullptr, line != nullptr ? line : "", tell, atEnd};
}
Step Seek(long offset, int origin, long tell, bool atEnd, long result = 0) {
  return {Step::Seek, offset, origin, result, "", tell, atEnd};
}

// One member's content and the calls made on it in order. Each step starts from the position and
// end flag the one before it left, so the steps can't be reordered or dropped singly.
struct MemberCase {
  const char* what;
  std::string content;
  std::vector<Step> steps;
};

// Runs the steps on file, reporting each by its number.
void RunSteps(t4kFile* file, const std::vector<Step>& steps, const std::string& label) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(label + ", step " + std::to_string(i));
    // Zeroed anew for each step, so bytes from an earlier read can't satisfy a later check. A step
    // may ask for at most 64 bytes; the largest read in the table is 4 * 10 = 40.
    char buffer[64] = {};
    switch (step.kind) {
      case Step::Read: {
        const std::size_t elements = t4kFileRead(buffer, static_cast<std::size_t>(step.a),
                                                 static_cast<std::size_t>(step.b), file);
        EXPECT_EQ(static_cast<long>(elements), step.result);
        // The text's own length is compared, not elements times size, because bytes of a last
        // partial element are delivered too though they aren't counted in the result.
        EXPECT_EQ(std::string(buffer, step.text.size()), step.text);
        break;
      }
      case Step::ReadLine: {
        const char* line = t4kFileReadLine(buffer, static_cast<int>(step.a), file);
        EXPECT_EQ(line != nullptr, step.result == 1);
        if (line != nullptr) {
          EXPECT_EQ(std::string(line), step.text);
        }
        break;
      }
      case Step::Seek:
        EXPECT_EQ(t4kFileSeek(file, step.a, static_cast<int>(step.b)), step.result);
        break;
    }
    EXPECT_EQ(t4kFileTell(file), step.tell);
    EXPECT_EQ(t4kFileAtEnd(file) != 0, step.atEnd);
  }
}

// Positions count bytes of the content, including those a line read drops: "a\r\n" yields two
// characters but moves to 3, and "b\r\r\n" then moves on by 4 to 7. In the first case 6 bytes
// remain after the seek to 4, so a read of 4-byte elements returns 1, yet all six bytes arrive and
// the position is 10. A line of capacity 4 holds three characters and the terminator, and the next
// read goes on from the cut. A seek beyond either end still returns 0 and stops at that end.
const MemberCase kMemberCases[] = {
    {"whole elements only", "0123456789",
     {Seek(4, SEEK_SET, 4, false), Read(4, 10, 1, "456789", 10, true), Read(1, 1, 0, "", 10, true)}},
    {"end flag at the read that takes the last byte", "abcd",
     {Read(1, 3, 3, "abc", 3, false), Read(1, 1, 1, "d", 4, true)}},
    {"element of zero size reads nothing", "abcd", {Read(0, 4, 0, "", 0, false)}},
    {"last line without a line end", "one\ntwo",
     {Line(64, "one\n", 4, false), Line(64, "two", 7, true), Line(64, nullptr, 7, true)}},
    {"carriage returns dropped", "a\r\nb\r\r\n\rc",
     {Line(64, "a\n", 3, false), Line(64, "b\n", 7, false), Line(64, "c", 9, true)}},
    {"zero byte ends the line unstored", std::string("ab\0cd\n", 6),
     {Line(64, "ab", 3, false), Line(64, "cd\n", 6, true)}},
    {"line cut at capacity", "abcdef\n",
     {Line(4, "abc", 3, false), Line(4, "def", 6, false), Line(4, "\n", 7, true)}},
    {"capacity of one stores nothing", "ab", {Line(1, "", 0, false)}},
    {"seeks clamp and set the end flag", "0123456789",
     {Seek(-5, SEEK_SET, 0, false), Seek(15, SEEK_SET, 10, true), Seek(0, SEEK_SET, 0, false),
      Seek(3, SEEK_CUR, 3, false), Seek(-2, SEEK_END, 8, false), Seek(0, SEEK_END, 10, true),
      Seek(-100, SEEK_CUR, 0, false), Seek(1L << 40, SEEK_CUR, 10, true)}},
    {"a seek back clears the end flag for reading", "xy",
     {Read(1, 2, 2, "xy", 2, true), Seek(-1, SEEK_CUR, 1, false), Read(1, 5, 1, "y", 2, true)}},
    {"unknown origin leaves the position", "abc", {Seek(1, SEEK_SET, 1, false), Seek(1, 7, 1, false, -1)}},
};

// Names the case in failure messages.
void PrintTo(const MemberCase& c, std::ostream* out) { *out << c.what; }

// Joins the temp folder and archive set of ArchiveTest with a case from the table.
class MemberSemantics : public ArchiveTest, public ::testing::WithParamInterface<MemberCase> {};

// The same bytes go in once as they are and once compressed, and one list of steps must fit both,
// including the seeks backwards, so callers needn't know how a member was packed.
TEST_P(MemberSemantics, StoredAndDeflatedMembersBehaveAlike) {
  const MemberCase& c = GetParam();
  ZipWriter zip;
  zip.AddStored("stored.bin", c.content).AddDeflated("deflated.bin", c.content);
  ASSERT_EQ(Mount(zip.Build()), 1);
  for (const char* name : {"stored.bin", "deflated.bin"}) {
    t4kFileHandle file(t4kFileOpen(archives_, name, "rt"));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(t4kFileAtEnd(file.get()));
    RunSteps(file.get(), c.steps, name);
  }
}

// Test names can't hold spaces or punctuation, so each such character becomes an underscore: "line
// cut at capacity" runs as line_cut_at_capacity. Two cases must not end up with the same name, or
// GoogleTest refuses the suite.
INSTANTIATE_TEST_SUITE_P(File, MemberSemantics, ::testing::ValuesIn(kMemberCases),
                         [](const ::testing::TestParamInfo<MemberCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

using DiskFile = ArchiveTest;

TEST_F(DiskFile, OpensWithTheDiskFields) {
  dir_.WriteFile("Data/Tracks/001/world.dat", "line\n");
  // The request differs from the file on disk in letter case and in its separators, and must still
  // find it.
  t4kFileHandle file(t4kFileOpen(archives_, "data\\tracks\\001\\WORLD.DAT", "rt"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fromArchive, 0);
  EXPECT_EQ(file->ownsStream, 1);
  EXPECT_EQ(file->id, 0);
  EXPECT_STREQ(file->name, "data\\tracks\\001\\WORLD.DAT");  // the path as asked for
}

// Data/Menu is both a folder on disk and an archive member; the folder must not hide the member.
// Data is a folder only, so opening it fails.
TEST_F(DiskFile, FolderIsNotAFile) {
  ZipWriter zip;
  zip.AddStored("Data/Menu", "a member named like the folder");
  ASSERT_EQ(Mount(zip.Build()), 1);
  dir_.WriteFile("Data/Menu/title.bmp", "image");
  EXPECT_EQ(Content("Data/Menu"), "a member named like the folder");
  EXPECT_FALSE(Content("Data").has_value());
}

TEST_F(DiskFile, TextModeReadsCarriageReturnLineFeedAsTheArchiveDoes) {
  const std::string content = "first\r\nsecond\r\nabc\r\nlone\rcr\r\nend";
  dir_.WriteFile("crlf.txt", content);
  ZipWriter zip;
  zip.AddDeflated("member.txt", content);
  ASSERT_EQ(Mount(zip.Build()), 1);

  // Capacity 5 makes the buffer fill on the CR of "abc\r\n".
  auto lines = [](t4kFile* file) {
    std::vector<std::string> read;
    char buffer[5];
    while (const char* line = t4kFileReadLine(buffer, sizeof buffer, file)) read.push_back(line);
    return read;
  };
  t4kFileHandle disk(t4kFileOpen(archives_, "crlf.txt", "rt"));
  t4kFileHandle member(t4kFileOpen(archives_, "member.txt", "rt"));
  // Four characters fit beside the terminator. On disk only a carriage return right before a line
  // feed goes, so the lone one in "lone\rcr" survives and opens the next piece.
  const std::vector<std::string> expected = {"firs", "t\n", "seco", "nd\n", "abc\n", "lone", "\rcr\n", "end"};
  EXPECT_EQ(lines(disk.get()), expected);
  const std::vector<std::string> fromArchive = {"firs", "t\n", "seco", "nd\n", "abc\n", "lone", "cr\n", "end"};
  EXPECT_EQ(lines(member.get()), fromArchive);  // the archive drops every carriage return

  t4kFileHandle binary(t4kFileOpen(archives_, "crlf.txt", "rb"));
  char buffer[64];
  // Binary mode leaves the carriage return in the line.
  EXPECT_STREQ(t4kFileReadLine(buffer, sizeof buffer, binary.get()), "first\r\n");
}

TEST_F(DiskFile, EndFlagFollowsTheStream) {
  dir_.WriteFile("two.txt", "one\ntwo");
  t4kFileHandle file(t4kFileOpen(archives_, "two.txt", "rt"));
  char buffer[16];
  ASSERT_STREQ(t4kFileReadLine(buffer, sizeof buffer, file.get()), "one\n");
  EXPECT_FALSE(t4kFileAtEnd(file.get()));
  ASSERT_STREQ(t4kFileReadLine(buffer, sizeof buffer, file.get()), "two");
  // The last line has no line end, so the read runs into the end of the file while looking for
  // one, and that sets the flag.
  EXPECT_TRUE(t4kFileAtEnd(file.get()));
  EXPECT_EQ(t4kFileSeek(file.get(), 0, SEEK_END), 0);
  EXPECT_EQ(t4kFileTell(file.get()), 7);  // the size, as the sound loader finds it
  // Here disk files and archive members differ: a seek to the end clears the flag on a disk stream
  // but sets it on a member. Only a read that meets the end sets it on disk.
  EXPECT_FALSE(t4kFileAtEnd(file.get()));
  EXPECT_EQ(t4kFileSeek(file.get(), 2, SEEK_SET), 0);
  char bytes[8] = {};
  // Four elements of 2 bytes ask for 8, more than is left, so the read also raises the end flag.
  EXPECT_EQ(t4kFileRead(bytes, 2, 4, file.get()), 2u);  // 5 bytes left: two whole elements
  EXPECT_TRUE(t4kFileAtEnd(file.get()));
}

TEST_F(DiskFile, RemainingBytesCountFromTheReadPositionAndKeepIt) {
  dir_.WriteFile("seven.bin", "1234567");
  t4kFileHandle file(t4kFileOpen(archives_, "seven.bin", "rb"));
  EXPECT_EQ(t4kFileRemainingBytes(file.get()), 7);
  ASSERT_EQ(t4kFileSeek(file.get(), 5, SEEK_SET), 0);
  EXPECT_EQ(t4kFileRemainingBytes(file.get()), 2);
  // Asking for the remaining bytes must leave the position alone, so a loader can check a size in
  // the middle of reading.
  EXPECT_EQ(t4kFileTell(file.get()), 5);
  ASSERT_EQ(t4kFileSeek(file.get(), 0, SEEK_END), 0);
  EXPECT_EQ(t4kFileRemainingBytes(file.get()), 0);
  EXPECT_TRUE(t4kFileIsOpen(file.get()));
  EXPECT_FALSE(t4kFileIsOpen(nullptr));
}

// Only the stored name is shortened. The path here has 150 + 6 = 156 characters and the file is
// still found by all of them.
TEST_F(ArchiveTest, KeptNamesAreCutTo127Characters) {
  const std::string folder(150, 'f');
  dir_.WriteFile(folder + "/x.txt", "x");
  const std::string path = folder + "/x.txt";
  t4kFileHandle file(t4kFileOpen(archives_, path.c_str(), "rb"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::string(file->name), path.substr(0, 127));
}

TEST_F(ArchiveTest, PathsLongerThan259CharactersAreNotLookedUp) {
  const std::string tail(250, 'n');
  ZipWriter zip;
  // The member's name has 2 + 250 = 252 characters, well within the limit, so only the length of
  // the request as written decides between the two opens below.
  zip.AddStored(std::string("a/").append(tail), "in reach");
  ASSERT_EQ(Mount(zip.Build()), 1);
  // Collapsing the doubled separators would bring both requests down to the member's name.
  const std::string atLimit = std::string("a").append(8, '/').append(tail);    // 259 characters
  const std::string pastLimit = std::string("a").append(9, '/').append(tail);  // 260 characters
  EXPECT_EQ(Content(atLimit.c_str()), "in reach");
  EXPECT_EQ(t4kFileOpen(archives_, pastLimit.c_str(), "rb"), nullptr);
  // The refusal is logged, which sets it apart from a plain missing file.
  EXPECT_NE(Log().find("(longer than 259 characters)"), std::string::npos);
}

TEST_F(ArchiveTest, OpenIntoAnObjectTakesOverTheFoundFile) {
  ZipWriter zip;
  zip.AddDeflated("FileOpen/member.txt", "member content");
  dir_.WriteFile("open.res", zip.Build());
  // Open takes no archive set, so the archive is mounted through t4kMountArchive and not into the
  // fixture's own set.
  ASSERT_EQ(t4kMountArchive("open.res"), 1);
  dir_.WriteFile("disk.txt", "disk content");

  // The file is held by value inside another object and opened three times over, so each Open has
  // to replace what the previous one left.
  struct Holder {
    t4kFile file;
  } holder;
  ASSERT_EQ(holder.file.Open("disk.txt", "rb"), 1);
  EXPECT_EQ(holder.file.fromArchive, 0);
  EXPECT_EQ(ReadRest(&holder.file), "disk content");

  ASSERT_EQ(holder.file.Open("fileopen/MEMBER.txt", "rb"), 1);  // the disk stream is closed first
  EXPECT_EQ(holder.file.fromArchive, 1);
  // For a member the kept name has its slash turned into a backslash, while the letter case stays
  // as requested.
  EXPECT_STREQ(holder.file.name, "fileopen\\MEMBER.txt");
  EXPECT_EQ(ReadRest(&holder.file), "member content");

  // A failed open returns 0 and still keeps the requested name, slash and all; the log line shows
  // the path with a backslash.
  EXPECT_EQ(holder.file.Open("FileOpen/none.txt", "rb"), 0);
  EXPECT_STREQ(holder.file.name, "FileOpen/none.txt");
  EXPECT_NE(Log().find("t4kFile: Can't open FileOpen\\none.txt\n"), std::string::npos);
}

}  // namespace
