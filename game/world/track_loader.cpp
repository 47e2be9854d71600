#include "engine/core/text_compare.h"
#include "game/world/track_loader.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/bad_data.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/clock.h"
#include "engine/platform/paths.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "engine/render/texture.h"
#include "game/objects/create_object.h"
#include "game/objects/frame_clock.h"
#include "game/objects/object_manager.h"
#include "game/race/hud.h"
#include "game/world/lamp.h"
#include "game/world/sky.h"
#include "game/world/sun.h"
#include "game/world/terrain.h"
#include "game/world/track_world.h"

namespace {

constexpr int kManagerSlots = 5000;
constexpr int kTrackLineCapacity = 128;  // lines of world.dat, env.dat and room.dsc: 127 characters
constexpr float kTrackFarPlane = 200000.0f;
// The texture scale divisor of the sky, the terrain and the scene, and outside them.
constexpr int kNoTextureScaling = 1;
// What the terrain is refined with on a track.
constexpr int kTrackTerrainDetail = 200;
constexpr int kTrackTerrainNear = 300;
// The loading picture: opaque white over the top-left 1024 × 1024 pixels, alpha blended.
constexpr float kLogoSize = 1024.0f;
constexpr t4kColor kLogoTint = 0xFFFFFFFFu;
constexpr int32_t kLogoBlendWord = BM_ALPHA;

// One row of the world.dat keyword table.
struct WorldKeywordRow {
  const char* text;
  WorldKeyword keyword;
};
// The first match wins, so a text that begins another row's text would have to stand after it. No
// two rows clash now: "TerraScale" and "Terrain" part after "Terra".
constexpr std::array<WorldKeywordRow, 6> kWorldKeywords = {{
    {"VisRange", WorldKeyword::VisRange},
    {"Scale", WorldKeyword::Scale},
    {"TerraScale", WorldKeyword::TerraScale},
    {"Sky", WorldKeyword::Sky},
    {"Terrain", WorldKeyword::Terrain},
    {"Scene", WorldKeyword::Scene},
}};

// A scene keyword and the class it makes.
struct SceneClassRow {
  const char* keyword;
  const char* className;
};
constexpr std::array<SceneClassRow, 6> kSceneClasses = {{
    {"__Stolb", "obj_Stolb"},
    {"__Road", "obj_Road"},
    {"__CHK", "obj_CheckPoint"},
    {"__StartFinish", "obj_CheckPoint"},
    {"LampStand", "obj_Lamp"},
    {"grassplain", "obj_GrassArray"},
}};

// "Data\Tracks\<name>" followed by a tail.
std::string TrackPath(const char* name, const char* tail) { return std::string("Data\\Tracks\\") + name + tail; }

// True when the line starts with the keyword, letter case ignored.
bool StartsWith(const char* line, const char* keyword) {
  return LineStartsWithKey(line, keyword);
}

// The line without its line end.
void RemoveLineEnd(char* line) { line[std::strcspn(line, "\r\n")] = '\0'; }

// Notes a world.dat or env.dat line whose values cannot be read.
void NoteBadValues(t4kBadData& report, int lineNumber, const char* keyword) {
  report.Note("line %d: the values of %s cannot be read", lineNumber, keyword);
}

// True when what a scene line names is there: the file itself (a grass field's
// description) or its mesh, the name with the last four characters (the extension)
// replaced by ".SCB" or ".SCO", as a scene object loads it.
bool SceneMeshExists(const std::string& path) {
  constexpr size_t kExtensionLength = 4;
  const std::string base = path.substr(0, path.size() >= kExtensionLength ? path.size() - kExtensionLength : 0);
  return t4kFileExists(path.c_str()) != 0 || t4kFileExists((base + ".SCB").c_str()) != 0 ||
         t4kFileExists((base + ".SCO").c_str()) != 0;
}

// True when a line holds nothing but white space.
bool IsBlank(const char* line) { return line[std::strspn(line, " \t\r\n")] == '\0'; }

// The first row of the keyword table that starts the line, or none.
const WorldKeywordRow* FindWorldKeyword(const char* line) {
  for (const WorldKeywordRow& row : kWorldKeywords)
    if (StartsWith(line, row.text)) return &row;
  return nullptr;
}

// Handles one line of world.dat; its values follow the keyword. Returns the keyword.
WorldKeyword HandleWorldLine(const char* name, char* line, int lineNumber, t4kBadData& report) {
  const WorldKeywordRow* row = FindWorldKeyword(line);
  if (row == nullptr) {
    if (!IsBlank(line)) report.Note("line %d starts with no keyword", lineNumber);
    return WorldKeyword::None;
  }
  RemoveLineEnd(line);
  WorldFileSettings& settings = gWorldSettings;
  const char* values = line + std::strlen(row->text);
  switch (row->keyword) {
    case WorldKeyword::VisRange:
      if (std::sscanf(values, "%f", &settings.visRange) != 1) NoteBadValues(report, lineNumber, row->text);
      break;
    case WorldKeyword::Scale:
      if (std::sscanf(values, "%f", &settings.scale) != 1) NoteBadValues(report, lineNumber, row->text);
      break;
    case WorldKeyword::TerraScale: {
      float cellSize = 0.0f, secondScale = 0.0f;
      if (std::sscanf(values, "%f %f", &cellSize, &secondScale) == 2) {
        settings.terrainCellSize = cellSize;
        settings.terrainSecondScale = secondScale;
      } else {
        NoteBadValues(report, lineNumber, row->text);
      }
      break;
    }
    case WorldKeyword::Sky:
      LoadSky(name);
      break;
    case WorldKeyword::Terrain: {
      int wanted = 0;
      if (std::sscanf(values, "%d", &wanted) != 1) NoteBadValues(report, lineNumber, row->text);
      if (wanted != 0) LoadTerrain(name);
      break;
    }
    case WorldKeyword::Scene:
      LoadScene(name);
      break;
    case WorldKeyword::None:
      break;
  }
  return row->keyword;
}

// Shows the loading picture for the rest of the loading.
void ShowLoadingScreen() {
  if (g_renderer == nullptr || !g_renderer->device) return;
  LoadingScreen& screen = gTrackWorld.loadingScreen;
  // Gives back a picture still held from before, as the next line overwrites the only pointer to
  // it.
  screen.Release();
  screen.logo = g_renderer->LoadTexture("Data\\Images\\LoadLogo1.bmp", platform::PixelFormat::A8R8G8B8, nullptr, 1);
  screen.loaded = screen.logo != nullptr;
  // One frame is drawn here, and the texture is kept until ReleaseLoadingScreen or UnloadTrack.
  g_renderer->BeginFrame(true);
  g_renderer->SetBlendMode(kLogoBlendWord);
  SetTextureFiltering(false, -1);
  DrawSprite(0.0f, 0.0f, kLogoSize, kLogoSize, kLogoTint, screen.logo);
  SetTextureFiltering(true, -1);
  g_renderer->EndFrame();
}

// Sets the texture scale divisor and the material mip levels of what loads next.
void SetTextureLoading(int mipReduction) {
  t4kTexture_ScaleCoef = kNoTextureScaling;
  if (g_renderer != nullptr) g_renderer->SetTextureReduction(mipReduction);
}

// The scene's material library of a track.
SceneMaterials LoadSceneMaterials(const char* name) {
  SceneMaterials scene;
  const std::string binary = TrackPath(name, "\\SCENE\\room.mlb");
  // The binary library wins when present, and then neither the text library nor the shared
  // objects.mat is read.
  if (platform::PathExists(binary)) {
    scene.materials = MatLibLoadBin(binary.c_str(), "", scene.count);
    return scene;
  }
  const std::string text = TrackPath(name, "\\SCENE\\room.mat");
  const std::string textures = TrackPath(name, "\\SCENE\\TEXTURES\\");
  scene.materials = MatLibLoad(text.c_str(), textures.c_str(), scene.count, nullptr);
  // The track's library is moved into this call and comes back joined with the shared one, so the
  // track's own materials must be loaded first.
  scene.materials = MatLibLoad("DATA\\Objects\\objects.mat", "DATA\\Objects\\Textures\\", scene.count,
                               std::move(scene.materials));
  return scene;
}

}  // namespace

// Uses the same lookup as HandleWorldLine, so both agree on what a line means.
WorldKeyword MatchWorldKeyword(const char* line) {
  const WorldKeywordRow* row = FindWorldKeyword(line);
  return row != nullptr ? row->keyword : WorldKeyword::None;
}

void LoadTrack(const char* name) {
  gTrackWorld.name = name;
  // Both managers are set up before ReadWorldFile, whose Scene lines create objects.
  gWorldManager.Init(kManagerSlots);
  gOverlayManager.Init(kManagerSlots);
  RandomSeed(platform::TickCount());
  DebugFont.Create();
  ShowLoadingScreen();
  GameKeyboard().Flush();
  GameMouse().Acquire();
  ReadWorldFile(name);
  // Copied once the whole file is read, so a Scale line counts wherever it stands and the last one
  // wins.
  WorldScale = gWorldSettings.scale;
  t4kTexture_ScaleCoef = kNoTextureScaling;
  if (g_renderer != nullptr) g_renderer->farPlane = kTrackFarPlane;
  gHud.Load();
  t4kLogPrint("World loaded\n");
}

void ReadWorldFile(const char* name) {
  gTrackWorld.lights.Load(TrackPath(name, "\\world.lit").c_str(), g_lightSystem);
  const std::string path = TrackPath(name, "\\world.dat");
  const t4kFileHandle file(t4kFileOpen(path.c_str(), "rt"));
  if (!file) return;
  t4kBadData report(path);
  char line[kTrackLineCapacity];
  int lineNumber = 0;
  bool sawScene = false;
  while (!t4kFileAtEnd(file.get()) && t4kFileReadLine(line, kTrackLineCapacity, file.get()) != nullptr)
    sawScene |= HandleWorldLine(name, line, ++lineNumber, report) == WorldKeyword::Scene;
  if (lineNumber == 0) report.Note("the file is empty");
  else if (!sawScene) report.Note("no Scene line: the track has no scene");
}

void LoadSky(const char* name) {
  gTrackWorld.sky = std::make_unique<Sky>();
  t4kTexture_ScaleCoef = kNoTextureScaling;
  gTrackWorld.sky->Load(TrackPath(name, "\\SKY").c_str());
  // Set again so that the next loader starts from the neutral divisor whatever the sky's loading
  // did to this global.
  t4kTexture_ScaleCoef = kNoTextureScaling;
}

void LoadTerrain(const char* name) {
  const std::string folder = TrackPath(name, "\\TERRAIN");
  t4kLogPrint("TERRA START: %s\n", folder.c_str());
  SetTextureLoading(0);
  g_terrain = nullptr;
  gTrackWorld.terrain = std::make_unique<Terrain>();
  g_terrain = gTrackWorld.terrain.get();
  g_terrain->Load(folder.c_str());
  SetTextureLoading(1);
  if (!g_terrain->loaded) {
    // A terrain without a usable height map is no terrain: roads, poles and trucks then
    // take their ways for a track without one.
    g_terrain = nullptr;
    gTrackWorld.terrain.reset();
    t4kLogPrint("TERRA FAILED: %s, the track has no terrain\n", folder.c_str());
    return;
  }
  g_terrain->SetCellSize(gWorldSettings.terrainCellSize);
  g_terrain->detailThreshold = kTrackTerrainDetail;
  g_terrain->nearDistance = kTrackTerrainNear;
  t4kLogPrint("Terrain LOAD Complete\n");
}

void LoadScene(const char* name) {
  SetTextureLoading(0);
  // Objects of an earlier Scene line still point into its library: it stays until unloading.
  if (gTrackWorld.scene.materials) gTrackWorld.supersededScenes.push_back(std::move(gTrackWorld.scene));
  gTrackWorld.scene = LoadSceneMaterials(name);
  SetTextureLoading(1);

  const std::string listPath = TrackPath(name, "\\SCENE\\room.dsc");
  const t4kFileHandle list(t4kFileOpen(listPath.c_str(), "rt"));
  if (!list) return;
  t4kBadData report(listPath);
  char line[kTrackLineCapacity];
  int listed = 0, failed = 0;
  while (!t4kFileAtEnd(list.get()) && t4kFileReadLine(line, kTrackLineCapacity, list.get()) != nullptr) {
    RemoveLineEnd(line);
    const std::string path = TrackPath(name, "\\SCENE\\") + line;
    CreateSceneObject(path);
    t4kLogPrint("%s\n", path.c_str());
    ++listed;
    if (!SceneMeshExists(path)) ++failed;
  }
  if (listed == 0) report.Note("lists no scene file");
  else if (failed > 0) report.Note("%d of its %d scene files are not there", failed, listed);
}

GameObject* CreateSceneObject(std::string_view path) {
  const Vector3 unused{-1.0f, -1.0f, -1.0f};
  GameObject* last = nullptr;
  // Kept apart from the pointer, so the fallback to obj_Building depends on a keyword being found
  // and not on what CreateObject returned.
  bool matched = false;
  // There is no break: a path with "__Road" and "__CHK" makes an obj_Road, then an obj_CheckPoint,
  // and returns the latter. The search covers the whole path, folders included.
  for (const SceneClassRow& row : kSceneClasses) {
    if (path.find(row.keyword) == std::string_view::npos) continue;
    matched = true;
    last = CreateObject(row.className, path, unused, kCreateKeepPosition);
  }
  if (!matched) last = CreateObject("obj_Building", path, unused, kCreateKeepPosition);
  return last;
}

void ReadEnvironment(const char* name) {
  const std::string path = TrackPath(name, "\\env.dat");
  const t4kFileHandle file(t4kFileOpen(path.c_str(), "rt"));
  if (!file) return;
  t4kBadData report(path);
  char line[kTrackLineCapacity];
  int lineNumber = 0;
  while (t4kFileReadLine(line, kTrackLineCapacity, file.get()) != nullptr) {
    ++lineNumber;
    RemoveLineEnd(line);
    float v[5] = {};
    if (StartsWith(line, "Fog")) {
      if (std::sscanf(line + 3, "%f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5) {
        NoteBadValues(report, lineNumber, "Fog");
      } else if (g_renderer != nullptr) {
        g_renderer->fogStart = v[0];
        g_renderer->fogEnd = v[1];
        g_renderer->fogColor = ColorFromFloats(v[2], v[3], v[4], 255.0f);
      }
    } else if (StartsWith(line, "Ambient")) {
      if (std::sscanf(line + 7, "%f %f %f", &v[0], &v[1], &v[2]) != 3)
        NoteBadValues(report, lineNumber, "Ambient");
      else if (g_renderer != nullptr)
        g_renderer->ambientColor = ColorFromFloats(v[0], v[1], v[2], 255.0f);
    } else if (StartsWith(line, "Sun")) {
      if (std::sscanf(line + 3, "%f %f", &v[0], &v[1]) != 2)
        NoteBadValues(report, lineNumber, "Sun");
      else
        gSun.SetAngles(v[0], v[1]);
    } else if (!IsBlank(line)) {
      report.Note("line %d starts with no keyword", lineNumber);
    }
  }
  if (lineNumber == 0) report.Note("the file is empty");
}

void ReleaseLoadingScreen() { gTrackWorld.loadingScreen.Release(); }

void UnloadTrack() {
  if (g_renderer != nullptr) {
    g_renderer->SetFog(false);
    g_renderer->fogColor = 0xFF000000u;
  }
  gWorldManager.Clear();
  gOverlayManager.Clear();
  gTrackWorld.sky.reset();
  g_terrain = nullptr;
  gTrackWorld.terrain.reset();
  gTrackWorld.scene = SceneMaterials{};
  gTrackWorld.supersededScenes.clear();
  gTrackWorld.lights.Unload();
  gTrackWorld.loadingScreen.Release();
  gCheckpointGlowTexture.Release();
  gTrackWorld.name.clear();
  DebugFont.Release();
}
