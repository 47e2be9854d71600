#pragma once
// The world of the loaded track: its folder name, its lights, the scene's material
// library, its sky and terrain, and the loading picture; and the settings of world.dat,
// which are program-wide and keep their last values from track to track.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/light_world.h"
#include "engine/render/material.h"

class Sky;
class Terrain;
class t4kTexture;

// What world.dat sets.
struct WorldFileSettings {
  float visRange = 50000.0f;        // "VisRange": stored; nothing uses it
  float scale = 10.0f;              // "Scale": world units per metre, copied into WorldScale
  float terrainCellSize = 100.0f;   // "TerraScale", first value: world units between samples
  float terrainSecondScale = 12.25f;  // "TerraScale", second value: stored; nothing uses it
};

// The picture shown while a track loads.
struct LoadingScreen {
  t4kTexture* logo = nullptr;
  bool loaded = false;
  // Gives the logo back to the texture cache.
  void Release();
};

// A material library with its count.
struct SceneMaterials {
  t4kMaterialLibrary materials;
  int count = 0;
};

struct TrackWorld {
  std::string name;                 // folder under Data\Tracks of the loaded track
  t4kWorldLights lights;            // the lights of world.lit
  SceneMaterials scene;             // scene objects take their materials from it
  std::vector<SceneMaterials> supersededScenes;  // earlier libraries of the same track
  std::unique_ptr<Sky> sky;         // none when the track has no sky
  std::unique_ptr<Terrain> terrain;  // none when the track has no terrain; also g_terrain
  LoadingScreen loadingScreen;

  TrackWorld();
  ~TrackWorld();
  TrackWorld(const TrackWorld&) = delete;
  TrackWorld& operator=(const TrackWorld&) = delete;
};

// The settings read from world.dat, kept from track to track.
extern WorldFileSettings gWorldSettings;
// The loaded track.
extern TrackWorld gTrackWorld;
