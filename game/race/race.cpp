// The race: set-up, the frame loop and the teardown, with the player controls, the chase
// camera and the world drawing it runs every frame.

#include "game/pass_breakdown.h"
#include "game/race/race.h"

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/frame_monitor.h"
#include "engine/app/shell.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/keyboard.h"
#include "engine/platform/clock.h"
#include "engine/platform/process_memory.h"
#include "engine/render/texture.h"
#include "engine/platform/scan_codes.h"
#include "engine/render/blend_mode.h"
#include "engine/render/light.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprites.h"
#include "game/audio/cd_audio.h"
#include "game/config.h"
#include "game/frontend/menu_screen.h"
#include "game/objects/create_object.h"
#include "game/objects/frame_clock.h"
#include "game/objects/object_manager.h"
#include "game/race/autopilot.h"
#include "game/race/hud.h"
#include "game/race/opponent_path.h"
#include "game/race/race_progress.h"
#include "game/race/race_screens.h"
#include "game/race/race_sound.h"
#include "game/race/truck.h"
#include "game/race_selection.h"
#include "game/world/lamp.h"
#include "game/world/sky.h"
#include "game/world/sun.h"
#include "game/world/terrain.h"
#include "game/world/track_loader.h"
#include "game/world/track_world.h"

namespace {

constexpr int kLeastTargetSide = 1024;
constexpr int kCarsPosLineCapacity = 128;
constexpr int kTrackPathCapacity = 160;
constexpr float kCameraHeightAbove = 1.5f;  // truck heights above the truck the camera sits
constexpr float kCameraLookHeight = 0.5f;   // ...and the height it looks at
constexpr t4kColor kWhite = 0xFFFFFFFFu;
constexpr int32_t kWorldBlendWord = BM_ALPHA | BM_ZTEST | BM_ZWRITE;
constexpr int32_t kScreenBlendWord = BM_ALPHA;
constexpr uint32_t kAlphaTestReference = 1;
constexpr float kSkyMipBias = -3.5f;
constexpr float kTerrainMipBias = -1.0f;
constexpr float kObjectMipBias = -1.6f;
// The render device's settings every race starts from; env.dat may change them.
constexpr t4kColor kRaceAmbient = 0xFF282837u;
constexpr float kRaceFogStart = 50.0f;
constexpr float kRaceFogEnd = 12000.0f;
constexpr t4kColor kRaceFogColour = 0x647B7B82u;
constexpr float kSunAzimuth = 190.0f;
constexpr float kSunElevation = 35.0f;
constexpr int kRaceTerrainNear = 1000;
constexpr const char* kTruckClass = "obj_BasicCarObject";
constexpr float kDebugLineLeft = 10.0f;
constexpr float kDebugLineTop = 450.0f;
constexpr t4kColor kDebugLineColour = 0xFF00FF00u;
constexpr int kRaceMusicTracks = 4;      // the race plays one of the CD's tracks 3 to 6
constexpr int kFirstRaceMusicTrack = 3;

bool autopilotOn = false;
std::unique_ptr<Autopilot> racePilot;  // while a race runs with the autopilot on

// "Data\Tracks\<TrackName>\" followed by a file name.
std::string TrackFile(const char* file) {
  char path[kTrackPathCapacity];
  std::snprintf(path, sizeof path, "Data\\Tracks\\%s\\%s", TrackName, file);
  return path;
}

// Reads one "x y z heading" line of Cars.pos into a truck; values the line lacks stay,
// with a log line.
void ReadStart(t4kFile* file, const char* path, int lineNumber, obj_BasicCarObject* truck) {
  char line[kCarsPosLineCapacity] = {};
  if (truck == nullptr) return;
  if (t4kFileReadLine(line, kCarsPosLineCapacity, file) == nullptr) {
    t4kLogPrint("%s: no line %d; that truck starts where it was made\n", path, lineNumber);
    return;
  }
  const int read =
      std::sscanf(line, "%f %f %f %f", &truck->position.x, &truck->position.y, &truck->position.z, &truck->heading);
  if (read != 4)
    t4kLogPrint("%s: line %d holds %d of x y z heading; the rest stay as they were\n", path, lineNumber,
                std::max(read, 0));
}

// A truck of a folder, made at a position in the world manager.
obj_BasicCarObject* MakeTruck(const char* folder, const std::array<float, 3>& at) {
  GameObject* made = CreateObject(kTruckClass, folder, {at[0], at[1], at[2]}, 0);
  return dynamic_cast<obj_BasicCarObject*>(made);
}

// The render device's fog and ambient light, the sun and its lights, and env.dat.
void SetUpLighting() {
  g_renderer->fogEnabled = 0;
  g_renderer->ambientColor = kRaceAmbient;
  g_renderer->fogStart = kRaceFogStart;
  g_renderer->fogEnd = kRaceFogEnd;
  g_renderer->fogColor = kRaceFogColour;
  gSun.Load(TrackFile("Sun.ini").c_str());
  gSun.SetAngles(kSunAzimuth, kSunElevation);
  ReadEnvironment(TrackName);
  if (gSun.loaded) {
    g_lightSystem.Add(&gSun.mainLight);
    g_lightSystem.Add(&gSun.skyLight);
  }
}

// Everything before the first frame: the target, the track, the trucks, lighting, and
// the first update pass that sets every new object up.
void SetUpRace() {
  const int side = ScreenTargetSide(static_cast<int>(g_renderer->screenWidth), static_cast<int>(g_renderer->screenHeight));
  if (!ScreenTarget.Create(static_cast<float>(side), static_cast<float>(side), static_cast<int>(g_renderer->screenWidth),
                           static_cast<int>(g_renderer->screenHeight), 1))
    t4kLogPrint("RunRace: can't create the %d x %d screen target\n", side, side);
  // A fresh lap: flags left by an earlier race must not finish a track without checkpoints.
  TheRaceProgress = RaceProgress{};
  LoadTrack(TrackName);
  RaceCameraView.nearPlane = g_renderer->nearPlane;
  RaceCameraView.farPlane = g_renderer->farPlane;

  Trucks[0] = MakeTruck(PlayerTruckName, kPlayerStart);
  Trucks[1] = MakeTruck(TruckList[RandomInt(kTruckListSize)], kOpponentStart);
  ActiveTruck = Trucks[0];
  if (ActiveTruck != nullptr) ActiveTruck->isPlayer = 1;
  LoadRaceSounds();
  ReadCarPositions(TrackFile("Cars.pos").c_str(), Trucks[0], Trucks[1]);
  SetUpLighting();
  if (g_terrain != nullptr) g_terrain->nearDistance = kRaceTerrainNear;
  ReleaseLoadingScreen();
  gWorldManager.UpdateAll();
  gOverlayManager.UpdateAll();
  racePilot.reset();
  if (autopilotOn)
    racePilot = std::make_unique<Autopilot>(
        std::span<const PathRecord>(OpponentPath.records.data(), static_cast<size_t>(OpponentPath.count)));
}

// The 3D world through the chase camera, into the screen target.
void DrawWorldFrame() {
  ThePassBreakdown().BeginFrame();
  ScreenTarget.Begin();
  // The clear covers the whole target, not only the part the screen shows: the renderer
  // clears a whole target tile by tile as it fills it, where a part of one is drawn over
  // like any other quad. What lies outside the part shown never reaches the screen.
  // BeginFrame sets the viewport back to the part shown.
  g_renderer->SetViewport(0.0f, 0.0f, ScreenTarget.textureWidth, ScreenTarget.textureHeight);
  g_renderer->BeginFrame(true);
  g_renderer->SetMaterial(nullptr);
  g_renderer->SetBlendMode(kWorldBlendWord);
  g_renderer->device->SetRenderState(platform::RenderState::AlphaReference, kAlphaTestReference);
  UpdateChaseCamera();
  ThePassBreakdown().Mark("target clear");
  DrawWorld();
  g_renderer->EndFrame();
  ScreenTarget.End();
  ThePassBreakdown().Mark("target end");
}

// The player's truck's position in whole units, in green at the left edge.
void DrawDebugLine() {
  const obj_BasicCarObject* player = Trucks[0];
  if (player == nullptr) return;
  DrawText(DebugFont, kDebugLineLeft, kDebugLineTop, kDebugLineColour, "%d %d %d", static_cast<int>(player->position.x),
           static_cast<int>(player->position.y), static_cast<int>(player->position.z));
}

// The screen target onto the screen, texel for pixel, the HUD over it, and the frame
// presented.
void DrawScreenFrame() {
  g_renderer->BeginFrame(true);
  g_renderer->SetMaterial(nullptr);
  g_renderer->SetBlendMode(kScreenBlendWord);
  SetTextureFiltering(false, -1);
  const float side = ScreenTarget.textureWidth;
  DrawSprite(0.0f, 0.0f, side, side, kWhite, ScreenTarget.Texture());
  ThePassBreakdown().Mark("screen copy");
  // The renderer copies the target while the HUD is sent.
  g_renderer->Flush();
  g_renderer->device->Submit();
  SetTextureFiltering(true, -1);
  gHud.Draw();
  DrawDebugLine();
  ThePassBreakdown().Mark("hud");
  g_renderer->EndFrame();
  ThePassBreakdown().Mark("present");
  ThePassBreakdown().EndFrame();
}

// What the race's frames cost the device on average, for benchmark runs.
void LogFrameCost(const platform::GpuCounters& atStart, int frames) {
  if (frames <= 0) return;
  const platform::GpuCounters& now = g_renderer->device->Counters();
  const double perFrame = 1.0 / frames;
  t4kLogPrint("Race frames: %.1f draw calls, %.0f triangles, %.1f texture binds, %.1f buffer uploads each\n",
              static_cast<double>(now.drawCalls - atStart.drawCalls) * perFrame,
              static_cast<double>(now.primitives - atStart.primitives) * perFrame,
              static_cast<double>(now.textureBinds - atStart.textureBinds) * perFrame,
              static_cast<double>(now.bufferUploads - atStart.bufferUploads) * perFrame);
}

// The race loop; false when the program was asked to quit.
bool RunRaceLoop() {
  const FrameLoopScope scope("race");
  t4kKeyboard& keyboard = GameKeyboard();
  const platform::GpuCounters countersAtStart = g_renderer->device->Counters();
  int framesDriven = 0;
  while (RaceRunning == 1) {
    const FramePump pump = PumpFrame();
    if (pump == FramePump::Quit) return false;
    if (pump == FramePump::Skip) continue;
    if (keyboard.WasKeyPressed(platform::key::Escape)) {
      RaceRunning = RunPauseMenu();
      if (QuitRequested()) return false;
      if (RaceRunning == 0) break;  // the player left the race: no more of it is driven
    }
    if (keyboard.WasKeyPressed(platform::key::F1) && !RunHelpScreen()) return false;
    FrameBegin();
    PlayerControls();
    gWorldManager.UpdateAll();
    gOverlayManager.UpdateAll();
    UpdateRaceSounds(ActiveTruck, Trucks[1]);
    DrawWorldFrame();
    DrawScreenFrame();
    ++framesDriven;
    if (keyboard.WasKeyPressed(platform::key::F12)) TakeScreenshot();
    gWorldManager.EndFrame();
    gOverlayManager.EndFrame();
    FrameEnd();
    if (TheRaceProgress.LapComplete()) {
      RaceRunning = 0;
      RaceWon = 1;
    }
  }
  t4kLogPrint("Race over after %d frames; the player's truck drove %.0f units\n", framesDriven,
              ActiveTruck != nullptr ? ActiveTruck->odometer : 0.0f);
  LogFrameCost(countersAtStart, framesDriven);
  return true;
}

// What is left alive once a race has been torn down, so that a run of many races shows
// anything that grows from one to the next.
void LogWhatOutlivesTheRace() {
  int textures = 0;
  for (const t4kTexture* texture = g_renderer->textures; texture != nullptr; texture = texture->next) ++textures;
  const platform::GpuDevice::LiveResources device = g_renderer->device->CountLiveResources();
  t4kLogPrint("Track unloaded: %d textures (%d on the device), %d buffers, %d objects, %d overlays, %.1f MB resident\n",
              textures, device.textures, device.buffers, gWorldManager.LiveCount(), gOverlayManager.LiveCount(),
              static_cast<double>(platform::ResidentMemoryBytes()) / (1024.0 * 1024.0));
}

// Frees what the race made and unloads the track.
void TearDownRace() {
  CdStop();
  racePilot.reset();
  ScreenTarget.Release();
  gHud.Unload();
  UnloadTrack();
  Trucks = {nullptr, nullptr};
  ActiveTruck = nullptr;
  LogWhatOutlivesTheRace();
}

}  // namespace

void SetAutopilot(bool on) { autopilotOn = on; }

bool AutopilotOn() { return autopilotOn; }

int ScreenTargetSide(int screenWidth, int screenHeight) {
  int side = kLeastTargetSide;
  while (side < screenWidth || side < screenHeight) side *= 2;
  return side;
}

int32_t FinishingTime(uint32_t finishTick, uint32_t startTick, float penaltyMs) {
  return static_cast<int32_t>(static_cast<float>(finishTick - startTick) + penaltyMs);
}

void ReadCarPositions(const char* path, obj_BasicCarObject* player, obj_BasicCarObject* opponent) {
  const t4kFileHandle file(t4kFileOpen(path, "rt"));
  if (!file) return;
  ReadStart(file.get(), path, 1, player);
  ReadStart(file.get(), path, 2, opponent);
  for (obj_BasicCarObject* truck : {player, opponent})
    if (truck != nullptr) truck->UpdateBounds();
}

void PlayerControls() {
  ActiveTruck = Trucks[0];
  if (ActiveTruck == nullptr) return;
  obj_BasicCarObject& truck = *ActiveTruck;
  // A pilot left by a race that never reached its teardown drives only while the
  // autopilot is on.
  if (racePilot && autopilotOn) {
    racePilot->Drive(truck);
    return;
  }
  t4kKeyboard& keyboard = GameKeyboard();
  if (keyboard.IsKeyDown(platform::key::Left)) truck.steer = kSteerLeft;
  if (keyboard.IsKeyDown(platform::key::Right)) truck.steer = kSteerRight;
  if (keyboard.IsKeyDown(platform::key::Up)) truck.throttle = kThrottleAccelerate;
  if (keyboard.IsKeyDown(platform::key::Down)) truck.throttle = kThrottleBrake;
  if (keyboard.IsKeyDown(platform::key::Space)) truck.throttle = kThrottleHardBrake;
}

void UpdateChaseCamera() {
  if (ActiveTruck == nullptr) return;
  const obj_BasicCarObject& truck = *ActiveTruck;
  const float height = truck.bounds.size.y;
  const float length = truck.bounds.size.z;
  const Vector3 target{truck.position.x, truck.position.y + kCameraLookHeight * height, truck.position.z};
  Vector3 eye = Difference(truck.position, Scaled(truck.forward, length));
  eye.y += kCameraHeightAbove * height;
  RaceCameraView.position = eye;
  RaceCameraView.direction = Difference(target, eye);
  RaceCameraView.fov = static_cast<float>(gHud.fieldOfView);
  if (g_renderer != nullptr) g_renderer->SetCamera(RaceCameraView);
}

namespace {

// The sky where the opaque terrain left the target empty: the same pixels as a sky drawn
// first and covered by the terrain, without filling what the terrain covers. The states
// the sky sets are put back to what the terrain left for the scene's objects.
void DrawSkyBehindTerrain() {
  t4kRenderer& renderer = *g_renderer;
  if (!gTrackWorld.sky) {
    ThePassBreakdown().Mark("sky");
    return;
  }
  platform::GpuDevice& device = *renderer.device;
  renderer.Flush();
  const uint32_t colourOp = device.GetTextureStageState(0, platform::StageState::ColorOp);
  const uint32_t colourArg1 = device.GetTextureStageState(0, platform::StageState::ColorArg1);
  const uint32_t colourArg2 = device.GetTextureStageState(0, platform::StageState::ColorArg2);
  const uint32_t textureFactor = device.GetRenderState(platform::RenderState::TextureFactor);
  renderer.SetFog(false);
  renderer.SetMipBias(kSkyMipBias);
  gTrackWorld.sky->DrawBehindScene(RaceCameraView, kWhite);
  renderer.Flush();
  ThePassBreakdown().Mark("sky");
  // The renderer fills the sky while the grass and the scene's objects are sent.
  device.Submit();
  renderer.SetFog(true);
  renderer.SetMaterial(nullptr);
  renderer.SetBlendMode(kDefaultBlendWord);
  device.SetTextureStageState(0, platform::StageState::ColorOp, colourOp);
  device.SetTextureStageState(0, platform::StageState::ColorArg1, colourArg1);
  device.SetTextureStageState(0, platform::StageState::ColorArg2, colourArg2);
  device.SetRenderState(platform::RenderState::TextureFactor, textureFactor);
}

}  // namespace

void DrawWorld() {
  t4kRenderer& renderer = *g_renderer;
  renderer.SetFog(true);
  renderer.SetMaterial(nullptr);
  renderer.SetMipBias(kTerrainMipBias);
  if (g_terrain != nullptr) g_terrain->Draw(RaceCameraView, true);
  DrawSkyBehindTerrain();
  renderer.SetMipBias(kObjectMipBias);
  gWorldManager.ApplyLights(&g_lightSystem);
  gWorldManager.DrawAll(RaceCameraView, 0);
  renderer.SetMipBias(kTerrainMipBias);
  renderer.SetBlendMode(kWorldBlendWord);
  gOverlayManager.DrawAll(RaceCameraView, 0);
  renderer.Flush();
  renderer.SetFog(false);
  renderer.SetMipBias(kSkyMipBias);
  renderer.Flush();
  renderer.SetFog(true);
}

RaceEnd RunRace() {
  if (g_renderer == nullptr || !g_renderer->device) {
    t4kLogPrint("RunRace: no render device\n");
    return RaceEnd::Abandoned;
  }
  const auto loadStart = std::chrono::steady_clock::now();
  SetUpRace();
  if (TheRaceProgress.checkpointCount == 0) {
    t4kLogPrint("RunRace: track %s has no checkpoint; a lap could never end, so the race does not start\n",
                TrackName);
    UnloadRaceSounds();
    TearDownRace();
    return RaceEnd::NoCheckpoints;
  }
  // Loading is over: OpenGL's copy of each texture is the only one needed from here.
  g_renderer->device->ReleaseHeldCopies();
  TheFrameMonitor().RecordDuration(
      "track-load", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count());
  ThePassBreakdown().Configure();
  if (!RunCountdown()) {
    UnloadRaceSounds();
    TearDownRace();
    return RaceEnd::Quit;
  }
  // The first frame moves nothing: the frame clock starts on an empty frame, not on
  // whatever it last measured (a whole second before any frame has run).
  FrameBegin();
  FrameEnd();
  RaceStartTime = platform::TickCount();
  RaceWon = 0;
  CdPlayTrack(RandomInt(kRaceMusicTracks) + kFirstRaceMusicTrack);
  StartRaceSounds(Trucks[0], Trucks[1]);
  RaceRunning = 1;
  const bool ranToTheEnd = RunRaceLoop();
  UnloadRaceSounds();
  if (!ranToTheEnd) {
    TearDownRace();
    return RaceEnd::Quit;
  }
  // The time is taken as the finish is reached, before anything else is shown, and
  // entered at once: the win screen's seconds never count, and closing the game during
  // it keeps the time.
  const int32_t timeMs =
      RaceWon ? FinishingTime(platform::TickCount(), RaceStartTime, ActiveTruck ? ActiveTruck->penaltyMs : 0.0f) : 0;
  bool quit = false;
  if (RaceWon) {
    t4kLogPrint("Race finished: %d ms with %d ms of penalties\n", timeMs,
                ActiveTruck ? static_cast<int>(ActiveTruck->penaltyMs) : 0);
    TheGameConfig.AddHighScore(timeMs);
    quit = !RunWinScreen();
  }
  TearDownRace();
  if (quit) return RaceEnd::Quit;
  return RaceWon ? RaceEnd::Finished : RaceEnd::Abandoned;
}
