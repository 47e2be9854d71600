#pragma once
// The opponent's recorded lap: positions and headings sampled at equal time steps in
// driving order, read from the track's "AI.pth". The opponent does not drive: each frame
// it stands on the record its share of the lap time has reached, and the lap time is
// 1.09 times a fixed reference time per track slot, whatever the player does.

#include <array>
#include <cstdint>

#include "engine/core/vector3.h"

class obj_BasicCarObject;

// One sample of the lap.
struct PathRecord {
  Vector3 position;
  float heading = 0.0f;  // tenths of a degree, as a truck's heading
};

inline constexpr int kMaxPathRecords = 15000;

// The path of the current track.
struct OpponentPathTable {
  std::array<PathRecord, kMaxPathRecords> records{};
  int32_t count = 0;
};
extern OpponentPathTable OpponentPath;

// Reference lap times of the five track slots, milliseconds.
inline constexpr std::array<uint32_t, 5> kReferenceLapMs = {205000, 175000, 155000, 155000, 155000};
// The opponent takes this many reference laps for its lap.
inline constexpr float kOpponentLapFactor = 1.09f;

// Reads "Data\Tracks\<TrackName>\AI.pth", one "x y z heading" record a line, into the
// table. A missing file leaves it empty; a line that does not hold four numbers still
// takes its place in the lap, its missing fields copied from the record before it.
// Lines past the table's capacity are left out. Returns the record count.
int LoadOpponentPath();

// The opponent's lap time on a track slot, milliseconds (a slot outside 0 to 4 counts as 0).
float OpponentLapMs(int trackIndex);

// The record shown elapsedMs after the start of the race: the lap share of the records,
// and record 0 once the opponent's lap time is over. count must be above 0.
int ReplayIndex(int count, uint32_t elapsedMs, int trackIndex);

// Stands the truck on the record of the current game-clock time since RaceStartTime.
// Nothing happens while the table is empty.
void ReplayStep(obj_BasicCarObject& truck);
