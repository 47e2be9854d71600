#include "game/race/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "game/objects/frame_clock.h"
#include "game/race/truck.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTenthsPerRadian = 1800.0f / kPi;
constexpr float kNoSpeedLimit = 1.0e6f;
constexpr float kCurvatureSpan = 30.0f;     // the turn of the path is measured over ±this distance
constexpr float kSearchBehind = 60.0f;      // the truck is looked for this far back along the path...
constexpr float kSearchAhead = 400.0f;      // ...and this far ahead of where it was last
constexpr float kLeastLookAhead = 200.0f;   // the steering aims this far ahead at least,
constexpr float kMostLookAhead = 600.0f;    // at most this far,
constexpr float kLookAheadSeconds = 1.0f;   // and otherwise where the truck will be in this time
constexpr float kSpeedLeadSeconds = 0.35f;  // the speed plan is read where the truck will be then
constexpr float kSpeedLead = 25.0f;         // ...plus this distance
constexpr float kAccelerateBelow = 4.0f;    // throttle when the speed is this far under the plan
constexpr float kBrakeAbove = 12.0f;        // brake when it is this far over
constexpr float kLeastBrakingSpeed = 40.0f;  // below this the brake would start reversing
constexpr float kOffLineAngle = 0.6f;       // radians off the aim: slow down to find the line
constexpr float kOffLineSpeed = 160.0f;
constexpr float kFullTurnKmh = 20.0f;       // the driving model's turn-rate bands
constexpr float kDoubleTurnTopKmh = 60.0f;
constexpr float kLeastSteeringGain = 0.05f;

// Horizontal distance between two points.
float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// An angle brought into -π..π in one step, however large (a path or heading from a
// damaged file may hold anything); not-a-number stays so.
float WrapAngle(float angle) { return std::remainder(angle, 2.0f * kPi); }

// How much heading change per second one unit of steering rate gives at a speed.
float SteeringGain(float speed) {
  const float kmhUnit = WorldScale * 1000.0f / 3600.0f;
  if (speed >= kDoubleTurnTopKmh * kmhUnit) return 1.0f;
  return 2.0f * std::min(speed / (kFullTurnKmh * kmhUnit), 1.0f);
}

}  // namespace

Autopilot::Autopilot(std::span<const PathRecord> path) {
  points_.reserve(path.size());
  for (const PathRecord& record : path) points_.push_back(record.position);
  MeasurePath();
  PlanSpeeds();
}

void Autopilot::MeasurePath() {
  along_.assign(points_.size(), 0.0f);
  for (size_t i = 1; i < points_.size(); ++i) along_[i] = along_[i - 1] + FlatDistance(points_[i - 1], points_[i]);
  loopLength_ = points_.empty() ? 0.0f : along_.back() + FlatDistance(points_.back(), points_.front());
}

int Autopilot::IndexAhead(int index, float distance) const {
  if (loopLength_ <= 0.0f) return index;
  float target = std::fmod(along_[static_cast<size_t>(index)] + distance, loopLength_);
  if (target < 0.0f) target += loopLength_;
  const auto found = std::lower_bound(along_.begin(), along_.end(), target);
  return found == along_.end() ? 0 : static_cast<int>(found - along_.begin());
}

Vector3 Autopilot::PointAhead(int index, float distance) const {
  return points_[static_cast<size_t>(IndexAhead(index, distance))];
}

float Autopilot::CurvatureAt(int index) const {
  const Vector3& behind = PointAhead(index, -kCurvatureSpan);
  const Vector3& here = points_[static_cast<size_t>(index)];
  const Vector3& ahead = PointAhead(index, kCurvatureSpan);
  const float inLength = FlatDistance(behind, here);
  const float outLength = FlatDistance(here, ahead);
  if (inLength <= 0.0f || outLength <= 0.0f) return 0.0f;
  const float inAngle = std::atan2(here.x - behind.x, here.z - behind.z);
  const float outAngle = std::atan2(ahead.x - here.x, ahead.z - here.z);
  return std::fabs(WrapAngle(outAngle - inAngle)) / (0.5f * (inLength + outLength));
}

void Autopilot::PlanSpeeds() {
  const int count = static_cast<int>(points_.size());
  allowedSpeed_.assign(points_.size(), kNoSpeedLimit);
  for (int i = 0; i < count; ++i) {
    const float curvature = CurvatureAt(i);
    if (curvature > 0.0f) allowedSpeed_[static_cast<size_t>(i)] = std::min(kCorneringTurnRate / curvature, kNoSpeedLimit);
  }
  // Backwards twice round the loop: every record allows no more than braking in time for the next.
  for (int k = 2 * count - 1; k >= 0; --k) {
    const int i = k % count;
    const int next = (i + 1) % count;
    const float step = FlatDistance(points_[static_cast<size_t>(i)], points_[static_cast<size_t>(next)]);
    const float nextSpeed = allowedSpeed_[static_cast<size_t>(next)];
    const float reachable = std::sqrt(nextSpeed * nextSpeed + 2.0f * kPlannedBraking * step);
    float& speed = allowedSpeed_[static_cast<size_t>(i)];
    speed = std::min(speed, reachable);
  }
}

int Autopilot::FindProgress(float x, float z) {
  const Vector3 at{x, 0.0f, z};
  const int count = static_cast<int>(points_.size());
  int best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  const auto consider = [&](int index) {
    const float distance = FlatDistance(at, points_[static_cast<size_t>(index)]);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
    }
  };
  if (progress_ < 0) {
    for (int i = 0; i < count; ++i) consider(i);
    return best;
  }
  // From a little behind the last place found to well ahead of it, round the loop's end.
  int index = IndexAhead(progress_, -kSearchBehind);
  float walked = 0.0f;
  for (int steps = 0; steps < count && walked <= kSearchBehind + kSearchAhead; ++steps) {
    consider(index);
    const int next = (index + 1) % count;
    walked += FlatDistance(points_[static_cast<size_t>(index)], points_[static_cast<size_t>(next)]);
    index = next;
  }
  return best;
}

int Autopilot::SteerTowards(const obj_BasicCarObject& truck, float wantedRate) {
  const float step = FrameSeconds() * truck.maxSteerRate / truck.steerResponse;
  if (truck.steerRate < wantedRate - 0.5f * step) return kSteerRight;
  if (truck.steerRate > wantedRate + 0.5f * step) return kSteerLeft;
  return kSteerNone;
}

int Autopilot::ThrottleFor(const obj_BasicCarObject& truck, float wantedSpeed) {
  if (truck.speed < wantedSpeed - kAccelerateBelow) return kThrottleAccelerate;
  if (truck.speed > wantedSpeed + kBrakeAbove && truck.speed > kLeastBrakingSpeed) return kThrottleBrake;
  return kThrottleNone;
}

void Autopilot::Drive(obj_BasicCarObject& truck) {
  if (points_.size() < 2 || loopLength_ <= 0.0f) return;
  progress_ = FindProgress(truck.position.x, truck.position.z);
  const float speed = std::max(truck.speed, 0.0f);

  // Steering: the turn rate of the arc from the truck through a point ahead on the path.
  const float lookAhead = std::clamp(speed * kLookAheadSeconds, kLeastLookAhead, kMostLookAhead);
  const Vector3 aim = PointAhead(progress_, lookAhead);
  const float aimDistance = std::max(FlatDistance(truck.position, aim), 1.0f);
  const float headingRadians = truck.heading / kTenthsPerRadian;
  const float offAim = WrapAngle(std::atan2(aim.x - truck.position.x, aim.z - truck.position.z) - headingRadians);
  const float turnRate = 2.0f * speed * std::sin(offAim) / aimDistance * kTenthsPerRadian;
  const float gain = SteeringGain(speed);
  // Barely rolling, the steering cannot turn the truck yet: set it by how far off the aim is.
  float wantedRate = gain > kLeastSteeringGain ? turnRate / gain : offAim * kTenthsPerRadian;
  wantedRate = std::clamp(wantedRate, -truck.maxSteerRate, truck.maxSteerRate);
  truck.steer = SteerTowards(truck, wantedRate);

  // Speed: what the path allows a little ahead, less while the truck is far off its aim.
  const int planned = IndexAhead(progress_, kSpeedLead + speed * kSpeedLeadSeconds);
  float wantedSpeed = allowedSpeed_[static_cast<size_t>(planned)];
  if (std::fabs(offAim) > kOffLineAngle) wantedSpeed = std::min(wantedSpeed, kOffLineSpeed);
  truck.throttle = ThrottleFor(truck, wantedSpeed);
}
