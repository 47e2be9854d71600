#include "tools/datagen/drive_model.h"

#include <algorithm>
#include <cmath>

namespace datagen {

double Acceleration(double speed, int throttle, const DriveSettings& settings) {
  double force = 0;
  double direction = 1;
  if (throttle == 1) {
    const double v = speed / (settings.worldScale * 1000.0);
    const double kmh = v * 3600.0;
    const double band = kmh < 100 ? 7000.0 : (kmh > 140 ? 2000.0 : 20000.0);
    force = std::max(3000.0, band * (1.0 - v * 13.333333) + 3000.0);
  } else if (throttle == -1) {
    force = 10000.0;
    direction = -1;
  }
  return (direction * force - std::fabs(speed) * 4.0 - 1200.0) / 150.0;
}

double TopSpeed(const DriveSettings& settings) {
  // The force falls with speed, so the settling speed is where the acceleration crosses zero.
  double low = 0, high = settings.worldScale * 1000.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = (low + high) * 0.5;
    (Acceleration(mid, 1, settings) > 0 ? low : high) = mid;
  }
  return low;
}

LapDrive DriveLap(const std::vector<double>& curvature, double step, const DriveSettings& settings) {
  const size_t n = curvature.size();
  const double top = TopSpeed(settings);
  // The fastest speed each bend allows, then the braking needed to reach it in time.
  std::vector<double> limit(n);
  for (size_t i = 0; i < n; ++i)
    limit[i] = std::min(top, settings.turnRate / std::max(1e-9, std::fabs(curvature[i])));
  const double braking = -Acceleration(0, -1, settings) * 0.8;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t k = 0; k < n; ++k) {
      const size_t i = n - 1 - k;
      const double next = limit[(i + 1) % n];
      limit[i] = std::min(limit[i], std::sqrt(next * next + 2 * braking * step));
    }
  LapDrive drive;
  drive.speed.assign(n, 0.0);
  drive.time.assign(n + 1, 0.0);
  double speed = 0;
  for (size_t i = 0; i < n; ++i) {
    drive.speed[i] = speed;
    // Over one short step the acceleration is nearly constant: v² grows by 2 a ds.
    const double a = Acceleration(speed, 1, settings);
    const double next = std::min({limit[(i + 1) % n], std::sqrt(std::max(0.0, speed * speed + 2 * a * step)), top});
    drive.time[i + 1] = drive.time[i] + 2 * step / std::max(1e-3, speed + next);
    speed = next;
  }
  drive.lapSeconds = drive.time[n];
  return drive;
}

}  // namespace datagen
