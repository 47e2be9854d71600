/*
 * Turns a few driving points into a closed, evenly sampled centre line and answers questions about
 * it. FromPoints measures a spline and resamples it, then derives tangents and, from those,
 * curvature, so its passes must keep their order. The even spacing lets At find a sample by
 * division and MinimumGap turn a distance into an index offset. The last sample joins the first,
 * so neighbour indices wrap. Heights stay 0 until a caller sets them through MutableSamples.
 */
#include "tools/datagen/road_loop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace datagen {

double HeadingTenths(double dx, double dz) {
  double degrees = std::atan2(dx, dz) * 180.0 / 3.14159265358979323846;
  if (degrees < 0) degrees += 360.0;
  double tenths = degrees * 10.0;
  // A tiny negative angle plus 360 can round to exactly 360, so 3600 folds back to 0.
  if (tenths >= 3600.0) tenths -= 3600.0;
  return tenths;
}

RoadLoop RoadLoop::FromPoints(const std::vector<double>& xs, const std::vector<double>& zs, double step) {
  const size_t n = xs.size();
  if (n < 4 || zs.size() != n) throw std::runtime_error("a loop needs four points or more");
  // A dense Catmull-Rom polyline through the points, then resampled by arc length.
  std::vector<double> px, pz;
  const int perSpan = 16;
  for (size_t i = 0; i < n; ++i) {
    // The span runs from i1 to i2, while i0 and i3 shape its ends. At t = 0 the spline gives p[i1]
    // exactly; t stops at 15/16 because the next span supplies i2.
    const size_t i0 = (i + n - 1) % n, i1 = i, i2 = (i + 1) % n, i3 = (i + 2) % n;
    for (int k = 0; k < perSpan; ++k) {
      const double t = static_cast<double>(k) / perSpan, t2 = t * t, t3 = t2 * t;
      auto spline = [&](const std::vector<double>& p) {
        return 0.5 * ((2 * p[i1]) + (-p[i0] + p[i2]) * t + (2 * p[i0] - 5 * p[i1] + 4 * p[i2] - p[i3]) * t2 +
                      (-p[i0] + 3 * p[i1] - 3 * p[i2] + p[i3]) * t3);
      };
      px.push_back(spline(xs));
      pz.push_back(spline(zs));
    }
  }
  // One entry more than there are points: the last includes the closing segment back to the first
  // point.
  std::vector<double> cumulative(px.size() + 1, 0.0);
  for (size_t i = 0; i < px.size(); ++i) {
    const size_t j = (i + 1) % px.size();
    cumulative[i + 1] = cumulative[i] + std::hypot(px[j] - px[i], pz[j] - pz[i]);
  }
  RoadLoop loop;
  const double total = cumulative.back();
  // The step is adjusted so that whole steps close the loop: 1003 units at step 10 give 100
  // samples 10.03 apart.
  const int count = std::max(8, static_cast<int>(std::lround(total / step)));
  loop.step_ = total / count;
  loop.length_ = total;
  // Since s only grows, the search carries on from the last segment instead of starting over.
  size_t segment = 0;
  for (int i = 0; i < count; ++i) {
    const double s = i * loop.step_;
    while (cumulative[segment + 1] < s) ++segment;
    const size_t j = (segment + 1) % px.size();
    const double span = cumulative[segment + 1] - cumulative[segment];
    const double t = span > 0 ? (s - cumulative[segment]) / span : 0;
    LoopSample sample;
    sample.s = s;
    sample.x = px[segment] + (px[j] - px[segment]) * t;
    sample.z = pz[segment] + (pz[j] - pz[segment]) * t;
    loop.samples_.push_back(sample);
  }
  // Tangents from neighbours; curvature from the turn over a short window.
  const int m = static_cast<int>(loop.samples_.size());
  for (int i = 0; i < m; ++i) {
    const LoopSample& a = loop.samples_[(i + m - 1) % m];
    const LoopSample& b = loop.samples_[(i + 1) % m];
    const double length = std::hypot(b.x - a.x, b.z - a.z);
    loop.samples_[i].tx = (b.x - a.x) / length;
    loop.samples_[i].tz = (b.z - a.z) / length;
  }
  // About 40 units each way. At step 10 that is 4 samples, and the turn between the two tangents
  // is divided by the 80 units between them.
  const int window = std::max(1, static_cast<int>(std::lround(40.0 / loop.step_)));
  for (int i = 0; i < m; ++i) {
    const LoopSample& a = loop.samples_[(i + m - window) % m];
    const LoopSample& b = loop.samples_[(i + window) % m];
    const double cross = a.tz * b.tx - a.tx * b.tz;  // positive: turning towards +x when facing +z (right)
    const double dot = a.tx * b.tx + a.tz * b.tz;
    loop.samples_[i].curvature = std::atan2(cross, dot) / (2 * window * loop.step_);
  }
  return loop;
}

LoopSample RoadLoop::At(double s) const {
  s = std::fmod(s, length_);
  if (s < 0) s += length_;
  const int m = static_cast<int>(samples_.size());
  // Rounding can bring s / step_ up to the sample count, so the index is capped at the last
  // sample.
  const int i = std::min(m - 1, static_cast<int>(s / step_));
  const LoopSample& a = samples_[i];
  const LoopSample& b = samples_[(i + 1) % m];
  const double t = (s - a.s) / step_;
  LoopSample out = a;
  out.s = s;
  out.x = a.x + (b.x - a.x) * t;
  out.z = a.z + (b.z - a.z) * t;
  // A blend of two unit vectors is shorter than 1 (0.71 halfway through a right angle), so it is
  // normalised again.
  const double tx = a.tx + (b.tx - a.tx) * t, tz = a.tz + (b.tz - a.tz) * t;
  const double length = std::hypot(tx, tz);
  out.tx = tx / length;
  out.tz = tz / length;
  out.curvature = a.curvature + (b.curvature - a.curvature) * t;
  out.height = a.height + (b.height - a.height) * t;
  return out;
}

double RoadLoop::MinimumRadius() const {
  // The floor avoids dividing by zero: a loop without curvature reports a radius of 1e9.
  double largest = 1e-9;
  for (const LoopSample& sample : samples_) largest = std::max(largest, std::fabs(sample.curvature));
  return 1.0 / largest;
}

double RoadLoop::MinimumGap(double apart) const {
  const int m = static_cast<int>(samples_.size());
  const int skip = static_cast<int>(std::ceil(apart / step_));
  const int stride = std::max(1, static_cast<int>(60.0 / step_));
  double best = 1e30;
  for (int i = 0; i < m; i += stride)
    for (int j = i + skip; j < m; j += stride) {
      // The way round through the start must be long enough too. With 100 samples and a skip of
      // 20, i = 0 is compared up to j = 80; later j are only closer, so the loop ends.
      if (m - (j - i) < skip) break;
      best = std::min(best, std::hypot(samples_[i].x - samples_[j].x, samples_[i].z - samples_[j].z));
    }
  return best;
}

bool RoadLoop::SelfIntersects() const {
  // Chords of a few samples each: the curve bends too little over them for a crossing of
  // the curve to slip between two chords.
  const int chord = 4;
  // Left-over samples fall to the closing chord: 103 samples give 25 chords, the last from sample
  // 96 back to 0.
  const int m = static_cast<int>(samples_.size()) / chord;
  auto crosses = [](double ax, double az, double bx, double bz, double cx, double cz, double dx, double dz) {
    auto side = [](double px, double pz, double qx, double qz, double rx, double rz) {
      return (qx - px) * (rz - pz) - (qz - pz) * (rx - px);
    };
    const double d1 = side(cx, cz, dx, dz, ax, az), d2 = side(cx, cz, dx, dz, bx, bz);
    const double d3 = side(ax, az, bx, bz, cx, cz), d4 = side(ax, az, bx, bz, dx, dz);
    // They cross when each chord has its ends on different sides of the other.
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
  };
  for (int i = 0; i < m; ++i) {
    const LoopSample& a = samples_[static_cast<size_t>(i * chord)];
    const LoopSample& b = samples_[static_cast<size_t>((i + 1) % m * chord)];
    for (int j = i + 2; j < m; ++j) {
      // The first and last chords share sample 0, so they are neighbours although their indices
      // are far apart.
      if (i == 0 && j == m - 1) continue;
      const LoopSample& c = samples_[static_cast<size_t>(j * chord)];
      const LoopSample& d = samples_[static_cast<size_t>((j + 1) % m * chord)];
      // Chords whose bounding boxes are apart can't cross, which spares most pairs the full test.
      if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x)) continue;
      if (std::max(a.z, b.z) < std::min(c.z, d.z) || std::max(c.z, d.z) < std::min(a.z, b.z)) continue;
      if (crosses(a.x, a.z, b.x, b.z, c.x, c.z, d.x, d.z)) return true;
    }
  }
  return false;
}

}  // namespace datagen
