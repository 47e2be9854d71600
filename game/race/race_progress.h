#pragma once
// Race progress: one lap through a chain of checkpoints. The lap starts when the player's
// truck first touches the start/finish gate (number 0) and ends when it touches that gate
// again with every checkpoint passed. Passing a checkpoint whose predecessor was skipped
// marks the predecessor passed and costs a time penalty. Only the player's truck counts.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/color.h"

struct BoundingBox;
class obj_BasicCarObject;

// There are at most this many checkpoints, start/finish included.
inline constexpr int kMaxCheckpoints = 32;
// A skipped checkpoint costs this much, plus a random share of as much again.
inline constexpr int kSkipPenaltyMs = 30000;

struct RaceProgress {
  int32_t checkpointCount = 0;                    // checkpoints set up since the race reset it
  std::array<int32_t, kMaxCheckpoints> passed{};  // 1 once the checkpoint of that number is passed
  int32_t raceStarted = 0;                        // the player has touched the start/finish gate
  int32_t lapInProgress = 0;                      // set at that touch, cleared at the finish

  // A checkpoint joins the race: every flag cleared, the count up by one.
  void AddCheckpoint();
  // The player's truck touches checkpoint number; a skipped predecessor adds to penaltyMs.
  void Pass(int number, bool isStartFinish, float& penaltyMs);
  // Once the lap has started and ended.
  bool LapComplete() const { return raceStarted != 0 && lapInProgress == 0; }
};

// The progress of the race being run.
extern RaceProgress TheRaceProgress;

// Where a checkpoint stands in the chain, from its mesh's name.
struct CheckpointMark {
  int32_t number = 0;         // 0 for the start/finish gate
  int32_t isStartFinish = 0;
};

// The mark of a checkpoint name: a name containing "__StartFinish" is the start/finish
// gate; any other carries its number as decimal digits from its seventh character on.
// None, with a log line, for a number that is missing or outside 1 to 31.
std::optional<CheckpointMark> ReadCheckpointMark(std::string_view name);

// The pass test of one checkpoint against the player's truck: when the truck's bounds
// overlap the gate's box, the truck passes it. Nothing happens without a player's truck.
void TestCheckpointPass(const BoundingBox& gate, const CheckpointMark& mark, obj_BasicCarObject* activeTruck,
                        RaceProgress& progress);

// Glow of a checkpoint seen from distance: full strength up to about 923 units, fading
// to nothing at 4000; none beyond.
inline constexpr float kGlowRange = 4000.0f;
inline constexpr t4kColor kGlowColour = 0xFFC83C00;
std::optional<t4kColor> CheckpointGlowColour(float distance);
