// libFuzzer target: the three line-by-line files of a track folder, world.dat, env.dat and
// the scene list SCENE\room.dsc. The input's first byte picks which of them the rest of
// the input becomes, and only that file's reader runs, on a small track beside it (a
// one-line scene list, a real scene library and a one-triangle mesh): world.dat's lines
// (its Scene lines read the fixed list), the environment overrides, or one object per line
// of the list; the objects are set up and everything is unloaded again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/objects/game_classes.h"
#include "game/objects/object_manager.h"
#include "game/world/sky.h"
#include "game/world/sun.h"
#include "game/world/terrain.h"
#include "game/world/track_loader.h"
#include "game/world/track_world.h"

namespace {

// Slots of the world manager: more than a scene list here ever fills, cheap per input.
constexpr int kWorldSlots = 64;
// Lines of a scene list kept from the input: each line becomes an object that looks for
// its mesh, colours, correction and lighting map on disk, so a long list spends the run
// in the file system rather than in the reader.
constexpr int kSceneListLines = 4;

// The fixed files, for the two the input is not.
constexpr const char* kWorldDat = "VisRange 50000\nScale 10\nTerraScale 100 12.25\nSky\nTerrain 1\nScene\n";
constexpr const char* kEnvDat = "Fog 2000 11000 176 196 214\nAmbient 66 67 74\nSun 200.0 48.0\n";
constexpr const char* kRoomDsc = "House.sco\n";

struct TrackFile {
  const char* path;
  const char* fixed;
};
constexpr TrackFile kFiles[] = {
    {"Data/Tracks/F/world.dat", kWorldDat},
    {"Data/Tracks/F/env.dat", kEnvDat},
    {"Data/Tracks/F/SCENE/room.dsc", kRoomDsc},
};

bool WriteText(const char* path, const std::string& text) {
  return quellor::fuzz::WriteInputFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("world-dat");
  static const quellor::fuzz::QuietLog log;
  RegisterGameClasses();
  WriteText("Data/Tracks/F/SCENE/room.mat", "[MaterialBegin]\nName= wall\nFlags= solid\n[MaterialEnd]\n");
  WriteText("Data/Tracks/F/SCENE/House.sco",
            "[ObjectBegin]\nName= House\nCentralPoint= 0 0 0\nVerts= 3\n0 0 0\n0 1 0\n1 0 0\nFaces= 1\n"
            "3 0 1 2 wall 0 0 0 1 1 0\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chosen = data[0] % (sizeof kFiles / sizeof kFiles[0]);
  size_t length = size - 1;
  if (chosen == 2) {  // the scene list: its first lines only
    int lines = 0;
    for (size_t at = 0; at < length; ++at)
      if (data[1 + at] == '\n' && ++lines == kSceneListLines) length = at + 1;
  }
  for (size_t i = 0; i < sizeof kFiles / sizeof kFiles[0]; ++i) {
    const bool written = i == chosen ? quellor::fuzz::WriteInputFile(kFiles[i].path, data + 1, length)
                                     : WriteText(kFiles[i].path, kFiles[i].fixed);
    if (!written) return 0;
  }
  gTrackWorld.name = "F";
  gWorldManager.Init(kWorldSlots);
  switch (chosen) {
    case 0: ReadWorldFile("F"); break;
    case 1: ReadEnvironment("F"); break;
    default: LoadScene("F"); break;
  }
  if (!std::isfinite(gSun.direction.x) || std::fabs(gSun.direction.Length() - 1.0f) > 1e-3f) __builtin_trap();
  if (gTrackWorld.sky && gTrackWorld.sky->layerCount > kSkyMaxLayers) __builtin_trap();
  if ((g_terrain != nullptr) != (gTrackWorld.terrain != nullptr)) __builtin_trap();
  gWorldManager.UpdateAll();  // the objects set themselves up
  gWorldManager.EndFrame();
  UnloadTrack();
  if (g_terrain != nullptr || gTrackWorld.sky || gWorldManager.Initialised() || gTrackWorld.scene.count != 0)
    __builtin_trap();
  return 0;
}
