#pragma once
// The autopilot: drives the player's truck round the track's recorded opponent path. Each
// frame it finds where along the closed path the truck is, steers towards a point ahead
// on it (pure pursuit, turned into the truck's ramping steering rate), and holds a speed
// the bends ahead allow, braking early enough for them. It only writes the two controls,
// so the truck drives by the same model as under the player's hands, and the same path
// and frame steps always give the same drive.

#include <span>
#include <vector>

#include "game/race/opponent_path.h"

class obj_BasicCarObject;

class Autopilot {
public:
  // Bends are taken at no more than this turn rate, radians per second (the steering
  // reaches 0.70 at speed).
  static constexpr float kCorneringTurnRate = 0.5f;
  // Braking the speed plan counts on, world units per second squared (the brake gives
  // about 75 and more with drag).
  static constexpr float kPlannedBraking = 55.0f;

  // Follows a path; an empty one leaves the controls alone.
  explicit Autopilot(std::span<const PathRecord> path);

  // Writes the truck's throttle and steer for this frame.
  void Drive(obj_BasicCarObject& truck);

  // The highest speed the plan allows at a record, world units per second.
  float AllowedSpeed(int index) const { return allowedSpeed_[static_cast<size_t>(index)]; }
  // The record the truck was last found nearest to.
  int Progress() const { return progress_; }

private:
  // Distance along the path from record 0, and the loop's whole length.
  void MeasurePath();
  // The speed each record allows from the bends around and after it.
  void PlanSpeeds();
  // The record nearest a position: over the whole path the first time, then only a
  // stretch around the last one found, so a track that passes near itself is no trap.
  int FindProgress(float x, float z);
  // The point distance along the path after a record.
  Vector3 PointAhead(int index, float distance) const;
  // The record distance along the path after a record.
  int IndexAhead(int index, float distance) const;
  // Turn of the path, radians per world unit, around a record.
  float CurvatureAt(int index) const;
  // The steer control that brings the truck's steering rate towards wanted.
  static int SteerTowards(const obj_BasicCarObject& truck, float wantedRate);
  // The throttle control that holds the truck at wanted speed.
  static int ThrottleFor(const obj_BasicCarObject& truck, float wantedSpeed);

  std::vector<Vector3> points_;
  std::vector<float> along_;  // distance from record 0 to each record
  std::vector<float> allowedSpeed_;
  float loopLength_ = 0.0f;   // including the closing step from the last record to the first
  int progress_ = -1;         // -1 until the truck has been found
};
