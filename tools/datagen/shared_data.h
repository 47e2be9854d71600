#pragma once
// Data every race shares: the object material library and its textures, the loading
// picture, glow and sun images, and the truck and track list files.

#include <vector>

#include "tools/datagen/data_set.h"
#include "tools/datagen/image.h"
#include "tools/datagen/options.h"
#include "tools/datagen/raster.h"
#include "tools/datagen/track.h"
#include "tools/datagen/truck.h"

namespace datagen {

// The first truck on a desert road at dusk, seen through a camera whose centre falls on
// the middle of an 800 × 600 screen, as a 1024 × 1024 picture drawn from its top-left corner.
Image SunsetScene(const std::vector<TruckModel>& trucks, const PictureCamera& camera);

void BuildObjectLibrary(DataSet& data, const GeneratorOptions& options);
void BuildSharedImages(DataSet& data, const GeneratorOptions& options, const std::vector<TruckModel>& trucks,
                       const std::vector<TrackModel>& tracks);
void BuildLists(DataSet& data, const std::vector<TruckModel>& trucks, const std::vector<TrackModel>& tracks);

}  // namespace datagen
