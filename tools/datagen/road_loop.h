#pragma once
// A closed road loop: its centre line sampled at equal arc-length steps, with unit
// tangents, signed curvature and the road's height profile.

#include <vector>

namespace datagen {

struct LoopSample {
  double s = 0;           // arc length from the start/finish line
  double x = 0, z = 0;    // world position of the centre line
  double tx = 0, tz = 1;  // unit direction of travel
  double curvature = 0;   // signed, 1 / radius (positive turning towards +x of travel... left-handed)
  double height = 0;      // height of the road surface
};

class RoadLoop {
public:
  // A loop through the given points (closed, in driving order), resampled every `step` units.
  static RoadLoop FromPoints(const std::vector<double>& xs, const std::vector<double>& zs, double step);

  double Length() const { return length_; }
  double Step() const { return step_; }
  const std::vector<LoopSample>& Samples() const { return samples_; }
  std::vector<LoopSample>& MutableSamples() { return samples_; }
  // The centre line at arc length s (wrapped into the loop), interpolated.
  LoopSample At(double s) const;
  // The smallest radius of any bend.
  double MinimumRadius() const;
  // The closest approach of two parts of the loop at least `apart` units of road apart.
  double MinimumGap(double apart) const;
  // True when two non-neighbouring segments of the centre line cross.
  bool SelfIntersects() const;

private:
  std::vector<LoopSample> samples_;
  double length_ = 0;
  double step_ = 0;
};

// Heading in tenths of a degree for a direction (0 along +z, 900 along +x), 0..3600.
double HeadingTenths(double dx, double dz);

}  // namespace datagen
