// The track's scenery: buildings on their sites, and what each landscape grows and
// keeps beside the road (trees, hay bales, wind pumps, cacti, forests, the sea with its
// pier, boats and lighthouse), roadside boards, and the pools of light under the lamps.

#include <algorithm>
#include <cmath>

#include "tools/datagen/ground_light.h"
#include "tools/datagen/lightmap.h"
#include "tools/datagen/props.h"
#include "tools/datagen/road_textures.h"
#include "tools/datagen/track_builder.h"

namespace datagen {

namespace {

// Scales a count for the reduced set.
int Count(const GeneratorOptions& options, int full) { return options.small ? std::max(1, full / 8) : full; }

}  // namespace

// Draws random points beside the loop and keeps those that pass every test, until enough are found
// or 6000 tries are spent, so there may be fewer buildings than wanted. Each draw advances rng_,
// which the later steps share; adding or reordering draws here changes the layout of everything
// that follows.
void TrackBuilder::ChooseSites() {
  const int wanted = options_.small ? 4 : 26;
  const auto& samples = model_.loop.Samples();
  const double length = model_.loop.Length();
  // Keep the start clear: the grid, the arch and the first straight.
  const double clearBefore = std::min(1500.0, length * 0.1), clearAfter = std::min(2500.0, length * 0.15);
  for (int tries = 0; static_cast<int>(buildings_.size()) < wanted && tries < 6000; ++tries) {
    const LoopSample& s = samples[static_cast<size_t>(rng_.Int(static_cast<int>(samples.size())))];
    if (s.s < clearAfter || s.s > length - clearBefore) continue;
    const double side = rng_.Chance(0.5) ? 1 : -1;
    const double offset = rng_.Range(480, 1000);
    const double x = s.x + side * s.tz * offset, z = s.z - side * s.tx * offset;
    const double radius = 170;
    if (x < 800 || z < 800 || x > world_ - 800 || z > world_ - 800) continue;
    // The offset is at least 480 from the sample it was drawn from, but another part of the loop
    // may pass closer, which the road distance catches. The site then goes into both lists: sites_
    // to keep other things away, buildings_ to be built on.
    if (RoadDistanceAt(x, z) < 460 || !SiteFree(x, z, radius) || InSea(x, z)) continue;
    // Face the road: the building's front (+z) towards the loop.
    const Site site{x, z, std::atan2(s.x - x, s.z - z), radius};
    sites_.push_back(site);
    buildings_.push_back(site);
  }
}

// The common test for things set on open ground: inside the world by 200, at least keepOff from
// the road, and outside all registered sites. Shore pieces pass awayFromSea as false, because
// InSea could otherwise rule out the very places they belong.
bool TrackBuilder::GroundFree(double x, double z, double radius, double keepOff, bool awayFromSea) const {
  if (x < 200 || z < 200 || x > world_ - 200 || z > world_ - 200) return false;
  return RoadDistanceAt(x, z) >= keepOff && SiteFree(x, z, radius) && !(awayFromSea && InSea(x, z));
}

Frame TrackBuilder::GroundFrame(double x, double z, double heading) const {
  return Frame::Heading({static_cast<float>(x), static_cast<float>(GroundAt(x, z)), static_cast<float>(z)},
                        static_cast<float>(heading));
}

// The mesh comes by value because it is changed here. Its shadow has to be cast first, while it
// still has its standing heights; after LowerForPlacement they no longer match the world. A shadow
// of 0 casts none, and an empty mesh leaves no file and no list entry.
void TrackBuilder::PlantScene(const std::string& file, Mesh mesh, float shadow) {
  if (mesh.Empty()) return;
  if (shadow > 0) groundLight_->CastShadow(mesh, shadow);
  LowerForPlacement(mesh, model_.terrain);
  AddScene(file, mesh);
}

// Picks random centres and plants around each, every cluster becoming one scene object. Both loops
// have a limit, 30 tries per cluster and 3 per plant, so crowded ground yields fewer plants
// instead of an endless search. Centres are not tested against sites or sea; each plant is tested
// where it stands.
void TrackBuilder::WriteClusters(const std::string& prefix, int clusters, int perCluster, double spread,
                                 const std::function<void(Mesh&, const Frame&, Rng&)>& plant, double keepOff,
                                 float shadow) {
  int made = 0;
  for (int attempt = 0; attempt < clusters * 30 && made < clusters; ++attempt) {
    const double cx = rng_.Range(1500, world_ - 1500), cz = rng_.Range(1500, world_ - 1500);
    if (RoadDistanceAt(cx, cz) > 4500 && rng_.Chance(0.7)) continue;  // most near the road where they are seen
    // The number continues from earlier calls with the same prefix and counts only clusters that
    // were kept, so a centre where nothing could grow leaves no gap in the names.
    Mesh mesh(Format("%s_%03d", prefix.c_str(), clusterCount_[prefix] + made));
    int planted = 0;
    for (int k = 0; k < perCluster * 3 && planted < perCluster; ++k) {
      // The square root spreads plants evenly over the disc. A draw of 0.25 gives half the radius,
      // so a quarter of the plants fall in the inner quarter of the area; without it they would
      // crowd the centre.
      const double a = rng_.Range(0, 2 * kPi), r = spread * std::sqrt(rng_.Unit());
      const double x = cx + r * std::cos(a), z = cz + r * std::sin(a);
      if (!GroundFree(x, z, 25, keepOff)) continue;
      plant(mesh, GroundFrame(x, z, rng_.Range(0, 2 * kPi)), rng_);
      ++planted;
    }
    if (mesh.Empty()) continue;
    PlantScene(mesh.Name() + ".sco", mesh, shadow);
    ++made;
  }
  clusterCount_[prefix] += made;
}

void TrackBuilder::WriteRoadsideRows(const std::string& prefix, double share, double spacing, double lateral,
                                     double jitter, const std::function<void(Mesh&, const Frame&, Rng&)>& plant,
                                     float shadow) {
  // Stretches of a few hundred units, one object each, on alternating sides.
  const double length = model_.loop.Length();
  const double run = 600;
  int side = 1;
  for (double s = 900; s + run < length - 600; s += run) {
    // Five groups per lap, shifted by the theme's salt so that themes differ. On a length of 60000
    // a cycle is 12000, or 20 stretches, and a share of 0.35 plants about seven of them. The side
    // flips only for stretches that get this far, so planted ones alternate whatever the gaps
    // between them.
    const double phase = std::fmod(s / length * 5.0 + theme_.salt * 0.137, 1.0);
    if (phase > share) continue;
    side = -side;
    Mesh mesh(Format("%s_%03d", prefix.c_str(), clusterCount_[prefix]));
    for (double along = s; along < s + run; along += spacing * rng_.Range(0.8, 1.2)) {
      const double offset = side * (lateral + rng_.Range(-jitter, jitter));
      const Frame at = RoadFrame(along, offset, true);
      // The limit lies 10 below the nearest distance a plant can be given, so its own piece of
      // road rarely rejects it. What it does catch is another part of the loop passing close by.
      // For lateral 250 and jitter 25, plants stand at 225 to 275 and the limit is 215.
      if (!GroundFree(at.origin.x, at.origin.z, 20, lateral - jitter - 10)) continue;
      plant(mesh, GroundFrame(at.origin.x, at.origin.z, rng_.Range(0, 2 * kPi)), rng_);
    }
    if (mesh.Empty()) continue;
    PlantScene(mesh.Name() + ".sco", mesh, shadow);
    ++clusterCount_[prefix];
  }
}

double TrackBuilder::LitHeading(double heading) const {
  // Walls square to the heading; at 45 degrees to the sun's bearing each one gets light.
  const double bearing = theme_.sunAzimuth * kPi / 180 + kPi / 4;
  const double quarter = kPi / 2;
  return bearing + std::round((heading - bearing) / quarter) * quarter;
}

// The first site gets the petrol station and the second the water tower on every track; the rest
// follow the landscape by index. On farmland sites 2, 3 and 4 become a shed, a barn and a house.
// The lighting maps go to the first sites from index 2 on, so the two special buildings never take
// one.
void TrackBuilder::WriteBuildings() {
  const int lightMaps = options_.small ? 1 : 4;
  int lightMapped = 0;
  for (size_t i = 0; i < buildings_.size(); ++i) {
    const Site& site = buildings_[i];
    std::string kind = i == 0 ? "PetrolStation" : "WaterTower";
    if (i > 1) {
      switch (theme_.land) {
        case Landscape::Farmland:
          kind = i % 3 == 0 ? "Barn" : (i % 3 == 1 ? "House" : "Shed");
          break;
        case Landscape::Canyon:
          kind = i % 3 == 0 ? "House" : "Shed";
          break;
        case Landscape::Forest:
          kind = i % 2 == 0 ? "Barn" : "Shed";
          break;
        case Landscape::Coast:
          kind = i % 4 == 0 ? "Shed" : "House";
          break;
      }
    }
    // A few square buildings take a baked lighting map (the game finds it by the mesh's
    // name). They are turned a little from the road so that every wall catches the game's
    // white sun or sky light, which the map scales.
    const bool lightMap = lightMapped < lightMaps && i > 1;
    const double heading = lightMap ? LitHeading(site.heading) : site.heading;
    const Frame frame = GroundFrame(site.x, site.z, heading);
    Mesh mesh;
    if (kind == "PetrolStation") AddPetrolStation(mesh, frame);
    else if (kind == "WaterTower") AddWaterTower(mesh, frame);
    else if (kind == "House") AddHouse(mesh, frame, rng_, theme_.land != Landscape::Farmland, theme_.night);
    else if (kind == "Barn") AddBarn(mesh, frame, rng_);
    else AddShed(mesh, frame, rng_);
    mesh.SetName(Format("%s_%02d", kind.c_str(), static_cast<int>(i)));
    groundLight_->CastShadow(mesh, 1.0f);
    // A copy with its world heights, taken before the mesh is lowered. WriteLightingMap is given
    // both: the lowered mesh that goes into the scene, and this one standing where the sun and the
    // lamps are.
    const Mesh standing = mesh;
    if (kind == "WaterTower") {
      // The water tower is modelled off its pad; its correction file puts it back.
      mesh.Translate({-30, 0, 20});
      data_.AddText(dir_ + "WPatches/" + mesh.Name() + ".pat", "20 0 -12\n10 0 -8\n");
    }
    const float lift = PlacementLift(mesh, model_.terrain);
    mesh.RaiseBy(-lift);
    if (lightMap) {
      // The maps see only the lights that exist by now. WriteProps runs the buildings before the
      // landscape's scenery, so pier and lighthouse lights are not in them.
      WriteLightingMap(data_, dir_ + "LMaps/", mesh, standing, LightingFor());
      ++lightMapped;
    }
    AddScene(mesh.Name() + ".sco", mesh);
    // Farmsteads: a silo beside the barns, a wind pump by some houses.
    if (kind == "Barn" && theme_.land == Landscape::Farmland) {
      const Vector3 at = frame.Point({-110, 0, -40});
      if (SiteFree(at.x, at.z, 10)) {
        Mesh silo(Format("Silo_%02d", static_cast<int>(i)));
        AddSilo(silo, GroundFrame(at.x, at.z, 0), 22, static_cast<float>(rng_.Range(110, 150)));
        PlantScene(silo.Name() + ".sco", silo, 1.0f);
      }
    }
    if (kind == "House" && (theme_.land == Landscape::Farmland || theme_.land == Landscape::Canyon) && i % 2 == 0) {
      // The pump stands about 134 from the building's centre, within the 170 its site already
      // reserves, so it registers no site of its own. The point comes from the building's frame
      // and follows any turn made for the lighting map.
      const Vector3 at = frame.Point({120, 0, -60});
      Mesh pump(Format("WindPump_%02d", static_cast<int>(i)));
      AddWindPump(pump, GroundFrame(at.x, at.z, site.heading + 0.6), static_cast<float>(rng_.Range(90, 120)));
      PlantScene(pump.Name() + ".sco", pump, 0.5f);
    }
  }
}

// The order matters for spacing: buildings first, then the landscape, then the boards, which test
// against the sites that the harbour has added.
void TrackBuilder::WriteProps() {
  WriteBuildings();
  switch (theme_.land) {
    case Landscape::Farmland:
      WriteFarmScenery();
      break;
    case Landscape::Canyon:
      WriteCanyonScenery();
      break;
    case Landscape::Forest:
      WriteForestScenery();
      break;
    case Landscape::Coast:
      WriteCoastScenery();
      break;
  }
  WriteBoards();
}

// The counts are for the full set, and the reduced set takes an eighth: 60 copses become 7. Trees
// in rows and in copses share one lambda but use different prefixes, so their numbering is
// separate.
void TrackBuilder::WriteFarmScenery() {
  auto tree = [](Mesh& m, const Frame& f, Rng& r) { AddBroadleafTree(m, f, r, static_cast<float>(r.Range(90, 150))); };
  // Rows of trees along the road, as farm roads have, and copses in the fields.
  WriteRoadsideRows("TreeRow", 0.35, 70, 250, 25, tree, 0.7f);
  WriteClusters("Trees", Count(options_, 60), 14, 450, tree, 280, 0.7f);
  WriteClusters("Bushes", Count(options_, 30), 10, 300, [](Mesh& m, const Frame& f, Rng& r) { AddBush(m, f, r, static_cast<float>(r.Range(14, 26))); }, 240, 0.4f);
  // Round bales left in the meadows, in loose lines.
  WriteClusters("HayBales", Count(options_, 40), 9, 160, [](Mesh& m, const Frame& f, Rng&) { AddHayBale(m, f, 7.5f, 12); }, 320, 1.0f);
  // One pump per cluster within 10 of the centre gives single pumps scattered over the fields. In
  // the reduced set 6 / 8 would be 0, which Count raises to 1.
  WriteClusters("WindPumps", Count(options_, 6), 1, 10, [](Mesh& m, const Frame& f, Rng& r) { AddWindPump(m, f, static_cast<float>(r.Range(90, 120))); }, 500, 0.5f);
  WriteClusters("Rocks", Count(options_, 20), 5, 200, [](Mesh& m, const Frame& f, Rng& r) { AddRock(m, f, r, static_cast<float>(r.Range(8, 22)), "obj_rock"); }, 260, 1.0f);
}

void TrackBuilder::WriteCanyonScenery() {
  auto cactus = [](Mesh& m, const Frame& f, Rng& r) { AddCactus(m, f, r, static_cast<float>(r.Range(40, 90))); };
  // A wide jitter breaks up the line: cacti stand between 140 and 260 from the road's centre line,
  // where the tree rows on farmland vary by only 25.
  WriteRoadsideRows("CactusRow", 0.5, 90, 200, 60, cactus, 1.0f);
  WriteClusters("Cacti", Count(options_, 70), 9, 500, cactus, 220, 1.0f);
  WriteClusters("Boulders", Count(options_, 80), 8, 500, [](Mesh& m, const Frame& f, Rng& r) { AddRock(m, f, r, static_cast<float>(r.Range(15, 60)), "obj_rock_red"); }, 240, 1.0f);
  WriteClusters("DeadTrees", Count(options_, 20), 4, 400, [](Mesh& m, const Frame& f, Rng& r) { AddDeadTree(m, f, r, static_cast<float>(r.Range(50, 90))); }, 260, 0.5f);
  WriteClusters("Scrub", Count(options_, 30), 8, 400, [](Mesh& m, const Frame& f, Rng& r) { AddBush(m, f, r, static_cast<float>(r.Range(10, 18))); }, 220, 0.4f);
}

void TrackBuilder::WriteForestScenery() {
  auto pine = [](Mesh& m, const Frame& f, Rng& r) { AddConifer(m, f, r, static_cast<float>(r.Range(110, 210))); };
  // The forest closes in on the road: dense stands on both sides, thinning further out.
  const double length = model_.loop.Length();
  const int stands = options_.small ? 10 : static_cast<int>(length / 300);
  for (int k = 0; k < stands; ++k) {
    // One stand at a random place in each equal slot, so the forest looks irregular but leaves no
    // long bare stretch on the lap. A length of 60000 gives 200 stands in slots of 300. Sides
    // alternate with k.
    const double s = length * (k + rng_.Unit()) / stands;
    const double side = k % 2 == 0 ? 1 : -1;
    const Frame at = RoadFrame(s, side * rng_.Range(420, 900), true);
    Mesh mesh(Format("Forest_%03d", k));
    for (int t = 0; t < 22; ++t) {
      const double a = rng_.Range(0, 2 * kPi), r = 340 * std::sqrt(rng_.Unit());
      const double x = at.origin.x + r * std::cos(a), z = at.origin.z + r * std::sin(a);
      // A stand's centre may be 420 from the road while its trees reach out 340, which would put
      // some at 80. The limit of 250 cuts the disc off there. Rejected trees are not retried, so
      // stands near the road come out thinner, and an empty one is dropped by PlantScene.
      if (!GroundFree(x, z, 22, 250)) continue;
      pine(mesh, GroundFrame(x, z, rng_.Range(0, 2 * kPi)), rng_);
    }
    PlantScene(mesh.Name() + ".sco", mesh, 0.8f);
  }
  WriteClusters("Pines", Count(options_, 80), 22, 500, pine, 270, 0.8f);
  WriteClusters("Trees", Count(options_, 20), 10, 400, [](Mesh& m, const Frame& f, Rng& r) { AddBroadleafTree(m, f, r, static_cast<float>(r.Range(90, 140))); }, 280, 0.7f);
  WriteClusters("Logs", Count(options_, 16), 5, 60, [](Mesh& m, const Frame& f, Rng& r) { AddLog(m, f, static_cast<float>(r.Range(4, 7)), static_cast<float>(r.Range(60, 110))); }, 230, 1.0f);
  WriteClusters("Rocks", Count(options_, 20), 6, 300, [](Mesh& m, const Frame& f, Rng& r) { AddRock(m, f, r, static_cast<float>(r.Range(10, 30)), "obj_rock"); }, 260, 1.0f);
}

// The harbour comes last because it picks its own places against the sites already taken, and adds
// its own for the boards to avoid.
void TrackBuilder::WriteCoastScenery() {
  auto palm = [](Mesh& m, const Frame& f, Rng& r) { AddPalm(m, f, r, static_cast<float>(r.Range(80, 130))); };
  WriteRoadsideRows("PalmRow", 0.45, 110, 230, 30, palm, 0.6f);
  WriteClusters("Palms", Count(options_, 50), 8, 350, palm, 260, 0.6f);
  WriteClusters("Rocks", Count(options_, 30), 6, 300, [](Mesh& m, const Frame& f, Rng& r) { AddRock(m, f, r, static_cast<float>(r.Range(12, 40)), "obj_rock"); }, 260, 1.0f);
  WriteSea();
  WriteHarbour();
}

void TrackBuilder::WriteSea() {
  // The sea's surface in tiles over the water, drawn where the camera is near enough;
  // the terrain's water layer shows beyond them.
  const float tile = 1600;
  int index = 0;
  // Only whole tiles are laid: a world of 10000 gets six per side, covering 9600, and the rest is
  // left to the terrain's water layer.
  for (float z0 = 0; z0 + tile <= world_; z0 += tile)
    for (float x0 = 0; x0 + tile <= world_; x0 += tile) {
      bool wet = false;
      // Nine probes in a 3 by 3 pattern at 0.1, 0.5 and 0.9 of the tile, so 160, 800 and 1440 from
      // its corner. One probe over 100 is enough to keep the tile, which lets tiles on the
      // coastline run in under the land.
      for (int k = 0; k < 9 && !wet; ++k)
        wet = SeaSide(x0 + tile * (0.1 + 0.4 * (k % 3)), z0 + tile * (0.1 + 0.4 * (k / 3))) > 100;
      if (!wet) continue;
      Mesh mesh(Format("Sea_%03d", index));
      AddWaterSurface(mesh, "obj_sea", x0, z0, tile, kSeaLevel + 3, 400);
      PlantScene(mesh.Name() + ".sco", mesh, 0);
      ++index;
    }
}

void TrackBuilder::WriteHarbour() {
  // Where the loop comes closest to the sea, walk out from the road to the water's edge.
  const auto& samples = model_.loop.Samples();
  size_t nearest = 0;
  // The sample with the largest projection on the sea's direction is the one furthest towards the
  // sea.
  for (size_t i = 0; i < samples.size(); ++i)
    if (samples[i].x * seaDirX_ + samples[i].z * seaDirZ_ > samples[nearest].x * seaDirX_ + samples[nearest].z * seaDirZ_) nearest = i;
  double x = samples[nearest].x, z = samples[nearest].z;
  // Walks at most 200 steps of 20, or 4000 units. If the ground has not come down to the limit by
  // then, the last point is used as the shore.
  for (int step = 0; step < 200 && GroundAt(x, z) > kSeaLevel + 6; ++step) {
    x += seaDirX_ * 20;
    z += seaDirZ_ * 20;
  }
  const double heading = std::atan2(seaDirX_, seaDirZ_);
  const double length = options_.small ? 300 : 700;
  const double endX = x + seaDirX_ * length, endZ = z + seaDirZ_ * length;
  // A pier whose end would come within 300 of the world's edge cancels the whole harbour, with its
  // lamps, boats, lighthouse and huts.
  if (endX < 300 || endZ < 300 || endX > world_ - 300 || endZ > world_ - 300) return;
  const Frame shore = Frame::Heading({static_cast<float>(x), kSeaLevel, static_cast<float>(z)}, static_cast<float>(heading));
  Mesh pier("Pier");
  AddPier(pier, shore, static_cast<float>(length), 36, 22, 60);
  PlantScene("Pier.sco", pier, 0.8f);
  // One circle around the pier's middle covers its full length: for 700 it has a radius of 410, so
  // it also reserves water on both sides and some beach at the foot.
  sites_.push_back({x + seaDirX_ * length * 0.5, z + seaDirZ_ * length * 0.5, heading, length * 0.5 + 60});
  // Lamps along the pier, on its deck.
  for (double along = 60; along < length; along += 160) {
    const Vector3 at = shore.Point({16, 22, static_cast<float>(along)});
    AddLamp(Frame::Heading(at, static_cast<float>(heading)));
  }
  // Boats moored either side.
  for (int k = 0; k < (options_.small ? 2 : 6); ++k) {
    const double along = length * (0.2 + 0.13 * k);
    const double side = k % 2 == 0 ? 1 : -1;
    const Vector3 at = shore.Point({static_cast<float>(side * rng_.Range(70, 110)), 0, static_cast<float>(along)});
    Mesh boat(Format("Boat_%02d", k));
    AddBoat(boat, Frame::Heading(at, static_cast<float>(heading + rng_.Range(-0.4, 0.4))), rng_, static_cast<float>(rng_.Range(60, 110)));
    PlantScene(boat.Name() + ".sco", boat, 0.8f);
  }
  // The lighthouse on the shore a little way along, and huts on the beach.
  const double alongX = -seaDirZ_, alongZ = seaDirX_;
  const double headland = options_.small ? 400 : 900;
  // Tries one side of the pier and then the other, and stops at the first that works, so there is
  // at most one lighthouse. ShoreAt moves lx and lz to dry ground, and the tests after it use the
  // moved point.
  for (const double side : {1.0, -1.0}) {
    double lx = x + alongX * side * headland, lz = z + alongZ * side * headland;
    if (!ShoreAt(lx, lz)) continue;
    if (!GroundFree(lx, lz, 60, 260, false)) continue;
    Mesh tower("Lighthouse");
    const float height = 320;
    AddLighthouse(tower, GroundFrame(lx, lz, 0), height);
    PlantScene("Lighthouse.sco", tower, 1.0f);
    sites_.push_back({lx, lz, 0, 60});
    const float top = static_cast<float>(GroundAt(lx, lz)) + height + 14;
    AddLight({static_cast<float>(lx), top, static_cast<float>(lz)}, 200, 700, {60, 56, 44});
    break;
  }
  int huts = 0;
  for (int k = 0; k < 16 && huts < (options_.small ? 2 : 7); ++k) {
    const double side = k % 2 == 0 ? 1 : -1;
    // Places go outwards in pairs, one on each side: 140, 140, 200, 200 and so on up to 560. The
    // hut number grows only when one is built, so skipped places leave no gap in the names.
    double hx = x + alongX * side * (140 + 60 * (k / 2)), hz = z + alongZ * side * (140 + 60 * (k / 2));
    if (!ShoreAt(hx, hz) || !GroundFree(hx, hz, 35, 240, false)) continue;
    Mesh hut(Format("BeachHut_%02d", huts));
    AddBeachHut(hut, GroundFrame(hx, hz, heading), rng_);
    PlantScene(hut.Name() + ".sco", hut, 1.0f);
    sites_.push_back({hx, hz, 0, 35});
    ++huts;
  }
}

// Moves x and z in place, at most 120 steps of 20 inland, and leaves them moved even when it
// fails, so callers must drop the point on false. A point already high enough stays where it is.
// Only the height is tested, not the slope, and a dry point within 300 of the world's edge counts
// as a failure.
bool TrackBuilder::ShoreAt(double& x, double& z) const {
  // Inland from the water along the sea's direction until the ground is dry and level.
  for (int step = 0; step < 120; ++step) {
    if (GroundAt(x, z) > kSeaLevel + 12) return x > 300 && z > 300 && x < world_ - 300 && z < world_ - 300;
    x -= seaDirX_ * 20;
    z -= seaDirZ_ * 20;
  }
  return false;
}

void TrackBuilder::WriteBoards() {
  struct Board {
    const char* headline;
    const char* line;
    Colour ground, ink;
  };
  // The second board keeps a pointer into this string, so it has to live as long as the table.
  const std::string place = theme_.title;
  const Board boards[] = {
      {"QUELLOR RACING", "TRUCKS  TRACKS  TROPHIES", {22, 40, 96}, {255, 214, 60}},
      {"WELCOME", place.c_str(), {236, 232, 220}, {30, 60, 40}},
      {"DIESEL 24H", "NEXT EXIT", {200, 36, 30}, {255, 255, 255}},
      {"DRIVE SAFE", "BUCKLE UP", {250, 200, 40}, {20, 20, 24}},
  };
  const int count = options_.small ? 2 : 4;
  const double length = model_.loop.Length();
  for (int k = 0; k < count; ++k) {
    const Board& b = boards[k];
    const std::string name = Format("board_%d", k);
    MaterialSpec material;
    material.name = name;
    material.texture = name + ".bmp";
    AddMaterial(material, BoardTexture(TextureSide(options_, 512), TextureSide(options_, 256), b.headline, b.line, b.ground, b.ink));
    // On a straight, off the verge, turned towards the trucks coming up to it.
    double s = length * (0.12 + 0.22 * k);
    // Moves on in steps of 120 until the bend's radius is at least 2500, for up to 40 steps or
    // 4800 units. On a loop with no such place in reach the board stands at the last point tried.
    for (int tries = 0; tries < 40 && std::fabs(model_.loop.At(s).curvature) > 1.0 / 2500; ++tries) s += 120;
    const double side = k % 2 == 0 ? 1 : -1;
    const Frame at = RoadFrame(s, side * (kRoadHalf + 110), true);
    const LoopSample p = model_.loop.At(s);
    const double facing = std::atan2(-p.tx, -p.tz) - side * 0.45;
    if (!SiteFree(at.origin.x, at.origin.z, 40)) continue;
    Mesh mesh(Format("Board_%d", k));
    AddBillboard(mesh, Frame::Heading(at.origin, static_cast<float>(facing)), 110, 55, 24, name);
    PlantScene(mesh.Name() + ".sco", mesh, 1.0f);
    sites_.push_back({at.origin.x, at.origin.z, 0, 40});
  }
}

// Uses the pools that WriteLamps recorded, so it has to run after it, and before WriteSceneFiles
// so that the discs and their material are listed. By day, or without pools, not even the material
// is written.
void TrackBuilder::WriteLightPools() {
  if (!theme_.night || pools_.empty()) return;
  MaterialSpec pool;
  pool.name = "lamp_pool";
  pool.texture = "lamp_pool.bmp";
  pool.flags = "textureaddop";
  AddMaterial(pool, LightPoolTexture(TextureSide(options_, 128), {176, 140, 88}));
  int index = 0;
  for (const LightPool& at : pools_) {
    // The disc lies a little above the ground and the road, modelled where it lies.
    Mesh mesh(Format("LightPool_%03d", index));
    // The height is worked out for each point of the disc, because part of it lies on the road and
    // part on the verge. With the ground at 100 and the road 2 above it, the disc is at 104.5 on
    // the road and 102.5 beside it. The stored arc length tells RoadSurfaceAbove which part of the
    // loop to measure from.
    AddGroundDecal(mesh, "lamp_pool", static_cast<float>(at.x), static_cast<float>(at.z), static_cast<float>(at.radius),
                   [&](float x, float z) { return static_cast<float>(GroundAt(x, z) + RoadSurfaceAbove(x, z, at.s) + 2.5); });
    PlantScene(mesh.Name() + ".sco", mesh, 0);
    ++index;
  }
}

}  // namespace datagen
