/*
 * Paints and encodes the data shared across the race: object textures with their material library,
 * the loading and glow images, and the text lists of trucks and tracks. The three Build functions
 * stand alone; their only common output is the DataSet they add to. The loading picture takes the
 * longest path: SunsetScene paints the sky, renders LoadingGround, hazes it, renders the first
 * truck against the same depth buffer and cuts out the result, then LoadingPicture sets the type
 * and BuildSharedImages encodes it.
 */
#include "tools/datagen/shared_data.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/datagen/hud_images.h"
#include "tools/datagen/menu_images.h"
#include "tools/datagen/mesh.h"
#include "tools/datagen/props.h"
#include "tools/datagen/race_screen_images.h"
#include "tools/datagen/raster.h"
#include "tools/datagen/road_textures.h"
#include "tools/datagen/textures.h"
#include "tools/datagen/ui_paint.h"

namespace datagen {

// Walks the materials and paints just the files they name, so a table entry that no material uses
// costs nothing beyond the few pictures made up front.
void BuildObjectLibrary(DataSet& data, const GeneratorOptions& options) {
  // Offsets s + 1 to s + 28 are taken below; a new texture needs one of its own to get a different
  // pattern seed.
  const uint64_t s = options.seed * 131;
  const std::string dir = "Data/Objects/Textures/";
  const int n = TextureSide(options, 256);
  // Colour and alpha come out of one call so that the mask fits its picture. The pairs are made
  // ahead of the table because two entries read each of them.
  const TexturePair leaves = LeafCrownTexture(s + 1, n, {70, 120, 46});
  const TexturePair palm = LeafCrownTexture(s + 2, n, {80, 130, 60});
  const Image plaster = PlasterTexture(s + 3, n, {214, 200, 170});
  const TexturePair sea = SeaTexture(s + 22, n, {24, 60, 86}, {90, 140, 160});
  // The functions capture these locals by reference, so the table must not outlive this call. Both
  // window walls pass seed s + 6 and the same plaster, differing only in the last argument, so
  // that lit and unlit walls match.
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
      // An empty name means the material has no such picture. Several materials may share a file,
      // and the first to name it adds it.
      if (file.empty() || data.Find(dir + file)) continue;
      // A material naming a file that the table lacks makes at() throw std::out_of_range, which
      // stops the build instead of leaving a gap in the data.
      const Image image = textures.at(file)();
      // The name picks the format: "leaves_a.bmp" is stored as 8-bit grey, "leaves.bmp" as 24-bit
      // colour. A new mask must therefore keep the "_a.bmp" ending.
      data.Add(dir + file, file.find("_a.bmp") != std::string::npos ? EncodeBmp8Grey(image) : EncodeBmp24(image));
    }
  }
  data.AddText("Data/Objects/objects.mat", MaterialLibraryText(ObjectMaterials()));
}

namespace {

// The road and the desert the loading picture's truck stands on: tiles small enough for
// the picture renderer, which leaves out what reaches behind the camera.
Mesh LoadingGround() {
  Mesh ground("Ground");
  const float tile = 40;
  for (float z = -2400; z < 800; z += tile)
    for (float x = -1600; x < 1600; x += tile) {
      // Tiles starting at -80, -40, 0 and 40 are road, giving a strip 160 wide centred on x = 0.
      // The limits must stay multiples of the tile size, or the road's edge shifts to the next
      // tile.
      const bool road = x >= -80 && x < 80;
      const Vector3 p[4] = {{x, 0, z}, {x, 0, z + tile}, {x + tile, 0, z + tile}, {x + tile, 0, z}};
      const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      AddQuad(ground, road ? "Road" : "Sand", p, uv, {0, 1, 0});
    }
  // The dashed centre line, a little above the asphalt.
  for (float z = -2400; z < 800; z += 80) {
    // Dashes are 4 wide and 40 long with gaps of 40. The lift of 0.2 keeps them from tying with
    // the road in the depth test.
    const Vector3 p[4] = {{-2, 0.2f, z}, {-2, 0.2f, z + 40}, {2, 0.2f, z + 40}, {2, 0.2f, z}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    AddQuad(ground, "Line", p, uv, {0, 1, 0});
  }
  return ground;
}

}  // namespace

Image SunsetScene(const std::vector<TruckModel>& trucks, const PictureCamera& camera) {
  // Rendered larger than the picture and cut so that the camera's centre falls on the
  // middle of an 800 × 600 screen; wider screens see more of the same desert.
  const int width = 1600, height = 1200, cutX = 400, cutY = 300;
  Image view(width, height);
  // Distance to the image plane in pixels. A field of view of 1.0 gives 600 / tan(0.5), about
  // 1098.
  const float focal = height * 0.5f / std::tan(camera.fieldOfView * 0.5f);
  // Rows count downwards, so an eye above its target moves the horizon up from the middle row. The
  // loading camera, 6 units above its target, gets 600 - 1098 × 6 / 210, about row 569.
  const float horizon = height * 0.5f - focal * std::tan(std::atan2(camera.eye.y - camera.target.y, 210.0f));
  // The sky: dusk over a low sun, graded down to the horizon.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows below the horizon stay at 1 and take the full glow colour. The power 1.8 holds the
      // dark blue longer: halfway down, only about 0.29 of the glow is mixed in.
      const float t = std::clamp(y / horizon, 0.0f, 1.0f);
      view.Set(x, y, ToRgb(Lerp({24, 30, 74}, {252, 150, 76}, std::pow(t, 1.8f))));
    }
  // Adding cutX puts the sun at column 590 of the finished picture. It is painted before the
  // ground so that the ground can cover its lower part.
  view.FillCircle(cutX + 590, horizon - 10, 52, {255, 214, 140});
  view.FillCircle(cutX + 590, horizon - 10, 95, {255, 170, 90}, 0.25f);
  // Shared by all the RenderMesh calls, so that later meshes are tested against earlier ones. The
  // haze loop relies on the first call having sized it to width × height.
  std::vector<float> depth;
  const Vector3 sun = Vector3{0.5f, 0.35f, -0.8f}.Normalise();
  const Image sand(4, 4, {150, 104, 70}), road(4, 4, {66, 64, 68}), line(4, 4, {240, 226, 190});
  const std::map<std::string, const Image*> groundTextures = {{"Sand", &sand}, {"Road", &road}, {"Line", &line}};
  RenderMesh(view, depth, LoadingGround(), groundTextures, camera, sun);
  // Haze: the ground fades into the sky's glow towards the horizon.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Pixels the ground never reached keep a huge depth and are left as sky. Haze starts at
      // depth 300, is half strength at 1500 and stops growing at 2340, where it reaches 0.85. This
      // runs before the truck is drawn, which therefore stays clear of it.
      const float d = depth[static_cast<size_t>(y) * width + x];
      if (d > 1e29f) continue;
      view.Blend(x, y, {220, 130, 80}, std::clamp((d - 300.0f) / 2400.0f, 0.0f, 0.85f));
    }
  // Only the first truck is shown; with an empty list the scene is just the desert.
  if (!trucks.empty()) {
    const TruckModel& truck = trucks.front();
    const std::map<std::string, const Image*> textures = {{"Body", &truck.bodyTexture}, {"Wheel", &truck.wheelTexture}};
    RenderMesh(view, depth, truck.body, textures, camera, sun);
    for (const Mesh& wheel : truck.wheels) RenderMesh(view, depth, wheel, textures, camera, sun);
  }
  Image picture(1024, 1024);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) picture.Set(x, y, view.Get(x + cutX, y + cutY));
  return picture;
}

namespace {

// The title screen shown while a track loads: a truck on a desert road at sunset, the
// game's name and a strip for the loading note. Drawn from the top-left corner at
// 1024 × 1024, so the picture is laid out for the 800 × 600 part a default screen shows.
Image LoadingPicture(const std::vector<TruckModel>& trucks) {
  Image picture = SunsetScene(trucks, {{-150, 30, 300}, {5, 24, 10}, 1.0f});
  // The title and the loading strip, set as the menus set theirs.
  Canvas canvas(picture);
  // The band behind the title fades in and out over 20 rows: opacity 0 at row 0, 0.25 at row 10,
  // 0.5 from row 20 to 129, then back to 0 at row 149.
  Mask band(800, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 800; ++x) band.Set(x, y, 0.5f * std::min(1.0f, std::min(y, 149 - y) / 20.0f));
  canvas.Paint(band, 0, 26, Solid({10, 10, 16}));
  const TypeFace title("Impact", 104, true);
  TextStyle titleStyle = TitleStyle(title);
  titleStyle.tracking = 6;
  SetText(canvas, title, "QUELLOR", 400, 28, titleStyle, Align::kCentre);
  const TypeFace subtitle("Impact", 34, true);
  TextStyle white;
  white.fill = Gradient({255, 255, 255}, {200, 206, 220}, 0, 1);
  white.tracking = 16;
  white.outline = 1.0f;
  white.outlineColour = {10, 10, 16};
  SetText(canvas, subtitle, "RACING", 408, 134, white, Align::kCentre);
  // Darken the strip before setting the note, or the note would be dimmed along with it.
  for (int y = 540; y < 580; ++y)
    for (int x = 0; x < 800; ++x) picture.Blend(x, y, {0, 0, 0}, 0.55f);
  const TypeFace note("Verdana", 18, true);
  TextStyle noteStyle;
  noteStyle.fill = Solid({230, 230, 230});
  noteStyle.tracking = 2;
  SetText(canvas, note, "LOADING TRACK...", 400, 549, noteStyle, Align::kCentre);
  return picture;
}

}  // namespace

// The trucks must be fully built by now, since their meshes and textures are drawn into the
// loading picture and they are handed on to the menu images.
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
  BuildHudImages(data);
  BuildRaceScreenImages(data);
  BuildMenuImages(data, trucks);
}

// Each list is a count on the first line, then one "folder title" line per entry.
void BuildLists(DataSet& data, const std::vector<TruckModel>& trucks, const std::vector<TrackModel>& tracks) {
  std::string truckList = std::to_string(trucks.size()) + "\n";
  for (const TruckModel& truck : trucks) truckList += truck.design.folder + " " + truck.design.title + "\n";
  // The game reads only the first list; the others keep the same entries so each one is valid.
  for (const char* name : {"wh18.nfo", "sport.nfo", "truck.nfo", "bike.nfo"}) data.AddText(std::string("Data/Cars/") + name, truckList);
  // Five slots; the fourth races folder 002 again, so it shows that track's pictures.
  const char* slots[] = {"001", "002", "003", "002", "005"};
  // The count is written by hand and must equal the number of slots.
  std::string trackList = "5\n";
  for (const char* folder : slots) {
    // The folder name stands in as the title when no track model has that folder, so the list
    // keeps its five lines even if only some tracks were built.
    std::string title = folder;
    for (const TrackModel& track : tracks)
      if (track.theme.folder == folder) title = track.theme.title;
    // Underscores keep the title a single word: a track in folder 003 titled "Dry Lake" would be
    // written as "003 Dry_Lake".
    for (char& c : title)
      if (c == ' ') c = '_';
    trackList += std::string(folder) + " " + title + "\n";
  }
  data.AddText("Data/Tracks/tracks.nfo", trackList);
}

}  // namespace datagen
