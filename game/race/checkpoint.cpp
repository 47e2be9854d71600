/*
 * Sets up a lap gate from the mark in its name, then on each draw tests ActiveTruck against the
 * mesh's box, with TheRaceProgress as the state shared between gates.
 */
#include "game/race/checkpoint.h"

#include "engine/render/renderer.h"
#include "game/race/race.h"
#include "game/world/lamp.h"

std::unique_ptr<UObject> NewCheckPoint() { return std::make_unique<obj_CheckPoint>(); }

int obj_CheckPoint::Initialise() {
  obj_Building::Initialise();
  // The first gate to find a device loads the texture; later gates reuse it.
  if (gCheckpointGlowTexture.Get() == nullptr && g_renderer != nullptr && g_renderer->device)
    gCheckpointGlowTexture.Hold(g_renderer->LoadTexture(kCheckpointGlowFile, platform::PixelFormat::Unknown, nullptr, 1));
  isStartFinish = 0;
  const auto mark = ReadCheckpointMark(name);
  inRace = mark.has_value();
  // An unmarked gate is neither counted nor tested, yet still draws with its glow.
  if (!inRace) return 1;
  TheRaceProgress.AddCheckpoint();
  number = mark->number;
  isStartFinish = mark->isStartFinish;
  return 1;
}

void obj_CheckPoint::Draw(const CameraView& camera, int pass) {
  if (inRace && mesh) {
    const BoundingBox gate{mesh->boundsMin, mesh->boundsSize};
    TestCheckpointPass(gate, CheckpointMark{number, isStartFinish}, ActiveTruck, TheRaceProgress);
  }
  obj_Building::Draw(camera, pass);
  // DrawGlow measures and places from position, so this must come first.
  position = MeshCentre();
  DrawGlow(camera);
}

void obj_CheckPoint::DrawGlow(const CameraView& camera) {
  if (g_renderer == nullptr || !g_renderer->device) return;
  const Vector3 towardsCamera = Difference(camera.position, position);
  const float distance = towardsCamera.Length();
  const std::optional<t4kColor> colour = CheckpointGlowColour(distance);
  // A zero distance would divide by zero below.
  if (!colour || distance <= 0.0f) return;
  DrawAdditiveGlow({position.x, position.y + kCheckpointGlowHeight, position.z}, Divided(towardsCamera, distance),
                   kCheckpointGlowSize, *colour);
}
