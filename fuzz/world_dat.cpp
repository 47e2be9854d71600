// libFuzzer target: a whole track load and unload where the input is the track's
// world.dat, its env.dat and its scene list at once (world.dat's Scene line reads the
// list), with a small real scene library and mesh beside them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/mouse.h"
#include "fuzz/fuzz_support.h"
#include "game/objects/game_classes.h"
#include "game/objects/object_manager.h"
#include "game/world/sky.h"
#include "game/world/sun.h"
#include "game/world/terrain.h"
#include "game/world/track_loader.h"
#include "game/world/track_world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("world-dat");
  static const quellor::fuzz::QuietLog log;
  RegisterGameClasses();
  const char library[] = "[MaterialBegin]\nName= wall\nFlags= solid\n[MaterialEnd]\n";
  const char house[] =
      "[ObjectBegin]\nName= House\nCentralPoint= 0 0 0\nVerts= 3\n0 0 0\n0 1 0\n1 0 0\nFaces= 1\n"
      "3 0 1 2 wall 0 0 0 1 1 0\n";
  const auto bytes = [](const char* text) { return reinterpret_cast<const uint8_t*>(text); };
  quellor::fuzz::WriteInputFile("Data/Tracks/F/SCENE/room.mat", bytes(library), sizeof library - 1);
  quellor::fuzz::WriteInputFile("Data/Tracks/F/SCENE/House.sco", bytes(house), sizeof house - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* name : {"world.dat", "env.dat", "SCENE/room.dsc"})
    if (!quellor::fuzz::WriteInputFile(std::string("Data/Tracks/F/") + name, data, size)) return 0;
  LoadTrack("F");
  ReadEnvironment("F");
  if (!std::isfinite(gSun.direction.x) || std::fabs(gSun.direction.Length() - 1.0f) > 1e-3f) __builtin_trap();
  if (gTrackWorld.sky && gTrackWorld.sky->layerCount > kSkyMaxLayers) __builtin_trap();
  if ((g_terrain != nullptr) != (gTrackWorld.terrain != nullptr)) __builtin_trap();
  gWorldManager.UpdateAll();  // the objects set themselves up
  gWorldManager.EndFrame();
  UnloadTrack();
  GameMouse().Release();  // as the game's shutdown does, before the mouse's statics go
  if (g_terrain != nullptr || gTrackWorld.sky || gWorldManager.Initialised() || gTrackWorld.scene.count != 0)
    __builtin_trap();
  return 0;
}
