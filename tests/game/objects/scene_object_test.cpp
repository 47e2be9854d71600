// Mesh-backed scene objects: which mesh file a scene file loads (binary only from disk),
// the vertex-colour file, name, position and bounds from the mesh, moving, recolouring
// and scaling; and the building's set-up: placement on a sloping terrain with its log
// lines, the position-correction sum with malformed lines, the lighting map, and the
// whole first update through the object manager.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/archive.h"
#include "engine/core/file.h"
#include "game/objects/building.h"
#include "game/objects/create_object.h"
#include "game/objects/game_classes.h"
#include "game/objects/object_manager.h"
#include "game/world/terrain.h"
#include "game/world/track_world.h"
#include "tests/core/zip_writer.h"
#include "tests/game/world/track_fixture.h"

namespace {

using quellor::test::FixtureGroundHeight;
using quellor::test::FixtureTrack;
using quellor::test::MeshText;
using quellor::test::Occurrences;
using quellor::test::TempWorkDir;

// Each test writes small mesh, colour, patch or lighting files into a temporary working folder,
// loads an obj_Building from the path below and compares the object, its mesh and the log text
// with worked-out values. Load has to come before Initialise: Load fills the mesh, name, position
// and bounds, and Initialise then places, corrects and lights that mesh. Tests that need ground
// set the shared g_terrain through LoadTerrain first; with it null, placement is skipped. The log
// shows Load asking for house.SCO and house.VCP, while many tests write house.sco, so they rely on
// file lookup that ignores case.
constexpr const char* kHousePath = "Data\\Tracks\\Fix\\SCENE\\house.sco";

// A box mesh named name.
std::string NamedBox(const char* name, const Vector3& low, const Vector3& high) {
  return MeshText(name).Box(low, high, "wall").Build();
}

// Writes the binary form of a text mesh to a path below the folder.
void WriteBinary(const TempWorkDir& dir, const std::string& text, const std::string& relative) {
  // The text goes through a scratch file because LoadAscii takes a file name, not a string. Both
  // mesh calls use paths relative to the working folder, which must therefore be the temporary
  // one. A failed ASSERT leaves only this helper; the calling test carries on.
  dir.WriteFile("scratch.sco", text);
  t4kMeshObject mesh;
  ASSERT_TRUE(mesh.LoadAscii("scratch.sco"));
  // For a bare name such as packed.scb the parent is the temporary folder itself, which
  // create_directories accepts as already there.
  std::filesystem::create_directories((dir.Path() / relative).parent_path());
  ASSERT_TRUE(mesh.SaveBin(relative));
}

// Holds what the building code reaches through globals: the track name, which matches the Fix
// folder in kHousePath, and the terrain pointer. Both are reset after each test so that nothing
// carries over into the next one.
class SceneObjects : public testing::Test {
protected:
  void SetUp() override { gTrackWorld.name = "Fix"; }
  void TearDown() override {
    // g_terrain does not own the terrain. It is cleared here, before the fixture's members are
    // destroyed, so it never points at a freed Terrain.
    g_terrain = nullptr;
    gTrackWorld.name.clear();
  }
  std::string Log() const { return dir_.ReadFile("t4klog.txt"); }
  // The fixture's falling terrain as the track's terrain.
  void LoadTerrain() {
    // The terrain files must exist before Load reads them, and the global is set last, once the
    // terrain is loaded and has its cell size.
    track_.WriteTerrain();
    terrain_ = std::make_unique<Terrain>();
    terrain_->Load("Data\\Tracks\\Fix\\TERRAIN");
    terrain_->SetCellSize(100.0f);
    g_terrain = terrain_.get();
  }

  // Declaration order matters: track_ is built from dir_, so dir_ has to come first and is
  // destroyed after it.
  TempWorkDir dir_;
  FixtureTrack track_{dir_};
  std::unique_ptr<Terrain> terrain_;
};

struct FileChoiceCase {
  const char* what;
  bool binaryOnDisk;
  bool textOnDisk;
  bool binaryInArchive;
  // The mesh name tells which file was read, since each source is written with its own name. Empty
  // means that no mesh was loaded.
  const char* loadedName;
};

class SceneMeshFiles : public SceneObjects, public testing::WithParamInterface<FileChoiceCase> {};

TEST_P(SceneMeshFiles, TheBinaryFileIsTakenOnlyFromDisk) {
  const FileChoiceCase& c = GetParam();
  if (c.binaryOnDisk)
    WriteBinary(dir_, NamedBox("FromBinary", {0, 0, 0}, {1, 1, 1}), "Data/Tracks/Fix/SCENE/house.SCB");
  if (c.textOnDisk) track_.Write("SCENE/house.SCO", NamedBox("FromText", {0, 0, 0}, {1, 1, 1}));
  if (c.binaryInArchive) {
    // The packed copy lies on disk under another name, so it can't be found as house.SCB there;
    // only the archive entry carries the path that the object would look for.
    WriteBinary(dir_, NamedBox("FromArchive", {0, 0, 0}, {1, 1, 1}), "packed.scb");
    const std::string zip = quellor::test::ZipWriter()
                                .AddStored("Data\\Tracks\\Fix\\SCENE\\house.SCB", dir_.ReadFile("packed.scb"))
                                .Build();
    dir_.WriteFile("Scene.res", zip);
    ASSERT_EQ(t4kMountArchive((dir_.Path() / "Scene.res").c_str()), 1);
  }
  obj_Building object;
  // Load returns 1 even when neither file exists, so success has to be read from the mesh's name
  // and its kMeshValid flag.
  EXPECT_EQ(object.Load(kHousePath), 1) << c.what;
  EXPECT_EQ(object.name, c.loadedName) << c.what;
  EXPECT_EQ((object.mesh->flags & kMeshValid) != 0, *c.loadedName != '\0') << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneMeshFiles,
    testing::Values(FileChoiceCase{"both on disk", true, true, false, "FromBinary"},
                    FileChoiceCase{"only the text file", false, true, false, "FromText"},
                    FileChoiceCase{"only the binary file", true, false, false, "FromBinary"},
                    FileChoiceCase{"the binary file only in the archive", false, true, true, "FromText"},
                    FileChoiceCase{"neither", false, false, false, ""}));

TEST_F(SceneObjects, AMissingMeshLeavesAnEmptyObjectThatStillLoads) {
  obj_Building object;
  EXPECT_EQ(object.Load(kHousePath), 1);
  EXPECT_EQ(Occurrences(Log(), "t4kMeshObject::LoadAscii(): Cant load Data\\Tracks\\Fix\\SCENE\\house.SCO\n"), 1)
      << Log();
  object.Initialise();  // nothing to place, correct or light
  EXPECT_EQ(object.lightMapResult, 0);
}

TEST_F(SceneObjects, NamePositionAndBoundsComeFromTheMesh) {
  track_.Write("SCENE/house.sco", NamedBox("House", {1000, 0, 1000}, {1400, 300, 1600}));
  obj_Building object;
  ASSERT_EQ(object.Load(kHousePath), 1);
  EXPECT_EQ(object.name, "House");
  EXPECT_TRUE(object.shapeFlags & kShapeMeshTriangles);
  EXPECT_EQ(object.shapeType, 2);
  EXPECT_EQ(object.drawCategory, kDrawSecond);
  // The position is the centre of the mesh's box: (1000 + 1400) / 2 = 1200, (0 + 300) / 2 = 150
  // and (1000 + 1600) / 2 = 1300. The bounds keep the low corner and the size, here 1600 - 1000 =
  // 600 along z.
  EXPECT_FLOAT_EQ(object.position.x, 1200.0f);
  EXPECT_FLOAT_EQ(object.position.y, 150.0f);
  EXPECT_FLOAT_EQ(object.position.z, 1300.0f);
  EXPECT_FLOAT_EQ(object.bounds.minimum.z, 1000.0f);
  EXPECT_FLOAT_EQ(object.bounds.size.z, 600.0f);
  EXPECT_EQ(object.Mesh(), object.mesh.get());
  EXPECT_EQ(object.hasVertexColours, 0);
  for (const t4kMeshFace& face : object.mesh->faces)
    for (t4kColor colour : face.cornerColour) EXPECT_EQ(colour, kMeshWhite);
}

// A vertex-colour file for 12 faces, every corner (10, 20, 30).
std::string TwelveFaceColours() {
  std::string text = "Faces 12\n";
  // Three corners for each of the 12 triangles of a box make 36 lines.
  for (int i = 0; i < 36; ++i) text += "10 20 30\n";
  return text;
}

TEST_F(SceneObjects, AVertexColourFileIsReadAndLoggedButTheCornersEndWhite) {
  track_.Write("SCENE/house.sco", NamedBox("House", {0, 0, 0}, {10, 10, 10}));
  track_.Write("SCENE/house.VCP", TwelveFaceColours());
  obj_Building object;
  object.Load(kHousePath);
  EXPECT_EQ(Occurrences(Log(), "VCP : Data\\Tracks\\Fix\\SCENE\\house.VCP\n"), 1) << Log();
  EXPECT_EQ(object.hasVertexColours, 1);
  ASSERT_EQ(object.vertexColours.size(), 36u);
  // The bytes are alpha, red, green, blue: 10, 20, 30 become 0A, 14, 1E behind a full alpha of FF.
  // Entry 7 is the second corner of the third face, at three entries to a face.
  EXPECT_EQ(object.vertexColours[7], 0xFF0A141Eu);
  // The colours that were read stay in the object's own list; the mesh's corners don't take them
  // over.
  EXPECT_EQ(object.mesh->faces[3].cornerColour[1], kMeshWhite);
}

TEST_F(SceneObjects, AMalformedVertexColourFileGivesNoColours) {
  track_.Write("SCENE/house.sco", NamedBox("House", {0, 0, 0}, {10, 10, 10}));
  // The header promises 12 faces but one corner line follows. The whole file is then dropped, so
  // the list ends empty, not partly filled.
  track_.Write("SCENE/house.VCP", "Faces 12\n1 2 3\n");
  obj_Building object;
  object.Load(kHousePath);
  const std::string log = Log();
  EXPECT_EQ(Occurrences(log, "t4kMeshObject::LoadVertexColours(): Cant load Data\\Tracks\\Fix\\SCENE\\house.VCP"), 1)
      << log;
  EXPECT_EQ(object.hasVertexColours, 0);
  EXPECT_TRUE(object.vertexColours.empty());
}

TEST_F(SceneObjects, MovingRecolouringAndScalingWorkOnTheMesh) {
  track_.Write("SCENE/house.sco", NamedBox("House", {0, 0, 0}, {100, 50, 20}));
  obj_Building object;
  object.Load(kHousePath);
  object.position = {5000, 10, 4000};
  // Assigning position alone is not enough; OnMoved carries it over to the mesh and the bounds.
  // The box is centred on it: 5000 - 100 / 2 = 4950 along x and 10 - 50 / 2 = -15 along y.
  EXPECT_EQ(object.OnMoved(), 1);
  EXPECT_FLOAT_EQ(object.mesh->Centre().x, 5000.0f);
  EXPECT_FLOAT_EQ(object.mesh->boundsMin.x, 4950.0f);
  EXPECT_FLOAT_EQ(object.bounds.minimum.y, -15.0f);
  EXPECT_FLOAT_EQ(object.position.z, 4000.0f);
  // The vertices stay where they are until the position is baked.
  EXPECT_FLOAT_EQ(object.mesh->positions[0].x, 0.0f);

  object.SetColour(0xFF112233);
  EXPECT_EQ(object.mesh->faces[5].cornerColour[2], 0xFF112233u);
  // Scaling works about the centre: the width doubles from 100 to 200 while the centre stays at
  // 5000.
  object.Scale({2, 1, 1});
  EXPECT_FLOAT_EQ(object.mesh->boundsSize.x, 200.0f);
  EXPECT_FLOAT_EQ(object.mesh->Centre().x, 5000.0f);
}

struct PlacementCase {
  const char* what;
  Vector3 low;
  Vector3 high;
  // True where the log must report a huge object, whose ground height then counts as 0.
  bool huge;
};

class BuildingPlacement : public SceneObjects, public testing::WithParamInterface<PlacementCase> {};

TEST_P(BuildingPlacement, SetsTheBaseOnTheLowerCornerOfTheSlope) {
  const PlacementCase& c = GetParam();
  LoadTerrain();
  track_.Write("SCENE/house.sco", NamedBox("House", c.low, c.high));
  obj_Building object;
  object.Load(kHousePath);
  object.Initialise();

  const std::string log = Log();
  char placing[160];
  // The text must match the log exactly: low x, low z, high x, high z with six decimals each, and
  // a space before the line end.
  std::snprintf(placing, sizeof placing, "Placing object House at %f %f %f %f \n", c.low.x, c.low.z, c.high.x,
                c.high.z);
  EXPECT_EQ(Occurrences(log, placing), 1) << c.what << "\n" << log;
  EXPECT_EQ(Occurrences(log, "Huge Object detected\n"), c.huge ? 1 : 0) << c.what;
  // The ground falls along x, so the far corner is the lower one.
  const float ground = c.huge ? 0.0f : FixtureGroundHeight(c.high.x);
  // Ties the fixture's height formula to the loaded terrain, so that the expected ground is not
  // checked against the formula alone.
  EXPECT_FLOAT_EQ(g_terrain->HeightAt({c.high.x, 0, c.high.z}), FixtureGroundHeight(c.high.x)) << c.what;
  // The mesh's own base height is added to the ground, not replaced: a base at 5 ends 5 above the
  // ground height at x = 2600.
  EXPECT_NEAR(object.mesh->boundsMin.y, c.low.y + ground, 1e-3f) << c.what;
  EXPECT_FLOAT_EQ(object.mesh->boundsMin.x, c.low.x) << c.what;
  EXPECT_FLOAT_EQ(object.mesh->boundsMin.z, c.low.z) << c.what;
  // Baked: the vertices carry the placement, the position is the box centre.
  EXPECT_EQ(object.mesh->position.y, 0.0f);
  EXPECT_FLOAT_EQ(object.position.y, object.mesh->Centre().y);
  EXPECT_EQ(object.mesh->normalMode, kNormalsPerCorner);
}

// The two huge cases have the same 400 by 300 by 400 size as the first one, so a start below zero
// in x or z decides it, not the size.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildingPlacement,
    testing::Values(PlacementCase{"on the slope", {1000, 0, 1000}, {1400, 300, 1400}, false},
                    PlacementCase{"a base above zero", {2000, 5, 3000}, {2600, 60, 3100}, false},
                    PlacementCase{"starting at x = -1", {-1, 0, 1000}, {399, 300, 1400}, true},
                    PlacementCase{"starting below z = 0", {1000, 0, -5}, {1400, 300, 395}, true}));

TEST_F(SceneObjects, WithoutATerrainNothingIsPlaced) {
  track_.Write("SCENE/house.sco", NamedBox("House", {1000, 0, 1000}, {1400, 300, 1400}));
  obj_Building object;
  object.Load(kHousePath);
  object.Initialise();
  EXPECT_EQ(Occurrences(Log(), "Placing object"), 0);
  EXPECT_FLOAT_EQ(object.mesh->boundsMin.y, 0.0f);
}

struct PatchCase {
  const char* what;
  const char* pat;  // null: no file
  Vector3 offset;
};

class PositionCorrections : public SceneObjects, public testing::WithParamInterface<PatchCase> {};

TEST_P(PositionCorrections, MoveTheObjectByTheSumOfTheirLines) {
  // No terrain is loaded here, so the correction is the only thing that moves the box.
  track_.Write("SCENE/house.sco", NamedBox("House", {1000, 0, 1000}, {1400, 300, 1400}));
  if (GetParam().pat != nullptr) track_.Write("WPatches/House.pat", GetParam().pat);
  obj_Building object;
  object.Load(kHousePath);
  // Reading the correction doesn't apply it. Initialise afterwards must shift the mesh by the
  // offset once, not twice.
  EXPECT_EQ(object.ReadPositionCorrection().x, GetParam().offset.x) << GetParam().what;
  object.Initialise();
  EXPECT_FLOAT_EQ(object.mesh->boundsMin.x, 1000.0f + GetParam().offset.x) << GetParam().what;
  EXPECT_FLOAT_EQ(object.mesh->boundsMin.y, GetParam().offset.y) << GetParam().what;
  EXPECT_FLOAT_EQ(object.mesh->boundsMin.z, 1000.0f + GetParam().offset.z) << GetParam().what;
}

// In the second case the lines count as (0, 0, 0), (4, 0, 0), (0, 0, 0), (0, 0, 5) and (-1, 1, 0),
// which add up to (3, 1, 5). The last line needs no line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionCorrections,
    testing::Values(PatchCase{"two lines", "1 0 0\n0 2 0\n", {1, 2, 0}},
                    PatchCase{"missing values count 0", "abc\n4\n\n0 0 5\n-1 1", {3, 1, 5}},
                    PatchCase{"no file", nullptr, {0, 0, 0}}, PatchCase{"an empty file", "", {0, 0, 0}}));

TEST_F(SceneObjects, ALightingMapInLMapsIsLoaded) {
  track_.Write("SCENE/house.sco", NamedBox("House", {1000, 0, 1000}, {1400, 300, 1400}));
  // This object has to run before the lighting file is written, since both load the same scene
  // path.
  obj_Building without;
  without.Load(kHousePath);
  without.Initialise();
  EXPECT_EQ(without.lightMapResult, 0);

  // The lighting-map mesh has the same faces with their own coordinates.
  std::string lighting = NamedBox("House", {1000, 0, 1000}, {1400, 300, 1400});
  // The pattern is 12 characters long, and the replacement doesn't contain it, so the search moves
  // on and ends.
  for (size_t at = lighting.find(" 0 1 1 0 1 1"); at != std::string::npos; at = lighting.find(" 0 1 1 0 1 1", at))
    lighting.replace(at, 12, " 0.25 0.25 0.25 0.25 0.25 0.25");
  track_.Write("LMaps/House.sco", lighting);
  obj_Building with;
  with.Load(kHousePath);
  with.Initialise();
  EXPECT_EQ(with.lightMapResult, 1);
  int quarter = 0;
  for (const t4kMeshFace& face : with.mesh->faces) quarter += face.u2[0] == 0.25f ? 1 : 0;
  EXPECT_EQ(quarter, 6);  // the second triangle of each of the six sides
}

TEST_F(SceneObjects, TheFirstUpdateSetsABuildingDown) {
  // CreateObject finds obj_Building by its class name, so the classes must be registered first.
  RegisterGameClasses();
  LoadTerrain();
  ObjectManager world;
  ObjectManager overlay;
  ASSERT_EQ(world.Init(10), 1);
  ASSERT_EQ(overlay.Init(10), 1);
  track_.Write("SCENE/house.sco", NamedBox("House", {1000, 0, 1000}, {1400, 300, 1400}));
  track_.Write("WPatches/House.pat", "0 0 10\n");
  // With kCreateKeepPosition the (-1, -1, -1) is not applied, and the object keeps its mesh
  // centre.
  GameObject* object =
      CreateObject(gClassRegistry, world, overlay, "obj_Building", kHousePath, {-1, -1, -1}, kCreateKeepPosition);
  ASSERT_NE(object, nullptr);
  EXPECT_FLOAT_EQ(object->position.x, 1200.0f);
  // This pass runs the set-up: y gains the ground height at the lower corner, x = 1400, and z
  // gains the patch's 10, from 1200 to 1210.
  world.UpdateAll();
  const float ground = FixtureGroundHeight(1400.0f);
  EXPECT_FLOAT_EQ(object->position.y, 150.0f + ground);
  EXPECT_FLOAT_EQ(object->position.z, 1210.0f);
  EXPECT_FLOAT_EQ(object->bounds.minimum.y, ground);
  EXPECT_FALSE(object->flags & kObjectAwaitingInit);
  // Later updates leave it where it is.
  world.EndFrame();
  world.UpdateAll();
  EXPECT_FLOAT_EQ(object->position.y, 150.0f + ground);
  // One log line after two updates shows that the set-up ran only once.
  EXPECT_EQ(Occurrences(Log(), "Placing object House"), 1);
}

}  // namespace
