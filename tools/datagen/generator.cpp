#include "tools/datagen/generator.h"

#include <future>

#include "tools/datagen/grass_shader.h"
#include "tools/datagen/music.h"
#include "tools/datagen/shared_data.h"
#include "tools/datagen/sounds.h"

namespace datagen {

namespace {

// One track built into a data set of its own.
struct BuiltTrack {
  DataSet files;
  TrackModel model;
};

BuiltTrack BuildTrackAlone(const TrackTheme& theme, const GeneratorOptions& options) {
  BuiltTrack built;
  built.model = BuildTrack(built.files, theme, options);
  return built;
}

}  // namespace

std::string DisplaySettingsText(const GeneratorOptions& options) {
  return options.small ? "320 240 32 1 1\n" : "800 600 32 1 1\n";
}

GeneratedData Generate(const GeneratorOptions& options) {
  // The tracks share nothing but the options, so they are built side by side; their files
  // join the set in track order, so the archive is the same however the work was shared.
  std::vector<std::future<BuiltTrack>> tracks;
  for (const TrackTheme& theme : TrackThemes())
    tracks.push_back(std::async(std::launch::async, BuildTrackAlone, std::cref(theme), std::cref(options)));
  GeneratedData out;
  out.displaySettings = DisplaySettingsText(options);
  for (const TruckDesign& design : TruckDesigns()) out.trucks.push_back(BuildTruck(out.files, design, options));
  BuildObjectLibrary(out.files, options);
  BuildGrassShader(out.files);
  BuildSounds(out.files, options);
  BuildMusic(out.files, options);
  for (std::future<BuiltTrack>& track : tracks) {
    BuiltTrack built = track.get();
    out.files.Merge(std::move(built.files));
    out.tracks.push_back(std::move(built.model));
  }
  BuildSharedImages(out.files, options, out.trucks, out.tracks);
  BuildLists(out.files, out.trucks, out.tracks);
  return out;
}

}  // namespace datagen
