// The trucks' start positions from a track's Cars.pos, read through the file layer, with
// malformed files: what a line lacks keeps the creation values, and the log says so.
#include <gtest/gtest.h>

#include <string>

#include "game/race/race.h"
#include "game/race/truck.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

// Gives two trucks known positions, lets ReadCarPositions read a Cars.pos text over them and
// compares positions, headings, bounds and log. The first line goes to the player and the second
// to the opponent, and a value that can't be read leaves the truck's field as it was. The starting
// positions must therefore be set before the call.
constexpr const char* kPath = "Data\\Tracks\\001\\Cars.pos";

struct StartCase {
  const char* what;
  std::string text;
  std::array<float, 4> player;    // x y z heading after reading
  std::array<float, 4> opponent;
  const char* logLine;            // empty: no line of ours
};

class CarPositions : public testing::TestWithParam<StartCase> {};

TEST_P(CarPositions, PlaceTheTrucks) {
  const TempWorkDir dir;
  dir.WriteFile("Data/Tracks/001/Cars.pos", GetParam().text);
  obj_BasicCarObject player;
  obj_BasicCarObject opponent;
  // The two x values differ, so a line given to the wrong truck, or a truck left unread, shows up.
  player.position = {12273, 300, 5800};
  opponent.position = {12200, 300, 5800};
  ReadCarPositions(kPath, &player, &opponent);
  const auto check = [&](const obj_BasicCarObject& truck, const std::array<float, 4>& expected, const char* who) {
    EXPECT_EQ(truck.position.x, expected[0]) << GetParam().what << ": " << who;
    EXPECT_EQ(truck.position.y, expected[1]) << GetParam().what << ": " << who;
    EXPECT_EQ(truck.position.z, expected[2]) << GetParam().what << ": " << who;
    EXPECT_EQ(truck.heading, expected[3]) << GetParam().what << ": " << who;
    // The test never updates the bounds itself, so the call must do it even when no value was
    // read, as with the empty file, where the base is expected at 300.
    EXPECT_EQ(truck.bounds.minimum.y, expected[1]) << GetParam().what << ": " << who;  // bounds follow
  };
  check(player, GetParam().player, "player");
  check(opponent, GetParam().opponent, "opponent");
  const std::string log = dir.ReadFile("t4klog.txt");
  if (*GetParam().logLine != '\0') {
    EXPECT_NE(log.find(GetParam().logLine), std::string::npos) << GetParam().what << "\n" << log;
  } else {
    // A well-formed file must leave the log empty.
    EXPECT_EQ(log, "") << GetParam().what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CarPositions,
    testing::Values(
        StartCase{"both lines", "6940.85 252.10 6614.30 3287.0\n7009.21 252.10 6655.86 3287.0\n",
                  {6940.85f, 252.1f, 6614.3f, 3287}, {7009.21f, 252.1f, 6655.86f, 3287}, ""},
        StartCase{"Windows line ends", "1 2 3 4\r\n5 6 7 8\r\n", {1, 2, 3, 4}, {5, 6, 7, 8}, ""},
        StartCase{"one line", "1 2 3 4\n", {1, 2, 3, 4}, {12200, 300, 5800, 0},
                  "Data\\Tracks\\001\\Cars.pos: no line 2; that truck starts where it was made\n"},
        StartCase{"a short line", "1 2\n5 6 7 8\n", {1, 2, 5800, 0}, {5, 6, 7, 8},
                  "Data\\Tracks\\001\\Cars.pos: line 1 holds 2 of x y z heading; the rest stay as they were\n"},
        StartCase{"words", "start here\nand there\n", {12273, 300, 5800, 0}, {12200, 300, 5800, 0},
                  "line 2 holds 0 of x y z heading"},
        StartCase{"an empty file", "", {12273, 300, 5800, 0}, {12200, 300, 5800, 0}, "no line 1;"},
        StartCase{"a line longer than the buffer", "1 2 3 4 " + std::string(200, ' ') + "9\n5 6 7 8\n",
                  {1, 2, 3, 4}, {9, 300, 5800, 0}, "line 2 holds 1 of x y z heading"}),
    [](const testing::TestParamInfo<StartCase>& info) { return "case" + std::to_string(info.index); });

TEST(CarPositionsFile, AMissingFileLeavesTheCreationPlaces) {
  const TempWorkDir dir;
  obj_BasicCarObject player;
  player.position = {12273, 300, 5800};
  // A null opponent is accepted here, and the message about the file comes from the file layer.
  ReadCarPositions(kPath, &player, nullptr);
  EXPECT_EQ(player.position.x, 12273.0f);
  EXPECT_EQ(player.heading, 0.0f);
  EXPECT_NE(dir.ReadFile("t4klog.txt").find("t4kFile: Can't open Data\\Tracks\\001\\Cars.pos"), std::string::npos);
}

}  // namespace
