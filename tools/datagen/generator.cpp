#include "tools/datagen/generator.h"

#include "tools/datagen/shared_data.h"

namespace datagen {

std::string DisplaySettingsText(const GeneratorOptions& options) {
  return options.small ? "320 240 32 1 1\n" : "800 600 32 1 1\n";
}

GeneratedData Generate(const GeneratorOptions& options) {
  GeneratedData out;
  out.displaySettings = DisplaySettingsText(options);
  for (const TruckDesign& design : TruckDesigns()) out.trucks.push_back(BuildTruck(out.files, design, options));
  BuildObjectLibrary(out.files, options);
  for (const TrackTheme& theme : TrackThemes()) out.tracks.push_back(BuildTrack(out.files, theme, options));
  BuildSharedImages(out.files, options, out.trucks, out.tracks);
  BuildLists(out.files, out.trucks, out.tracks);
  return out;
}

}  // namespace datagen
