#pragma once
// t4kWorldLights: the light records of a track, a fixed table of 512 point lights read
// from the track's world.lit and registered in a light system. Unloading the track
// empties that system, so the lights of one track never shine on the next; the race
// adds the sun's lights again for every race.

#include <array>
#include <memory>

#include "engine/render/light.h"

class t4kWorldLights {
public:
  static constexpr int kCapacity = 512;

  t4kWorldLights() = default;
  // Unloads.
  ~t4kWorldLights();
  t4kWorldLights(const t4kWorldLights&) = delete;
  t4kWorldLights& operator=(const t4kWorldLights&) = delete;

  // Reads every block of a world.lit file (after unloading what was held): each light
  // becomes a point light and is added to the system, the first one marked. Blocks past
  // the table's 512 are ignored with a log line; a missing file gives no lights. Returns
  // the number of lights read.
  int Load(const char* path, t4kLightSystem& system);
  // Empties the system the lights were added to (every light in it goes, as a new
  // track starts with none) and frees the table.
  void Unload();
  // Lights read.
  int Count() const { return count_; }
  // One of them, 0 .. Count() − 1.
  t4kLight& operator[](int index) { return (*lights_)[static_cast<size_t>(index)]; }

private:
  std::unique_ptr<std::array<t4kLight, kCapacity>> lights_;
  int count_ = 0;
  t4kLightSystem* system_ = nullptr;
};
