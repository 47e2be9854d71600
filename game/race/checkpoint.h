#pragma once
// obj_CheckPoint: a gate of the lap, a building whose mesh's box is the trigger. Every
// frame, before it draws, it tests the player's truck against that box (race_progress.h
// holds the rules); it also draws an orange glow above itself that fades with distance.

#include <memory>

#include "game/objects/building.h"
#include "game/race/race_progress.h"

// The glow's sprite: its size, and how far above the box centre it floats.
inline constexpr float kCheckpointGlowSize = 600.0f;
inline constexpr float kCheckpointGlowHeight = 50.0f;
inline constexpr const char* kCheckpointGlowFile = "Data\\Images\\CheckGlow.bmp";

class obj_CheckPoint : public obj_Building {
public:
  int32_t number = 0;         // place in the chain: 0 the start/finish gate, then 1, 2, ...
  int32_t isStartFinish = 0;  // 1 for the start/finish gate
  bool inRace = false;        // false for a gate whose name gives no usable number

  // The building's set-up, the shared glow texture, and the gate's place in the chain;
  // every gate set up clears the race's progress.
  int Initialise() override;
  // The pass test against the player's truck, the building's drawing, then the glow.
  void Draw(const CameraView& camera, int pass) override;

private:
  // The glow above the gate as seen from the camera, when it is near enough.
  void DrawGlow(const CameraView& camera);
};

// The factory of the class registry.
std::unique_ptr<UObject> NewCheckPoint();
