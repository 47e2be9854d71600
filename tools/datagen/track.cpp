/*
 * Lays out a closed road loop from random harmonics, sizes it by simulated lap time and turns the
 * result into the files and model of one track. BuildTrack makes a TrackBuilder for a theme, and
 * Build runs its steps in a fixed order over shared state: the random generator, the terrain size
 * and model_, which later steps read back. The loop comes first because the start spots, the
 * opponent's path and the map picture are all measured along it. TrackThemes supplies the built-in
 * settings, and the placement helpers shift meshes by the terrain height under them.
 */
#include "tools/datagen/track.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/datagen/drive_model.h"
#include "tools/datagen/noise.h"
#include "tools/datagen/track_builder.h"
#include "tools/datagen/ui_paint.h"

namespace datagen {

// Salts below 7919 keep the random streams apart: seed 1 with salt 101 gives 8020, and no other
// whole seed reaches that number with such a salt. Members are initialised in the order the class
// declares them, so size_ and cell_ must be declared ahead of world_, which multiplies them.
TrackBuilder::TrackBuilder(DataSet& data, const TrackTheme& theme, const GeneratorOptions& options)
    : data_(data), theme_(theme), options_(options), rng_(options.seed * 7919 + theme.salt),
      size_(options.small ? 128 : 512), cell_(kCellSize), world_(size_ * cell_), dir_("Data/Tracks/" + theme.folder + "/") {
  model_.theme = theme;
  model_.roadHalfWidth = kRoadHalf;
  model_.roadLift = kRoadLift;
}

// Runs once per builder, since the return moves model_ out and leaves nothing dependable behind.
// WritePictures reads the preview and the gates from model_, so it has to follow the steps that
// fill them.
TrackModel TrackBuilder::Build() {
  MakeLoop();
  MakeDistanceField();
  MakeNaturalGround();
  MakeProfile();
  ChooseSites();
  MakeGround();
  // Built from model_.terrain, so it must come after the steps that shape the ground.
  groundLight_ = std::make_unique<GroundLight>(model_.terrain, SunDirection());
  WriteRoad();
  WriteKerbs();
  WriteGates();
  WriteLamps();
  WriteFences();
  WriteProps();
  WriteLightPools();
  WriteLights();
  WriteTerrain();
  WriteGrass();
  WriteSky();
  WriteSceneFiles();
  WriteStartAndPath();
  WritePictures();
  return std::move(model_);
}

// Bends a circle by adding cosine waves to its radius, then squashes z by the aspect, rotates,
// scales and moves it to the middle of the world. Each wave makes a whole number of turns round
// the circle, so the outline closes. phase needs at least as many entries as amplitude.
RoadLoop TrackBuilder::ShapeLoop(const std::vector<double>& amplitude, const std::vector<double>& phase, double aspect,
                   double rotation, double scale) const {
  const int points = 120;
  std::vector<double> xs(points), zs(points);
  for (int i = 0; i < points; ++i) {
    const double a = 2 * kPi * i / points;
    double r = 1.0;
    // Waves start at two per turn, because a single wave would mostly push the circle sideways
    // instead of bending it.
    for (size_t k = 0; k < amplitude.size(); ++k) r += amplitude[k] * std::cos((k + 2) * a + phase[k]);
    const double x = r * std::cos(a), z = r * std::sin(a) * aspect;
    xs[i] = world_ * 0.5 + scale * (x * std::cos(rotation) - z * std::sin(rotation));
    zs[i] = world_ * 0.5 + scale * (x * std::sin(rotation) + z * std::cos(rotation));
  }
  return RoadLoop::FromPoints(xs, zs, kLoopStep);
}

std::vector<double> TrackBuilder::Curvatures(const RoadLoop& loop) {
  std::vector<double> out;
  for (const LoopSample& s : loop.Samples()) out.push_back(s.curvature);
  return out;
}

// Draws random shapes until one can be scaled to the target lap time and still passes the bend and
// spacing checks. A rejected shape costs one of 400 attempts, and the generator simply runs on to
// the next.
void TrackBuilder::MakeLoop() {
  const DriveSettings drive{kWorldScale, 0.45};
  const double margin = options_.small ? 1800 : 4200;
  const double minRadius = options_.small ? 320 : 520;
  const double minGap = options_.small ? 700 : 1500;
  for (int attempt = 0; attempt < 400; ++attempt) {
    std::vector<double> amplitude, phase;
    // On full-size tracks the bends grow stronger with each failed attempt, from 2.0 at the first
    // to about 3.6 at the last.
    const double wiggle = options_.small ? 0.6 : 2.0 + attempt * 0.004;
    const double base[] = {0.16, 0.09, 0.05, 0.03, 0.02};
    for (double b : base) {
      amplitude.push_back(b * wiggle * rng_.Range(0.5, 1.4));
      phase.push_back(rng_.Range(0, 2 * kPi));
    }
    const double aspect = rng_.Range(0.7, 1.0), rotation = rng_.Range(0, 2 * kPi);
    // Largest scale that keeps the loop inside the margins.
    const RoadLoop unit = ShapeLoop(amplitude, phase, aspect, rotation, 1000.0);
    double extent = 0;
    for (const LoopSample& s : unit.Samples())
      extent = std::max({extent, std::fabs(s.x - world_ * 0.5), std::fabs(s.z - world_ * 0.5)});
    // Offsets from the centre grow in proportion to the scale, so one trial at 1000 is enough.
    // With 5800 units between the centre and the margin and an extent of 1450, the largest scale
    // is 4000.
    const double maxScale = 1000.0 * (world_ * 0.5 - margin) / extent;
    auto lapAt = [&](double scale) {
      return DriveLap(Curvatures(ShapeLoop(amplitude, phase, aspect, rotation, scale)), kLoopStep, drive).lapSeconds;
    };
    // If even the largest loop is lapped too quickly, no smaller one will do, so the shape is
    // dropped before the costly search.
    if (lapAt(maxScale) < TargetSeconds()) continue;
    // Bisection on the scale, relying on a larger loop taking longer to lap. high always holds a
    // scale that meets the target time, which is why the loop is built from high and not from the
    // last middle value.
    double low = maxScale * 0.05, high = maxScale;
    for (int i = 0; i < 30; ++i) {
      const double mid = (low + high) * 0.5;
      (lapAt(mid) < TargetSeconds() ? low : high) = mid;
    }
    RoadLoop loop = ShapeLoop(amplitude, phase, aspect, rotation, high);
    if (loop.MinimumRadius() < minRadius || loop.MinimumGap(2 * minGap) < minGap || loop.SelfIntersects()) continue;
    model_.loop = StartOnStraight(loop);
    // Timed again because StartOnStraight resamples the loop, which can change its curvatures
    // slightly.
    model_.lapSeconds = DriveLap(Curvatures(model_.loop), model_.loop.Step(), drive).lapSeconds;
    return;
  }
  throw std::runtime_error("no road loop fits track " + theme_.folder);
}

// Moves distance zero to the straightest stretch. Each candidate is scored by the summed bend from
// 1200 units before it to 600 after, and the lowest sum wins, the earliest on a tie. The loop must
// be longer than 1200 units, or the wrapped index could go negative.
RoadLoop TrackBuilder::StartOnStraight(const RoadLoop& loop) {
  const auto& samples = loop.Samples();
  const int m = static_cast<int>(samples.size());
  const int before = static_cast<int>(1200 / loop.Step()), after = static_cast<int>(600 / loop.Step());
  int best = 0;
  double bestScore = 1e30;
  for (int i = 0; i < m; i += 5) {
    double score = 0;
    for (int k = -before; k <= after; k += 2) score += std::fabs(samples[(i + k + m) % m].curvature);
    if (score < bestScore) bestScore = score, best = i;
  }
  std::vector<double> xs, zs;
  // Starting the point list at the best sample is what makes it the new origin; every fourth
  // sample is enough to rebuild the curve at the same step.
  for (int k = 0; k < m; k += 4) {
    xs.push_back(samples[(best + k) % m].x);
    zs.push_back(samples[(best + k) % m].z);
  }
  return RoadLoop::FromPoints(xs, zs, loop.Step());
}

// The opponent's line: kLaneOffset to one side at its start slot, easing onto the centre line over
// 900 units. Only x and z are moved, so height, tangent and curvature are still those of the
// centre line.
LoopSample TrackBuilder::LineAt(double s) const {
  LoopSample p = model_.loop.At(s);
  const double travelled = s + kStartBack;
  const double lateral = kLaneOffset * SmoothStep(900.0f, 0.0f, static_cast<float>(travelled));
  p.x += p.tz * lateral;
  p.z -= p.tx * lateral;
  return p;
}

void TrackBuilder::WriteStartAndPath() {
  // The same settings as in MakeLoop, so the path is driven at the pace the loop was sized for.
  const DriveSettings drive{kWorldScale, 0.45};
  for (int who = 0; who < 2; ++who) {
    const LoopSample p = model_.loop.At(-kStartBack);
    // Slot 1 takes the side LineAt starts from, so the opponent's path begins at its own slot.
    const double lateral = who == 0 ? -kLaneOffset : kLaneOffset;
    model_.start[who].position = {static_cast<float>(p.x + p.tz * lateral), static_cast<float>(p.height + kRoadLift + 8),
                                  static_cast<float>(p.z - p.tx * lateral)};
    model_.start[who].heading = HeadingTenths(p.tx, p.tz);
  }
  std::string cars;
  for (const StartSpot& spot : model_.start)
    cars += Format("%.2f %.2f %.2f %.1f\n", spot.position.x, spot.position.y, spot.position.z, spot.heading);
  data_.AddText(dir_ + "Cars.pos", cars);

  // Drive the line from the opponent's slot once round, then spread the lap over
  // 1.09 times the reference lap time in equal time steps.
  const double step = model_.loop.Step();
  const int n = static_cast<int>(model_.loop.Samples().size());
  std::vector<double> curvature(n);
  for (int i = 0; i < n; ++i) curvature[i] = LineAt(-kStartBack + i * step).curvature;
  const LapDrive lap = DriveLap(curvature, step, drive);
  const double opponentSeconds = 1.09 * theme_.referenceLapMs / 1000.0;
  // Twenty records per second: a reference lap of 175 s becomes 190.75 s, or about 3815 records.
  const int records = static_cast<int>(opponentSeconds * 20);
  std::string text;
  int segment = 0;
  for (int k = 0; k < records; ++k) {
    // Stretches the simulated lap evenly over the records, so slow bends and fast straights keep
    // their proportions. Time only rises with k, so segment never has to step back. lap.time is
    // read up to index n, so it needs n + 1 entries.
    const double t = lap.lapSeconds * k / records;
    while (segment + 1 < n && lap.time[segment + 1] < t) ++segment;
    const double span = lap.time[segment + 1] - lap.time[segment];
    // Places the record between two samples by time: with samples at 10.0 s and 10.4 s, t = 10.1
    // gives 0.25. A zero span would divide by zero, so it counts as the segment's start.
    const double fraction = span > 0 ? (t - lap.time[segment]) / span : 0;
    const double s = -kStartBack + (segment + fraction) * step;
    const LoopSample p = LineAt(s);
    // The heading aims at a point 5 units on because the sample's own tangent ignores the sideways
    // drift off the start slot.
    const LoopSample ahead = LineAt(s + 5);
    PathRecord record{p.x, p.height + kRoadLift, p.z, HeadingTenths(ahead.x - p.x, ahead.z - p.z)};
    model_.path.push_back(record);
    text += Format("%.2f %.2f %.2f %.1f\n", record.x, record.y, record.z, record.heading);
  }
  data_.AddText(dir_ + "AI.pth", text);
}

// Draws one 512-pixel map and derives both the track picture and the icons from it. World z grows
// upwards on the map while pixel rows grow downwards, hence the 512 minus z.
void TrackBuilder::WritePictures() {
  // The map: the terrain from above with the road and gates drawn on.
  Image map(512, 512);
  map.Paste(model_.preview, 0, 0, 512, 512);
  const double toPixel = 512.0 / world_;
  const auto& samples = model_.loop.Samples();
  // The whole dark border goes down before the yellow line; drawn together, each new piece of
  // border would cover the end of the yellow piece before it.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < samples.size(); i += 8) {
      const LoopSample& a = samples[i];
      const LoopSample& b = samples[(i + 8) % samples.size()];
      const float ax = static_cast<float>(a.x * toPixel), ay = static_cast<float>(512 - a.z * toPixel);
      const float bx = static_cast<float>(b.x * toPixel), by = static_cast<float>(512 - b.z * toPixel);
      if (pass == 0) map.DrawLine(ax, ay, bx, by, 9, {20, 20, 24});
      else map.DrawLine(ax, ay, bx, by, 5, {250, 210, 60});
    }
  for (const GateModel& gate : model_.gates) {
    const LoopSample p = model_.loop.At(gate.s);
    map.FillCircle(static_cast<float>(p.x * toPixel), static_cast<float>(512 - p.z * toPixel), gate.number == 0 ? 9.0f : 5.0f,
                   gate.number == 0 ? Colour{240, 240, 240} : Colour{230, 60, 30});
  }
  // The map fills columns 128 to 383. The sides show the terrain preview stretched over the full
  // width and darkened to 35 percent, which needs a preview of size_ by size_ pixels.
  Image image(512, 256, {16, 18, 24});
  image.Paste(map, 128, 0, 256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 512; ++x)
      if (x < 128 || x >= 384) image.Set(x, y, ToRgb(Scale(ToColour(model_.preview.Get(x * size_ / 512, y * size_ / 256)), 0.35f)));
  {
    Canvas canvas(image);
    const TypeFace title("Impact", 40, true);
    SetText(canvas, title, theme_.title, 256, 190, TitleStyle(title), Align::kCentre);
    const TypeFace note("Verdana", 15, true);
    TextStyle style;
    style.fill = Solid(palette::kLabel);
    style.shadowOffset = 1;
    style.shadowBlur = 1;
    SetText(canvas, note, Format("LAP %.1f KM", model_.loop.Length() / kWorldScale / 1000.0), 256, 232, style,
            Align::kCentre);
  }
  data_.Add(dir_ + "Image.bmp", EncodeBmp24(image));
  // The icon has the shape of its slot on the selection screen (94 x 64 inside its frame):
  // the middle of the map.
  Image cropped(96, 64);
  // Takes every fourth pixel of a 384 by 256 window centred on the map, from column 64 and row
  // 128.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) cropped.Set(x, y, map.Get(64 + x * 4, 128 + y * 4));
  {
    Canvas canvas(cropped);
    const TypeFace label("Impact", 18, true);
    TextStyle style;
    style.shadowOffset = 1;
    style.shadowBlur = 1;
    style.shadowOpacity = 0.9f;
    style.outline = 1.0f;
    SetText(canvas, label, theme_.folder, 48, 42, style, Align::kCentre);
  }
  data_.Add(dir_ + "Icon.bmp", EncodeBmp24(cropped));
  // Made from the finished icon, so it carries the same folder label.
  data_.Add(dir_ + "GrayIcon.bmp", EncodeBmp24(cropped.Greyed(0.6f)));
}
// The lower of the terrain heights at two opposite corners of the mesh's bounds; the other two
// corners are not looked at.
float PlacementLift(const Mesh& mesh, const HeightField& terrain) {
  const Box3 box = mesh.Bounds();
  return std::min(terrain.HeightAt(box.min.x, box.min.z), terrain.HeightAt(box.max.x, box.max.z));
}

// Stores the mesh relative to its lift, so adding the same lift back restores its heights. With
// corners on ground at 120 and 135, a vertex at 130 ends up at 10. A second call would lower the
// mesh again.
void LowerForPlacement(Mesh& mesh, const HeightField& terrain) { mesh.RaiseBy(-PlacementLift(mesh, terrain)); }

TrackModel BuildTrack(DataSet& data, const TrackTheme& theme, const GeneratorOptions& options) {
  return TrackBuilder(data, theme, options).Build();
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Folders name the output directories and must differ between themes.
const std::vector<TrackTheme>& TrackThemes() {
  static const std::vector<TrackTheme> themes = [] {
    std::vector<TrackTheme> list;
    TrackTheme farm;
    farm.folder = "001";
    farm.title = "GREENWATER FARMS";
    farm.referenceLapMs = 205000;
    farm.land = Landscape::Farmland;
    farm.salt = 101;
    farm.heightScale = 3;
    farm.skyTop = {60, 110, 190};
    farm.skyHorizon = {175, 200, 225};
    farm.fog = {176, 196, 214};
    farm.sunColour = {255, 246, 226};
    farm.skyLight = {110, 122, 140};
    farm.ambient = {92, 94, 104};
    farm.fogStart = 2000;
    farm.fogEnd = 11000;
    farm.sunAzimuth = 200;
    farm.sunElevation = 48;
    farm.cloudCover = 0.35f;
    farm.mapTint = {168, 168, 160};
    farm.groundBase = {78, 118, 48};
    farm.groundDark = {56, 90, 36};
    farm.groundLight = {112, 146, 64};
    farm.grassBlade = {70, 120, 40};
    farm.grassTip = {160, 180, 90};
    farm.lampShare = 0.1f;
    list.push_back(farm);

    // Each later theme starts as a copy of farm, so a field newly set on farm reaches them all
    // unless they override it.
    TrackTheme canyon = farm;
    canyon.folder = "002";
    canyon.title = "RED MESA CANYON";
    canyon.referenceLapMs = 175000;
    canyon.land = Landscape::Canyon;
    canyon.salt = 202;
    canyon.heightScale = 5;
    canyon.skyTop = {40, 50, 110};
    canyon.skyHorizon = {240, 150, 90};
    canyon.fog = {196, 130, 96};
    canyon.sunColour = {255, 172, 110};
    canyon.skyLight = {96, 80, 120};
    canyon.ambient = {84, 70, 78};
    canyon.fogStart = 2500;
    canyon.fogEnd = 13000;
    canyon.sunAzimuth = 250;
    canyon.sunElevation = 9;
    canyon.cloudCover = 0.25f;
    canyon.mapTint = {178, 158, 140};
    canyon.groundBase = {170, 128, 88};
    canyon.groundDark = {140, 100, 66};
    canyon.groundLight = {196, 156, 112};
    canyon.road.asphalt = {104, 100, 100};
    canyon.road.centreLine = {236, 190, 60};
    canyon.road.doubleCentreLine = true;
    canyon.road.wear = 0.8f;
    canyon.road.edgeLine = {235, 235, 225};
    canyon.grassBlade = {110, 104, 60};
    canyon.grassTip = {180, 160, 100};
    canyon.lampShare = 0.1f;
    list.push_back(canyon);

    // Copied from farm, not canyon, so the canyon's road colours and double centre line do not
    // carry over.
    TrackTheme forest = farm;
    forest.folder = "003";
    forest.title = "PINE RIDGE";
    forest.referenceLapMs = 155000;
    forest.land = Landscape::Forest;
    forest.salt = 303;
    forest.heightScale = 3;
    forest.skyTop = {112, 120, 132};
    forest.skyHorizon = {168, 172, 176};
    forest.fog = {150, 156, 160};
    forest.sunColour = {196, 198, 200};
    forest.skyLight = {120, 126, 136};
    forest.ambient = {96, 100, 106};
    forest.fogStart = 1200;
    forest.fogEnd = 8000;
    forest.sunAzimuth = 160;
    forest.sunElevation = 55;
    forest.cloudCover = 0.95f;
    forest.mapTint = {150, 154, 150};
    forest.groundBase = {70, 100, 50};
    forest.groundDark = {46, 70, 36};
    forest.groundLight = {98, 122, 66};
    forest.grassBlade = {60, 96, 40};
    forest.grassTip = {130, 150, 80};
    forest.lampShare = 0.1f;
    list.push_back(forest);

    // Folder names are not list positions: this is the fourth entry, yet its folder is 005.
    TrackTheme coast = farm;
    coast.folder = "005";
    coast.title = "HARBOUR LIGHTS";
    coast.referenceLapMs = 155000;
    coast.land = Landscape::Coast;
    coast.salt = 505;
    coast.heightScale = 3;
    coast.skyTop = {6, 8, 22};
    coast.skyHorizon = {34, 44, 78};
    coast.fog = {22, 28, 48};
    coast.sunColour = {120, 132, 170};
    coast.skyLight = {40, 46, 72};
    coast.ambient = {52, 56, 78};
    coast.fogStart = 1200;
    coast.fogEnd = 9000;
    coast.sunAzimuth = 140;
    coast.sunElevation = 32;
    coast.cloudCover = 0.3f;
    coast.night = true;
    coast.mapTint = {70, 76, 100};
    coast.groundBase = {88, 112, 70};
    coast.groundDark = {62, 84, 52};
    coast.groundLight = {118, 140, 90};
    coast.road.asphalt = {132, 130, 134};
    coast.road.centreLine = {236, 190, 60};
    coast.road.wear = 0.3f;
    coast.grassBlade = {60, 90, 50};
    coast.grassTip = {120, 140, 100};
    coast.lampShare = 1.0f;
    list.push_back(coast);
    return list;
  }();
  return themes;
}

}  // namespace datagen
