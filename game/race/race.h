#pragma once
// The race: one call from loading the chosen track (race_selection.h) to tearing it down.
// It makes the player's truck and the computer opponent, runs the frame loop until the
// player's lap is complete or the race is abandoned, enters a finishing time into the
// high scores, and unloads the track. Its screens (countdown, pause menu, help page, win
// screen) are race_screens.h. It also owns the chase camera, the per-frame
// player controls and the state the trucks, checkpoints and opponent read while it runs.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/render/camera_view.h"

class obj_BasicCarObject;
class t4kRenderTarget;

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
// The camera the world is drawn through; track loading's far plane applies to it.
extern CameraView RaceCameraView;
// The texture the 3D world of every race frame is drawn into.
extern t4kRenderTarget ScreenTarget;

// Where the trucks are made before Cars.pos places them.
inline constexpr std::array<float, 3> kPlayerStart = {12273.0f, 300.0f, 5800.0f};
inline constexpr std::array<float, 3> kOpponentStart = {12200.0f, 300.0f, 5800.0f};

// How a race ended.
enum class RaceEnd {
  Finished,   // the lap was completed; its time went into the high scores
  Abandoned,  // the player left the race from the pause menu; no time was entered
  Quit,       // the program was asked to quit during the race or one of its screens
              // (a lap completed before that has its time entered)
  NoCheckpoints,  // the track loaded without any checkpoint: it cannot be finished, so
                  // the race did not start (logged); nothing was entered
};

// Runs one race on TrackName with PlayerTruckName against an opponent drawn from
// TruckList, and returns when it is over.
RaceEnd RunRace();

// The player's truck drives itself along the track's recorded opponent path when on.
void SetAutopilot(bool on);
bool AutopilotOn();

// Sets up the race a command line asks for: without a track slot a random race
// (SelectRandomRace); otherwise that slot's track with the named truck folder, or with
// a truck drawn from the truck list when none is named. A slot outside 0 to 4 falls back
// to a random race with a log line.
void SelectRaceFromCommandLine(std::optional<int> trackSlot, std::string_view truckFolder);

// Reads a track's "Cars.pos": the player's start "x y z heading" (heading in tenths of a
// degree) on the first line, the opponent's on the second. A missing file changes
// nothing; values a line lacks keep the truck's own, with a log line.
void ReadCarPositions(const char* path, obj_BasicCarObject* player, obj_BasicCarObject* opponent);

// Once per frame: ActiveTruck = Trucks[0], then its throttle and steer from the held keys
// (Left, Right, Up, Down, Space; a later one overrides an earlier one) or the autopilot.
void PlayerControls();
// Sets RaceCameraView one truck length behind ActiveTruck and one and a half truck
// heights up, looking at half its height, and hands it to the render device.
void UpdateChaseCamera();
// Sky, terrain, the world's objects farthest first, then the overlay objects.
void DrawWorld();

// The side of the square render target that holds a screen: the next power of two at
// least as large as both sides, and at least 1024.
int ScreenTargetSide(int screenWidth, int screenHeight);
// A finishing time: the milliseconds since the start plus the penalty, truncated.
int32_t FinishingTime(uint32_t finishTick, uint32_t startTick, float penaltyMs);
