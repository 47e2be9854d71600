// The reduced data set read back from its packed archive by the game's own readers, on a
// real render device: every mesh, the material libraries and the textures they name, the
// tracks through track loading (lights, sky, terrain, scene objects set down on the
// ground), the sun, the environment, the opponent's lap, the trucks and the truck list.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/objects/building.h"
#include "game/objects/frame_clock.h"
#include "game/objects/game_classes.h"
#include "game/objects/object_manager.h"
#include "game/race/checkpoint.h"
#include "game/race/opponent_path.h"
#include "game/race/race.h"
#include "game/race/truck.h"
#include "game/race_selection.h"
#include "game/world/pole.h"
#include "game/world/road.h"
#include "game/world/sky.h"
#include "game/world/sun.h"
#include "game/world/terrain.h"
#include "game/world/terrain_definition.h"
#include "game/world/track_loader.h"
#include "game/world/track_world.h"
#include "tests/render/render_fixture.h"
#include "tests/tools/datagen/small_set.h"

namespace datagen {
namespace {

namespace fs = std::filesystem;
using test::Lines;
using test::Occurrences;
using test::SmallSet;
using test::TextOf;

// The game's spelling of a path in the Data tree.
std::string GamePath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool IsPlaceholder(const t4kTexture* texture) {
  return texture == nullptr || std::string(texture->name).rfind(kMissingTexturePrefix, 0) == 0;
}

// A material library as the game loads it, freed with the object.
struct Library {
  t4kMaterialLibrary materials;
  int count = 0;
};

// Every material that asks for a texture has the real one, with its alpha when it names one.
void ExpectTexturesLoaded(const t4kMaterial* materials, int count, const std::string& what) {
  for (int i = 1; i < count; ++i) {
    const t4kMaterial& m = materials[i];
    if ((m.flags & MaterialFlag::Texture) == 0) continue;
    EXPECT_FALSE(IsPlaceholder(m.texture)) << what << " " << m.name;
    if (m.flags & MaterialFlag::AlphaMask) {
      EXPECT_TRUE(m.texture != nullptr && m.texture->hasAlpha) << what << " " << m.name;
    }
  }
}

// Every test reads the set from its archive, mounted once for the process; the working
// folder of each test is empty, so nothing is found on disk instead.
class GeneratedSetInTheEngine : public quellor::test::SharedRenderDeviceTest {
protected:
  static void SetUpTestSuite() {
    SharedRenderDeviceTest::SetUpTestSuite();
    static const fs::path archive = WriteArchive();
    ASSERT_EQ(t4kMountArchive(archive.string().c_str()), 1);
    RegisterGameClasses();
  }

  static fs::path WriteArchive() {
    std::string folder = (fs::temp_directory_path() / "quellor-datagen-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return {};
    static const struct Remover {
      fs::path path;
      ~Remover() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
      }
    } remover{folder};
    const std::vector<uint8_t> bytes = SmallSet().files.PackArchive();
    std::ofstream(fs::path(folder) / "Vexa.res", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return fs::path(folder) / "Vexa.res";
  }

  std::string Log() const { return dir().ReadFile("t4klog.txt"); }

  // The scene library of a track as track loading makes it: room.mat, then objects.mat.
  static Library SceneLibrary(const std::string& track) {
    const std::string scene = "Data\\Tracks\\" + track + "\\SCENE\\";
    Library library;
    library.materials = MatLibLoad((scene + "room.mat").c_str(), (scene + "TEXTURES\\").c_str(), library.count, nullptr);
    library.materials = MatLibLoad("DATA\\Objects\\objects.mat", "DATA\\Objects\\Textures\\", library.count,
                                   std::move(library.materials));
    return library;
  }
};

TEST_F(GeneratedSetInTheEngine, EveryMeshLoadsWithTheNameAndSizesWritten) {
  ASSERT_GT(SmallSet().files.Meshes().size(), 100u);
  for (const MeshRecord& record : SmallSet().files.Meshes()) {
    t4kMeshObject mesh;
    ASSERT_TRUE(mesh.LoadAscii(GamePath(record.path))) << record.path;
    EXPECT_STREQ(mesh.name, record.name.c_str()) << record.path;
    EXPECT_EQ(mesh.vertexCount, record.vertices) << record.path;
    ASSERT_EQ(mesh.faceCount, record.faces) << record.path;
    EXPECT_NE(mesh.flags & kMeshValid, 0u) << record.path;
    EXPECT_LE(mesh.faceCount, kMeshMaxFaces) << record.path;
  }
  const std::string log = Log();
  EXPECT_EQ(log.find("Cant load"), std::string::npos) << log.substr(0, 2000);
  EXPECT_EQ(log.find("Invalid SCO"), std::string::npos);
}

TEST_F(GeneratedSetInTheEngine, SceneLibrariesLoadEveryTextureAndEveryFaceFindsItsMaterial) {
  const std::string objects = TextOf(SmallSet().files, "Data/Objects/objects.mat");
  for (const TrackModel& track : SmallSet().tracks) {
    SCOPED_TRACE(track.theme.folder);
    const std::string dir = "Data/Tracks/" + track.theme.folder + "/";
    const Library library = SceneLibrary(track.theme.folder);
    ASSERT_EQ(library.count, 1 + Occurrences(TextOf(SmallSet().files, dir + "SCENE/room.mat"), "[MaterialBegin]") +
                                 Occurrences(objects, "[MaterialBegin]"));
    ExpectTexturesLoaded(library.materials.get(), library.count, track.theme.folder);
    int meshes = 0;
    for (const MeshRecord& record : SmallSet().files.Meshes()) {
      if (record.path.rfind(dir + "SCENE/", 0) != 0) continue;
      t4kMeshObject mesh;
      ASSERT_TRUE(mesh.LoadAscii(GamePath(record.path)));
      mesh.AssignMaterials(library.materials.get(), library.count);
      for (const t4kMeshFace& face : mesh.faces)
        ASSERT_NE(face.material, &library.materials[0]) << record.path << " " << face.materialName;
      ++meshes;
    }
    EXPECT_GT(meshes, 20);
  }
  EXPECT_EQ(Log().find("cannot be loaded"), std::string::npos);
}

TEST_F(GeneratedSetInTheEngine, TrucksLoadAsTheTruckObjectExpectsThem) {
  for (const TruckModel& model : SmallSet().trucks) {
    SCOPED_TRACE(model.design.folder);
    obj_BasicCarObject truck;
    ASSERT_EQ(truck.Load(model.design.folder), 1);
    ExpectTexturesLoaded(truck.materials.get(), truck.materialCount, model.design.folder);
    EXPECT_FALSE(IsPlaceholder(truck.lightTexture));
    ASSERT_NE(truck.body.flags & kMeshValid, 0u);
    for (const t4kMeshObject* mesh : {&truck.body, &truck.wheels[0], &truck.wheels[1], &truck.wheels[2], &truck.wheels[3]}) {
      ASSERT_NE(mesh->flags & kMeshValid, 0u);
      for (const t4kMeshFace& face : mesh->faces) ASSERT_NE(face.material, &truck.materials[0]) << face.materialName;
    }
    // All four wheels have the radius the truck takes from wheel 1.
    for (const t4kMeshObject& wheel : truck.wheels) EXPECT_NEAR(wheel.boundsSize.y * 0.5f, truck.wheelRadius, 0.01f);
    // Wheel 1 front left, 2 front right, 3 rear right, 4 rear left (+x is right, +z ahead).
    const float sideSign[4] = {-1, 1, 1, -1}, aheadSign[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
      EXPECT_GT(truck.wheelOffsets[static_cast<size_t>(i)].x * sideSign[i], 0.0f) << "wheel " << i + 1;
      EXPECT_GT(truck.wheelOffsets[static_cast<size_t>(i)].z * aheadSign[i], 0.0f) << "wheel " << i + 1;
    }
    // A truck a few hundred units long at ten units a metre.
    EXPECT_GT(truck.body.boundsSize.z, 150.0f);
    EXPECT_LT(truck.body.boundsSize.z, 400.0f);
  }
}

TEST_F(GeneratedSetInTheEngine, TheTruckListFillsTheRaceSelection) {
  SelectRandomRace();
  for (size_t i = 0; i < SmallSet().trucks.size(); ++i) EXPECT_STREQ(TruckList[i], SmallSet().trucks[i].design.folder.c_str());
}

TEST_F(GeneratedSetInTheEngine, TracksLoadAndTheirObjectsSettleWhereTheGeneratorPutThem) {
  for (const TrackModel& model : SmallSet().tracks) {
    const std::string track = model.theme.folder;
    SCOPED_TRACE(track);
    LoadTrack(track.c_str());
    EXPECT_FLOAT_EQ(WorldScale, 10.0f);
    ASSERT_EQ(gTrackWorld.lights.Count(), static_cast<int>(model.lights.size()));
    for (int i = 0; i < gTrackWorld.lights.Count(); ++i) {
      const t4kLight& got = gTrackWorld.lights[i];
      const TrackLight& want = model.lights[static_cast<size_t>(i)];
      ASSERT_LT(std::hypot(got.position.x - want.position.x, got.position.y - want.position.y, got.position.z - want.position.z), 0.1f)
          << "light " << i;
      EXPECT_FLOAT_EQ(got.radius2, want.radius2);
      EXPECT_NEAR(got.red, want.colour.r, 0.5f);
    }
    ASSERT_TRUE(gTrackWorld.sky && gTrackWorld.sky->loaded);
    EXPECT_GE(gTrackWorld.sky->layerCount, 2);
    for (int i = 0; i < gTrackWorld.sky->layerCount; ++i) {
      const SkyLayer& layer = gTrackWorld.sky->layers[static_cast<size_t>(i)];
      EXPECT_NE(layer.mesh->flags & kMeshValid, 0u);
      EXPECT_FALSE(IsPlaceholder(layer.texture));
    }
    ASSERT_NE(g_terrain, nullptr);
    ASSERT_TRUE(g_terrain->loaded);
    EXPECT_EQ(g_terrain->heightMap.width, model.terrain.Size());
    EXPECT_FLOAT_EQ(g_terrain->cellSize, model.terrain.CellSize());
    EXPECT_FLOAT_EQ(g_terrain->WorldSize(), model.terrain.WorldSize());
    for (int i = 0; i < g_terrain->layerCount; ++i) {
      EXPECT_FALSE(IsPlaceholder(g_terrain->layerTexture[static_cast<size_t>(i)]));
      EXPECT_FALSE(IsPlaceholder(g_terrain->layerMask[static_cast<size_t>(i)]));
    }
    EXPECT_FALSE(IsPlaceholder(g_terrain->colorMap));
    EXPECT_FALSE(IsPlaceholder(g_terrain->detailTexture));

    // The objects' first update sets them down as a race does.
    gWorldManager.UpdateAll();
    std::vector<int> gates;
    int roads = 0, poles = 0, lightMapped = 0;
    for (int slot = 0; slot < gWorldManager.Capacity(); ++slot) {
      GameObject* object = gWorldManager.At(slot);
      if (object == nullptr) continue;
      if (auto* gate = dynamic_cast<obj_CheckPoint*>(object)) {
        ASSERT_TRUE(gate->inRace) << gate->name;
        gates.push_back(gate->number);
        // Its box is the gate a truck on the road drives through.
        const GateModel& want = model.gates.at(static_cast<size_t>(gate->number));
        const LoopSample spot = model.loop.At(want.s);
        const Vector3 low = gate->mesh->boundsMin, size = gate->mesh->boundsSize;
        const double road = spot.height + model.roadLift;
        EXPECT_TRUE(spot.x > low.x && spot.x < low.x + size.x && spot.z > low.z && spot.z < low.z + size.z) << gate->name;
        EXPECT_LT(low.y, road) << gate->name;
        EXPECT_GT(low.y + size.y, road + 60) << gate->name;
      } else if (auto* road = dynamic_cast<obj_Road*>(object)) {
        // Raised by the engine's own ground, the surface lies where the generator put it.
        ++roads;
        const std::string name = road->mesh->name;
        for (const Mesh& piece : model.roadPieces) {
          if (piece.Name() != name) continue;
          ASSERT_EQ(road->mesh->vertexCount, static_cast<int>(piece.Positions().size()));
          for (size_t i = 0; i < piece.Positions().size(); ++i) {
            const Vector3& written = piece.Positions()[i];
            const float want = written.y + model.terrain.HeightAt(written.x, written.z);
            ASSERT_NEAR(road->mesh->positions[i].y, want, 4.0f) << name << " vertex " << i;
          }
        }
      } else if (auto* pole = dynamic_cast<obj_Stolb*>(object)) {
        // Set on the engine's own ground vertex by vertex, the fence stands on it with its
        // posts driven 8 units in, as the generator models them.
        ++poles;
        float lowest = 1e9f;
        for (int i = 0; i < pole->mesh->vertexCount; ++i) {
          const Vector3& vertex = pole->mesh->positions[static_cast<size_t>(i)];
          lowest = std::min(lowest, vertex.y - g_terrain->HeightAt(vertex));
        }
        EXPECT_NEAR(lowest, -8.0f, 0.5f) << pole->mesh->name;
      } else if (auto* building = dynamic_cast<obj_Building*>(object)) {
        if (building->mesh && building->mesh->lightingMap != nullptr) {
          EXPECT_FALSE(IsPlaceholder(building->mesh->lightingMap)) << building->name;
          ++lightMapped;
        }
      }
    }
    std::sort(gates.begin(), gates.end());
    ASSERT_EQ(gates.size(), model.gates.size());
    for (size_t i = 0; i < gates.size(); ++i) EXPECT_EQ(gates[i], static_cast<int>(i));
    EXPECT_EQ(roads, Occurrences(TextOf(SmallSet().files, "Data/Tracks/" + track + "/SCENE/room.dsc"), "__Road"));
    EXPECT_GE(roads, static_cast<int>(model.roadPieces.size()));
    EXPECT_GE(lightMapped, 1);
    EXPECT_EQ(poles, Occurrences(TextOf(SmallSet().files, "Data/Tracks/" + track + "/SCENE/room.dsc"), "__Stolb"));
    UnloadTrack();
  }
  const std::string log = Log();
  EXPECT_EQ(log.find("Cant load"), std::string::npos);
  EXPECT_EQ(log.find("Huge Object"), std::string::npos);
  EXPECT_EQ(log.find("cannot be loaded"), std::string::npos);
}

TEST_F(GeneratedSetInTheEngine, TerrainDefinitionsNameTheTrackScales) {
  for (const TrackModel& model : SmallSet().tracks) {
    SCOPED_TRACE(model.theme.folder);
    const t4kFileHandle file(t4kFileOpen(("Data\\Tracks\\" + model.theme.folder + "\\TERRAIN\\terrain.def").c_str(), "rt"));
    ASSERT_TRUE(file);
    const TerrainDefinition def = ReadTerrainDefinition(file.get(), "terrain.def");
    EXPECT_FLOAT_EQ(def.cellSize, model.terrain.CellSize());
    EXPECT_FLOAT_EQ(def.heightScale, static_cast<float>(model.terrain.HeightScale()));
    EXPECT_GE(def.layerCount, 1);
    EXPECT_LE(def.layerCount, 3);
    EXPECT_GT(def.detailRepeat, 1.0f);
  }
  EXPECT_EQ(Log().find("terrain.def"), std::string::npos) << Log();
}

TEST_F(GeneratedSetInTheEngine, TrucksStartSideBySideOnTheRoadBeforeTheLine) {
  for (const TrackModel& track : SmallSet().tracks) {
    SCOPED_TRACE(track.theme.folder);
    obj_BasicCarObject trucks[2];
    ReadCarPositions(("Data\\Tracks\\" + track.theme.folder + "\\Cars.pos").c_str(), &trucks[0], &trucks[1]);
    const LoopSample line = track.loop.At(0);
    double lateral[2];
    for (int who = 0; who < 2; ++who) {
      const Vector3 at = trucks[who].position;
      const double along = (at.x - line.x) * line.tx + (at.z - line.z) * line.tz;
      lateral[who] = (at.x - line.x) * line.tz - (at.z - line.z) * line.tx;
      EXPECT_LT(along, -110.0);  // the truck's square footprint stops short of the gate
      EXPECT_GT(along, -400.0);
      EXPECT_LT(std::fabs(lateral[who]), track.roadHalfWidth - 12);
      EXPECT_NEAR(at.y, line.height + track.roadLift, 12.0);
      // Facing along the road where the truck stands.
      const LoopSample here = track.loop.At(along);
      const double turn = std::fabs(trucks[who].heading - HeadingTenths(here.tx, here.tz));
      EXPECT_LT(std::min(turn, 3600 - turn), 30.0);
    }
    EXPECT_LT(lateral[0], 0.0);  // the player on the left
    EXPECT_GT(lateral[1] - lateral[0], 40.0);
  }
  EXPECT_EQ(Log().find("Cars.pos"), std::string::npos) << Log();
}

TEST_F(GeneratedSetInTheEngine, OpponentLapFollowsTheRoadInEqualTimeSteps) {
  for (const TrackModel& track : SmallSet().tracks) {
    SCOPED_TRACE(track.theme.folder);
    std::strcpy(TrackName, track.theme.folder.c_str());
    const int count = LoadOpponentPath();
    // Samples every twentieth of a second over 1.09 times the reference lap.
    EXPECT_NEAR(count, 1.09 * track.theme.referenceLapMs / 1000.0 * 20, 2.0);
    ASSERT_LE(count, kMaxPathRecords);
    double travelled = 0;
    for (int i = 0; i + 1 < count; ++i) {
      const ::PathRecord& a = OpponentPath.records[static_cast<size_t>(i)];
      const ::PathRecord& b = OpponentPath.records[static_cast<size_t>(i + 1)];
      EXPECT_GE(a.heading, 0.0f);
      EXPECT_LT(a.heading, 3600.0f);
      const double dx = b.position.x - a.position.x, dz = b.position.z - a.position.z;
      travelled += std::hypot(dx, dz);
      if (std::hypot(dx, dz) < 0.5) continue;
      const double turn = std::fabs(HeadingTenths(dx, dz) - a.heading);
      ASSERT_LT(std::min(turn, 3600 - turn), 60.0) << i;
    }
    EXPECT_NEAR(travelled, track.loop.Length(), track.loop.Length() * 0.03);
    // Every record lies on the road surface.
    for (int i = 0; i < count; i += 25) {
      const Vector3 at = OpponentPath.records[static_cast<size_t>(i)].position;
      double best = 1e30, height = 0;
      for (const LoopSample& s : track.loop.Samples()) {
        const double d = std::hypot(s.x - at.x, s.z - at.z);
        if (d < best) best = d, height = s.height;
      }
      EXPECT_LT(best, track.roadHalfWidth * 0.6);
      EXPECT_NEAR(at.y, height + track.roadLift, 3.0);
    }
  }
}

// One 0..255 channel of a packed colour, the one whose low bit sits at `shift`.
float Channel(uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF); }

TEST_F(GeneratedSetInTheEngine, SunEnvironmentAndOpponentLapReadAsWritten) {
  for (size_t t = 0; t < SmallSet().tracks.size(); ++t) {
    const TrackModel& model = SmallSet().tracks[t];
    const std::string dir = "Data\\Tracks\\" + model.theme.folder + "\\";
    SCOPED_TRACE(model.theme.folder);
    gSun.Load((dir + "Sun.ini").c_str());
    ASSERT_TRUE(gSun.loaded);
    for (const t4kTexture* image : {gSun.sunImage.Get(), gSun.glowImage.Get(), gSun.godRays.Get()}) EXPECT_FALSE(IsPlaceholder(image));
    // The game's sun keeps the theme's hue: its channels are the theme's, scaled alike.
    const Colour& sun = model.theme.sunColour;
    const float scale = Channel(gSun.sunColor, 16) / sun.r;
    EXPECT_NEAR(Channel(gSun.sunColor, 8), sun.g * scale, 1.0f);
    EXPECT_NEAR(Channel(gSun.sunColor, 0), sun.b * scale, 1.0f);

    renderer().fogStart = 0;
    renderer().fogEnd = 0;
    renderer().ambientColor = 0;
    ReadEnvironment(model.theme.folder.c_str());
    EXPECT_FLOAT_EQ(renderer().fogStart, model.theme.fogStart);
    EXPECT_FLOAT_EQ(renderer().fogEnd, model.theme.fogEnd);
    // A white face turned full to the sun takes the sun over the ambient light, and the
    // device clips at white: that sum stays short of white by day (the faces of a white
    // trailer keep their shading) and well under it at night.
    const float ceiling = model.theme.night ? 150.0f : 248.0f;
    float brightest = 0;
    for (const int shift : {16, 8, 0})
      brightest = std::max(brightest, Channel(gSun.sunColor, shift) + Channel(renderer().ambientColor, shift));
    EXPECT_NEAR(brightest, ceiling, 2.0f);
    const float azimuth = model.theme.sunAzimuth * 3.14159265f / 180, elevation = model.theme.sunElevation * 3.14159265f / 180;
    EXPECT_NEAR(gSun.direction.y, std::sin(elevation), 0.01f);
    EXPECT_NEAR(gSun.direction.x, std::sin(azimuth) * std::cos(elevation), 0.01f);

    std::strcpy(TrackName, model.theme.folder.c_str());
    ASSERT_EQ(LoadOpponentPath(), static_cast<int>(model.path.size()));
    for (const size_t i : {size_t{0}, model.path.size() / 2, model.path.size() - 1}) {
      const ::PathRecord& got = OpponentPath.records[i];
      EXPECT_NEAR(got.position.x, model.path[i].x, 0.01);
      EXPECT_NEAR(got.position.z, model.path[i].z, 0.01);
      EXPECT_NEAR(got.heading, model.path[i].heading, 0.1);
    }
  }
  gSun.Release();
}

}  // namespace
}  // namespace datagen
