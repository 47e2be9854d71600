/*
 * Defines the race's shared globals, empty or idle until the race code sets them.
 */
#include "engine/render/render_target.h"
#include "game/race/race.h"

std::array<obj_BasicCarObject*, 2> Trucks = {nullptr, nullptr};
obj_BasicCarObject* ActiveTruck = nullptr;
uint32_t RaceStartTime = 0;
int32_t RaceRunning = 0;
int32_t RaceWon = 0;
CameraView RaceCameraView;
t4kRenderTarget ScreenTarget;
