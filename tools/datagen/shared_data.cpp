#include "tools/datagen/shared_data.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/datagen/font.h"
#include "tools/datagen/props.h"
#include "tools/datagen/raster.h"
#include "tools/datagen/road_textures.h"
#include "tools/datagen/textures.h"

namespace datagen {

void BuildObjectLibrary(DataSet& data, const GeneratorOptions& options) {
  const uint64_t s = options.seed * 131;
  const std::string dir = "Data/Objects/Textures/";
  const int n = TextureSide(options, 256);
  const TexturePair leaves = LeafCrownTexture(s + 1, n, {70, 120, 46});
  const TexturePair palm = LeafCrownTexture(s + 2, n, {80, 130, 60});
  const Image plaster = PlasterTexture(s + 3, n, {214, 200, 170});
  const TexturePair sea = SeaTexture(s + 22, n, {24, 60, 86}, {90, 140, 160});
  const std::map<std::string, std::function<Image()>> textures = {
      {"brick.bmp", [&] { return BrickTexture(s + 4, n, {150, 72, 52}, {190, 184, 170}); }},
      {"plaster.bmp", [&] { return plaster; }},
      {"whitewash.bmp", [&] { return PlasterTexture(s + 5, n, {236, 234, 226}); }},
      {"windows.bmp", [&] { return WindowWallTexture(s + 6, n, plaster, 1, 1, false); }},
      {"windows_lit.bmp", [&] { return WindowWallTexture(s + 6, n, plaster, 1, 1, true); }},
      {"roof_red.bmp", [&] { return RoofTilesTexture(s + 7, n, {160, 62, 42}); }},
      {"roof_slate.bmp", [&] { return RoofTilesTexture(s + 8, n, {70, 74, 84}); }},
      {"planks_red.bmp", [&] { return PlanksTexture(s + 9, n, {150, 40, 32}, 8); }},
      {"planks.bmp", [&] { return PlanksTexture(s + 10, n, {140, 104, 70}, 8); }},
      {"corrugated.bmp", [&] { return CorrugatedTexture(s + 11, n, {170, 172, 176}, 0.4f); }},
      {"concrete.bmp", [&] { return ConcreteTexture(s + 12, n, {168, 166, 160}); }},
      {"steel.bmp", [&] { return PaintedMetalTexture(s + 13, n, {150, 154, 160}); }},
      {"paint_red.bmp", [&] { return PaintedMetalTexture(s + 14, n, {196, 36, 30}); }},
      {"paint_white.bmp", [&] { return PaintedMetalTexture(s + 15, n, {236, 236, 232}); }},
      {"fuel_sign.bmp", [&] { return BannerTexture(n, n, "FUEL", {200, 30, 26}, {255, 255, 255}, {240, 240, 240}); }},
      {"bark.bmp", [&] { return BarkTexture(s + 16, n, {96, 74, 56}); }},
      {"leaves.bmp", [&] { return leaves.colour; }},
      {"leaves_a.bmp", [&] { return leaves.alpha; }},
      {"palm.bmp", [&] { return palm.colour; }},
      {"palm_a.bmp", [&] { return palm.alpha; }},
      {"needles.bmp", [&] { return NeedlesTexture(s + 17, n, {40, 74, 42}); }},
      {"rock.bmp", [&] { return RockTexture(s + 18, n, {124, 120, 112}, {150, 146, 136}); }},
      {"rock_red.bmp", [&] { return RockTexture(s + 19, n, {160, 86, 52}, {196, 124, 80}); }},
      {"lamp_glass.bmp", [&] { return GlowTexture(64, {255, 236, 190}, 0.3f); }},
      {"chequer.bmp", [&] { return ChequerTexture(n, 8); }},
      {"fence_wood.bmp", [&] { return PlanksTexture(s + 20, n, {150, 120, 86}, 1); }},
      {"guard_rail.bmp", [&] { return PaintedMetalTexture(s + 21, n, {196, 198, 200}); }},
      {"paint_blue.bmp", [&] { return PaintedMetalTexture(s + 23, n, {40, 84, 160}); }},
      {"paint_yellow.bmp", [&] { return PaintedMetalTexture(s + 24, n, {228, 190, 48}); }},
      {"cactus.bmp", [&] { return CactusTexture(s + 25, n, {70, 112, 62}); }},
      {"deadwood.bmp", [&] { return BarkTexture(s + 26, n, {140, 128, 112}); }},
      {"hay.bmp", [&] { return StrawTexture(s + 27, n, {206, 170, 92}); }},
      {"hay_end.bmp", [&] { return HayEndTexture(s + 28, n, {200, 164, 88}); }},
      {"sea.bmp", [&] { return sea.colour; }},
      {"sea_a.bmp", [&] { return sea.alpha; }},
  };
  // Textures in the order the library names them, alpha bitmaps right after.
  for (const MaterialSpec& m : ObjectMaterials()) {
    for (const std::string& file : {m.texture, m.alphaMask}) {
      if (file.empty() || data.Find(dir + file)) continue;
      const Image image = textures.at(file)();
      data.Add(dir + file, file.find("_a.bmp") != std::string::npos ? EncodeBmp8Grey(image) : EncodeBmp24(image));
    }
  }
  data.AddText("Data/Objects/objects.mat", MaterialLibraryText(ObjectMaterials()));
}

namespace {

// The title screen shown while a track loads: a truck on a road at sunset, the
// game's name and a strip for the loading note. Drawn from the top-left corner at
// 1024 × 1024, so the picture is laid out for the 800 × 600 part a default screen shows.
Image LoadingPicture(const std::vector<TruckModel>& trucks) {
  Image picture(1024, 1024);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) {
      Colour c;
      if (y < 380) c = Lerp({24, 30, 70}, {250, 150, 80}, std::pow(y / 380.0f, 1.6f));
      else c = Lerp({70, 50, 50}, {20, 18, 22}, std::min(1.0f, (y - 380) / 300.0f));
      picture.Set(x, y, ToRgb(c));
    }
  picture.FillCircle(560, 360, 70, {255, 220, 150});
  // The road running to the horizon.
  for (int y = 380; y < 1024; ++y) {
    const float t = (y - 380) / 220.0f;
    const float half = 10 + t * 330, cx = 400;
    for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x) picture.Set(x, y, ToRgb(Scale({60, 58, 62}, 0.8f + 0.2f * std::min(1.0f, t))));
    if (static_cast<int>(std::log(1 + t * 20) * 6) % 2 == 0)
      for (int x = static_cast<int>(cx - 1 - t * 5); x <= static_cast<int>(cx + 1 + t * 5); ++x) picture.Set(x, y, {240, 230, 200});
  }
  if (!trucks.empty()) {
    std::vector<float> depth;
    const TruckModel& truck = trucks.front();
    const std::map<std::string, const Image*> textures = {{"Body", &truck.bodyTexture}, {"Wheel", &truck.wheelTexture}};
    Image view(800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) view.Set(x, y, picture.Get(x, y));
    const PictureCamera camera{{95, 28, 200}, {-5, 20, 10}, 0.75f};
    const Vector3 sun = Vector3{-0.3f, 0.5f, -0.8f}.Normalise();
    RenderMesh(view, depth, truck.body, textures, camera, sun);
    for (const Mesh& wheel : truck.wheels) RenderMesh(view, depth, wheel, textures, camera, sun);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) picture.Set(x, y, view.Get(x, y));
  }
  // The title and the loading strip.
  for (int y = 40; y < 170; ++y)
    for (int x = 0; x < 800; ++x) picture.Blend(x, y, {10, 10, 16}, 0.45f);
  DrawTextCentred(picture, "QUELLOR", 400, 52, 11, {255, 200, 60});
  DrawTextCentred(picture, "RACING", 400, 136, 4, {255, 255, 255});
  for (int y = 540; y < 580; ++y)
    for (int x = 0; x < 800; ++x) picture.Blend(x, y, {0, 0, 0}, 0.55f);
  DrawTextCentred(picture, "LOADING TRACK...", 400, 549, 3, {230, 230, 230});
  return picture;
}

}  // namespace

void BuildSharedImages(DataSet& data, const GeneratorOptions& options, const std::vector<TruckModel>& trucks,
                       const std::vector<TrackModel>& tracks) {
  (void)tracks;
  data.Add("Data/Images/LoadLogo1.bmp", EncodeBmp24(LoadingPicture(trucks)));
  data.Add("Data/Images/CheckGlow.bmp", EncodeBmp24(GlowTexture(128, {255, 190, 90}, 1.8f)));
  data.Add("Data/Images/GodRay.bmp", EncodeBmp24(RayTexture(options.seed * 17, 256)));
  data.Add("Data/Images/Sun/Sun.bmp", EncodeBmp24(GlowTexture(128, {255, 250, 230}, 0.4f)));
  data.Add("Data/Images/Sun/SunGlow.bmp", EncodeBmp24(GlowTexture(256, {255, 180, 120}, 2.0f)));
  data.Add("Data/Images/Sun/Moon.bmp", EncodeBmp24(GlowTexture(128, {230, 234, 250}, 0.3f)));
  data.Add("Data/Images/Sun/MoonGlow.bmp", EncodeBmp24(GlowTexture(256, {120, 130, 170}, 2.0f)));
  data.Add("Data/Cars/backglow.bmp", EncodeBmp24(BackGlowTexture()));
}

void BuildLists(DataSet& data, const std::vector<TruckModel>& trucks, const std::vector<TrackModel>& tracks) {
  std::string truckList = std::to_string(trucks.size()) + "\n";
  for (const TruckModel& truck : trucks) truckList += truck.design.folder + " " + truck.design.title + "\n";
  // The game reads only the first list; the others keep the same entries so each one is valid.
  for (const char* name : {"wh18.nfo", "sport.nfo", "truck.nfo", "bike.nfo"}) data.AddText(std::string("Data/Cars/") + name, truckList);
  // Five slots; the fourth races folder 002 again, so it shows that track's pictures.
  const char* slots[] = {"001", "002", "003", "002", "005"};
  std::string trackList = "5\n";
  for (const char* folder : slots) {
    std::string title = folder;
    for (const TrackModel& track : tracks)
      if (track.theme.folder == folder) title = track.theme.title;
    for (char& c : title)
      if (c == ' ') c = '_';
    trackList += std::string(folder) + " " + title + "\n";
  }
  data.AddText("Data/Tracks/tracks.nfo", trackList);
}

}  // namespace datagen
