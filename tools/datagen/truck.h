#pragma once
// The racing trucks: an articulated truck per folder under Data/Cars, each with its
// material library, body, four wheels, light texture and pictures.

#include <string>
#include <vector>

#include "tools/datagen/data_set.h"
#include "tools/datagen/image.h"
#include "tools/datagen/mesh.h"
#include "tools/datagen/options.h"

namespace datagen {

struct TruckDesign {
  std::string folder;       // also the base of its file names
  std::string title;        // shown on its pictures
  std::string company;      // painted on the trailer
  Colour paint, trim, trailer, lettering;
  bool conventional = true;  // long hood (true) or cab-over (false)
};

// The four trucks of the truck list, in its order.
const std::vector<TruckDesign>& TruckDesigns();

struct TruckModel {
  TruckDesign design;
  Mesh body;
  Mesh wheels[4];  // 1 front left, 2 front right, 3 rear right, 4 rear left
  Image bodyTexture, lightTexture, wheelTexture;
};

TruckModel BuildTruck(DataSet& data, const TruckDesign& design, const GeneratorOptions& options);

// Renders a truck in three-quarter view over a backdrop.
Image TruckPicture(const TruckModel& truck, int width, int height, const Image* backdrop);

// The shared tail-light glow, Data/Cars/backglow.bmp.
Image BackGlowTexture();

}  // namespace datagen
