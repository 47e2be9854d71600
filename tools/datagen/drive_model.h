#pragma once
// The trucks' arcade driving model as the generator needs it: the engine force by
// speed band, drag and friction, and how fast a truck may turn, to find the speeds a
// driver reaches along a road and so how long a lap takes.

#include <vector>

namespace datagen {

struct DriveSettings {
  double worldScale = 10.0;  // world units per metre
  // Turn rate a driver holds through a bend, radians per second (the steering tops out
  // at 40 degrees a second; the rest is margin for the steering to ramp up).
  double turnRate = 0.45;
};

// Speed change per second (world units / s²) with the throttle held (1) or the brake (-1).
double Acceleration(double speed, int throttle, const DriveSettings& settings);
// The speed a truck settles at with the throttle held, world units per second.
double TopSpeed(const DriveSettings& settings);

struct LapDrive {
  std::vector<double> speed;  // at each sample, world units per second
  std::vector<double> time;   // seconds from the start at each sample; one extra entry: the lap
  double lapSeconds = 0;
};

// Drives one lap from standstill over samples `step` units apart with the given
// curvatures: full throttle except where a bend ahead asks for braking.
LapDrive DriveLap(const std::vector<double>& curvature, double step, const DriveSettings& settings);

}  // namespace datagen
