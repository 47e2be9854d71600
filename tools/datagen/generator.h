#pragma once
// The whole data set: shared data, every track and every truck.

#include <string>
#include <vector>

#include "tools/datagen/data_set.h"
#include "tools/datagen/options.h"
#include "tools/datagen/track.h"
#include "tools/datagen/truck.h"

namespace datagen {

struct GeneratedData {
  DataSet files;  // everything under Data/, packed into the archive
  std::vector<TrackModel> tracks;
  std::vector<TruckModel> trucks;
  std::string displaySettings;  // scene3d.ini, beside the archive
};

GeneratedData Generate(const GeneratorOptions& options);

// scene3d.ini: width, height, colour depth, windowed, hardware device.
std::string DisplaySettingsText(const GeneratorOptions& options);

}  // namespace datagen
