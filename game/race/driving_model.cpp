// The trucks' arcade driving model: a signed speed along the heading, an engine force by
// speed band, drag proportional to speed and a constant friction; a steering rate that
// ramps up and back, and a turn rate that depends on speed. Angles are tenths of a
// degree, their sines and cosines taken from the tables at the nearest whole tenth.

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/scalar.h"
#include "game/objects/frame_clock.h"
#include "game/race/ground.h"
#include "game/race/truck.h"

namespace {

constexpr float kHardBrakeForce = 30000.0f;
constexpr float kBrakeForce = 10000.0f;
constexpr float kLowBandForce = 7000.0f;    // below 100 km/h
constexpr float kMidBandForce = 20000.0f;   // from 100 to 140 km/h
constexpr float kHighBandForce = 2000.0f;   // above 140 km/h
constexpr float kLowBandTopKmh = 100.0f;
constexpr float kMidBandTopKmh = 140.0f;
constexpr float kForceFalloff = 13.333333f;  // per km/s of speed
constexpr float kLeastEngineForce = 3000.0f;
constexpr float kDragPerSpeed = 4.0f;
constexpr float kFriction = 1200.0f;
constexpr float kMass = 150.0f;
constexpr float kFullTurnKmh = 20.0f;        // below it the turn rate grows with speed
constexpr float kDoubleTurnTopKmh = 60.0f;   // below it the truck turns at twice the steering rate
constexpr float kSpinPerUnit = 100.0f;       // wheel spin, tenths of a degree per world unit
constexpr float kWheelDrop = 100.0f;         // wheel points start this far below the body

// World units per second in one km/h.
float KmhUnit() { return WorldScale * 1000.0f / 3600.0f; }

// Height difference over horizontal distance from a to b, as an angle in radians.
float SlopeAngle(const Vector3& a, const Vector3& b) {
  return std::atan2(b.y - a.y, std::hypot(b.x - a.x, b.z - a.z));
}

}  // namespace

float EngineBandForce(float kmh) {
  if (kmh < kLowBandTopKmh) return kLowBandForce;
  if (kmh > kMidBandTopKmh) return kHighBandForce;
  return kMidBandForce;
}

int obj_BasicCarObject::Update() {
  DriveStep(FrameSeconds());
  return 1;
}

void obj_BasicCarObject::DriveStep(float dt) {
  AxesFromHeading();
  SteerStep(dt);
  EngineStep(dt);
  const float kmhUnit = KmhUnit();
  float newHeading = heading + dt * steerRate;
  if (speed < kDoubleTurnTopKmh * kmhUnit) {
    // Slow trucks turn with their speed; a negative factor steers the other way backing up.
    const float factor = std::min(speed / (kFullTurnKmh * kmhUnit), 1.0f);
    newHeading = heading + dt * steerRate * factor * 2.0f;
  }
  MoveStep(dt, newHeading);
  wheelSpin += dt * speed * kSpinPerUnit;
  if (wheelSpin > static_cast<float>(kTenthsPerTurn)) wheelSpin -= static_cast<float>(kTenthsPerTurn);
  if (wheelSpin < 0.0f) wheelSpin += static_cast<float>(kTenthsPerTurn);
}

void obj_BasicCarObject::AxesFromHeading() {
  const int h = RoundToInt(heading);
  up = {0.0f, 1.0f, 0.0f};
  forward = {SinTenths(h), 0.0f, CosTenths(h)};
  right = {CosTenths(h), 0.0f, -SinTenths(h)};
  forward.Normalise();
  right.Normalise();
}

void obj_BasicCarObject::SteerStep(float dt) {
  const float step = dt * maxSteerRate / steerResponse;
  if (steer == kSteerLeft) {
    steerRate = std::max(steerRate - step, -maxSteerRate);
  } else if (steer == kSteerRight) {
    steerRate = std::min(steerRate + step, maxSteerRate);
  } else if (steerRate > 0.0f) {
    steerRate = std::max(steerRate - step, 0.0f);
  } else if (steerRate < 0.0f) {
    steerRate = std::min(steerRate + step, 0.0f);
  }
  steer = kSteerNone;
}

void obj_BasicCarObject::EngineStep(float dt) {
  float force = 0.0f;
  float direction = 1.0f;
  if (throttle == kThrottleHardBrake) {
    force = kHardBrakeForce;
    direction = -1.0f;
  } else if (throttle == kThrottleBrake) {
    force = kBrakeForce;
    direction = -1.0f;
  } else if (throttle == kThrottleAccelerate) {
    const float v = speed / (WorldScale * 1000.0f);
    const float kmh = v * 3600.0f;
    force = std::max(EngineBandForce(kmh) * (1.0f - v * kForceFalloff) + kLeastEngineForce, kLeastEngineForce);
  }
  forward.Normalise();
  engineForce = Scaled(forward, force * direction);
  dragForce = Scaled(forward, speed * kDragPerSpeed);
  frictionForce = Scaled(forward, kFriction);
  // Drag and friction always lower the speed value: a reversing truck speeds up backwards.
  speed += (direction * engineForce.Length() - dragForce.Length() - frictionForce.Length()) * dt / kMass;
  if (throttle == kThrottleNone && speed <= 0.0f) speed = 0.0f;
}

void obj_BasicCarObject::MoveStep(float dt, float newHeading) {
  heading = newHeading;
  // forward still holds the heading from before this step's turn.
  const Vector3 step = Scaled(forward, speed * dt);
  position.AddInPlace(step);
  UpdateBounds();
  odometer += step.Length();
}

WheelContact ContactFromWheels(const std::array<Vector3, 4>& wheels) {
  WheelContact contact;
  contact.wheels = wheels;
  // The slope along the truck tilts it about its side axis, the slope across about its
  // driving axis.
  contact.pitch = SlopeAngle(wheels[1], wheels[2]);
  contact.roll = SlopeAngle(wheels[0], wheels[1]);
  return contact;
}

WheelContact obj_BasicCarObject::FollowGround() {
  position.y = GroundHeight(position);
  const int h = RoundToInt(heading);
  const float c = CosTenths(h);
  const float s = SinTenths(h);
  std::array<Vector3, kWheelCount> wheelPoints;
  for (int i = 0; i < kWheelCount; ++i) {
    const Vector3& o = wheelOffsets[static_cast<size_t>(i)];
    Vector3 point{position.x + o.x * c + o.z * s, position.y - kWheelDrop, position.z + o.z * c - o.x * s};
    point.y = std::max(point.y, GroundHeight(point));
    wheelPoints[static_cast<size_t>(i)] = point;
  }
  // The wheel centres of the three wheels the tilt is taken from sit a radius up.
  for (int i = 0; i < 3; ++i) wheelPoints[static_cast<size_t>(i)].y += wheelRadius;
  return ContactFromWheels(wheelPoints);
}
