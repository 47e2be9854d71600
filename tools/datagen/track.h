#pragma once
// One race track: its terrain, road loop, gates, lamps, props, sky, sun, lights, start
// positions and the opponent's lap, written into the data set under Data/Tracks/<folder>.

#include <string>
#include <vector>

#include "engine/core/vector3.h"
#include "tools/datagen/data_set.h"
#include "tools/datagen/height_field.h"
#include "tools/datagen/image.h"
#include "tools/datagen/mesh.h"
#include "tools/datagen/options.h"
#include "tools/datagen/road_loop.h"
#include "tools/datagen/road_textures.h"

namespace datagen {

enum class Landscape { Farmland, Canyon, Forest, Coast };

// What makes each track its own place.
struct TrackTheme {
  std::string folder;      // "001"
  std::string title;       // shown on its pictures
  int referenceLapMs = 0;  // the lap the opponent's pace is set from
  Landscape land = Landscape::Farmland;
  uint64_t salt = 0;
  // Height units per step of the height bitmap. Odd: the game simplifies its terrain as it
  // loads it, merging squares whose edges run exactly straight, and with an odd scale the
  // heights seldom fall exactly on those lines, so the ground keeps its shape (with an even
  // scale the forest hills lost up to 200 units).
  int heightScale = 3;
  // Light and weather.
  Colour skyTop, skyHorizon, fog, sunColour, skyLight, ambient;
  float fogStart = 1500, fogEnd = 9000;
  float sunAzimuth = 190, sunElevation = 35;  // degrees
  float cloudCover = 0.4f;                    // 0 clear .. 1 overcast
  bool night = false;
  // Ground colours: the colour map's tint and the detail texture's tones.
  Colour mapTint, groundBase, groundDark, groundLight;
  RoadLook road;             // asphalt, markings and wear
  Colour kerb{210, 36, 30};  // the kerbs' coloured blocks
  Colour grassBlade, grassTip;
  float lampShare = 0.12f;  // share of the lap lined with lamp posts
};

// The four tracks, in the order of their folders.
const std::vector<TrackTheme>& TrackThemes();

struct GateModel {
  int number = 0;         // 0 for the start/finish line
  std::string meshName;   // "__StartFinish", "__CHK_3"
  std::string file;       // scene file name
  Box3 box;               // the trigger box in the world once placed on the ground
  double s = 0;           // where it stands along the loop
};

struct TrackLight {
  Vector3 position;
  float radius1 = 0, radius2 = 0;
  Colour colour;
};

struct StartSpot {
  Vector3 position;
  double heading = 0;  // tenths of a degree
};

struct PathRecord {
  double x = 0, y = 0, z = 0, heading = 0;
};

struct TrackModel {
  TrackTheme theme;
  RoadLoop loop;
  HeightField terrain;
  double roadHalfWidth = 0;
  double roadLift = 0;        // the road surface above the profile of the terrain corridor
  double lapSeconds = 0;      // the generator's own drive of the racing line from standstill
  std::vector<GateModel> gates;  // start/finish first, then checkpoints in driving order
  StartSpot start[2];            // player, opponent
  std::vector<PathRecord> path;
  std::vector<Mesh> roadPieces;  // as written: heights above the ground
  std::vector<TrackLight> lights;  // the point lights of world.lit, in file order
  std::vector<std::string> sceneFiles;
  Image preview;                 // the terrain as a player sees it from above
};

TrackModel BuildTrack(DataSet& data, const TrackTheme& theme, const GeneratorOptions& options);

// Where a scene mesh modelled at world heights must be written so that the game's
// placement (which lifts it by the lower ground height under two corners of its box)
// puts it back there: the mesh lowered by that height.
void LowerForPlacement(Mesh& mesh, const HeightField& terrain);
// The height the game's placement lifts a mesh by.
float PlacementLift(const Mesh& mesh, const HeightField& terrain);

}  // namespace datagen
