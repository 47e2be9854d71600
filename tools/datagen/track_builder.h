#pragma once
// The builder of one track folder, shared by the track modules: track.cpp (the loop, the
// race set-up, the pictures), track_ground.cpp (terrain, grass, sky and environment) and
// track_scene.cpp (road, gates, lamps, fences, buildings, props, the scene lists).

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/datagen/data_set.h"
#include "tools/datagen/ground_light.h"
#include "tools/datagen/lightmap.h"
#include "tools/datagen/image.h"
#include "tools/datagen/material_file.h"
#include "tools/datagen/mesh.h"
#include "tools/datagen/options.h"
#include "tools/datagen/rng.h"
#include "tools/datagen/track.h"

namespace datagen {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRoadHalf = 80;     // asphalt half width: a 16 m road, two trucks side by side
inline constexpr double kVerge = 22;        // gravel verge that fades out beyond the asphalt
inline constexpr double kRoadLift = 2.0;    // road surface above the flattened ground
inline constexpr double kFlatHalf = 210;    // the ground is level across the road this far out
inline constexpr double kBlend = 700;       // ... and meets the natural ground over this distance
inline constexpr double kLoopStep = 10;     // centre-line sampling
inline constexpr double kRingStep = 40;     // road mesh rings along the loop (under half a cell)
inline constexpr int kRingsPerPiece = 75;   // one road scene object per 3 km
inline constexpr double kStartBack = 150;   // truck centres behind the start line
inline constexpr double kLaneOffset = 40;   // left and right lanes
inline constexpr double kGateClearance = 85;
inline constexpr float kDetailTile = 256;   // world units per repeat of the terrain's detail texture
inline constexpr float kSeaLevel = 40.0f;   // the coast's water line
inline constexpr int kRoadTextureWidths = 4;  // the road texture is four road widths long

// printf into a string.
template <typename... Values>
std::string Format(const char* format, Values... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// A colour from its three channels.
inline Colour C(float r, float g, float b) { return {r, g, b}; }

// Where a lamp's light falls on the road (arc length s).
struct LightPool {
  double x = 0, z = 0, s = 0, radius = 0;
};

// The most lights a track's world.lit may hold (the game keeps 512).
inline constexpr size_t kMaxLights = 500;

// A point on the ground next to the road loop, kept clear for what stands there.
struct Site {
  double x = 0, z = 0, heading = 0;
  double radius = 0;
};

class TrackBuilder {
public:
  TrackBuilder(DataSet& data, const TrackTheme& theme, const GeneratorOptions& options);

  // Makes every file of the track and returns what was made.
  TrackModel Build();

private:
  // ---- the loop (track.cpp) --------------------------------------------------------
  // The lap the loop is sized for, in seconds.
  double TargetSeconds() const { return options_.small ? 20.0 : theme_.referenceLapMs / 1000.0; }
  // A circle bent by harmonics, squashed, turned and scaled about the terrain's centre.
  RoadLoop ShapeLoop(const std::vector<double>& amplitude, const std::vector<double>& phase, double aspect,
                     double rotation, double scale) const;
  // The curvature at every sample of a loop.
  static std::vector<double> Curvatures(const RoadLoop& loop);
  // The road loop sized to the reference lap, its start on the straightest stretch.
  void MakeLoop();
  // The same loop restarted in the middle of its straightest stretch.
  static RoadLoop StartOnStraight(const RoadLoop& loop);

  // ---- the ground (track_ground.cpp) ------------------------------------------------
  // Index of sample (column, row) in the per-sample arrays.
  size_t Index(int c, int r) const { return static_cast<size_t>(r) * size_ + c; }
  // Distance from every sample to the centre line, and the nearest loop sample.
  void MakeDistanceField();
  // The landscape's own height at a point, before the road is cut in.
  float Natural(double x, double z, float roadDistance) const;
  // How far past the shore line a point lies (> 0 towards the sea).
  float SeaSide(double x, double z) const;
  // The natural height of every sample (and the coast's shore line).
  void MakeNaturalGround();
  // The road's height profile: the smoothed natural ground, held under the steepest grade.
  void MakeProfile();
  // The terrain samples: the natural ground with the road corridor and the pads levelled.
  void MakeGround();
  // The ground's slope at a sample (rise over run).
  float Slope(int c, int r) const;
  // How directly the sun falls on the ground at a sample (0..1).
  float Shade(int c, int r) const;

  struct Layer {
    std::string texture, mask;
    Image image;
    float tile;  // world units per repeat of the texture
    Colour preview;
    std::vector<float> weight;
  };

  // TERRAIN: terrain.def, the height, colour, grass, detail and layer bitmaps.
  void WriteTerrain();
  // The grass field's description and blade textures.
  void WriteGrass();
  // SKY, Sun.ini, env.dat and world.dat.
  void WriteSky();

  // ---- the scene (track_scene.cpp) -------------------------------------------------
  // True when nothing kept clear stands within radius of the point.
  bool SiteFree(double x, double z, double radius) const;
  // Distance from a point to the centre line (from the nearest sample).
  float RoadDistanceAt(double x, double z) const;
  // True for points in or near the coast's sea.
  bool InSea(double x, double z) const { return theme_.land == Landscape::Coast && SeaSide(x, z) > -300; }
  // Writes a scene mesh and lists it in room.dsc.
  void AddScene(const std::string& file, const Mesh& mesh);
  // The terrain's height at a point, as the game reads it.
  double GroundAt(double x, double z) const { return model_.terrain.HeightAt(x, z); }
  // A strip on the road surface from arc length s0 to s1 across the given lateral offsets
  // (right of the centre line), `raise` above the surface, written as heights above the
  // ground; u runs across the strip, v along it once every vRepeat units.
  Mesh RoadStrip(const std::string& name, const std::string& material, double s0, double s1,
                 const std::vector<double>& offsets, double raise, double vRepeat) const;
  // The "__Road" pieces: rings across the road, heights above the ground.
  void WriteRoad();
  // Red and white kerbs on the inside of the tight bends, drawn as roads.
  void WriteKerbs();
  // A frame across the road at arc length s, `lateral` to the right of the centre line,
  // on the ground or on the road surface.
  Frame RoadFrame(double s, double lateral, bool onGround) const;
  // The start/finish arch and the checkpoint arches.
  void WriteGates();
  // Lamp posts along the lit stretches, with their lights and pools of light.
  void WriteLamps();
  // A lamp post standing at the frame's origin and its light.
  void AddLamp(const Frame& frame);
  // A point light for world.lit.
  void AddLight(const Vector3& position, float radius1, float radius2, const Colour& colour);
  // world.lit: every light added.
  void WriteLights();
  // Height above the ground of the road surface at a point near road arc length s, or 0
  // for a point off the road and its verges.
  double RoadSurfaceAbove(double x, double z, double s) const;
  // How the sun, the sky and (at night) the lamps light the track's buildings.
  LightingSetup LightingFor() const;
  // True when a lamp stands within 500 units of road at arc length s.
  bool NearLamp(double s) const;
  // Fences and guard rails beside the road.
  void WriteFences();
  // room.dsc and room.mat.
  // Unit vector towards the sun.
  Vector3 SunDirection() const;
  // ---- scenery (track_scenery.cpp) -------------------------------------------------
  // Building sites beside the road, facing it, on pads levelled into the ground.
  void ChooseSites();
  // True when an object of the radius may stand at the point: on the terrain, keepOff
  // from the road's centre line, clear of the sites and (unless it belongs by the water)
  // well away from the sea.
  bool GroundFree(double x, double z, double radius, double keepOff, bool awayFromSea = true) const;
  // Moves a point inland from the water to the first dry ground; false when there is
  // none within reach or it lies off the terrain.
  bool ShoreAt(double& x, double& z) const;
  // A frame standing on the ground at a point, turned to a heading.
  Frame GroundFrame(double x, double z, double heading) const;
  // Writes a scene mesh modelled where it stands (lowered for the game's placement) and
  // casts its shadow on the ground with the given density.
  void PlantScene(const std::string& file, Mesh mesh, float shadow);
  // Plants in clusters, one scene object per cluster.
  void WriteClusters(const std::string& prefix, int clusters, int perCluster, double spread,
                     const std::function<void(Mesh&, const Frame&, Rng&)>& plant, double keepOff, float shadow);
  // Plants in rows beside the road over a share of its length, `lateral` from the centre.
  void WriteRoadsideRows(const std::string& prefix, double share, double spacing, double lateral, double jitter,
                         const std::function<void(Mesh&, const Frame&, Rng&)>& plant, float shadow);
  // The heading nearest to the given one at which every wall of a square building meets
  // the sun's bearing at 45 degrees, so the game's white sun or sky light falls on it.
  double LitHeading(double heading) const;
  // The buildings on their sites, a few with lighting maps, and their farmyard company.
  void WriteBuildings();
  // The buildings, the landscape's scenery and the roadside boards.
  void WriteProps();
  // Tree rows and copses, hedges, hay bales, wind pumps.
  void WriteFarmScenery();
  // Cacti, boulders, dead trees and scrub.
  void WriteCanyonScenery();
  // The forest close along the road, logs and rocks.
  void WriteForestScenery();
  // Palms, rocks, the sea, the harbour.
  void WriteCoastScenery();
  // The sea's surface over the water.
  void WriteSea();
  // The pier with its lamps and boats, the lighthouse, beach huts.
  void WriteHarbour();
  // Boards beside the straights, the game's title on the first.
  void WriteBoards();
  // At night, a glow on the ground under every road lamp.
  void WriteLightPools();

  // Writes a material's texture (and alpha bitmap) into SCENE\TEXTURES and lists the
  // material in the track's library.
  void AddMaterial(const MaterialSpec& material, const Image& texture, const Image* alpha = nullptr);
  // room.dsc and room.mat.
  void WriteSceneFiles();

  // ---- race set-up (track.cpp) -----------------------------------------------------
  // The racing line: the centre of the road, eased in from the opponent's grid slot.
  LoopSample LineAt(double s) const;
  // Cars.pos and AI.pth.
  void WriteStartAndPath();

  // ---- pictures (track.cpp) --------------------------------------------------------
  // Image.bmp, Icon.bmp and GrayIcon.bmp: the map over the terrain.
  void WritePictures();

  DataSet& data_;
  const TrackTheme& theme_;
  const GeneratorOptions& options_;
  Rng rng_;
  int size_;
  double cell_;  // world units between height samples
  double world_;
  std::string dir_;
  TrackModel model_;
  std::vector<float> distance_, natural_, ground_;
  std::vector<int> nearest_;
  std::vector<Site> sites_, buildings_;
  std::vector<double> lampsAt_;
  std::vector<MaterialSpec> materials_;  // the track's own library, room.mat
  std::unique_ptr<GroundLight> groundLight_;  // shadows for the colour map
  std::map<std::string, int> clusterCount_;   // objects made per name prefix
  std::vector<LightPool> pools_;
  int lampCount_ = 0;
  double seaDirX_ = 1, seaDirZ_ = 0, seaLine_ = 0;
};

}  // namespace datagen
