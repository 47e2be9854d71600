#pragma once
// The race: one call from loading the chosen track to tearing it down, and the state the
// trucks, checkpoints and opponent read while it runs.

#include <array>
#include <cstdint>

class obj_BasicCarObject;

// The two trucks of the race: [0] the player's, [1] the opponent. The world object
// manager owns them; these are null outside a race.
extern std::array<obj_BasicCarObject*, 2> Trucks;
// The truck the camera follows, the controls steer and the checkpoints test: Trucks[0].
extern obj_BasicCarObject* ActiveTruck;
// Game-clock milliseconds when the race started.
extern uint32_t RaceStartTime;
// 1 while the race loop runs.
extern int32_t RaceRunning;
// 1 when the loop ended because the player finished the lap.
extern int32_t RaceWon;
