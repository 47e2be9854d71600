// The track's ground: the landscape, the road's profile cut into it, the terrain files,
// the grass field, the sky and the environment.

#include <algorithm>
#include <cmath>

#include "tools/datagen/noise.h"
#include "tools/datagen/sky.h"
#include "tools/datagen/textures.h"
#include "tools/datagen/track_builder.h"

namespace datagen {

namespace {

// How strongly the worn shoulder beside the road shows on the ground: the road's own
// texture carries the gravel verge, and the ground's layers are too coarse (a sample every
// 100 units) to draw a narrow band evenly on both sides.
constexpr float kShoulder = 0.4f;

// The game lights its meshes with the sun's colour over the ambient colour and clips the
// sum at white. The sun, sky and ambient colours it is given are scaled down together so
// that a face turned to the sun stays just short of white by day (a white trailer's roof
// and doors keep their shading, the faces turned away stay visibly darker), and well
// below it under the moon, where the lamps add their light on top.
constexpr float kLitFaceCeilingByDay = 248.0f;
constexpr float kLitFaceCeilingAtNight = 150.0f;

// Finds the brightest channel of sun plus ambient and returns one factor that brings it down to
// the ceiling. All channels share the factor, so the hues hold. A day sum of 310 gives 248 / 310 =
// 0.8; a sum already under the ceiling gives 1, so dim light is never raised.
float GameLightScale(const TrackTheme& theme) {
  const Colour& sun = theme.sunColour;
  const Colour& ambient = theme.ambient;
  const float brightest = std::max({sun.r + ambient.r, sun.g + ambient.g, sun.b + ambient.b});
  const float ceiling = theme.night ? kLitFaceCeilingAtNight : kLitFaceCeilingByDay;
  return brightest > ceiling ? ceiling / brightest : 1.0f;
}

}  // namespace

// Each loop sample stamps its distance into the square of terrain samples around it, and the
// smallest distance wins; on a tie the earlier loop sample stays. MakeNaturalGround and MakeGround
// take their array sizes and road distances from here, so this must run before them.
void TrackBuilder::MakeDistanceField() {
  distance_.assign(static_cast<size_t>(size_) * size_, 1e9f);
  // Terrain samples that no square reaches keep distance 1e9 and loop sample 0. That index is
  // harmless in MakeGround, because at such a distance the road's height has no weight.
  nearest_.assign(distance_.size(), 0);
  // 210 + 700 + 900 = 1810 units, so 19 samples each way with a spacing of 100. It must stay wider
  // than the blend in MakeGround, or the corridor would end in a step.
  const int reach = static_cast<int>(std::ceil((kFlatHalf + kBlend + 900) / cell_));
  const auto& samples = model_.loop.Samples();
  for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
    const LoopSample& s = samples[i];
    const int c0 = static_cast<int>(s.x / cell_), r0 = static_cast<int>(s.z / cell_);
    for (int r = std::max(0, r0 - reach); r <= std::min(size_ - 1, r0 + reach); ++r)
      for (int c = std::max(0, c0 - reach); c <= std::min(size_ - 1, c0 + reach); ++c) {
        const double dx = c * cell_ - s.x, dz = r * cell_ - s.z;
        const float d = static_cast<float>(std::sqrt(dx * dx + dz * dz));
        if (d < distance_[Index(c, r)]) {
          distance_[Index(c, r)] = d;
          nearest_[Index(c, r)] = i;
        }
      }
  }
}

// Depends only on the seed, the theme, the point and, in the canyon alone, the distance to the
// road. The coast also reads the shore line through SeaSide, so MakeNaturalGround must have placed
// the sea before this is called for a coast.
float TrackBuilder::Natural(double x, double z, float roadDistance) const {
  const Noise2 n(options_.seed * 31 + theme_.salt);
  const float u = static_cast<float>(x / 10000.0), v = static_cast<float>(z / 10000.0);
  switch (theme_.land) {
    case Landscape::Farmland:
      return 230 + 200 * n.Fbm(u * 0.9f, v * 0.9f, 5) + 40 * n.Fbm(u * 4, v * 4, 3);
    case Landscape::Canyon: {
      const float floor = 180 + 60 * n.Fbm(u * 0.6f, v * 0.6f, 3);
      const float plateau = 640 + 160 * n.Fbm(u * 1.3f + 5, v * 1.3f, 4);
      const float edge = 420 + 250 * (0.5f + 0.5f * n.Fbm(u * 3 + 9, v * 3, 3));
      // Rises from 0 at the foot of the wall to 1 over 450 units, and is then cut into four steps.
      // Within a step the ground climbs only 35% of the step's height and jumps the rest at its
      // end: 0.6 becomes 0.5 + 0.031, while just below 0.75 it is still under 0.59.
      float wall = SmoothStep(edge, edge + 450, roadDistance);
      // Mesa steps: layers of hard rock.
      wall = std::floor(wall * 4.0f) / 4.0f + SmoothStep(0.0f, 1.0f, std::fmod(wall * 4.0f, 1.0f)) / 4.0f * 0.35f;
      const float buttes = 500 * std::max(0.0f, n.Ridged(u * 2.2f, v * 2.2f, 4) - 0.55f);
      // Buttes stand only where the ridged noise passes 0.55, and they fade in between 600 and
      // 1500 units from the road, so none rises beside the track.
      return floor + (plateau - floor) * std::min(1.0f, wall) + buttes * SmoothStep(600, 1500, roadDistance);
    }
    case Landscape::Forest:
      return 300 + 270 * n.Fbm(u * 1.1f, v * 1.1f, 5) + 150 * n.Ridged(u * 1.8f, v * 1.8f, 4);
    case Landscape::Coast: {
      const float land = 150 + 260 * n.Fbm(u * 1.0f, v * 1.0f, 5);
      // Seaward of the line the land drops 0.9 per unit until it meets a sea bed 30 under the
      // water line. Land at 150 is at 60 after 100 units and at the bed's 10 after 200.
      const float sea = SeaSide(x, z);
      // Ground falls to the sea along the shore line with a beach.
      return sea > 0 ? std::max(kSeaLevel - 30.0f, land - sea * 0.9f) : land;
    }
  }
  return 0;
}

// Splits the point into a part along the sea direction and a part across it. The noise depends on
// the across part alone, so the shore wanders sideways but a straight walk towards the sea crosses
// it exactly once. The result means nothing until MakeNaturalGround has set the direction and the
// line.
float TrackBuilder::SeaSide(double x, double z) const {
  const Noise2 n(options_.seed * 37 + theme_.salt);
  const double along = x * seaDirX_ + z * seaDirZ_;
  const double across = -x * seaDirZ_ + z * seaDirX_;
  return static_cast<float>(along - seaLine_ + 900 * n.Fbm(static_cast<float>(across / 9000.0), 0.3f, 3));
}

void TrackBuilder::MakeNaturalGround() {
  if (theme_.land == Landscape::Coast) {
    // The sea lies beyond the loop on one side.
    const double a = rng_.Range(0, 2 * kPi);
    seaDirX_ = std::cos(a);
    seaDirZ_ = std::sin(a);
    double furthest = -1e30;
    // The loop's furthest reach towards the sea, measured along the sea direction. The line is put
    // beyond it with a margin, since the noise in SeaSide moves the shore by 900 times its value,
    // either way.
    for (const LoopSample& s : model_.loop.Samples()) furthest = std::max(furthest, s.x * seaDirX_ + s.z * seaDirZ_);
    seaLine_ = furthest + (options_.small ? 500 : 1300);
  }
  natural_.resize(distance_.size());
  for (int r = 0; r < size_; ++r)
    for (int c = 0; c < size_; ++c) natural_[Index(c, r)] = Natural(c * cell_, r * cell_, distance_[Index(c, r)]);
}

// Samples the landscape along the loop, smooths it, clamps it to the heights the terrain can hold
// and then limits the grade. The result goes into the loop samples themselves, where MakeGround
// picks it up through nearest_. On a coast the sea must be placed first.
void TrackBuilder::MakeProfile() {
  auto& samples = model_.loop.MutableSamples();
  const int m = static_cast<int>(samples.size());
  std::vector<double> h(m);
  // Distance 0 asks for the ground as if on the road, which in the canyon means the floor, without
  // walls or buttes.
  for (int i = 0; i < m; ++i) h[i] = Natural(samples[i].x, samples[i].z, 0);
  // Smooth twice with a wide running mean round the loop.
  const int window = static_cast<int>(1500 / model_.loop.Step());
  // Three passes of a plain mean, each feeding the next, round off the corners that a single pass
  // would leave in the profile.
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<double> smoothed(m);
    double sum = 0;
    // Sums the window centred on sample 0, wrapping over the start line. Adding m once keeps the
    // index from going negative only while the window is no longer than the loop.
    for (int k = -window; k <= window; ++k) sum += h[(k + m) % m];
    for (int i = 0; i < m; ++i) {
      smoothed[i] = sum / (2 * window + 1);
      // Slides the window on by one sample, adding the value that enters and dropping the one that
      // leaves. With a step of 10 the window is 301 samples, which would otherwise be summed
      // afresh for each point.
      sum += h[(i + window + 1) % m] - h[(i - window + m) % m];
    }
    h = smoothed;
  }
  const double lowest = theme_.land == Landscape::Coast ? kSeaLevel + 90.0 : 30.0;
  // With a height scale of 3 this is 690, while the largest byte stands for 765, so the road never
  // runs into the clamp in MakeGround.
  const double highest = 250.0 * theme_.heightScale - 60.0;
  // The largest change between neighbouring samples: 4.5%, or 0.45 units for a step of 10.
  const double grade = 0.045 * model_.loop.Step();
  for (double& v : h) v = std::clamp(v, lowest, highest);
  for (int pass = 0; pass < 4; ++pass)
    for (int i = 0; i < 2 * m; ++i) {
      const int a = i % m, b = (i + 1) % m;
      // Only the later sample moves, so a climb that is too steep is stretched forwards: after
      // 100, a sample at 103 becomes 100.45. Two laps per pass carry the limit across the start
      // line. The new value lies between the two old ones, so the clamp to lowest and highest
      // still holds.
      h[b] = std::clamp(h[b], h[a] - grade, h[a] + grade);
    }
  for (int i = 0; i < m; ++i) samples[i].height = h[i];
}

// Needs the distance field, the natural ground, the road profile and the building sites. It
// rebuilds ground_ from natural_ each time, so pads from an earlier run do not pile up.
void TrackBuilder::MakeGround() {
  ground_.resize(natural_.size());
  const auto& samples = model_.loop.Samples();
  for (size_t i = 0; i < natural_.size(); ++i) {
    const float road = static_cast<float>(samples[nearest_[i]].height);
    // 0 up to 210 units from the centre line, 1 from 910 on. Halfway, at 560, a road at 100 and
    // natural ground at 300 give 200.
    const float t = SmoothStep(static_cast<float>(kFlatHalf), static_cast<float>(kFlatHalf + kBlend), distance_[i]);
    ground_[i] = road + (natural_[i] - road) * t;
  }
  // Level a pad under each building.
  for (const Site& site : buildings_) {
    const int c0 = static_cast<int>(site.x / cell_), r0 = static_cast<int>(site.z / cell_);
    // The pad takes the height already at its centre, so where pads overlap, the later one builds
    // on the earlier. The site must lie on the terrain, as this index is not clamped.
    const float level = ground_[Index(c0, r0)];
    const int reach = static_cast<int>((site.radius + 200) / cell_) + 1;
    for (int r = std::max(0, r0 - reach); r <= std::min(size_ - 1, r0 + reach); ++r)
      for (int c = std::max(0, c0 - reach); c <= std::min(size_ - 1, c0 + reach); ++c) {
        const float d = static_cast<float>(std::hypot(c * cell_ - site.x, r * cell_ - site.z));
        const float t = SmoothStep(static_cast<float>(site.radius), static_cast<float>(site.radius + 200), d);
        float& g = ground_[Index(c, r)];
        // Flat out to the site's radius, then back to the surrounding ground over the next 200
        // units.
        g = level + (g - level) * t;
      }
  }
  // Bytes: under the road the ground sits just below the road's own profile.
  model_.terrain = HeightField(size_, cell_, theme_.heightScale);
  const int hs = theme_.heightScale;
  for (int r = 0; r < size_; ++r)
    for (int c = 0; c < size_; ++c) {
      const size_t i = Index(c, r);
      int value;
      if (distance_[i] <= kFlatHalf) {
        // Uses the profile directly, so a pad reaching into the corridor cannot change it.
        // Rounding down after taking off 1 keeps the ground under the road: at scale 3 a road at
        // 101.5 gets 33, or 99, where rounding to nearest would give 102 and poke through the
        // asphalt.
        value = static_cast<int>(std::floor((samples[nearest_[i]].height - 1.0) / hs));
      } else {
        value = static_cast<int>(std::lround(ground_[i] / hs));
        // Lifts the sea bed to the height step at or just under the water line: at scale 3 that is
        // 13 steps, or 39.
        if (theme_.land == Landscape::Coast && SeaSide(c * cell_, r * cell_) > 0)
          value = std::max(value, static_cast<int>(kSeaLevel / hs));
      }
      model_.terrain.SetSample(c, r, static_cast<uint8_t>(std::clamp(value, 0, 255)));
    }
}

// Takes the height difference between the neighbours on either side, two cells apart. Six height
// steps at scale 3 over 200 units give 0.09. At the terrain's edge this asks Sample for an index
// one outside the grid.
float TrackBuilder::Slope(int c, int r) const {
  const HeightField& t = model_.terrain;
  const float dx = (t.Sample(c + 1, r) - t.Sample(c - 1, r)) * t.HeightScale() / (2 * cell_);
  const float dz = (t.Sample(c, r + 1) - t.Sample(c, r - 1)) * t.HeightScale() / (2 * cell_);
  return std::hypot(dx, dz);
}

// Builds the surface normal from the same differences as Slope and takes its cosine with the sun's
// direction. Flat ground gives the height of the sun's unit vector; slopes turned away from the
// sun are held at 0.
float TrackBuilder::Shade(int c, int r) const {
  const HeightField& t = model_.terrain;
  const float dx = (t.Sample(c + 1, r) - t.Sample(c - 1, r)) * t.HeightScale() / (2 * cell_);
  const float dz = (t.Sample(c, r + 1) - t.Sample(c, r - 1)) * t.HeightScale() / (2 * cell_);
  const Vector3 normal = Vector3{-dx, 1, -dz}.Normalise();
  return std::clamp(Dot(normal, SunDirection()), 0.0f, 1.0f);
}

// Weighs the texture layers at each sample, bakes the light into the colour map, and writes the
// bitmaps with the terrain.def that lists them. It needs the finished terrain, and whatever should
// leave a shadow on the ground must have been cast into groundLight_ beforehand.
void TrackBuilder::WriteTerrain() {
  const std::string folder = dir_ + "TERRAIN/";
  const Noise2 patches(options_.seed * 43 + theme_.salt), fine(options_.seed * 47 + theme_.salt);
  const int n = size_ * size_;
  const uint64_t seed = options_.seed * 1000 + theme_.salt;
  const int T256 = TextureSide(options_, 256);
  std::vector<Layer> layers;
  // Returns an index because a reference would dangle once the next push_back moves the vector.
  // Repeats become a fixed tile size, 160 giving 320 units, so the texture keeps its scale on a
  // smaller terrain. The order of the calls is the order in terrain.def and in the preview.
  auto layer = [&](std::string name, Image image, float repeats, Colour preview) {
    // Repeats were chosen for a terrain of 51 200 units.
    layers.push_back({name + ".bmp", name + "_mask.bmp", std::move(image), 51200.0f / repeats, preview, std::vector<float>(n, 0.0f)});
    return layers.size() - 1;
  };
  // Used with the outer edge first, so the shoulder's weight falls from full at 90 units to
  // nothing at 200.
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
          // Taken at the rectangle's corner, so a whole field of 22 by 16 samples shares one value
          // and is either ploughed or left as meadow.
          const float cell = patches.Value(std::floor(gx) * 1.7f, std::floor(gz) * 1.3f);
          const float fx = gx - std::floor(gx), fz = gz - std::floor(gz);
          const float inside = SmoothStep(0.0f, 0.06f, std::min({fx, fz, 1 - fx, 1 - fz}));
          const float field = (cell > 0.05f ? inside : 0.0f) * SmoothStep(420, 700, distance_[i]) * (Slope(c, r) < 0.18f ? 1.0f : 0.0f);
          layers[fields].weight[i] = field;
          layers[dirt].weight[i] = std::max(kShoulder * SmoothStep(verge1, verge0, distance_[i]), std::max(0.0f, fine.Fbm(c / 9.0f, r / 9.0f, 3) - 0.35f) * 2.0f);
          layers[rock].weight[i] = SmoothStep(0.35f, 0.6f, Slope(c, r));
          // The strongest layer decides how much meadow is left, not the sum, since layers may
          // overlap and a sum could pass 1.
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
          layers[gravel].weight[i] = kShoulder * SmoothStep(verge1, verge0, distance_[i]);
          layers[scrub].weight[i] = std::max(0.0f, patches.Fbm(c / 14.0f, r / 14.0f, 4) - 0.1f) * 2.2f * (1 - layers[rock].weight[i]);
          // In the canyon grass grows only where there is scrub, unlike the other landscapes,
          // where it takes what the layers leave.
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
          layers[dirt].weight[i] = kShoulder * SmoothStep(verge1, verge0, distance_[i]);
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
          const float sea = SeaSide(c * cell_, r * cell_);
          const float height = model_.terrain.Sample(c, r) * static_cast<float>(theme_.heightScale);
          // Needs both low ground and the sea's side of the shore, so inland hollows stay dry. At
          // scale 3 the bed lies at 39 and gets a weight of about 0.93.
          layers[water].weight[i] = SmoothStep(kSeaLevel + 4, kSeaLevel - 2, height) * SmoothStep(-200, 0, sea);
          layers[sand].weight[i] = std::max(SmoothStep(-700, -250, sea) * SmoothStep(kSeaLevel + 120, kSeaLevel + 40, height),
                                            kShoulder * SmoothStep(verge1, verge0, distance_[i]));
          layers[rock].weight[i] = SmoothStep(0.3f, 0.55f, Slope(c, r)) * (1 - layers[water].weight[i]);
          meadow[i] = 1.0f - std::max({layers[sand].weight[i], layers[water].weight[i], layers[rock].weight[i]});
        }
      break;
    }
  }
  // The colour map carries the light: sky light everywhere, sun on the slopes turned to
  // it, taken away by the shadows of the hills and of everything standing on the ground.
  groundLight_->CastTerrainShadows();
  Image colourMap(size_, size_), grassMap(size_, size_);
  model_.preview = Image(size_, size_);
  const Colour tint = theme_.mapTint;
  // Dividing by this makes flat sunlit ground come out at 1 whatever the sun's height. The floor
  // of 0.35 stops a low sun from blowing up the slopes that face it: at 10 degrees flat ground
  // gets about 0.5.
  const float sunHeight = std::max(std::sin(theme_.sunElevation * static_cast<float>(kPi) / 180), 0.35f);
  const Noise2 strata(options_.seed * 67 + theme_.salt);
  for (int r = 0; r < size_; ++r)
    for (int c = 0; c < size_; ++c) {
      const size_t i = Index(c, r);
      const float direct = std::min(Shade(c, r) / sunHeight, 1.5f) * groundLight_->Sunlight(c, r);
      // The banks where the levelled road meets the natural ground are lit as if flat, so
      // the road does not run between dark stripes.
      const float flat = std::min(SunDirection().y / sunHeight, 1.5f) * groundLight_->Sunlight(c, r);
      const float banks = SmoothStep(static_cast<float>(kFlatHalf + kBlend), static_cast<float>(kFlatHalf), distance_[i]);
      // Ranges from 0.55 in full shadow to about 1.23 on a slope facing the sun. Near the road up
      // to 80% of the slope's own light is replaced by that of flat ground.
      const float shade = 0.55f + 0.45f * (direct + (flat - direct) * banks * 0.8f);
      // Broad patches away from the road, where the road does not pick them up.
      const float patches = 0.04f + 0.05f * SmoothStep(300, 900, distance_[i]);
      // Here patches is the float just above, which hides the noise of the same name; the noise
      // comes from fine.
      const float variation = 1.0f + patches * fine.Fbm(c / 20.0f, r / 20.0f, 3);
      Colour mapColour = Scale(tint, shade * variation);
      if (theme_.land == Landscape::Canyon) {
        // Bands of rock by height, so the walls show their layers.
        const float height = model_.terrain.Sample(c, r) * static_cast<float>(theme_.heightScale);
        // The bands repeat about every 239 units of height, and the noise bends them so they do
        // not run dead level. The next line shows them on slopes only.
        const float band = 0.5f + 0.5f * std::sin(height / 38.0f + 1.5f * strata.Fbm(c / 40.0f, r / 40.0f, 2));
        mapColour = Lerp(mapColour, {mapColour.r * 1.1f, mapColour.g * 0.9f, mapColour.b * 0.8f}, band * SmoothStep(0.15f, 0.4f, Slope(c, r)));
      }
      // Terrain row 0 goes to the last image row. The grass map, the preview and the layer masks
      // are flipped the same way and must stay so, or they would no longer line up.
      colourMap.Set(c, size_ - 1 - r, ToRgb(mapColour));
      // Grass starts 100 units from the centre line and is full at 170, which keeps it off the
      // asphalt and nearly all of the gravel verge.
      const float grass = std::clamp(meadow[i], 0.0f, 1.0f) * SmoothStep(static_cast<float>(kRoadHalf + 20), static_cast<float>(kRoadHalf + 90), distance_[i]);
      const float g = 255.0f * grass;
      grassMap.Set(c, size_ - 1 - r, ToRgb({g, g, g}));
      Colour look = Lerp(theme_.groundLight, theme_.groundBase, 0.6f);
      // Each layer is laid over the ones before it, so a later layer at full weight hides them.
      for (const Layer& l : layers) look = Lerp(look, l.preview, std::clamp(l.weight[i], 0.0f, 1.0f));
      model_.preview.Set(c, size_ - 1 - r, ToRgb(Scale(look, shade * variation * tint.g / 150.0f * 1.1f)));
    }
  const int detailRepeat = static_cast<int>(world_ / kDetailTile);
  // One line each for the heights, the colours and the detail texture, then one per layer with its
  // texture, mask and repeats across the terrain.
  std::string def = Format("height.bmp %.1f %.1f\n", cell_, static_cast<double>(theme_.heightScale));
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
    def += Format("%s %s %.1f\n", l.texture.c_str(), l.mask.c_str(), world_ / l.tile);
  }
  data_.AddText(folder + "terrain.def", def);
  data_.Add(folder + "height.bmp", EncodeBmp8Grey(model_.terrain.ToImage()));
  data_.Add(folder + "colour.bmp", EncodeBmp24(colourMap));
  data_.Add(folder + "GrassMap.bmp", EncodeBmp8Grey(grassMap));
  data_.Add(folder + "detail.bmp",
            EncodeBmp24(GroundTexture(seed + 9, TextureSide(options_, 256), theme_.groundBase, theme_.groundDark, theme_.groundLight, 1.0f)));
}

void TrackBuilder::WriteGrass() {
  const std::string textures = dir_ + "SCENE/TEXTURES/";
  const TexturePair blades = GrassBladesTexture(options_.seed * 53 + theme_.salt, TextureSide(options_, 256), theme_.grassBlade, theme_.grassTip);
  data_.Add(textures + "grass_blades.bmp", EncodeBmp24(blades.colour));
  data_.Add(textures + "grass_blades_a.bmp", EncodeBmp8Grey(blades.alpha));
  std::string text = Format("Tracks\\%s\\SCENE\\TEXTURES\\grass_blades.bmp Tracks\\%s\\SCENE\\TEXTURES\\grass_blades_a.bmp\n",
                            theme_.folder.c_str(), theme_.folder.c_str());
  text += options_.small ? "300 1200 1\n" : "2000 2000 1\n";
  // The first number steps through 0, 0.25, 0.5 and 0.75, giving each kind its own quarter of the
  // blade texture. The last two grow from 12 and 7 to 18 and 11.5.
  for (int kind = 0; kind < 4; ++kind)
    text += Format("%.2f 0.00 0.25 1.00 %.1f %.1f\n", kind * 0.25, 12.0 + kind * 2.0, 7.0 + kind * 1.5);
  data_.AddText(dir_ + "SCENE/grassplain.gdf", text);
  model_.sceneFiles.push_back("grassplain.gdf");
}

void TrackBuilder::WriteSky() {
  const std::string folder = dir_ + "SKY/";
  SkyLook look;
  look.top = theme_.skyTop;
  look.horizon = theme_.skyHorizon;
  // The dome's ground takes the fog's colour, so distant terrain fades into the same tone.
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
  data_.AddMesh(folder + "sky.sco", SkyDomeMesh(150000));
  data_.AddMesh(folder + "clouds.sco", CloudDomeMesh(140000, 60000));
  data_.Add(folder + "sky.bmp", EncodeBmp24(SkyTexture(seed, look, TextureSide(options_, 1024), TextureSide(options_, 512))));
  Image clouds, cloudsAlpha;
  CloudTextures(seed + 1, look, TextureSide(options_, 512), clouds, cloudsAlpha);
  data_.Add(folder + "clouds.bmp", EncodeBmp24(clouds));
  data_.Add(folder + "clouds_a.bmp", EncodeBmp8Grey(cloudsAlpha));
  data_.AddText(folder + "skydome.shd", "2\nDRAWNZ sky.sco sky.bmp sky.bmp\nALPHA clouds.sco clouds.bmp clouds_a.bmp\n");

  auto rgb = [](const Colour& c) { return Format("%.0f %.0f %.0f", c.r, c.g, c.b); };
  // Sun, sky light and ambient must share this factor, as their sum is what has to stay under the
  // ceiling. The sun's picture, its glow and the fog keep their full colours.
  const float lightScale = GameLightScale(theme_);
  auto lightRgb = [&](const Colour& c) { return rgb(Scale(c, lightScale)); };
  std::string sun = theme_.night ? "Moon.bmp MoonGlow.bmp\n" : "Sun.bmp SunGlow.bmp\n";
  sun += "SunColor= " + lightRgb(theme_.sunColour) + "\n";
  sun += "SkyColor= " + lightRgb(theme_.skyLight) + "\n";
  sun += "SunImageColor= " + rgb(look.sun) + "\n";
  sun += "GlowColor= " + rgb(Lerp(look.sun, theme_.skyHorizon, 0.4f)) + "\n";
  sun += "SunSize= 30000\nGlowSize= 200000\n";
  data_.AddText(dir_ + "Sun.ini", sun);
  std::string env = Format("Fog %.0f %.0f %s\n", theme_.fogStart, theme_.fogEnd, rgb(theme_.fog).c_str());
  env += "Ambient " + lightRgb(theme_.ambient) + "\n";
  env += Format("Sun %.1f %.1f\n", theme_.sunAzimuth, theme_.sunElevation);
  data_.AddText(dir_ + "env.dat", env);
  // The sample spacing is also written to terrain.def. Both come from cell_, but here it is
  // rounded to whole units.
  data_.AddText(dir_ + "world.dat", Format("VisRange 50000\nScale %.0f\nTerraScale %.0f 12.25\nSky\nTerrain 1\nScene\n",
                                            static_cast<double>(kWorldScale), static_cast<double>(cell_)));
}

}  // namespace datagen
