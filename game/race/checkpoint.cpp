#include "game/race/checkpoint.h"

#include "engine/render/blend_mode.h"
#include "engine/render/renderer.h"
#include "game/race/race.h"
#include "game/world/lamp.h"

namespace {

constexpr int32_t kGlowBlendWord = BM_ADD;

}  // namespace

std::unique_ptr<UObject> NewCheckPoint() { return std::make_unique<obj_CheckPoint>(); }

int obj_CheckPoint::Initialise() {
  obj_Building::Initialise();
  if (gCheckpointGlowTexture.Get() == nullptr && g_renderer != nullptr && g_renderer->device)
    gCheckpointGlowTexture.Hold(g_renderer->LoadTexture(kCheckpointGlowFile, platform::PixelFormat::Unknown, nullptr, 1));
  isStartFinish = 0;
  const auto mark = ReadCheckpointMark(name);
  inRace = mark.has_value();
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
  position = MeshCentre();
  DrawGlow(camera);
}

void obj_CheckPoint::DrawGlow(const CameraView& camera) {
  if (g_renderer == nullptr || !g_renderer->device) return;
  const Vector3 towardsCamera = Difference(camera.position, position);
  const float distance = towardsCamera.Length();
  const std::optional<t4kColor> colour = CheckpointGlowColour(distance);
  if (!colour || distance <= 0.0f) return;
  t4kRenderer& renderer = *g_renderer;
  renderer.Flush();
  renderer.SetMaterial(nullptr);
  renderer.SetTexture(CheckpointGlowForDrawing(), 0);
  renderer.SetBlendMode(kGlowBlendWord);
  renderer.device->SetRenderState(platform::RenderState::FogEnable, 0);
  const Vector3 centre{position.x, position.y + kCheckpointGlowHeight, position.z};
  renderer.DrawGlowSprite(centre, Divided(towardsCamera, distance), kCheckpointGlowSize, *colour);
  renderer.Flush();
  renderer.SetMaterial(nullptr);
  renderer.device->SetRenderState(platform::RenderState::FogEnable, renderer.fogEnabled ? 1 : 0);
}
