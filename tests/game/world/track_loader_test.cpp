// Track loading on fixture tracks: the world.dat keyword table (order, letter case,
// values), the terrain, sky and scene it loads in the order of its lines, the scene's
// material library (binary only from disk), one object per class keyword of a scene file,
// env.dat, malformed files, and unloading.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/archive.h"
#include "engine/core/file.h"
#include "engine/input/mouse.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "game/objects/class_registry.h"
#include "game/objects/frame_clock.h"
#include "game/objects/game_classes.h"
#include "game/objects/building.h"
#include "game/objects/object_manager.h"
#include "game/world/sky.h"
#include "game/world/sun.h"
#include "game/world/terrain.h"
#include "game/world/track_loader.h"
#include "game/world/track_world.h"
#include "tests/core/zip_writer.h"
#include "tests/game/world/track_fixture.h"

namespace {

using quellor::test::FixtureTrack;
using quellor::test::kFixtureWorld;
using quellor::test::Occurrences;
using quellor::test::TempWorkDir;
using quellor::test::ZipWriter;

// The class names of the world's objects in slot order.
std::vector<std::string> WorldClasses() {
  std::vector<std::string> names;
  // After UnloadTrack the manager is uninitialised, which counts as an empty world here. Empty
  // slots are skipped below, so an index into the result equals a slot number only while no slot
  // before it is empty.
  if (!gWorldManager.Initialised()) return names;
  for (int slot = 0; slot < gWorldManager.Capacity(); ++slot)
    if (const GameObject* object = gWorldManager.At(slot)) names.push_back(object->classInfo->name);
  return names;
}

// Gives each test a temporary folder with a fixture track in it and unloads the world afterwards.
// It sets up no renderer; the tests that look at render state put a local one into g_renderer
// themselves.
class TrackLoading : public testing::Test {
protected:
  void SetUp() override {
    RegisterGameClasses();
    // The settings outlive a track, as the scale tests below show, so without this reset a test
    // would start with the values of the one before.
    gWorldSettings = WorldFileSettings{};
    WorldScale = 10.0f;
  }
  void TearDown() override {
    UnloadTrack();
    GameMouse().Release();  // LoadTrack acquired it
  }
  // Reads the file afresh on every call, so a copy taken earlier lacks the lines written since.
  // Counts cover the whole test unless the test empties the log itself.
  std::string Log() const { return dir_.ReadFile("t4klog.txt"); }

  TempWorkDir dir_;
  // Declared after dir_ because it keeps a reference to it. TearDown runs before either is
  // destroyed, so the track is unloaded while its folder still exists.
  FixtureTrack track_{dir_};
};

struct KeywordCase {
  const char* line;
  WorldKeyword keyword;
};

TEST(WorldKeywords, AreMatchedAtTheLineStartIgnoringCaseInTableOrder) {
  // A keyword is matched as a prefix, so "SkyDome" counts as Sky and "scenery" as Scene, while a
  // leading blank or "#" rules a line out. TerraScale and Terrain share their first five letters
  // and part at the sixth, so neither hides the other.
  const KeywordCase cases[] = {
      {"VisRange 50000", WorldKeyword::VisRange}, {"visrange 1", WorldKeyword::VisRange},
      {"Scale 10", WorldKeyword::Scale},          {"SCALE 10", WorldKeyword::Scale},
      {"TerraScale 100 12.25", WorldKeyword::TerraScale}, {"terrascale 50 1", WorldKeyword::TerraScale},
      {"Sky", WorldKeyword::Sky},                 {"SkyDome", WorldKeyword::Sky},
      {"Terrain 1", WorldKeyword::Terrain},       {"TERRAIN 0", WorldKeyword::Terrain},
      {"Scene", WorldKeyword::Scene},             {"scenery", WorldKeyword::Scene},
      {" Sky", WorldKeyword::None},               {"# Scene", WorldKeyword::None},
      {"Sk", WorldKeyword::None},                 {"", WorldKeyword::None},
      {"Scal 3", WorldKeyword::None},
  };
  for (const KeywordCase& c : cases) EXPECT_EQ(MatchWorldKeyword(c.line), c.keyword) << '"' << c.line << '"';
}

TEST_F(TrackLoading, TheFixtureTrackLoadsEverythingWithItsLogLines) {
  track_.WriteAll(kFixtureWorld);
  // Differs from the file's "Scale 10", so the WorldScale of 10 checked below shows that the line
  // replaced it.
  gWorldSettings.scale = 3.0f;  // a value left by an earlier track
  LoadTrack("Fix");

  // Slot order is the order of the files in room.dsc; other tests rely on it when they ask for the
  // house at slot 0 or the road at slot 1.
  EXPECT_EQ(WorldClasses(), (std::vector<std::string>{"obj_Building", "obj_Road", "obj_Stolb", "obj_Lamp"}));
  ASSERT_NE(g_terrain, nullptr);
  EXPECT_TRUE(g_terrain->loaded);
  EXPECT_FLOAT_EQ(g_terrain->cellSize, 100.0f);
  EXPECT_EQ(g_terrain->detailThreshold, 200);
  EXPECT_EQ(g_terrain->nearDistance, 300);
  ASSERT_NE(gTrackWorld.sky, nullptr);
  EXPECT_TRUE(gTrackWorld.sky->loaded);
  EXPECT_EQ(gTrackWorld.sky->layerCount, 2);
  // "-DEFAULT-", the three of room.mat, the two shared ones.
  EXPECT_EQ(gTrackWorld.scene.count, 6);
  EXPECT_EQ(gTrackWorld.lights.Count(), 1);
  EXPECT_FLOAT_EQ(WorldScale, 10.0f);
  EXPECT_EQ(gTrackWorld.name, "Fix");

  const std::string log = Log();
  for (const char* line :
       {"TERRA START: Data\\Tracks\\Fix\\TERRAIN\n", "Terrain LOAD Complete\n", "World loaded\n",
        "MatLib: Loading Data\\Tracks\\Fix\\SCENE\\room.mat, 3 materials\n",
        "MatLib: Loading DATA\\Objects\\objects.mat, 2 materials\n", "Data\\Tracks\\Fix\\SCENE\\House.sco\n",
        "Data\\Tracks\\Fix\\SCENE\\Road_00__Road.sco\n", "Data\\Tracks\\Fix\\SCENE\\Fence_00__Stolb.sco\n",
        "Data\\Tracks\\Fix\\SCENE\\LampStand_000.sco\n", "Loading Data\\Tracks\\Fix\\SKY\\clouds_a.bmp\n"}) {
    // Exactly once, so a file that is skipped and a file that is loaded twice both fail here.
    EXPECT_EQ(Occurrences(log, line), 1) << line << "\n" << log;
  }
  // A missing text gives npos, the largest value, which on the right-hand side would satisfy these
  // comparisons. The counts above have already established that the terrain and house lines exist.
  EXPECT_LT(log.find("Loading Data\\Tracks\\Fix\\SKY"), log.find("TERRA START"));
  EXPECT_LT(log.find("Terrain LOAD Complete"), log.find("SCENE\\House.sco\n"));
  // The last match has to start 13 characters before the end, the length of the text with its line
  // end, so nothing is logged after it.
  EXPECT_EQ(log.rfind("World loaded\n"), log.size() - std::string("World loaded\n").size());
}

// One world.dat and the world it must produce. cellSize is compared only where terrain is true, so
// the 0 in the other rows is a filler.
struct WorldCase {
  const char* what;
  const char* worldDat;
  bool terrain;
  bool sky;
  size_t objects;
  float cellSize;
};

class WorldFileLines : public TrackLoading, public testing::WithParamInterface<WorldCase> {};

// All the fixture's files are on disk in every case, so whatever is absent afterwards is absent
// because of the lines in world.dat.
TEST_P(WorldFileLines, LoadWhatTheirLinesAskForInTheirOrder) {
  const WorldCase& c = GetParam();
  track_.WriteAll(c.worldDat);
  LoadTrack("Fix");
  EXPECT_EQ(g_terrain != nullptr, c.terrain) << c.what;
  EXPECT_EQ(gTrackWorld.sky != nullptr, c.sky) << c.what;
  EXPECT_EQ(WorldClasses().size(), c.objects) << c.what;
  if (c.terrain) {
    EXPECT_FLOAT_EQ(g_terrain->cellSize, c.cellSize) << c.what;
  }
  // Counts the start of a load and not its success, so "Terrain 0" must not even begin one.
  EXPECT_EQ(Occurrences(Log(), "TERRA START"), c.terrain ? 1 : 0) << c.what;
}

// Lines take effect as they are reached. With "TerraScale 50 1" before Terrain the cells are 50
// wide; after it the terrain has already been built with the default of 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldFileLines,
    testing::Values(WorldCase{"Terrain 0 loads no terrain", "Sky\nTerrain 0\nScene\n", false, true, 4, 0},
                    WorldCase{"lower-case TerraScale", "terrascale 50 1\nterrain 1\n", true, false, 0, 50},
                    WorldCase{"TerraScale after Terrain comes too late", "Terrain 1\nTerraScale 50 1\n", true, false,
                              0, 100},
                    WorldCase{"lines not starting with a keyword", "# Sky\n Scene\nFoo 1\n", false, false, 0, 0},
                    WorldCase{"no line end on the last line", "Scene\nSky", false, true, 4, 0}));

// A terrain whose height map cannot be used leaves the track without a terrain, so the
// road keeps its mesh and corner colours as loaded, as on a track with "Terrain 0".
TEST_F(TrackLoading, ATerrainThatFailsToLoadLeavesTheTrackWithoutOne) {
  // Runs the first update, in which the objects set themselves up, and then collects three corner
  // colours per face of the road at slot 1, six for its two triangles. An absent road or mesh
  // gives an empty list.
  const auto roadColours = [] {
    gWorldManager.UpdateAll();
    const auto* road = dynamic_cast<const obj_Building*>(gWorldManager.At(1));
    std::vector<t4kColor> colours;
    if (road == nullptr || !road->mesh) return colours;
    for (const t4kMeshFace& face : road->mesh->faces) colours.insert(colours.end(), face.cornerColour, face.cornerColour + 3);
    return colours;
  };
  track_.WriteAll("Scale 10\nTerrain 0\nScene\n");
  LoadTrack("Fix");
  const std::vector<t4kColor> asLoaded = roadColours();
  // Guards the comparison below: two empty lists would be equal and prove nothing.
  ASSERT_FALSE(asLoaded.empty());
  UnloadTrack();

  struct Case {
    const char* what;
    const char* file;
    const char* bytes;
  };
  const Case cases[] = {{"a height map that is no bitmap", "TERRAIN/height.bmp", "not a bitmap"},
                        {"a definition naming no height map", "TERRAIN/terrain.def", "\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the whole track again in each round, which repairs the file the previous round broke,
    // so one fault is tested at a time.
    track_.WriteAll(kFixtureWorld);
    track_.Write(c.file, c.bytes);
    // Empties the log so that the counts below belong to this round alone.
    dir_.WriteFile("t4klog.txt", "");
    LoadTrack("Fix");
    EXPECT_EQ(g_terrain, nullptr);
    EXPECT_EQ(gTrackWorld.terrain, nullptr);
    const std::string log = Log();
    EXPECT_EQ(Occurrences(log, "Terrain LOAD Complete\n"), 0) << log;
    // The load was started and then failed, which sets this apart from "Terrain 0", where no start
    // is logged.
    EXPECT_EQ(Occurrences(log, "TERRA START: Data\\Tracks\\Fix\\TERRAIN\n"), 1) << log;
    EXPECT_EQ(roadColours(), asLoaded);
    // Reads the log again because the copy above was taken before roadColours ran the update, and
    // the update is where a road on a terrain logs this line.
    EXPECT_EQ(Occurrences(Log(), "Road created\n"), 0);
    // The next round needs an empty world. After the last round TearDown unloads once more, so
    // UnloadTrack has to cope with a world that is already empty.
    UnloadTrack();
  }
}

TEST_F(TrackLoading, SceneBeforeSkyLoadsTheSceneFirstAndEndsWithTheSameWorld) {
  track_.WriteAll("Scene\nSky\nTerrain 1\n");
  LoadTrack("Fix");
  const std::string log = Log();
  // LampStand_000.sco is the last file in the scene list, so the scene is complete before the
  // sky's transparency picture is read.
  EXPECT_LT(log.find("SCENE\\LampStand_000.sco\n"), log.find("Loading Data\\Tracks\\Fix\\SKY\\clouds_a.bmp"));
  EXPECT_LT(log.find("Loading Data\\Tracks\\Fix\\SKY"), log.find("TERRA START"));
  EXPECT_EQ(WorldClasses(), (std::vector<std::string>{"obj_Building", "obj_Road", "obj_Stolb", "obj_Lamp"}));
  ASSERT_NE(gTrackWorld.sky, nullptr);
  EXPECT_EQ(gTrackWorld.sky->layerCount, 2);
  EXPECT_NE(g_terrain, nullptr);
}

struct ScaleCase {
  const char* what;
  const char* worldDat;
  float expected;
};

class WorldScaleLines : public TrackLoading, public testing::WithParamInterface<ScaleCase> {};

TEST_P(WorldScaleLines, SetWorldScaleOrKeepTheLastValue) {
  track_.WriteWorld(GetParam().worldDat);
  // SetUp left WorldScale at 10 and only the setting becomes 7, so a WorldScale of 7 after loading
  // shows that LoadTrack copies the setting even when no Scale line was read.
  gWorldSettings.scale = 7.0f;  // left by an earlier track
  LoadTrack("Fix");
  EXPECT_FLOAT_EQ(WorldScale, GetParam().expected) << GetParam().what;
  EXPECT_FLOAT_EQ(gWorldSettings.scale, GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldScaleLines,
                         testing::Values(ScaleCase{"a Scale line", "Scale 12.5\n", 12.5f},
                                         ScaleCase{"no Scale line", "VisRange 100\n", 7.0f},
                                         ScaleCase{"a Scale line without a number", "Scale many\n", 7.0f}));

// SetUp has just reset the settings, so the 10 comes from the defaults of WorldFileSettings and
// not from an earlier track.
TEST_F(TrackLoading, TheFirstTrackWithoutAScaleLineKeepsTheDefaultScale) {
  track_.WriteWorld("VisRange 100\n");
  LoadTrack("Fix");
  EXPECT_FLOAT_EQ(WorldScale, 10.0f);
}

TEST_F(TrackLoading, MalformedValuesAreLoggedAndKeepTheirDefaults) {
  track_.WriteAll("VisRange\nScale abc\nTerraScale 7\nTerrain\n");
  LoadTrack("Fix");
  const std::string log = Log();
  // One line names the file, the first fault and how many more followed.
  EXPECT_EQ(Occurrences(log, "Bad data: Data\\Tracks\\Fix\\world.dat: line 1: the values of VisRange cannot be "
                             "read (and 4 more)\n"),
            1)
      << log;
  // The name appears once in the whole log, so the faults are gathered into one line and not
  // reported one by one.
  EXPECT_EQ(Occurrences(log, "world.dat"), 1) << log;
  EXPECT_FLOAT_EQ(gWorldSettings.visRange, 50000.0f);
  EXPECT_FLOAT_EQ(gWorldSettings.scale, 10.0f);
  // "TerraScale 7" supplies one of its two values, and neither is taken over: the cell size stays
  // 100 and does not become 7.
  EXPECT_FLOAT_EQ(gWorldSettings.terrainCellSize, 100.0f);
  EXPECT_FLOAT_EQ(gWorldSettings.terrainSecondScale, 12.25f);
  // The terrain files are there, but a Terrain line without a value loads nothing.
  EXPECT_EQ(g_terrain, nullptr);
}

// A missing world.dat does not stop the load: the lamp of world.lit still reaches both the track's
// lights and the light system, the scale left at 4 is passed on to WorldScale, and the closing log
// line is written.
TEST_F(TrackLoading, WithoutWorldDatOnlyTheLightsLoad) {
  track_.WriteLightsAndEnvironment();
  gWorldSettings.scale = 4.0f;
  LoadTrack("Fix");
  EXPECT_EQ(gTrackWorld.lights.Count(), 1);
  EXPECT_EQ(g_lightSystem.count, 1);
  EXPECT_EQ(g_terrain, nullptr);
  EXPECT_EQ(gTrackWorld.sky, nullptr);
  EXPECT_TRUE(WorldClasses().empty());
  EXPECT_FLOAT_EQ(WorldScale, 4.0f);
  EXPECT_EQ(Occurrences(Log(), "t4kFile: Can't open Data\\Tracks\\Fix\\world.dat"), 1);
  EXPECT_EQ(Occurrences(Log(), "World loaded\n"), 1);
}

TEST_F(TrackLoading, ASceneWithoutItsListLoadsTheLibraryAndNoObjects) {
  track_.WriteAll("Scene\n");
  std::filesystem::remove(dir_.Path() / track_.Folder() / "SCENE/room.dsc");
  LoadTrack("Fix");
  // The same six materials as on a complete track, so the library does not depend on the list of
  // scene files.
  EXPECT_EQ(gTrackWorld.scene.count, 6);
  EXPECT_TRUE(WorldClasses().empty());
}

TEST_F(TrackLoading, SceneListFilesThatAreNotThereAreCountedInOneLine) {
  track_.WriteAll(kFixtureWorld);
  // The loader takes the mesh beside any extension, and a grass field's own description.
  track_.Write("SCENE/room.dsc", "House.sco\nHouse.xyz\nGone_1.sco\nGone_2.sco\ngrassplain.gdf\n");
  track_.Write("SCENE/grassplain.gdf", "not read here\n");
  // LoadScene is called here without LoadTrack, so the test has to set up the object manager
  // itself.
  gWorldManager.Init(64);
  LoadScene("Fix");
  // House.sco exists, House.xyz is accepted because House.sco lies beside it, and grassplain.gdf
  // exists under its own name. That leaves the two Gone files out of five entries.
  EXPECT_EQ(Occurrences(Log(), "Bad data: Data\\Tracks\\Fix\\SCENE\\room.dsc: 2 of its 5 scene files are not there\n"), 1)
      << Log();
  EXPECT_EQ(Occurrences(Log(), "Bad data"), 1) << Log();
}

TEST_F(TrackLoading, ATwiceListedSceneKeepsTheFirstLibraryForItsObjects) {
  track_.WriteAll("Scene\nScene\n");
  LoadTrack("Fix");
  // The second Scene line adds its four objects to the first four and does not replace them.
  EXPECT_EQ(WorldClasses().size(), 8u);
  ASSERT_EQ(gTrackWorld.supersededScenes.size(), 1u);
  // The first House still points into the first library, which is alive.
  const GameObject* firstHouse = gWorldManager.At(0);
  ASSERT_NE(firstHouse, nullptr);
  // Objects hold plain pointers into a library's material array, so the first library has to be
  // kept for as long as its objects live. The two comparisons below check that the pointer falls
  // inside that array, its end excluded.
  const t4kMaterial* material = const_cast<GameObject*>(firstHouse)->Mesh()->groups[0].material;
  const t4kMaterial* first = gTrackWorld.supersededScenes[0].materials.get();
  EXPECT_GE(material, first);
  EXPECT_LT(material, first + gTrackWorld.supersededScenes[0].count);
}

// A binary library of one material named name.
std::string BinaryLibrary(const char* name) {
  // A header of 16 bytes and one material record of 96, 112 in all. Starting from zeros also ends
  // the name, which is copied in without a terminator.
  std::string bytes(16 + 96, '\0');
  // Writes the low byte first, whatever the machine's own order: 0x00010002 becomes 02 00 01 00.
  const auto put32 = [&bytes](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  bytes.replace(4, 4, "MLib");
  put32(8, 0x00010002);
  put32(12, 1);
  bytes.replace(16 + 4, 4, "Mat ");
  put32(16 + 8, 0x00010002);
  // The name starts at byte 12 of the record and the next value written is at byte 92, so it must
  // stay shorter than 80 characters to keep its closing zero.
  bytes.replace(16 + 12, std::strlen(name), name);
  put32(16 + 92, 255);
  return bytes;
}

TEST_F(TrackLoading, ABinaryLibraryOnDiskReplacesTheTextOnes) {
  track_.WriteAll("Scene\n");
  track_.Write("SCENE/room.mlb", BinaryLibrary("binary_one"));
  LoadTrack("Fix");
  // The default material and the one from the file. The three of room.mat and the two shared ones
  // are missing, as objects.mat is not read at all.
  ASSERT_EQ(gTrackWorld.scene.count, 2);
  EXPECT_STREQ(gTrackWorld.scene.materials[1].name, "binary_one");
  EXPECT_EQ(Occurrences(Log(), "objects.mat"), 0);
}

TEST_F(TrackLoading, ABinaryLibraryOnlyInTheArchiveIsNotUsed) {
  // A track name of its own keeps the archive's entry away from the "Fix" track that the other
  // tests load.
  FixtureTrack archived(dir_, "ArchivedLibrary");
  archived.WriteAll("Scene\n");
  const std::string zip = ZipWriter()
                              .AddStored("Data\\Tracks\\ArchivedLibrary\\SCENE\\room.mlb", BinaryLibrary("packed"))
                              .Build();
  dir_.WriteFile("Packed.res", zip);
  ASSERT_EQ(t4kMountArchive((dir_.Path() / "Packed.res").c_str()), 1);
  // The archive does hold it: the file layer finds it there.
  ASSERT_TRUE(t4kFileHandle(t4kFileOpen("Data\\Tracks\\ArchivedLibrary\\SCENE\\room.mlb", "rb")));
  LoadTrack("ArchivedLibrary");
  // The count and the first name are those of the text libraries, so the loader passed over the
  // binary one although the file layer can open it.
  EXPECT_EQ(gTrackWorld.scene.count, 6);
  EXPECT_STREQ(gTrackWorld.scene.materials[1].name, "wall");
}

struct SceneFileCase {
  const char* file;
  std::vector<std::string> classes;
};

class SceneFileClasses : public TrackLoading, public testing::WithParamInterface<SceneFileCase> {};

TEST_P(SceneFileClasses, OneObjectPerKeywordOrABuilding) {
  RegisterGameClasses();
  // CreateSceneObject is called directly, without the LoadTrack that otherwise readies both
  // managers.
  gWorldManager.Init(100);
  gOverlayManager.Init(100);
  const std::string path = std::string("Data\\Tracks\\Fix\\SCENE\\") + GetParam().file;
  // The same lamp mesh is stored under each name, so the file name alone decides the class.
  track_.Write(std::string("SCENE/") + GetParam().file, quellor::test::LampMesh());
  GameObject* const last = CreateSceneObject(path);
  std::vector<std::string> made = WorldClasses();
  // Classes whose code lives elsewhere may not be registered with a factory yet.
  std::erase_if(made, [](const std::string& name) { return name == "obj_CheckPoint" || name == "obj_GrassArray"; });
  EXPECT_EQ(made, GetParam().classes) << GetParam().file;
  // Skipped for the files whose classes were filtered out above, where the returned object may be
  // null or of one of those classes.
  if (!made.empty() && made == GetParam().classes) {
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->classInfo->name, GetParam().classes.back());
    // The object keeps the place its mesh gives it.
    EXPECT_FLOAT_EQ(last->position.x, 3005.0f);
  }
}

// Where a name holds two keywords, the classes are listed in the order the keywords stand in it.
// Unlike the words of world.dat, these depend on letter case: "lampstand_road.sco" becomes a plain
// building.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileClasses,
    testing::Values(SceneFileCase{"House.sco", {"obj_Building"}}, SceneFileCase{"Road_00__Road.sco", {"obj_Road"}},
                    SceneFileCase{"Fence__Stolb.sco", {"obj_Stolb"}}, SceneFileCase{"LampStand_3.sco", {"obj_Lamp"}},
                    SceneFileCase{"Bridge__Road_LampStand.sco", {"obj_Road", "obj_Lamp"}},
                    SceneFileCase{"Post__Stolb__Road.sco", {"obj_Stolb", "obj_Road"}},
                    SceneFileCase{"lampstand_road.sco", {"obj_Building"}},
                    SceneFileCase{"Gate__CHK_01.sco", {}}, SceneFileCase{"grassplain.gdf", {}}));

TEST_F(TrackLoading, UnloadingEmptiesTheWorld) {
  t4kRenderer renderer;  // a render device without a GPU device holds the fog settings
  g_renderer = &renderer;
  // Fog on and a colour other than black, so the switch to off and black seen after UnloadTrack
  // must come from unloading.
  renderer.fogEnabled = 1;
  renderer.fogColor = 0xFF123456;
  track_.WriteAll(kFixtureWorld);
  LoadTrack("Fix");
  EXPECT_FLOAT_EQ(renderer.farPlane, 200000.0f);
  // Makes sure there was a world to empty; otherwise the checks below could pass without a
  // successful load.
  ASSERT_FALSE(WorldClasses().empty());
  UnloadTrack();
  EXPECT_FALSE(gWorldManager.Initialised());
  EXPECT_FALSE(gOverlayManager.Initialised());
  EXPECT_EQ(g_terrain, nullptr);
  EXPECT_EQ(gTrackWorld.sky, nullptr);
  EXPECT_EQ(gTrackWorld.scene.count, 0);
  EXPECT_EQ(g_lightSystem.count, 0);
  EXPECT_EQ(renderer.fogEnabled, 0);
  EXPECT_EQ(renderer.fogColor, 0xFF000000u);
  // The renderer is a local variable, and TearDown calls UnloadTrack after it is gone, so the
  // global pointer must not still refer to it.
  g_renderer = nullptr;
}

// One env.dat and the state expected after it; a null envDat means the file is not written. logged
// tells whether a "Bad data" line for the file is expected.
struct EnvironmentCase {
  const char* what;
  const char* envDat;
  float fogStart;
  float fogEnd;
  t4kColor fogColor;
  t4kColor ambient;
  Vector3 sun;
  bool logged;
};

class EnvironmentFile : public TrackLoading, public testing::WithParamInterface<EnvironmentCase> {};

TEST_P(EnvironmentFile, OverridesFogAmbientAndSun) {
  const EnvironmentCase& c = GetParam();
  t4kRenderer renderer;
  g_renderer = &renderer;
  // Start values that can be told apart, so a field env.dat does not set is recognised by keeping
  // them. The sun starts straight up, as (0, 1, 0).
  renderer.fogStart = 1.0f;
  renderer.fogEnd = 2.0f;
  renderer.fogColor = 0xFF010203;
  renderer.ambientColor = 0xFF040506;
  gSun.SetAngles(0.0f, 90.0f);
  if (c.envDat != nullptr) track_.Write("env.dat", c.envDat);
  ReadEnvironment("Fix");
  g_renderer = nullptr;
  EXPECT_FLOAT_EQ(renderer.fogStart, c.fogStart) << c.what;
  EXPECT_FLOAT_EQ(renderer.fogEnd, c.fogEnd) << c.what;
  EXPECT_EQ(renderer.fogColor, c.fogColor) << c.what;
  EXPECT_EQ(renderer.ambientColor, c.ambient) << c.what;
  EXPECT_NEAR(gSun.direction.x, c.sun.x, 1e-4f) << c.what;
  EXPECT_NEAR(gSun.direction.y, c.sun.y, 1e-4f) << c.what;
  EXPECT_NEAR(gSun.direction.z, c.sun.z, 1e-4f) << c.what;
  EXPECT_EQ(Occurrences(Log(), "Bad data: Data\\Tracks\\Fix\\env.dat: "), c.logged ? 1 : 0) << c.what;
}

// Colours are rounded to the nearest whole number: 10.6, 20.4 and 0.2 become 0B, 14 and 00. The
// first sun angle turns from +z towards +x and the second raises the sun, so "90 0" gives (1, 0,
// 0) and "0 0" gives (0, 0, 1). A line short of values is logged and leaves its settings alone,
// but the lines after it are still read.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentFile,
    testing::Values(
        EnvironmentCase{"every line", "Fog 2000 11000 176 196 214\nAmbient 92 94 104\nSun 90 0\n", 2000, 11000,
                        0xFFB0C4D6, 0xFF5C5E68, {1, 0, 0}, false},
        EnvironmentCase{"letter case and rounding", "fog 5 6 10.6 20.4 0.2\nAMBIENT 254.7 1.2 3\n", 5, 6, 0xFF0B1400,
                        0xFFFF0103, {0, 1, 0}, false},
        EnvironmentCase{"a fog line short of values", "Fog 1 2\nSun 0 0\n", 1, 2, 0xFF010203, 0xFF040506, {0, 0, 1},
                        true},
        EnvironmentCase{"no file", nullptr, 1, 2, 0xFF010203, 0xFF040506, {0, 1, 0}, false},
        EnvironmentCase{"a sun line of one angle", "Sun 45\n", 1, 2, 0xFF010203, 0xFF040506, {0, 1, 0}, true}));

}  // namespace
