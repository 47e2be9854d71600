// The track's scene: the road pieces, the gates, lamps, fences, buildings and plants, and
// the scene's list and materials.

#include <algorithm>
#include <cmath>

#include "tools/datagen/material_file.h"
#include "tools/datagen/props.h"
#include "tools/datagen/road_textures.h"
#include "tools/datagen/textures.h"
#include "tools/datagen/track_builder.h"

namespace datagen {

namespace {

// Lighting maps show a lamp's pool this many times brighter than the game's own light of
// that lamp: the game lights whole meshes flat, the maps keep the pool's fall-off.
constexpr float kLampPoolGain = 4.6f;

}  // namespace

// Two circles that just touch still count as free. The answer covers only sites added so far, so
// whatever must be avoided has to be in sites_ before the things that avoid it are placed.
bool TrackBuilder::SiteFree(double x, double z, double radius) const {
  for (const Site& s : sites_)
    if (std::hypot(s.x - x, s.z - z) < s.radius + radius) return false;
  return true;
}

// Reads the nearest height sample without interpolating, so the result is only as fine as one
// cell. A point off the terrain gets the value of the closest edge sample. distance_ must be
// filled first.
float TrackBuilder::RoadDistanceAt(double x, double z) const {
  const int c = std::clamp(static_cast<int>(std::lround(x / cell_)), 0, size_ - 1);
  const int r = std::clamp(static_cast<int>(std::lround(z / cell_)), 0, size_ - 1);
  return distance_[Index(c, r)];
}

// The order of calls becomes the order of room.dsc, because WriteSceneFiles copies sceneFiles as
// it stands.
void TrackBuilder::AddScene(const std::string& file, const Mesh& mesh) {
  data_.AddMesh(dir_ + "SCENE/" + file, mesh);
  model_.sceneFiles.push_back(file);
}

Mesh TrackBuilder::RoadStrip(const std::string& name, const std::string& material, double s0, double s1,
                             const std::vector<double>& offsets, double raise, double vRepeat) const {
  const RoadLoop& loop = model_.loop;
  // The ring count is rounded and the step stretched to fit, so the last ring lands exactly on s1:
  // a strip 130 long gets 3 steps of 43.3, not 3 of 40 and a gap.
  const int rings = std::max(1, static_cast<int>(std::lround((s1 - s0) / kRingStep)));
  const double ringStep = (s1 - s0) / rings;
  // Divides every u below, so offsets needs at least two entries and its first and last must
  // differ.
  const double span = offsets.back() - offsets.front();
  Mesh mesh(name);
  std::vector<int> previous;
  for (int ring = 0; ring <= rings; ++ring) {
    const double along = s0 + ring * ringStep;
    const LoopSample p = loop.At(along);
    std::vector<int> current;
    // Each column measures its own ground. With the profile at 50 and ground at 45 the vertex is 7
    // above it; with ground at 51 the sum gives 1 and the floor of kRoadLift makes it 2, so the
    // ground never covers the road.
    for (const double offset : offsets) {
      // (tz, -tx) is the tangent turned to the right: on a road running along +z, an offset of 80
      // adds 80 to x. RoadFrame and RoadSurfaceAbove use the same convention, and the three must
      // agree.
      const double x = p.x + p.tz * offset, z = p.z - p.tx * offset;
      // Heights above the ground: the strip is level across and follows the road's profile.
      const double above = std::max(kRoadLift, p.height + kRoadLift - GroundAt(x, z)) + raise;
      current.push_back(mesh.AddPosition({static_cast<float>(x), static_cast<float>(above), static_cast<float>(z)}));
    }
    // The first ring has nothing behind it to join. Later rings reuse the previous ring's
    // vertices, so there are no seams inside a strip, and v counts from 0 at s0.
    if (!previous.empty()) {
      const float v0 = static_cast<float>((along - ringStep - s0) / vRepeat), v1 = static_cast<float>((along - s0) / vRepeat);
      for (size_t k = 0; k + 1 < current.size(); ++k) {
        const float u0 = static_cast<float>((offsets[k] - offsets.front()) / span);
        const float u1 = static_cast<float>((offsets[k + 1] - offsets.front()) / span);
        MeshFace a{{previous[k], current[k], current[k + 1]}, material, {u0, u0, u1}, {v0, v1, v1}};
        MeshFace b{{previous[k], current[k + 1], previous[k + 1]}, material, {u0, u1, u1}, {v0, v1, v0}};
        for (MeshFace* f : {&a, &b}) {
          // Facing up: corners run clockwise seen from above.
          const Vector3& c0 = mesh.Positions()[f->corner[0]];
          const Vector3& c1 = mesh.Positions()[f->corner[1]];
          const Vector3& c2 = mesh.Positions()[f->corner[2]];
          // The y of this cross product depends only on x and z, so the mixed ground-relative
          // heights cannot upset the test. The texture coordinates have to be swapped along with
          // their corners.
          if (Cross(Difference(c1, c0), Difference(c2, c0)).y < 0) {
            std::swap(f->corner[1], f->corner[2]);
            std::swap(f->u[1], f->u[2]);
            std::swap(f->v[1], f->v[2]);
          }
          mesh.AddFace(*f);
        }
      }
    }
    previous = current;
  }
  return mesh;
}

void TrackBuilder::WriteRoad() {
  const double width = 2 * (kRoadHalf + kVerge);
  RoadLook look = theme_.road;
  // 80 / 102, about 0.78: the painted asphalt must end at the mesh columns at ±kRoadHalf, with the
  // verge filling the rest.
  look.asphaltFraction = static_cast<float>(kRoadHalf / (kRoadHalf + kVerge));
  const int side = TextureSide(options_, 256);
  const TexturePair texture = RoadTexture(options_.seed * 61 + theme_.salt, side, side * kRoadTextureWidths, look);
  MaterialSpec road;
  road.name = "road";
  road.texture = "road.bmp";
  road.alphaMask = "road_a.bmp";
  AddMaterial(road, texture.colour, &texture.alpha);
  const std::vector<double> offsets = {-kRoadHalf - kVerge, -kRoadHalf, -kRoadHalf * 0.5, 0, kRoadHalf * 0.5, kRoadHalf, kRoadHalf + kVerge};
  // Pieces of whole texture repeats, so the surface runs on seamlessly from one to the next.
  const double repeat = width * kRoadTextureWidths;
  const double length = model_.loop.Length();
  // A whole number of repeats fits the lap, so the texture also meets itself at the start line. A
  // lap of 60000 with repeats of 816 gives 74, each shortened to about 810.8.
  const int repeats = std::max(1, static_cast<int>(std::lround(length / repeat)));
  // 75 rings of 40 make 3000 units, which hold 3 full repeats of 816.
  const double pieceRepeats = std::max(1.0, std::floor(kRingsPerPiece * kRingStep / repeat));
  const double step = length / repeats;
  int piece = 0;
  // The last piece takes what is left: with 74 repeats it starts at 72 and is cut to 2. Passing
  // step as vRepeat makes v a whole number at both ends of each piece.
  for (double first = 0; first < repeats - 0.5; first += pieceRepeats, ++piece) {
    const double s0 = first * step, s1 = std::min(repeats, static_cast<int>(first + pieceRepeats)) * step;
    const Mesh mesh = RoadStrip(Format("Road_%02d", piece), "road", s0, s1, offsets, 0, step);
    AddScene(Format("Road_%02d__Road.sco", piece), mesh);
    model_.roadPieces.push_back(mesh);
  }
}

void TrackBuilder::WriteKerbs() {
  MaterialSpec kerb;
  kerb.name = "kerb";
  kerb.texture = "kerb.bmp";
  AddMaterial(kerb, KerbTexture(32, TextureSide(options_, 128), theme_.kerb, {240, 240, 236}));
  // Along the inside of the loop's sharpest bends, from the edge line out over the verge.
  const auto& samples = model_.loop.Samples();
  const int m = static_cast<int>(samples.size());
  // The limit follows the track's own sharpest bend but never goes below a curvature of 1/3000.
  // With a minimum radius of 400 it is 0.0015, so bends tighter than a radius of about 667 get
  // kerbs.
  const double tight = std::max(1.0 / 3000.0, 0.6 / model_.loop.MinimumRadius());
  int index = 0;
  int i = 0;
  while (i < m) {
    if (std::fabs(samples[i].curvature) < tight) {
      ++i;
      continue;
    }
    // The run goes on until the curvature falls to 80% of the limit, so a bend that wavers around
    // the limit stays one kerb. The sample that opened the run passes this looser test, so i moves
    // on even when the kerb is then dropped as too short.
    const double sign = samples[i].curvature > 0 ? 1 : -1;
    const int first = i;
    while (i < m && samples[i].curvature * sign > tight * 0.8) ++i;
    // The kerb runs 30 units past the bend at both ends. i can equal m when the run reaches the
    // last sample, hence the clamp.
    const double s0 = samples[first].s - 30, s1 = samples[std::min(i, m - 1)].s + 30;
    if (s1 - s0 < 120) continue;
    // The strip straddles the asphalt edge, 6 units in and 8 out. Its raise of 0.6 keeps it from
    // lying in the same plane as the road, which uses the same height formula.
    const std::vector<double> offsets = sign > 0 ? std::vector<double>{kRoadHalf - 6, kRoadHalf + 8}
                                                 : std::vector<double>{-kRoadHalf - 8, -kRoadHalf + 6};
    // Kerb blocks 8 units long: one texture repeat is two blocks.
    Mesh mesh = RoadStrip(Format("Kerb_%02d", index), "kerb", s0, s1, offsets, 0.6, 16.0);
    AddScene(Format("Kerb_%02d__Road.sco", index), mesh);
    ++index;
  }
}

// Heading 0 points along +z and grows towards +x, hence atan2(tx, tz) with x first.
Frame TrackBuilder::RoadFrame(double s, double lateral, bool onGround) const {
  const LoopSample p = model_.loop.At(s);
  const double x = p.x + p.tz * lateral, z = p.z - p.tx * lateral;
  const double y = onGround ? GroundAt(x, z) : p.height + kRoadLift;
  return Frame::Heading({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)},
                        static_cast<float>(std::atan2(p.tx, p.tz)));
}

void TrackBuilder::WriteGates() {
  const int count = options_.small ? 8 : (model_.loop.Length() > 90000 ? 14 : 12);
  for (int k = 0; k <= count; ++k) {
    // Dividing by count + 1 spaces the gates evenly round the closed lap: 12 checkpoints on a lap
    // of 65000 stand every 5000, the last one 5000 before the line.
    const double s = model_.loop.Length() * k / (count + 1);
    const bool start = k == 0;
    Mesh mesh(start ? std::string("__StartFinish") : Format("__CHK_%d", k));
    Frame frame = RoadFrame(s, 0, false);
    frame.origin.y = static_cast<float>(GroundAt(frame.origin.x, frame.origin.z));
    const float span = static_cast<float>(2 * kRoadHalf + 30);
    // The start arch carries the game's title; every checkpoint its own number.
    const std::string banner = start ? "banner_start" : Format("banner_check_%02d", k);
    MaterialSpec material;
    material.name = banner;
    material.texture = banner + ".bmp";
    AddMaterial(material, start ? StartBannerTexture(512, 128) : CheckpointBannerTexture(512, 64, k));
    // The span is 190. The start arch's last value is 47.5, the same 4:1 ratio as its 512 by 128
    // texture.
    AddGate(mesh, frame, span, static_cast<float>(kGateClearance), banner, start ? span / 4 : 22.0f);
    if (start) {
      // The chequered line across the road.
      const Vector3 p[4] = {frame.Point({static_cast<float>(-kRoadHalf), 2.6f, -6}), frame.Point({static_cast<float>(-kRoadHalf), 2.6f, 6}),
                            frame.Point({static_cast<float>(kRoadHalf), 2.6f, 6}), frame.Point({static_cast<float>(kRoadHalf), 2.6f, -6})};
      Vector3 q[4];
      // The heights from the frame, which stands on the ground, are replaced by one level just
      // above the road surface, so the line lies flat and is not hidden by the asphalt.
      for (int i = 0; i < 4; ++i) {
        q[i] = p[i];
        q[i].y = static_cast<float>(model_.loop.At(s).height + kRoadLift + 0.6);
      }
      const float uv[4][2] = {{0, 0}, {0, 0.125f}, {2, 0.125f}, {2, 0}};
      AddQuad(mesh, "obj_chequer", q, uv, {0, 1, 0});
    }
    GateModel gate;
    gate.number = k;
    gate.meshName = mesh.Name();
    gate.file = start ? "Gate__StartFinish.sco" : Format("Gate__CHK_%02d.sco", k);
    // The trigger box must be taken before LowerForPlacement, while the mesh is still at world
    // heights; afterwards it would be too low by the placement lift.
    gate.box = mesh.Bounds();
    gate.s = s;
    LowerForPlacement(mesh, model_.terrain);
    AddScene(gate.file, mesh);
    model_.gates.push_back(gate);
    // Keeps later objects out of the arch. On a straight, a lamp 114 from the centre with radius
    // 10 needs a distance of 130, so lamps within about 62 units along the road are skipped.
    sites_.push_back({frame.origin.x, frame.origin.z, 0, kRoadHalf + 40});
  }
}

void TrackBuilder::WriteLamps() {
  const double length = model_.loop.Length();
  const double spacing = options_.small ? 300 : 420;
  std::vector<std::pair<double, double>> stretches;
  if (theme_.lampShare >= 0.99) {
    stretches.push_back({0, length});
  } else {
    // A lap of 60000 with a share of 0.12 gives a run of 3600: 2160 before the line, 1440 after it
    // and 3600 from half way round, together 12% of the lap.
    const double run = std::max(1200.0, length * theme_.lampShare * 0.5);
    stretches.push_back({length - run * 0.6, length});
    stretches.push_back({0, run * 0.4});
    if (!options_.small) stretches.push_back({length * 0.5, length * 0.5 + run});
  }
  int index = 0;
  // Stopping 1 unit short of the end keeps a fully lit lap from getting a last lamp on top of its
  // first.
  for (const auto& [from, to] : stretches)
    for (double s = from; s < to - 1; s += spacing) {
      // index also counts the lamps skipped below, so the sides keep alternating by position.
      const double side = (index++ % 2 == 0) ? 1 : -1;
      const Frame frame = RoadFrame(s, side * (kRoadHalf + 34), true);
      if (!SiteFree(frame.origin.x, frame.origin.z, 10)) continue;
      AddLamp(frame);
      // NearLamp reads this list, so the lamps must be placed before the fences.
      lampsAt_.push_back(s);
      // Its pool of light falls on the road beside it.
      const Frame pool = RoadFrame(s, side * (kRoadHalf - 20), true);
      // Centred 60 from the middle with a reach of 210, the pool covers the full width of the
      // road.
      pools_.push_back({pool.origin.x, pool.origin.z, s, 210});
    }
}

void TrackBuilder::AddLamp(const Frame& frame) {
  // Checked before anything is made, because AddLight drops a light silently at the limit and the
  // post would stand there without one.
  if (model_.lights.size() >= kMaxLights) return;
  const int index = lampCount_++;
  Mesh mesh(Format("LampStand_%03d", index));
  AddLampPost(mesh, frame);
  LowerForPlacement(mesh, model_.terrain);
  AddScene(Format("LampStand_%03d.sco", index), mesh);
  // Lights are stored at world heights, so the lantern comes from the frame and not from the mesh,
  // which has just been lowered.
  const Vector3 lantern{frame.origin.x, frame.origin.y + kLampHeight, frame.origin.z};
  // Nearby lamps add up on what they light (the game's lights keep their strength to the
  // edge of their reach, and three or four reach a truck between two lamps), so each one is
  // dim, and barely there by day.
  AddLight(lantern, theme_.night ? 150 : 100, theme_.night ? 650 : 400, theme_.night ? Colour{26, 22, 15} : Colour{12, 10, 8});
}

void TrackBuilder::AddLight(const Vector3& position, float radius1, float radius2, const Colour& colour) {
  if (model_.lights.size() >= kMaxLights) return;
  model_.lights.push_back({position, radius1, radius2, colour});
}

// Writes the lights present at the time of the call, so it has to follow every AddLight. Names
// come from the position in the list.
void TrackBuilder::WriteLights() {
  std::string text;
  for (size_t i = 0; i < model_.lights.size(); ++i) {
    const TrackLight& light = model_.lights[i];
    text += "[LightBegin]\n";
    text += Format("Name=Light%03d\n", static_cast<int>(i));
    text += Format("Position= %.1f %.1f %.1f\n", light.position.x, light.position.y, light.position.z);
    text += Format("Radius1= %.0f\nRadius2= %.0f\n", light.radius1, light.radius2);
    text += "Type= 1\n";
    text += Format("Color= %.0f %.0f %.0f\n", light.colour.r, light.colour.g, light.colour.b);
    text += "[LightEnd]\n\n";
  }
  data_.AddText(dir_ + "world.lit", text);
}

double TrackBuilder::RoadSurfaceAbove(double x, double z, double s) const {
  // Where the point lies along and across the road near arc length s.
  const LoopSample near = model_.loop.At(s);
  // One step along the tangent corrects the caller's s, and the loop is sampled again there. In a
  // bend the tangent leaves the road, so s must already be close.
  const double along = (x - near.x) * near.tx + (z - near.z) * near.tz;
  const LoopSample p = model_.loop.At(s + along);
  const double lateral = (x - p.x) * p.tz - (z - p.z) * p.tx;
  if (std::fabs(lateral) > kRoadHalf + kVerge) return 0;
  // The same height as RoadStrip with no raise. It is at least kRoadLift, so a result of 0 can
  // only mean off the road.
  return std::max(kRoadLift, p.height + kRoadLift - GroundAt(x, z));
}

// At night the lamps are copied from model_.lights, so every light must be added before this is
// called. The result points at model_.terrain and must not outlive the builder.
LightingSetup TrackBuilder::LightingFor() const {
  LightingSetup lighting;
  lighting.sun = SunDirection();
  lighting.sunLight = Scale(theme_.sunColour, (theme_.night ? 0.4f : 0.75f) / 255.0f);
  lighting.skyLight = Scale(theme_.skyLight, (theme_.night ? 1.0f : 1.6f) / 255.0f);
  if (theme_.night)
    for (const TrackLight& light : model_.lights)
      lighting.lamps.push_back({light.position, Scale(light.colour, kLampPoolGain / 255.0f), light.radius2});
  lighting.terrain = &model_.terrain;
  lighting.size = options_.small ? 64 : 256;
  return lighting;
}

// Compares arc lengths without wrapping at the start line. WriteFences can rely on that because
// its runs stay 800 from the line, more than the 500 tested here.
bool TrackBuilder::NearLamp(double s) const {
  for (const double lamp : lampsAt_)
    if (std::fabs(lamp - s) < 500) return true;
  return false;
}

void TrackBuilder::WriteFences() {
  const bool rail = theme_.land == Landscape::Canyon || theme_.land == Landscape::Coast;
  const double length = model_.loop.Length();
  const double share = options_.small ? 0.15 : 0.3;
  int index = 0;
  const double run = 12 * 30.0;
  for (double s = 800; s + run < length - 800; s += run) {
    // Splits the lap into 7 equal parts and fences the first share of each: on a lap of 70000, the
    // first 3000 of every 10000.
    const double phase = std::fmod(s / length * 7.0, 1.0);
    // Testing both ends is enough: a run is 360 long, so a lamp between them is within 180 of one.
    if (phase > share || NearLamp(s) || NearLamp(s + run)) continue;
    for (int side = -1; side <= 1; side += 2) {
      if (theme_.land == Landscape::Farmland && side == 1 && phase > share * 0.5) continue;
      std::vector<Vector3> feet;
      for (int k = 0; k <= 12; ++k) {
        const Frame f = RoadFrame(s + k * 30.0, side * (kRoadHalf + 48), true);
        feet.push_back({f.origin.x, 0.0f, f.origin.z});  // heights above the ground
      }
      // One blocked foot drops the run on this side only; index stays put, so fence numbers have
      // no gaps.
      bool clear = true;
      for (const Vector3& foot : feet) clear = clear && SiteFree(foot.x, foot.z, 5);
      if (!clear) continue;
      Mesh mesh(Format("Fence_%03d", index));
      // Modelled like any scene mesh, its feet at height 0: the game sets every vertex
      // of a pole on the ground under it.
      AddFence(mesh, feet, rail);
      AddScene(Format("Fence_%03d__Stolb.sco", index), mesh);
      ++index;
    }
  }
}

// Uses the same bearings as RoadFrame: azimuth 0 is +z and 90 is +x. The result has length 1;
// azimuth 190 and elevation 35 give about (-0.14, 0.57, -0.81).
Vector3 TrackBuilder::SunDirection() const {
  const float az = theme_.sunAzimuth * static_cast<float>(kPi) / 180, el = theme_.sunElevation * static_cast<float>(kPi) / 180;
  return {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
}

// With an alpha image, material.alphaMask must already hold a file name. Each call appends an
// entry without looking for duplicates, so a material should be added once.
void TrackBuilder::AddMaterial(const MaterialSpec& material, const Image& texture, const Image* alpha) {
  const std::string textures = dir_ + "SCENE/TEXTURES/";
  data_.Add(textures + material.texture, EncodeBmp24(texture));
  if (alpha != nullptr) data_.Add(textures + material.alphaMask, EncodeBmp8Grey(*alpha));
  materials_.push_back(material);
}

// Must come after the last AddScene and AddMaterial, since anything added later would have its
// files written but be missing from both lists.
void TrackBuilder::WriteSceneFiles() {
  std::string list;
  for (const std::string& file : model_.sceneFiles) list += file + "\n";
  data_.AddText(dir_ + "SCENE/room.dsc", list);
  // The track's own materials; the game appends the shared object library to them.
  data_.AddText(dir_ + "SCENE/room.mat", MaterialLibraryText(materials_));
}

}  // namespace datagen
