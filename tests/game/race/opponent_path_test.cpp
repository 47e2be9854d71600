// The opponent's recorded path: reading AI.pth through the file layer (with malformed
// files), the record shown at a given time, and the replay on the game clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/clock.h"
#include "game/race/opponent_path.h"
#include "game/race/race.h"
#include "game/race/truck.h"
#include "game/race_selection.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

constexpr const char* kPathFile = "Data/Tracks/007/AI.pth";

// n records on a line along x: record k at (k, 10, 2k) heading k / 10.
std::string StraightPath(int n) {
  // The coordinates are written as whole numbers and the heading by std::to_string of a double,
  // which prints six decimals: record 500 becomes "500 10 1000 50.000000".
  std::string text;
  for (int k = 0; k < n; ++k)
    text += std::to_string(k) + " 10 " + std::to_string(2 * k) + " " + std::to_string(k / 10.0) + "\n";
  return text;
}

// OpponentPath and TrackName are globals that outlive a test, so SetUp resets both; otherwise a
// count or record from one test could satisfy the next.
class OpponentPathFile : public testing::Test {
protected:
  void SetUp() override {
    // LoadOpponentPath takes no argument and finds its file through TrackName, so this must stay
    // the same folder as in kPathFile.
    std::strcpy(TrackName, "007");
    OpponentPath = {};
  }
  // Writes the path file and loads it.
  int Load(const std::string& text) {
    dir.WriteFile(kPathFile, text);
    return LoadOpponentPath();
  }
  // Indexes the table without looking at count, so a test asserts the loaded count before it
  // trusts a record.
  const PathRecord& Record(int k) const { return OpponentPath.records[static_cast<size_t>(k)]; }
  TempWorkDir dir;
};

TEST_F(OpponentPathFile, ReadsOneRecordALine) {
  ASSERT_EQ(Load("1.5 2.25 -3 900.5\n4 5 6 3599.9\n"), 2);
  EXPECT_EQ(OpponentPath.count, 2);
  EXPECT_EQ(Record(0).position.x, 1.5f);
  EXPECT_EQ(Record(0).position.y, 2.25f);
  EXPECT_EQ(Record(0).position.z, -3.0f);
  EXPECT_EQ(Record(0).heading, 900.5f);
  EXPECT_EQ(Record(1).heading, 3599.9f);
}

// The missing file has to be tried first, because Load writes one. The count of 5 set beforehand
// shows that a failed open still resets the table.
TEST_F(OpponentPathFile, MissingAndEmptyFilesLeaveTheTableEmpty) {
  OpponentPath.count = 5;
  EXPECT_EQ(LoadOpponentPath(), 0);
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("t4kFile: Can't open Data\\Tracks\\007\\AI.pth"), std::string::npos);
  EXPECT_EQ(Load(""), 0);
  EXPECT_EQ(OpponentPath.count, 0);
}

// The text is loaded as the path file; count is the number of records it must give, and expected
// is compared with the record at checkedRecord.
struct MalformedCase {
  const char* what;
  std::string text;
  int count;
  int checkedRecord;
  PathRecord expected;
};

// The fixture is already a testing::Test, so only WithParamInterface is added; TestWithParam would
// bring in a second Test base.
class MalformedPath : public OpponentPathFile, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedPath, KeepsItsPlaceInTheLapAndLogs) {
  // Stale contents of an earlier track must never show through.
  OpponentPath.records[1] = {{-777, -777, -777}, -777};
  ASSERT_EQ(Load(GetParam().text), GetParam().count) << GetParam().what;
  const PathRecord& record = Record(GetParam().checkedRecord);
  EXPECT_EQ(record.position.x, GetParam().expected.position.x) << GetParam().what;
  EXPECT_EQ(record.position.y, GetParam().expected.position.y) << GetParam().what;
  EXPECT_EQ(record.position.z, GetParam().expected.position.z) << GetParam().what;
  EXPECT_EQ(record.heading, GetParam().expected.heading) << GetParam().what;
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("Bad data: Data\\Tracks\\007\\AI.pth: "), std::string::npos)
      << GetParam().what;
}

// A bad line still takes up a record, so later records keep their share of the lap. Fields that
// can't be read repeat the record before: "9 8" after "1 2 3 4" gives 9 8 3 4, and a bad first
// line gives zeros. The overlong line counts as two records, 5 6 7 8 and its unreadable tail,
// which puts 10 11 12 13 at index 3.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedPath,
    testing::Values(
        MalformedCase{"a line of words", "1 2 3 4\nnot a record\n5 6 7 8\n", 3, 1, {{1, 2, 3}, 4}},
        MalformedCase{"a short line", "1 2 3 4\n9 8\n", 2, 1, {{9, 8, 3}, 4}},
        MalformedCase{"a blank line", "1 2 3 4\n\n5 6 7 8\n", 3, 1, {{1, 2, 3}, 4}},
        MalformedCase{"a bad first line", "x\n5 6 7 8\n", 2, 0, {{0, 0, 0}, 0}},
        MalformedCase{"a line too long for the buffer",
                      "1 2 3 4\n5 6 7 8 " + std::string(300, 'x') + "\n10 11 12 13\n", 4, 3,
                      {{10, 11, 12}, 13}}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return "case" + std::to_string(info.index); });

// Three lines too many are written; the last record kept must be the one with x = kMaxPathRecords
// - 1, so the surplus is dropped from the end and overwrites nothing.
TEST_F(OpponentPathFile, LinesPastTheTableAreLeftOut) {
  ASSERT_EQ(Load(StraightPath(kMaxPathRecords + 3)), kMaxPathRecords);
  EXPECT_EQ(Record(kMaxPathRecords - 1).position.x, static_cast<float>(kMaxPathRecords - 1));
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("holds more than 15000 records"), std::string::npos);
}

TEST_F(OpponentPathFile, ReadsThroughTheFileLayerWithWindowsLineEnds) {
  ASSERT_EQ(Load("1 2 3 4\r\n5 6 7 8\r\n"), 2);
  EXPECT_EQ(Record(1).heading, 8.0f);
}

struct IndexCase {
  int count;
  uint32_t elapsedMs;
  int trackIndex;
  int index;
};

class ReplayIndexAt : public testing::TestWithParam<IndexCase> {};

// The index is count × elapsed / lap time, rounded down: 1000 × 111725 / 223450 = 500, and 223449
// ms gives 999. At exactly 223450 ms the quotient would be 1000, one past the end, so 999 is
// expected; one millisecond later the answer is record 0 and stays there.
TEST_P(ReplayIndexAt, SharesTheLapTimeOverTheRecords) {
  EXPECT_EQ(ReplayIndex(GetParam().count, GetParam().elapsedMs, GetParam().trackIndex), GetParam().index)
      << GetParam().elapsedMs << " ms on track " << GetParam().trackIndex;
}

// Track 0's opponent lap is 1.09 × 205000 = 223450 ms; track 1's 190750; tracks 2 to 4 168950.
INSTANTIATE_TEST_SUITE_P(
    Times, ReplayIndexAt,
    testing::Values(IndexCase{1000, 0, 0, 0}, IndexCase{1000, 111725, 0, 500}, IndexCase{1000, 223449, 0, 999},
                    IndexCase{1000, 223450, 0, 999}, IndexCase{1000, 223451, 0, 0},
                    IndexCase{1000, 4000000, 0, 0}, IndexCase{1000, 95375, 1, 500},
                    IndexCase{1000, 84475, 3, 500}, IndexCase{1000, 84475, 4, 500}, IndexCase{1, 100000, 2, 0}));

TEST_F(OpponentPathFile, ReplayStandsTheTruckOnTheRecordOfTheGameClock) {
  ASSERT_EQ(Load(StraightPath(1000)), 1000);
  CurrentTrackIndex = 0;
  // With a fixed step the clock moves 25 ms for each presented frame, whatever the real time, so
  // the 40 frames below make 1000 ms.
  platform::SetFixedStep(25);
  for (int frame = 0; frame < 40; ++frame) platform::OnFramePresented();
  RaceStartTime = platform::TickCount();  // 1000 ms
  // 4469 × 25 = 111725 ms is exactly half of track 0's opponent lap, so record 500 of 1000 is due:
  // x 500, z 1000, heading 50.
  for (int frame = 0; frame < 4469; ++frame) platform::OnFramePresented();  // 111725 ms later
  obj_BasicCarObject truck;
  ReplayStep(truck);
  EXPECT_EQ(truck.position.x, 500.0f);
  EXPECT_EQ(truck.position.z, 1000.0f);
  EXPECT_EQ(truck.heading, 50.0f);
  // The total is now 111725 + 111750 = 223475 ms, 25 ms beyond the lap, which puts the truck back
  // on record 0.
  for (int frame = 0; frame < 4470; ++frame) platform::OnFramePresented();  // past the opponent's lap
  ReplayStep(truck);
  EXPECT_EQ(truck.position.x, 0.0f);
  // The clock step and the start time are shared by the whole test program, so they are put back
  // for the tests that follow.
  platform::SetFixedStep(0);
  RaceStartTime = 0;
}

// With a count of 0 there is no record to show, and ReplayStep must leave the truck alone. The
// non-zero start values would expose a copy from the cleared table.
TEST_F(OpponentPathFile, AnEmptyPathLeavesTheOpponentWhereItWasPut) {
  ASSERT_EQ(Load(""), 0);
  obj_BasicCarObject truck;
  truck.position = {12200, 300, 5800};
  truck.heading = 45.0f;
  ReplayStep(truck);
  EXPECT_EQ(truck.position.x, 12200.0f);
  EXPECT_EQ(truck.position.z, 5800.0f);
  EXPECT_EQ(truck.heading, 45.0f);
}

}  // namespace
