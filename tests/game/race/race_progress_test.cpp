// The lap through the checkpoints: pass rules, penalties for skipped checkpoints, the
// start and finish of the lap, checkpoint names, and the glow's fading.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "game/objects/bounding_box.h"
#include "game/race/race_progress.h"
#include "game/race/truck.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

// A race over a start/finish gate and checkpoints 1 to count - 1, every one set up.
RaceProgress Track(int count) {
  RaceProgress progress;
  progress.raceStarted = 1;  // left over from an earlier race: setting up clears it
  progress.passed.fill(1);
  // AddCheckpoint is the only call made after the stale values are planted, so the clearing has to
  // happen inside it.
  for (int n = 0; n < count; ++n) progress.AddCheckpoint();
  return progress;
}

// Passes the checkpoints in order (0 is the start/finish gate); the penalty they cost.
float PassAll(RaceProgress& progress, std::initializer_list<int> numbers) {
  float penaltyMs = 0.0f;
  // Every call gets the same penalty variable, so the result covers the whole list.
  for (const int n : numbers) progress.Pass(n, n == 0, penaltyMs);
  return penaltyMs;
}

TEST(RaceProgress, SettingUpCountsTheCheckpointsAndClearsEverything) {
  const RaceProgress progress = Track(4);
  EXPECT_EQ(progress.checkpointCount, 4);
  EXPECT_EQ(progress.raceStarted, 0);
  EXPECT_EQ(progress.lapInProgress, 0);
  for (const int32_t flag : progress.passed) EXPECT_EQ(flag, 0);
  EXPECT_FALSE(progress.LapComplete());
}

// The gate is passed twice: the first pass starts the lap, the second ends it. Having 1, 2 and 3
// behind is not enough, so LapComplete stays false until the gate is reached again.
TEST(RaceProgress, AnInOrderLapEndsWithoutPenalty) {
  RaceProgress progress = Track(4);
  EXPECT_EQ(PassAll(progress, {0}), 0.0f);
  EXPECT_EQ(progress.raceStarted, 1);
  EXPECT_EQ(progress.lapInProgress, 1);
  EXPECT_EQ(PassAll(progress, {1, 2, 3}), 0.0f);
  EXPECT_FALSE(progress.LapComplete());
  EXPECT_EQ(PassAll(progress, {0}), 0.0f);
  EXPECT_TRUE(progress.LapComplete());
}

// The penalty is drawn at random, so fifty races are run to try its range. Passing 3 with 2 still
// open charges one penalty and marks 2 as passed, which is why the next gate pass can finish the
// lap.
TEST(RaceProgress, ASkippedCheckpointIsMarkedWithAPenaltyInRange) {
  for (int race = 0; race < 50; ++race) {
    RaceProgress progress = Track(4);
    const float penaltyMs = PassAll(progress, {0, 1, 3});
    EXPECT_EQ(progress.passed[2], 1);
    EXPECT_GE(penaltyMs, 30000.0f);
    EXPECT_LE(penaltyMs, 59999.0f);
    EXPECT_EQ(penaltyMs, static_cast<float>(static_cast<int>(penaltyMs)));  // whole milliseconds
    PassAll(progress, {0});
    EXPECT_TRUE(progress.LapComplete());
  }
}

// A pass looks back one checkpoint only. Reaching 4 marks the skipped 3 but leaves 2 open, and
// that open flag holds up the finish until the truck goes back for it.
TEST(RaceProgress, SkippingTwoBlocksTheFinishUntilTheFirstIsPassed) {
  RaceProgress progress = Track(5);
  const float penaltyMs = PassAll(progress, {0, 1, 4});
  EXPECT_EQ(progress.passed[3], 1);
  EXPECT_EQ(progress.passed[2], 0);
  EXPECT_GE(penaltyMs, 30000.0f);
  // One penalty is at least 30000 ms, so two would come to 60000 or more.
  EXPECT_LT(penaltyMs, 60000.0f);  // one penalty, not two
  PassAll(progress, {0});
  EXPECT_FALSE(progress.LapComplete());
  EXPECT_EQ(PassAll(progress, {2}), 0.0f);  // 1 was passed: no further penalty
  PassAll(progress, {0});
  EXPECT_TRUE(progress.LapComplete());
}

// Checkpoint 1 looks back at the gate just as later ones look back at their predecessor: flag 0 is
// set and the penalty charged. That flag alone does not start the race, so the real gate pass
// afterwards must still do so.
TEST(RaceProgress, TouchingCheckpointOneBeforeTheStartCostsAPenalty) {
  RaceProgress progress = Track(3);
  const float penaltyMs = PassAll(progress, {1});
  EXPECT_GE(penaltyMs, 30000.0f);
  EXPECT_EQ(progress.passed[0], 1);
  EXPECT_EQ(progress.raceStarted, 0);  // only the start/finish gate starts the lap
  PassAll(progress, {0});
  EXPECT_EQ(progress.raceStarted, 1);
  EXPECT_EQ(progress.lapInProgress, 1);
}

// A truck inside the box passes the gate again on every frame. With three checkpoints the open
// flags 1 and 2 keep those repeats from ending the lap; with the gate alone nothing is left open,
// so the second frame finishes it.
TEST(RaceProgress, StayingInTheStartBoxDoesNotEndTheLap) {
  RaceProgress progress = Track(3);
  PassAll(progress, {0, 0, 0});  // three frames inside the box
  EXPECT_FALSE(progress.LapComplete());
  RaceProgress onlyStart = Track(1);
  PassAll(onlyStart, {0});
  EXPECT_FALSE(onlyStart.LapComplete());
  PassAll(onlyStart, {0});  // the very next frame still inside
  EXPECT_TRUE(onlyStart.LapComplete());
}

// The flags cover numbers 0 to 31, so with 40 checkpoints 32 to 39 can never be marked and the lap
// stays open. Numbers such as -1 and 1000 would index outside the array if they were not ignored.
TEST(RaceProgress, MoreCheckpointsThanFlagsNeverFinishAndStayInBounds) {
  RaceProgress progress = Track(40);
  for (int n = 0; n < kMaxCheckpoints; ++n) PassAll(progress, {n});
  PassAll(progress, {0, 32, -1, 1000});  // numbers outside the flags are ignored
  EXPECT_FALSE(progress.LapComplete());
}

// The truck given is tested against the gate; no truck is no pass. (Which truck the gates
// are given is the checkpoints' own: Checkpoints.OnlyThePlayersTruckCounts.)
TEST(CheckpointPassTest, OnlyATruckInTheGateCounts) {
  RaceProgress progress = Track(2);
  const BoundingBox gate{{0, 0, 0}, {200, 100, 20}};
  obj_BasicCarObject player;
  obj_BasicCarObject opponent;
  player.bounds = {{0, 0, 500}, {200, 44, 200}};    // far from the gate
  opponent.bounds = {{0, 0, -100}, {200, 44, 200}};  // right through it
  const CheckpointMark one{1, 0};
  const CheckpointMark start{0, 1};
  TestCheckpointPass(gate, start, &player, progress);
  TestCheckpointPass(gate, one, &player, progress);
  TestCheckpointPass(gate, start, nullptr, progress);
  EXPECT_EQ(progress.raceStarted, 0);
  EXPECT_EQ(progress.passed[0] + progress.passed[1], 0);
  EXPECT_EQ(player.penaltyMs + opponent.penaltyMs, 0.0f);
  player.bounds = opponent.bounds;
  TestCheckpointPass(gate, one, &player, progress);
  EXPECT_EQ(progress.passed[1], 1);
  EXPECT_GE(player.penaltyMs, 30000.0f);  // the start line was never touched
  EXPECT_EQ(opponent.penaltyMs, 0.0f);
}

// The boxes share only the plane z = 20, so the overlap test has to include equality.
TEST(CheckpointPassTest, TouchingTheGateCounts) {
  RaceProgress progress = Track(2);
  const BoundingBox gate{{0, 0, 0}, {200, 100, 20}};
  obj_BasicCarObject player;
  player.bounds = {{0, 0, 20}, {200, 44, 200}};  // its back edge on the gate's front face
  TestCheckpointPass(gate, CheckpointMark{0, 1}, &player, progress);
  EXPECT_EQ(progress.raceStarted, 1);
}

// The number and isStartFinish are compared only when the name is accepted. An empty logLine means
// that nothing at all may be logged; otherwise it is a piece of text the log must contain.
struct MarkCase {
  const char* name;
  bool accepted;
  int number;
  int isStartFinish;
  const char* logLine;
};

class CheckpointName : public testing::TestWithParam<MarkCase> {};

TEST_P(CheckpointName, GivesItsPlaceInTheChain) {
  // The log is read from this case's own folder, so lines from other cases cannot satisfy or spoil
  // the check.
  TempWorkDir dir;
  const auto mark = ReadCheckpointMark(GetParam().name);
  ASSERT_EQ(mark.has_value(), GetParam().accepted) << GetParam().name;
  if (mark) {
    EXPECT_EQ(mark->number, GetParam().number) << GetParam().name;
    EXPECT_EQ(mark->isStartFinish, GetParam().isStartFinish) << GetParam().name;
  }
  const std::string log = dir.ReadFile("t4klog.txt");
  if (*GetParam().logLine != '\0') {
    EXPECT_NE(log.find(GetParam().logLine), std::string::npos) << GetParam().name << "\n" << log;
  } else {
    EXPECT_EQ(log, "") << GetParam().name;
  }
}

// The start/finish marker is found in the middle of a name too, and the 2 after it is not taken as
// a number. 31 is the last number accepted, as 32 would have no flag. For the twenty-digit number
// only the start of the refusal is compared, which leaves open what value is logged. Cases are
// named by index because test names may not hold characters such as the minus in __CHK_-3.
INSTANTIATE_TEST_SUITE_P(
    Names, CheckpointName,
    testing::Values(MarkCase{"__StartFinish", true, 0, 1, ""},
                    MarkCase{"Gate__StartFinish_2", true, 0, 1, ""},
                    MarkCase{"__CHK_1", true, 1, 0, "CHECKPOINT CREATED __CHK_1  1\n"},
                    MarkCase{"__CHK_12", true, 12, 0, "CHECKPOINT CREATED __CHK_12  12\n"},
                    MarkCase{"__CHK_07", true, 7, 0, "CHECKPOINT CREATED __CHK_07  7\n"},
                    MarkCase{"__CHK_31", true, 31, 0, "CHECKPOINT CREATED __CHK_31  31\n"},
                    MarkCase{"__CHK_32", false, 0, 0, "CHECKPOINT REFUSED __CHK_32: number 32 is outside 1 to 31\n"},
                    MarkCase{"__CHK_99999999999999999999", false, 0, 0, "CHECKPOINT REFUSED __CHK_9"},
                    MarkCase{"__CHK_-3", false, 0, 0, "number -3 is outside 1 to 31\n"},
                    MarkCase{"__CHK_0", false, 0, 0, "number 0 is outside 1 to 31\n"},
                    MarkCase{"__CHK_x", false, 0, 0, "CHECKPOINT REFUSED __CHK_x: no number"},
                    MarkCase{"__CHK", false, 0, 0, "CHECKPOINT REFUSED __CHK: no number"}),
    [](const testing::TestParamInfo<MarkCase>& info) { return "case" + std::to_string(info.index); });

// The colour is opaque alpha, then red, green and blue. At 2000 the intensity is 1.3 x 0.5 = 0.65,
// giving 130 and 39, or 0x82 and 0x27. At 923 it is just over 1 and is held there.
struct GlowCase {
  float distance;
  bool shown;
  t4kColor colour;
};

class CheckpointGlow : public testing::TestWithParam<GlowCase> {};

// At exactly 4000 the glow is black but still has a colour; only beyond that is there no value, so
// the colour is compared only when one is present.
TEST_P(CheckpointGlow, FadesWithDistance) {
  const auto colour = CheckpointGlowColour(GetParam().distance);
  ASSERT_EQ(colour.has_value(), GetParam().shown) << GetParam().distance;
  if (colour) {
    EXPECT_EQ(*colour, GetParam().colour) << std::hex << *colour << " at " << std::dec << GetParam().distance;
  }
}

// Intensity 1.3 × (1 − d / 4000), at most 1: 200, 60, 0 scaled and rounded.
INSTANTIATE_TEST_SUITE_P(Distances, CheckpointGlow,
                         testing::Values(GlowCase{0.0f, true, 0xFFC83C00}, GlowCase{923.0f, true, 0xFFC83C00},
                                         GlowCase{2000.0f, true, 0xFF822700}, GlowCase{3200.0f, true, 0xFF341000},
                                         GlowCase{4000.0f, true, 0xFF000000}, GlowCase{4000.5f, false, 0}));

}  // namespace
