#include "tools/datagen/track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "tools/datagen/drive_model.h"
#include "tools/datagen/font.h"
#include "tools/datagen/lightmap.h"
#include "tools/datagen/material_file.h"
#include "tools/datagen/noise.h"
#include "tools/datagen/props.h"
#include "tools/datagen/rng.h"
#include "tools/datagen/sky.h"
#include "tools/datagen/textures.h"

namespace datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRoadHalf = 80;     // asphalt half width: a 16 m road, two trucks side by side
constexpr double kVerge = 22;        // gravel verge that fades out beyond the asphalt
constexpr double kRoadLift = 2.0;    // road surface above the flattened ground
constexpr double kFlatHalf = 210;    // the ground is level across the road this far out
constexpr double kBlend = 700;       // ... and meets the natural ground over this distance
constexpr double kLoopStep = 10;     // centre-line sampling
constexpr double kRingStep = 40;     // road mesh rings along the loop (under half a cell)
constexpr int kRingsPerPiece = 75;   // one road scene object per 3 km
constexpr double kStartBack = 150;   // truck centres behind the start line
constexpr double kLaneOffset = 40;   // left and right lanes
constexpr double kGateClearance = 85;

std::string Format(const char* format, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

Colour C(float r, float g, float b) { return {r, g, b}; }

// A point on the ground next to the road loop.
struct Site {
  double x = 0, z = 0, heading = 0;
  double radius = 0;
};

class TrackBuilder {
public:
  TrackBuilder(DataSet& data, const TrackTheme& theme, const GeneratorOptions& options)
      : data_(data), theme_(theme), options_(options), rng_(options.seed * 7919 + theme.salt),
        size_(options.small ? 128 : 512), world_(size_ * kCellSize), dir_("Data/Tracks/" + theme.folder + "/") {
    model_.theme = theme;
    model_.roadHalfWidth = kRoadHalf;
    model_.roadLift = kRoadLift;
  }

  TrackModel Build() {
    MakeLoop();
    MakeDistanceField();
    MakeNaturalGround();
    MakeProfile();
    ChooseSites();
    MakeGround();
    WriteTerrain();
    WriteRoad();
    WriteGates();
    WriteLamps();
    WriteFences();
    WriteProps();
    WriteGrass();
    WriteSky();
    WriteSceneFiles();
    WriteStartAndPath();
    WritePictures();
    return std::move(model_);
  }

private:
  // ---- the loop ------------------------------------------------------------------
  double TargetSeconds() const { return options_.small ? 20.0 : theme_.referenceLapMs / 1000.0; }

  RoadLoop ShapeLoop(const std::vector<double>& amplitude, const std::vector<double>& phase, double aspect,
                     double rotation, double scale) const {
    const int points = 120;
    std::vector<double> xs(points), zs(points);
    for (int i = 0; i < points; ++i) {
      const double a = 2 * kPi * i / points;
      double r = 1.0;
      for (size_t k = 0; k < amplitude.size(); ++k) r += amplitude[k] * std::cos((k + 2) * a + phase[k]);
      const double x = r * std::cos(a), z = r * std::sin(a) * aspect;
      xs[i] = world_ * 0.5 + scale * (x * std::cos(rotation) - z * std::sin(rotation));
      zs[i] = world_ * 0.5 + scale * (x * std::sin(rotation) + z * std::cos(rotation));
    }
    return RoadLoop::FromPoints(xs, zs, kLoopStep);
  }

  static std::vector<double> Curvatures(const RoadLoop& loop) {
    std::vector<double> out;
    for (const LoopSample& s : loop.Samples()) out.push_back(s.curvature);
    return out;
  }

  void MakeLoop() {
    const DriveSettings drive{kWorldScale, 0.45};
    const double margin = options_.small ? 1800 : 4200;
    const double minRadius = options_.small ? 320 : 520;
    const double minGap = options_.small ? 700 : 1500;
    for (int attempt = 0; attempt < 400; ++attempt) {
      std::vector<double> amplitude, phase;
      const double wiggle = options_.small ? 0.6 : 1.0 + attempt * 0.004;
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
      const double maxScale = 1000.0 * (world_ * 0.5 - margin) / extent;
      auto lapAt = [&](double scale) {
        return DriveLap(Curvatures(ShapeLoop(amplitude, phase, aspect, rotation, scale)), kLoopStep, drive).lapSeconds;
      };
      if (lapAt(maxScale) < TargetSeconds()) continue;
      double low = maxScale * 0.05, high = maxScale;
      for (int i = 0; i < 30; ++i) {
        const double mid = (low + high) * 0.5;
        (lapAt(mid) < TargetSeconds() ? low : high) = mid;
      }
      RoadLoop loop = ShapeLoop(amplitude, phase, aspect, rotation, high);
      if (loop.MinimumRadius() < minRadius || loop.MinimumGap(2 * minGap) < minGap || loop.SelfIntersects()) continue;
      model_.loop = StartOnStraight(loop);
      model_.lapSeconds = DriveLap(Curvatures(model_.loop), model_.loop.Step(), drive).lapSeconds;
      return;
    }
    throw std::runtime_error("no road loop fits track " + theme_.folder);
  }

  // The same loop restarted in the middle of its straightest stretch.
  static RoadLoop StartOnStraight(const RoadLoop& loop) {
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
    for (int k = 0; k < m; k += 4) {
      xs.push_back(samples[(best + k) % m].x);
      zs.push_back(samples[(best + k) % m].z);
    }
    return RoadLoop::FromPoints(xs, zs, loop.Step());
  }

  // ---- the ground ------------------------------------------------------------------
  size_t Index(int c, int r) const { return static_cast<size_t>(r) * size_ + c; }

  void MakeDistanceField() {
    distance_.assign(static_cast<size_t>(size_) * size_, 1e9f);
    nearest_.assign(distance_.size(), 0);
    const int reach = static_cast<int>(std::ceil((kFlatHalf + kBlend + 900) / kCellSize));
    const auto& samples = model_.loop.Samples();
    for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
      const LoopSample& s = samples[i];
      const int c0 = static_cast<int>(s.x / kCellSize), r0 = static_cast<int>(s.z / kCellSize);
      for (int r = std::max(0, r0 - reach); r <= std::min(size_ - 1, r0 + reach); ++r)
        for (int c = std::max(0, c0 - reach); c <= std::min(size_ - 1, c0 + reach); ++c) {
          const float d = static_cast<float>(std::hypot(c * kCellSize - s.x, r * kCellSize - s.z));
          if (d < distance_[Index(c, r)]) {
            distance_[Index(c, r)] = d;
            nearest_[Index(c, r)] = i;
          }
        }
    }
  }

  float Natural(double x, double z, float roadDistance) const {
    const Noise2 n(options_.seed * 31 + theme_.salt);
    const float u = static_cast<float>(x / 10000.0), v = static_cast<float>(z / 10000.0);
    switch (theme_.land) {
      case Landscape::Farmland:
        return 230 + 200 * n.Fbm(u * 0.9f, v * 0.9f, 5) + 40 * n.Fbm(u * 4, v * 4, 3);
      case Landscape::Canyon: {
        const float floor = 180 + 60 * n.Fbm(u * 0.6f, v * 0.6f, 3);
        const float plateau = 640 + 160 * n.Fbm(u * 1.3f + 5, v * 1.3f, 4);
        const float edge = 300 + 250 * (0.5f + 0.5f * n.Fbm(u * 3 + 9, v * 3, 3));
        float wall = SmoothStep(edge, edge + 450, roadDistance);
        // Mesa steps: layers of hard rock.
        wall = std::floor(wall * 4.0f) / 4.0f + SmoothStep(0.0f, 1.0f, std::fmod(wall * 4.0f, 1.0f)) / 4.0f * 0.35f;
        const float buttes = 500 * std::max(0.0f, n.Ridged(u * 2.2f, v * 2.2f, 4) - 0.55f);
        return floor + (plateau - floor) * std::min(1.0f, wall) + buttes * SmoothStep(600, 1500, roadDistance);
      }
      case Landscape::Forest:
        return 320 + 300 * n.Fbm(u * 1.1f, v * 1.1f, 5) + 160 * n.Ridged(u * 1.8f, v * 1.8f, 4);
      case Landscape::Coast: {
        const float land = 150 + 260 * n.Fbm(u * 1.0f, v * 1.0f, 5);
        const float sea = SeaSide(x, z);
        // Ground falls to the sea along the shore line with a beach.
        return sea > 0 ? std::max(kSeaLevel - 30.0f, land - sea * 0.9f) : land;
      }
    }
    return 0;
  }

  static constexpr float kSeaLevel = 40.0f;

  // How far past the shore line a point lies (> 0 towards the sea).
  float SeaSide(double x, double z) const {
    const Noise2 n(options_.seed * 37 + theme_.salt);
    const double along = x * seaDirX_ + z * seaDirZ_;
    const double across = -x * seaDirZ_ + z * seaDirX_;
    return static_cast<float>(along - seaLine_ + 900 * n.Fbm(static_cast<float>(across / 9000.0), 0.3f, 3));
  }

  void MakeNaturalGround() {
    if (theme_.land == Landscape::Coast) {
      // The sea lies beyond the loop on one side.
      const double a = rng_.Range(0, 2 * kPi);
      seaDirX_ = std::cos(a);
      seaDirZ_ = std::sin(a);
      double furthest = -1e30;
      for (const LoopSample& s : model_.loop.Samples()) furthest = std::max(furthest, s.x * seaDirX_ + s.z * seaDirZ_);
      seaLine_ = furthest + (options_.small ? 500 : 1300);
    }
    natural_.resize(distance_.size());
    for (int r = 0; r < size_; ++r)
      for (int c = 0; c < size_; ++c) natural_[Index(c, r)] = Natural(c * kCellSize, r * kCellSize, distance_[Index(c, r)]);
  }

  void MakeProfile() {
    auto& samples = model_.loop.MutableSamples();
    const int m = static_cast<int>(samples.size());
    std::vector<double> h(m);
    for (int i = 0; i < m; ++i) h[i] = Natural(samples[i].x, samples[i].z, 0);
    // Smooth twice with a wide running mean round the loop.
    const int window = static_cast<int>(1500 / model_.loop.Step());
    for (int pass = 0; pass < 3; ++pass) {
      std::vector<double> smoothed(m);
      double sum = 0;
      for (int k = -window; k <= window; ++k) sum += h[(k + m) % m];
      for (int i = 0; i < m; ++i) {
        smoothed[i] = sum / (2 * window + 1);
        sum += h[(i + window + 1) % m] - h[(i - window + m) % m];
      }
      h = smoothed;
    }
    const double lowest = theme_.land == Landscape::Coast ? kSeaLevel + 90.0 : 30.0;
    const double highest = 250.0 * theme_.heightScale - 60.0;
    const double grade = 0.045 * model_.loop.Step();
    for (double& v : h) v = std::clamp(v, lowest, highest);
    for (int pass = 0; pass < 4; ++pass)
      for (int i = 0; i < 2 * m; ++i) {
        const int a = i % m, b = (i + 1) % m;
        h[b] = std::clamp(h[b], h[a] - grade, h[a] + grade);
      }
    for (int i = 0; i < m; ++i) samples[i].height = h[i];
  }

  bool SiteFree(double x, double z, double radius) const {
    for (const Site& s : sites_)
      if (std::hypot(s.x - x, s.z - z) < s.radius + radius) return false;
    return true;
  }

  float RoadDistanceAt(double x, double z) const {
    const int c = std::clamp(static_cast<int>(std::lround(x / kCellSize)), 0, size_ - 1);
    const int r = std::clamp(static_cast<int>(std::lround(z / kCellSize)), 0, size_ - 1);
    return distance_[Index(c, r)];
  }

  bool InSea(double x, double z) const { return theme_.land == Landscape::Coast && SeaSide(x, z) > -300; }

  // Building sites beside the road, facing it, on pads levelled into the ground.
  void ChooseSites() {
    const int wanted = options_.small ? 4 : 26;
    const auto& samples = model_.loop.Samples();
    int tries = 0;
    while (static_cast<int>(buildings_.size()) < wanted && tries++ < 4000) {
      const LoopSample& s = samples[rng_.Int(static_cast<int>(samples.size()))];
      if (std::fabs(s.s) < 2500 || std::fabs(s.s - model_.loop.Length()) < 1500) continue;
      const double side = rng_.Chance(0.5) ? 1 : -1;
      const double offset = rng_.Range(520, 1100);
      const double x = s.x + side * s.tz * offset, z = s.z - side * s.tx * offset;
      const double radius = 170;
      if (x < 800 || z < 800 || x > world_ - 800 || z > world_ - 800) continue;
      if (RoadDistanceAt(x, z) < 480 || !SiteFree(x, z, radius) || InSea(x, z)) continue;
      Site site{x, z, std::atan2(-side * s.tz, side * s.tx), radius};
      // Face the road: the building's front (+z) towards the loop.
      site.heading = std::atan2(s.x - x, s.z - z);
      sites_.push_back(site);
      buildings_.push_back(site);
    }
  }

  void MakeGround() {
    ground_.resize(natural_.size());
    const auto& samples = model_.loop.Samples();
    for (size_t i = 0; i < natural_.size(); ++i) {
      const float road = static_cast<float>(samples[nearest_[i]].height);
      const float t = SmoothStep(static_cast<float>(kFlatHalf), static_cast<float>(kFlatHalf + kBlend), distance_[i]);
      ground_[i] = road + (natural_[i] - road) * t;
    }
    // Level a pad under each building.
    for (const Site& site : buildings_) {
      const int c0 = static_cast<int>(site.x / kCellSize), r0 = static_cast<int>(site.z / kCellSize);
      const float level = ground_[Index(c0, r0)];
      const int reach = static_cast<int>((site.radius + 200) / kCellSize) + 1;
      for (int r = std::max(0, r0 - reach); r <= std::min(size_ - 1, r0 + reach); ++r)
        for (int c = std::max(0, c0 - reach); c <= std::min(size_ - 1, c0 + reach); ++c) {
          const float d = static_cast<float>(std::hypot(c * kCellSize - site.x, r * kCellSize - site.z));
          const float t = SmoothStep(static_cast<float>(site.radius), static_cast<float>(site.radius + 200), d);
          float& g = ground_[Index(c, r)];
          g = level + (g - level) * t;
        }
    }
    // Bytes: under the road the ground sits just below the road's own profile.
    model_.terrain = HeightField(size_, kCellSize, theme_.heightScale);
    const int hs = theme_.heightScale;
    for (int r = 0; r < size_; ++r)
      for (int c = 0; c < size_; ++c) {
        const size_t i = Index(c, r);
        int value;
        if (distance_[i] <= kFlatHalf) {
          value = static_cast<int>(std::floor((samples[nearest_[i]].height - 1.0) / hs));
        } else {
          value = static_cast<int>(std::lround(ground_[i] / hs));
          if (theme_.land == Landscape::Coast && SeaSide(c * kCellSize, r * kCellSize) > 0)
            value = std::max(value, static_cast<int>(kSeaLevel / hs));
        }
        model_.terrain.SetSample(c, r, static_cast<uint8_t>(std::clamp(value, 0, 255)));
      }
  }

  // ---- terrain files ------------------------------------------------------------------
  float Slope(int c, int r) const {
    const HeightField& t = model_.terrain;
    const float dx = (t.Sample(c + 1, r) - t.Sample(c - 1, r)) * t.HeightScale() / (2 * kCellSize);
    const float dz = (t.Sample(c, r + 1) - t.Sample(c, r - 1)) * t.HeightScale() / (2 * kCellSize);
    return std::hypot(dx, dz);
  }

  float Shade(int c, int r) const {
    const HeightField& t = model_.terrain;
    const float dx = (t.Sample(c + 1, r) - t.Sample(c - 1, r)) * t.HeightScale() / (2 * kCellSize);
    const float dz = (t.Sample(c, r + 1) - t.Sample(c, r - 1)) * t.HeightScale() / (2 * kCellSize);
    const Vector3 normal = Vector3{-dx, 1, -dz}.Normalise();
    const float az = theme_.sunAzimuth * static_cast<float>(kPi) / 180, el = std::max(20.0f, theme_.sunElevation) * static_cast<float>(kPi) / 180;
    const Vector3 sun = {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
    return std::clamp(Dot(normal, sun), 0.0f, 1.0f);
  }

  struct Layer {
    std::string texture, mask;
    Image image;
    float repeat;
    Colour preview;
    std::vector<float> weight;
  };

  void WriteTerrain() {
    const std::string folder = dir_ + "TERRAIN/";
    const Noise2 patches(options_.seed * 43 + theme_.salt), fine(options_.seed * 47 + theme_.salt);
    const int n = size_ * size_;
    const uint64_t seed = options_.seed * 1000 + theme_.salt;
    const int T256 = TextureSide(options_, 256);
    std::vector<Layer> layers;
    auto layer = [&](std::string name, Image image, float repeat, Colour preview) {
      layers.push_back({name + ".bmp", name + "_mask.bmp", std::move(image), repeat, preview, std::vector<float>(n, 0.0f)});
      return layers.size() - 1;
    };
    const float verge0 = static_cast<float>(kRoadHalf + 10), verge1 = static_cast<float>(kRoadHalf + 120);
    std::vector<float> meadow(n, 1.0f);
    switch (theme_.land) {
      case Landscape::Farmland: {
        const size_t fields = layer("fields", FieldRowsTexture(seed + 1, T256, C(112, 86, 58), C(150, 150, 70), 24), 160, C(150, 130, 80));
        const size_t dirt = layer("dirt", GroundTexture(seed + 2, T256, C(128, 106, 80), C(98, 80, 60), C(150, 132, 104), 0.8f), 220, C(135, 112, 85));
        const size_t rock = layer("rock", RockTexture(seed + 3, T256, C(120, 114, 104), C(150, 142, 128)), 120, C(128, 120, 110));
        for (int r = 0; r < size_; ++r)
          for (int c = 0; c < size_; ++c) {
            const size_t i = Index(c, r);
            // Fields are big rectangles in a rotated grid, away from the road.
            const float gx = (c * 0.8f + r * 0.6f) / 22.0f, gz = (-c * 0.6f + r * 0.8f) / 16.0f;
            const float cell = patches.Value(std::floor(gx) * 1.7f, std::floor(gz) * 1.3f);
            const float fx = gx - std::floor(gx), fz = gz - std::floor(gz);
            const float inside = SmoothStep(0.0f, 0.06f, std::min({fx, fz, 1 - fx, 1 - fz}));
            const float field = (cell > 0.05f ? inside : 0.0f) * SmoothStep(420, 700, distance_[i]) * (Slope(c, r) < 0.18f ? 1.0f : 0.0f);
            layers[fields].weight[i] = field;
            layers[dirt].weight[i] = std::max(SmoothStep(verge1, verge0, distance_[i]), std::max(0.0f, fine.Fbm(c / 9.0f, r / 9.0f, 3) - 0.35f) * 2.0f);
            layers[rock].weight[i] = SmoothStep(0.35f, 0.6f, Slope(c, r));
            meadow[i] = 1.0f - std::max({field, layers[dirt].weight[i], layers[rock].weight[i]});
          }
        break;
      }
      case Landscape::Canyon: {
        const size_t rock = layer("redrock", RockTexture(seed + 1, T256, C(160, 84, 50), C(196, 120, 74)), 90, C(170, 92, 56));
        const size_t gravel = layer("gravel", GroundTexture(seed + 2, T256, C(150, 130, 104), C(120, 100, 80), C(176, 158, 130), 1.0f), 220, C(150, 130, 104));
        const size_t scrub = layer("scrub", GroundTexture(seed + 3, T256, C(110, 104, 62), C(80, 76, 46), C(136, 126, 80), 1.2f), 180, C(112, 104, 64));
        for (int r = 0; r < size_; ++r)
          for (int c = 0; c < size_; ++c) {
            const size_t i = Index(c, r);
            const float height = model_.terrain.Sample(c, r) * static_cast<float>(theme_.heightScale);
            layers[rock].weight[i] = std::max(SmoothStep(0.2f, 0.45f, Slope(c, r)), SmoothStep(520, 620, height) * 0.7f);
            layers[gravel].weight[i] = SmoothStep(verge1, verge0, distance_[i]);
            layers[scrub].weight[i] = std::max(0.0f, patches.Fbm(c / 14.0f, r / 14.0f, 4) - 0.1f) * 2.2f * (1 - layers[rock].weight[i]);
            meadow[i] = layers[scrub].weight[i] * (1 - layers[gravel].weight[i]);
          }
        break;
      }
      case Landscape::Forest: {
        const size_t moss = layer("needles", GroundTexture(seed + 1, T256, C(70, 62, 40), C(46, 40, 28), C(96, 86, 56), 1.1f), 200, C(72, 64, 42));
        const size_t dirt = layer("dirt", GroundTexture(seed + 2, T256, C(112, 94, 72), C(84, 70, 54), C(138, 120, 94), 0.9f), 220, C(112, 94, 72));
        const size_t rock = layer("rock", RockTexture(seed + 3, T256, C(112, 112, 108), C(140, 138, 130)), 110, C(118, 116, 110));
        for (int r = 0; r < size_; ++r)
          for (int c = 0; c < size_; ++c) {
            const size_t i = Index(c, r);
            layers[moss].weight[i] = std::clamp((patches.Fbm(c / 10.0f, r / 10.0f, 4) + 0.1f) * 2.0f, 0.0f, 1.0f) * SmoothStep(300, 500, distance_[i]);
            layers[dirt].weight[i] = SmoothStep(verge1, verge0, distance_[i]);
            layers[rock].weight[i] = SmoothStep(0.3f, 0.55f, Slope(c, r));
            meadow[i] = 1.0f - std::max({layers[moss].weight[i], layers[dirt].weight[i], layers[rock].weight[i]});
          }
        break;
      }
      case Landscape::Coast: {
        const size_t sand = layer("sand", GroundTexture(seed + 1, T256, C(196, 180, 140), C(170, 154, 118), C(216, 204, 170), 0.6f), 200, C(190, 176, 138));
        const size_t water = layer("water", WaterTexture(seed + 2, T256, C(20, 52, 80), C(60, 110, 140)), 60, C(28, 62, 92));
        const size_t rock = layer("rock", RockTexture(seed + 3, T256, C(104, 100, 96), C(132, 128, 120)), 110, C(110, 106, 100));
        for (int r = 0; r < size_; ++r)
          for (int c = 0; c < size_; ++c) {
            const size_t i = Index(c, r);
            const float sea = SeaSide(c * kCellSize, r * kCellSize);
            const float height = model_.terrain.Sample(c, r) * static_cast<float>(theme_.heightScale);
            layers[water].weight[i] = SmoothStep(kSeaLevel + 4, kSeaLevel - 2, height) * SmoothStep(-200, 0, sea);
            layers[sand].weight[i] = std::max(SmoothStep(-700, -250, sea) * SmoothStep(kSeaLevel + 120, kSeaLevel + 40, height),
                                              SmoothStep(verge1, verge0, distance_[i]) * 0.8f);
            layers[rock].weight[i] = SmoothStep(0.3f, 0.55f, Slope(c, r)) * (1 - layers[water].weight[i]);
            meadow[i] = 1.0f - std::max({layers[sand].weight[i], layers[water].weight[i], layers[rock].weight[i]});
          }
        break;
      }
    }
    // The colour map carries the light: neutral, shaded by the slopes facing the sun.
    Image colourMap(size_, size_), grassMap(size_, size_);
    model_.preview = Image(size_, size_);
    const Colour tint = theme_.mapTint;
    for (int r = 0; r < size_; ++r)
      for (int c = 0; c < size_; ++c) {
        const size_t i = Index(c, r);
        const float shade = 0.8f + 0.35f * (Shade(c, r) - 0.6f);
        const float variation = 1.0f + 0.05f * fine.Fbm(c / 20.0f, r / 20.0f, 3);
        const Colour mapColour = Scale(tint, shade * variation);
        colourMap.Set(c, size_ - 1 - r, ToRgb(mapColour));
        const float grass = std::clamp(meadow[i], 0.0f, 1.0f) * SmoothStep(static_cast<float>(kRoadHalf + 40), static_cast<float>(kRoadHalf + 160), distance_[i]);
        const float g = 255.0f * grass;
        grassMap.Set(c, size_ - 1 - r, ToRgb({g, g, g}));
        Colour look = Lerp(theme_.groundLight, theme_.groundBase, 0.6f);
        for (const Layer& l : layers) look = Lerp(look, l.preview, std::clamp(l.weight[i], 0.0f, 1.0f));
        model_.preview.Set(c, size_ - 1 - r, ToRgb(Scale(look, shade * variation * tint.g / 150.0f * 1.1f)));
      }
    const int detailRepeat = options_.small ? 50 : 200;
    std::string def = Format("height.bmp %.1f %.1f\n", kCellSize, static_cast<double>(theme_.heightScale));
    def += "colour.bmp\n";
    def += Format("detail.bmp %d\n", detailRepeat);
    for (const Layer& l : layers) {
      Image mask(size_, size_);
      for (int r = 0; r < size_; ++r)
        for (int c = 0; c < size_; ++c) {
          const float a = 255.0f * std::clamp(l.weight[Index(c, r)], 0.0f, 1.0f);
          mask.Set(c, size_ - 1 - r, ToRgb({a, a, a}));
        }
      data_.Add(folder + l.texture, EncodeBmp24(l.image));
      data_.Add(folder + l.mask, EncodeBmp8Grey(mask));
      def += Format("%s %s %.1f\n", l.texture.c_str(), l.mask.c_str(), l.repeat * (options_.small ? 0.25f : 1.0f));
    }
    data_.AddText(folder + "terrain.def", def);
    data_.Add(folder + "height.bmp", EncodeBmp8Grey(model_.terrain.ToImage()));
    data_.Add(folder + "colour.bmp", EncodeBmp24(colourMap));
    data_.Add(folder + "GrassMap.bmp", EncodeBmp8Grey(grassMap));
    data_.Add(folder + "detail.bmp",
              EncodeBmp24(GroundTexture(seed + 9, TextureSide(options_, 256), theme_.groundBase, theme_.groundDark, theme_.groundLight, 1.0f)));
  }

  // ---- scene ------------------------------------------------------------------
  void AddScene(const std::string& file, const Mesh& mesh) {
    data_.AddText(dir_ + "SCENE/" + file, mesh.ToSco());
    model_.sceneFiles.push_back(file);
  }

  double GroundAt(double x, double z) const { return model_.terrain.HeightAt(x, z); }

  void WriteRoad() {
    const RoadLoop& loop = model_.loop;
    const int rings = std::max(8, static_cast<int>(std::lround(loop.Length() / kRingStep)));
    const double ringStep = loop.Length() / rings;
    const double offsets[] = {-kRoadHalf - kVerge, -kRoadHalf, -kRoadHalf * 0.5, 0, kRoadHalf * 0.5, kRoadHalf, kRoadHalf + kVerge};
    const double width = 2 * (kRoadHalf + kVerge);
    int piece = 0;
    for (int first = 0; first < rings; first += kRingsPerPiece, ++piece) {
      const int last = std::min(rings, first + kRingsPerPiece);
      Mesh mesh(Format("Road_%02d", piece));
      std::vector<int> previous;
      for (int ring = first; ring <= last; ++ring) {
        const LoopSample s = loop.At(ring * ringStep);
        std::vector<int> current;
        for (const double offset : offsets) {
          const double x = s.x + s.tz * offset, z = s.z - s.tx * offset;
          // Heights above the ground: the road is level across and follows its profile.
          const double above = std::max(kRoadLift, s.height + kRoadLift - GroundAt(x, z));
          current.push_back(mesh.AddPosition({static_cast<float>(x), static_cast<float>(above), static_cast<float>(z)}));
        }
        if (!previous.empty()) {
          const float v0 = static_cast<float>((ring - 1) * ringStep / width), v1 = static_cast<float>(ring * ringStep / width);
          for (size_t k = 0; k + 1 < current.size(); ++k) {
            const float u0 = static_cast<float>((offsets[k] + kRoadHalf + kVerge) / width);
            const float u1 = static_cast<float>((offsets[k + 1] + kRoadHalf + kVerge) / width);
            // Facing up: corners run clockwise seen from above.
            MeshFace a{{previous[k], current[k], current[k + 1]}, "road", {u0, u0, u1}, {v0, v1, v1}};
            MeshFace b{{previous[k], current[k + 1], previous[k + 1]}, "road", {u0, u1, u1}, {v0, v1, v0}};
            for (MeshFace* f : {&a, &b}) {
              const Vector3& p0 = mesh.Positions()[f->corner[0]];
              const Vector3& p1 = mesh.Positions()[f->corner[1]];
              const Vector3& p2 = mesh.Positions()[f->corner[2]];
              if (Cross(Difference(p1, p0), Difference(p2, p0)).y < 0) {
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
      AddScene(Format("Road_%02d__Road.sco", piece), mesh);
      model_.roadPieces.push_back(mesh);
    }
  }

  Frame RoadFrame(double s, double lateral, bool onGround) const {
    const LoopSample p = model_.loop.At(s);
    const double x = p.x + p.tz * lateral, z = p.z - p.tx * lateral;
    const double y = onGround ? GroundAt(x, z) : p.height + kRoadLift;
    return Frame::Heading({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)},
                          static_cast<float>(std::atan2(p.tx, p.tz)));
  }

  void WriteGates() {
    const int count = options_.small ? 8 : (model_.loop.Length() > 90000 ? 14 : 12);
    for (int k = 0; k <= count; ++k) {
      const double s = model_.loop.Length() * k / (count + 1);
      Mesh mesh(k == 0 ? std::string("__StartFinish") : Format("__CHK_%d", k));
      Frame frame = RoadFrame(s, 0, false);
      frame.origin.y = static_cast<float>(GroundAt(frame.origin.x, frame.origin.z));
      AddGate(mesh, frame, static_cast<float>(2 * kRoadHalf + 30), static_cast<float>(kGateClearance),
              k == 0 ? "banner_start" : "banner_check");
      if (k == 0) {
        // The chequered line across the road.
        const Vector3 p[4] = {frame.Point({static_cast<float>(-kRoadHalf), 2.6f, -6}), frame.Point({static_cast<float>(-kRoadHalf), 2.6f, 6}),
                              frame.Point({static_cast<float>(kRoadHalf), 2.6f, 6}), frame.Point({static_cast<float>(kRoadHalf), 2.6f, -6})};
        Vector3 q[4];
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
      gate.file = k == 0 ? "Gate__StartFinish.sco" : Format("Gate__CHK_%02d.sco", k);
      gate.box = mesh.Bounds();
      gate.s = s;
      LowerForPlacement(mesh, model_.terrain);
      AddScene(gate.file, mesh);
      model_.gates.push_back(gate);
      sites_.push_back({frame.origin.x, frame.origin.z, 0, kRoadHalf + 40});
    }
  }

  void WriteLamps() {
    const double length = model_.loop.Length();
    const double spacing = options_.small ? 300 : 420;
    std::vector<std::pair<double, double>> stretches;
    if (theme_.lampShare >= 0.99) {
      stretches.push_back({0, length});
    } else {
      const double run = std::max(1200.0, length * theme_.lampShare * 0.5);
      stretches.push_back({length - run * 0.6, length});
      stretches.push_back({0, run * 0.4});
      if (!options_.small) stretches.push_back({length * 0.5, length * 0.5 + run});
    }
    std::string lights;
    int index = 0;
    for (const auto& [from, to] : stretches)
      for (double s = from; s < to - 1; s += spacing) {
        const double side = (index % 2 == 0) ? 1 : -1;
        const Frame frame = RoadFrame(s, side * (kRoadHalf + 34), true);
        if (!SiteFree(frame.origin.x, frame.origin.z, 10)) continue;
        Mesh mesh(Format("LampStand_%03d", index));
        AddLampPost(mesh, frame);
        LowerForPlacement(mesh, model_.terrain);
        AddScene(Format("LampStand_%03d.sco", index), mesh);
        lights += "[LightBegin]\n";
        lights += Format("Name=Lamp%03d\n", index);
        lights += Format("Position= %.1f %.1f %.1f\n", frame.origin.x, frame.origin.y + kLampHeight, frame.origin.z);
        lights += theme_.night ? "Radius1= 180\nRadius2= 900\n" : "Radius1= 120\nRadius2= 600\n";
        lights += "Type= 1\n";
        lights += "Color= 255 214 160\n";
        lights += "[LightEnd]\n\n";
        lampsAt_.push_back(s);
        ++index;
        if (index >= 500) break;
      }
    data_.AddText(dir_ + "world.lit", lights);
  }

  bool NearLamp(double s) const {
    for (const double lamp : lampsAt_)
      if (std::fabs(lamp - s) < 500) return true;
    return false;
  }

  void WriteFences() {
    const bool rail = theme_.land == Landscape::Canyon || theme_.land == Landscape::Coast;
    const double length = model_.loop.Length();
    const double share = options_.small ? 0.15 : 0.3;
    int index = 0;
    const double run = 12 * 30.0;
    for (double s = 800; s + run < length - 800; s += run) {
      const double phase = std::fmod(s / length * 7.0, 1.0);
      if (phase > share || NearLamp(s) || NearLamp(s + run)) continue;
      for (int side = -1; side <= 1; side += 2) {
        if (theme_.land == Landscape::Farmland && side == 1 && phase > share * 0.5) continue;
        std::vector<Vector3> feet;
        for (int k = 0; k <= 12; ++k) {
          const Frame f = RoadFrame(s + k * 30.0, side * (kRoadHalf + 48), true);
          feet.push_back({f.origin.x, 0.0f, f.origin.z});  // heights above the ground
        }
        bool clear = true;
        for (const Vector3& foot : feet) clear = clear && SiteFree(foot.x, foot.z, 5);
        if (!clear) continue;
        Mesh mesh(Format("Fence_%03d", index));
        AddFence(mesh, feet, rail);
        // A pole follows the ground vertex by vertex after the usual placement lift.
        mesh.RaiseBy(-PlacementLift(mesh, model_.terrain));
        AddScene(Format("Fence_%03d__Stolb.sco", index), mesh);
        ++index;
      }
    }
  }

  // Trees and rocks in clusters, one scene object per cluster.
  void WriteClusters(const std::string& prefix, int clusters, int perCluster, double spread,
                     const std::function<void(Mesh&, const Frame&, Rng&)>& plant, double keepOff) {
    int made = 0;
    for (int attempt = 0; attempt < clusters * 30 && made < clusters; ++attempt) {
      const double cx = rng_.Range(1500, world_ - 1500), cz = rng_.Range(1500, world_ - 1500);
      if (RoadDistanceAt(cx, cz) > 4500 && rng_.Chance(0.7)) continue;  // most near the road where they are seen
      Mesh mesh(Format("%s_%03d", prefix.c_str(), made));
      int planted = 0;
      for (int k = 0; k < perCluster * 3 && planted < perCluster; ++k) {
        const double a = rng_.Range(0, 2 * kPi), r = spread * std::sqrt(rng_.Unit());
        const double x = cx + r * std::cos(a), z = cz + r * std::sin(a);
        if (x < 200 || z < 200 || x > world_ - 200 || z > world_ - 200) continue;
        if (RoadDistanceAt(x, z) < keepOff || !SiteFree(x, z, 25) || InSea(x, z)) continue;
        const float ground = static_cast<float>(GroundAt(x, z));
        plant(mesh, Frame::Heading({static_cast<float>(x), ground, static_cast<float>(z)}, static_cast<float>(rng_.Range(0, 2 * kPi))), rng_);
        ++planted;
      }
      if (mesh.Empty()) continue;
      LowerForPlacement(mesh, model_.terrain);
      AddScene(mesh.Name() + ".sco", mesh);
      ++made;
    }
  }

  void WriteProps() {
    const bool small = options_.small;
    int lightMapped = 0;
    for (size_t i = 0; i < buildings_.size(); ++i) {
      const Site& site = buildings_[i];
      const float ground = static_cast<float>(GroundAt(site.x, site.z));
      const Frame frame = Frame::Heading({static_cast<float>(site.x), ground, static_cast<float>(site.z)}, static_cast<float>(site.heading));
      Mesh mesh;
      std::string kind;
      const bool night = theme_.night;
      if (i == 0) {
        kind = "PetrolStation";
        AddPetrolStation(mesh, frame);
      } else if (i == 1) {
        kind = "WaterTower";
        AddWaterTower(mesh, frame);
      } else {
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
        if (kind == "House") AddHouse(mesh, frame, rng_, theme_.land != Landscape::Farmland, night);
        else if (kind == "Barn") AddBarn(mesh, frame, rng_);
        else AddShed(mesh, frame, rng_);
      }
      mesh.SetName(Format("%s_%02d", kind.c_str(), static_cast<int>(i)));
      if (i == 1) {
        // The water tower is modelled off its pad; its correction file puts it back.
        mesh.Translate({-30, 0, 20});
        data_.AddText(dir_ + "WPatches/" + mesh.Name() + ".pat", "20 0 -12\n10 0 -8\n");
      }
      LowerForPlacement(mesh, model_.terrain);
      if (kind != "PetrolStation" && kind != "WaterTower" && lightMapped < (small ? 1 : 4)) {
        WriteLightingMap(data_, dir_ + "LMaps/", mesh, SunDirection(), PlacementLift(mesh, model_.terrain));
        ++lightMapped;
      }
      AddScene(mesh.Name() + ".sco", mesh);
    }
    const int scale = small ? 1 : 10;
    switch (theme_.land) {
      case Landscape::Farmland:
        WriteClusters("Trees", 6 * scale, 14, 450, [](Mesh& m, const Frame& f, Rng& r) { AddBroadleafTree(m, f, r, static_cast<float>(r.Range(90, 150))); }, 280);
        WriteClusters("Rocks", 2 * scale, 5, 200, [](Mesh& m, const Frame& f, Rng& r) { AddRock(m, f, r, static_cast<float>(r.Range(8, 22)), "obj_rock"); }, 260);
        break;
      case Landscape::Canyon:
        WriteClusters("Rocks", 8 * scale, 8, 500, [](Mesh& m, const Frame& f, Rng& r) { AddRock(m, f, r, static_cast<float>(r.Range(15, 60)), "obj_rock_red"); }, 260);
        WriteClusters("Trees", 2 * scale, 5, 400, [](Mesh& m, const Frame& f, Rng& r) { AddBroadleafTree(m, f, r, static_cast<float>(r.Range(50, 80))); }, 300);
        break;
      case Landscape::Forest:
        WriteClusters("Pines", 10 * scale, 22, 500, [](Mesh& m, const Frame& f, Rng& r) { AddConifer(m, f, r, static_cast<float>(r.Range(110, 200))); }, 270);
        WriteClusters("Trees", 2 * scale, 10, 400, [](Mesh& m, const Frame& f, Rng& r) { AddBroadleafTree(m, f, r, static_cast<float>(r.Range(90, 140))); }, 280);
        WriteClusters("Rocks", 2 * scale, 6, 300, [](Mesh& m, const Frame& f, Rng& r) { AddRock(m, f, r, static_cast<float>(r.Range(10, 30)), "obj_rock"); }, 260);
        break;
      case Landscape::Coast:
        WriteClusters("Palms", 5 * scale, 8, 350, [](Mesh& m, const Frame& f, Rng& r) { AddPalm(m, f, r, static_cast<float>(r.Range(80, 130))); }, 260);
        WriteClusters("Rocks", 3 * scale, 6, 300, [](Mesh& m, const Frame& f, Rng& r) { AddRock(m, f, r, static_cast<float>(r.Range(12, 40)), "obj_rock"); }, 260);
        break;
    }
  }

  Vector3 SunDirection() const {
    const float az = theme_.sunAzimuth * static_cast<float>(kPi) / 180, el = theme_.sunElevation * static_cast<float>(kPi) / 180;
    return {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
  }

  void WriteGrass() {
    const std::string textures = dir_ + "SCENE/TEXTURES/";
    const TexturePair blades = GrassBladesTexture(options_.seed * 53 + theme_.salt, TextureSide(options_, 256), theme_.grassBlade, theme_.grassTip);
    data_.Add(textures + "grass_blades.bmp", EncodeBmp24(blades.colour));
    data_.Add(textures + "grass_blades_a.bmp", EncodeBmp8Grey(blades.alpha));
    std::string text = Format("Tracks\\%s\\SCENE\\TEXTURES\\grass_blades.bmp Tracks\\%s\\SCENE\\TEXTURES\\grass_blades_a.bmp\n",
                              theme_.folder.c_str(), theme_.folder.c_str());
    text += options_.small ? "300 1200 1\n" : "2400 2600 1\n";
    for (int kind = 0; kind < 4; ++kind)
      text += Format("%.2f 0.00 0.25 1.00 %.1f %.1f\n", kind * 0.25, 12.0 + kind * 2.0, 7.0 + kind * 1.5);
    data_.AddText(dir_ + "SCENE/grassplain.gdf", text);
    model_.sceneFiles.push_back("grassplain.gdf");
  }

  void WriteSky() {
    const std::string folder = dir_ + "SKY/";
    SkyLook look;
    look.top = theme_.skyTop;
    look.horizon = theme_.skyHorizon;
    look.ground = theme_.fog;
    look.sun = theme_.night ? Colour{150, 160, 200} : Lerp(theme_.sunColour, {255, 255, 255}, 0.3f);
    look.sunAzimuth = theme_.sunAzimuth;
    look.sunElevation = theme_.sunElevation;
    look.sunSize = theme_.night ? 0.8f : 1.0f;
    look.night = theme_.night;
    look.cloudCover = theme_.cloudCover;
    look.cloudLit = theme_.night ? Colour{70, 76, 96} : Lerp(theme_.sunColour, {255, 255, 255}, 0.5f);
    look.cloudShade = theme_.night ? Colour{30, 34, 48} : Lerp(theme_.skyHorizon, {90, 90, 100}, 0.5f);
    const uint64_t seed = options_.seed * 59 + theme_.salt;
    data_.AddText(folder + "sky.sco", SkyDomeMesh(150000).ToSco());
    data_.AddText(folder + "clouds.sco", CloudDomeMesh(140000, 60000).ToSco());
    data_.Add(folder + "sky.bmp", EncodeBmp24(SkyTexture(seed, look, TextureSide(options_, 1024), TextureSide(options_, 512))));
    Image clouds, cloudsAlpha;
    CloudTextures(seed + 1, look, TextureSide(options_, 512), clouds, cloudsAlpha);
    data_.Add(folder + "clouds.bmp", EncodeBmp24(clouds));
    data_.Add(folder + "clouds_a.bmp", EncodeBmp8Grey(cloudsAlpha));
    data_.AddText(folder + "skydome.shd", "2\nDRAWNZ sky.sco sky.bmp sky.bmp\nALPHA clouds.sco clouds.bmp clouds_a.bmp\n");

    auto rgb = [](const Colour& c) { return Format("%.0f %.0f %.0f", c.r, c.g, c.b); };
    std::string sun = theme_.night ? "Moon.bmp MoonGlow.bmp\n" : "Sun.bmp SunGlow.bmp\n";
    sun += "SunColor= " + rgb(theme_.sunColour) + "\n";
    sun += "SkyColor= " + rgb(theme_.skyLight) + "\n";
    sun += "SunImageColor= " + rgb(look.sun) + "\n";
    sun += "GlowColor= " + rgb(Lerp(look.sun, theme_.skyHorizon, 0.4f)) + "\n";
    sun += "SunSize= 30000\nGlowSize= 200000\n";
    data_.AddText(dir_ + "Sun.ini", sun);
    std::string env = Format("Fog %.0f %.0f %s\n", theme_.fogStart, theme_.fogEnd, rgb(theme_.fog).c_str());
    env += "Ambient " + rgb(theme_.ambient) + "\n";
    env += Format("Sun %.1f %.1f\n", theme_.sunAzimuth, theme_.sunElevation);
    data_.AddText(dir_ + "env.dat", env);
    data_.AddText(dir_ + "world.dat", Format("VisRange 50000\nScale %.0f\nTerraScale %.0f 12.25\nSky\nTerrain 1\nScene\n",
                                              static_cast<double>(kWorldScale), static_cast<double>(kCellSize)));
  }

  void WriteSceneFiles() {
    std::string list;
    for (const std::string& file : model_.sceneFiles) list += file + "\n";
    data_.AddText(dir_ + "SCENE/room.dsc", list);
    // Track materials; the shared object library is appended to them by the game.
    const std::string textures = dir_ + "SCENE/TEXTURES/";
    const TexturePair road = RoadTexture(options_.seed * 61 + theme_.salt, TextureSide(options_, 256), TextureSide(options_, 256), theme_.asphalt,
                                         theme_.land == Landscape::Canyon ? Colour{235, 235, 225} : Colour{240, 240, 240},
                                         theme_.land == Landscape::Canyon || theme_.land == Landscape::Coast ? Colour{236, 190, 60} : Colour{240, 240, 240},
                                         static_cast<float>(kRoadHalf / (kRoadHalf + kVerge)));
    data_.Add(textures + "road.bmp", EncodeBmp24(road.colour));
    data_.Add(textures + "road_a.bmp", EncodeBmp8Grey(road.alpha));
    Image start = BannerTexture(512, 64, "START  FINISH", {200, 30, 30}, {255, 255, 255}, {20, 20, 20});
    const Image chequer = ChequerTexture(64, 4);
    start.Paste(chequer, 6, 6, 52, 52);
    start.Paste(chequer, 454, 6, 52, 52);
    data_.Add(textures + "banner_start.bmp", EncodeBmp24(start));
    data_.Add(textures + "banner_check.bmp",
              EncodeBmp24(BannerTexture(512, 64, "CHECKPOINT", {240, 150, 20}, {20, 20, 24}, {30, 30, 30})));
    std::vector<MaterialSpec> materials;
    MaterialSpec roadMaterial;
    roadMaterial.name = "road";
    roadMaterial.texture = "road.bmp";
    roadMaterial.alphaMask = "road_a.bmp";
    materials.push_back(roadMaterial);
    MaterialSpec banner;
    banner.name = "banner_start";
    banner.texture = "banner_start.bmp";
    materials.push_back(banner);
    banner.name = "banner_check";
    banner.texture = "banner_check.bmp";
    materials.push_back(banner);
    data_.AddText(dir_ + "SCENE/room.mat", MaterialLibraryText(materials));
  }

  // ---- race set-up ------------------------------------------------------------------
  // The racing line: the centre of the road, eased in from the opponent's grid slot.
  LoopSample LineAt(double s) const {
    LoopSample p = model_.loop.At(s);
    const double travelled = s + kStartBack;
    const double lateral = kLaneOffset * SmoothStep(900.0f, 0.0f, static_cast<float>(travelled));
    p.x += p.tz * lateral;
    p.z -= p.tx * lateral;
    return p;
  }

  void WriteStartAndPath() {
    const DriveSettings drive{kWorldScale, 0.45};
    for (int who = 0; who < 2; ++who) {
      const LoopSample p = model_.loop.At(-kStartBack);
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
    const int records = static_cast<int>(opponentSeconds * 20);
    std::string text;
    int segment = 0;
    for (int k = 0; k < records; ++k) {
      const double t = lap.lapSeconds * k / records;
      while (segment + 1 < n && lap.time[segment + 1] < t) ++segment;
      const double span = lap.time[segment + 1] - lap.time[segment];
      const double fraction = span > 0 ? (t - lap.time[segment]) / span : 0;
      const double s = -kStartBack + (segment + fraction) * step;
      const LoopSample p = LineAt(s);
      const LoopSample ahead = LineAt(s + 5);
      PathRecord record{p.x, p.height + kRoadLift, p.z, HeadingTenths(ahead.x - p.x, ahead.z - p.z)};
      model_.path.push_back(record);
      text += Format("%.2f %.2f %.2f %.1f\n", record.x, record.y, record.z, record.heading);
    }
    data_.AddText(dir_ + "AI.pth", text);
  }

  // ---- pictures ------------------------------------------------------------------
  void WritePictures() {
    // The map: the terrain from above with the road and gates drawn on.
    Image map(512, 512);
    map.Paste(model_.preview, 0, 0, 512, 512);
    const double toPixel = 512.0 / world_;
    const auto& samples = model_.loop.Samples();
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
    Image image(512, 256, {16, 18, 24});
    image.Paste(map, 128, 0, 256, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 512; ++x)
        if (x < 128 || x >= 384) image.Set(x, y, ToRgb(Scale(ToColour(model_.preview.Get(x * size_ / 512, y * size_ / 256)), 0.35f)));
    DrawTextCentred(image, theme_.title, 256, 206, 3, {255, 236, 180});
    DrawTextCentred(image, Format("LAP %.1f KM", model_.loop.Length() / kWorldScale / 1000.0), 256, 234, 2, {220, 220, 220});
    data_.Add(dir_ + "Image.bmp", EncodeBmp24(image));
    Image icon(128, 64);
    icon.Paste(map, 0, 0, 128, 128);
    Image cropped(128, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 128; ++x) cropped.Set(x, y, map.Get(x * 4, 128 + y * 4));
    DrawTextCentred(cropped, theme_.folder, 64, 46, 2, {255, 255, 255});
    data_.Add(dir_ + "Icon.bmp", EncodeBmp24(cropped));
    data_.Add(dir_ + "GrayIcon.bmp", EncodeBmp24(cropped.Greyed(0.6f)));
  }

  DataSet& data_;
  const TrackTheme& theme_;
  const GeneratorOptions& options_;
  Rng rng_;
  int size_;
  double world_;
  std::string dir_;
  TrackModel model_;
  std::vector<float> distance_, natural_, ground_;
  std::vector<int> nearest_;
  std::vector<Site> sites_, buildings_;
  std::vector<double> lampsAt_;
  double seaDirX_ = 1, seaDirZ_ = 0, seaLine_ = 0;
};

}  // namespace

float PlacementLift(const Mesh& mesh, const HeightField& terrain) {
  const Box3 box = mesh.Bounds();
  return std::min(terrain.HeightAt(box.min.x, box.min.z), terrain.HeightAt(box.max.x, box.max.z));
}

void LowerForPlacement(Mesh& mesh, const HeightField& terrain) { mesh.RaiseBy(-PlacementLift(mesh, terrain)); }

TrackModel BuildTrack(DataSet& data, const TrackTheme& theme, const GeneratorOptions& options) {
  return TrackBuilder(data, theme, options).Build();
}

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

    TrackTheme canyon = farm;
    canyon.folder = "002";
    canyon.title = "RED MESA CANYON";
    canyon.referenceLapMs = 175000;
    canyon.land = Landscape::Canyon;
    canyon.salt = 202;
    canyon.heightScale = 4;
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
    canyon.asphalt = {104, 100, 100};
    canyon.grassBlade = {110, 104, 60};
    canyon.grassTip = {180, 160, 100};
    canyon.lampShare = 0.1f;
    list.push_back(canyon);

    TrackTheme forest = farm;
    forest.folder = "003";
    forest.title = "PINE RIDGE";
    forest.referenceLapMs = 155000;
    forest.land = Landscape::Forest;
    forest.salt = 303;
    forest.heightScale = 4;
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
    coast.mapTint = {84, 90, 112};
    coast.groundBase = {88, 112, 70};
    coast.groundDark = {62, 84, 52};
    coast.groundLight = {118, 140, 90};
    coast.asphalt = {132, 130, 134};
    coast.grassBlade = {60, 90, 50};
    coast.grassTip = {120, 140, 100};
    coast.lampShare = 1.0f;
    list.push_back(coast);
    return list;
  }();
  return themes;
}

}  // namespace datagen
