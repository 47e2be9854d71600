// The reduced data set as the game would read it: every file a race needs, every path
// a data file names, the road, gates, start grid and the opponent's lap.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/image_loader.h"
#include "tools/datagen/generator.h"

namespace datagen {
namespace {

const GeneratedData& Small() {
  static const GeneratedData data = Generate(GeneratorOptions{7, true});
  return data;
}

std::string TextOf(const DataSet& set, const std::string& path) {
  const DataFile* file = set.Find(path);
  return file ? std::string(file->bytes.begin(), file->bytes.end()) : std::string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Word(const std::string& line, int index) {
  std::istringstream in(line);
  std::string word;
  for (int i = 0; i <= index; ++i)
    if (!(in >> word)) return {};
  return word;
}

// The value of a "Key= value" line in a material block.
std::string Value(const std::string& line) {
  const size_t eq = line.find('=');
  std::string v = line.substr(eq + 1);
  v.erase(0, v.find_first_not_of(" \t"));
  return v;
}

struct Library {
  std::set<std::string> names;
  std::vector<std::string> textures;
};

Library ReadLibrary(const std::string& text) {
  Library library;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("Name=", 0) == 0) library.names.insert(Value(line));
    if ((line.rfind("Texture=", 0) == 0 || line.rfind("AlphaMask=", 0) == 0) && Value(line) != "NONE")
      library.textures.push_back(Value(line));
  }
  return library;
}

// Parses a text mesh the way the engine reads it; empty name on any fault.
struct ParsedMesh {
  std::string name;
  std::vector<std::string> materials;
  int vertices = 0, faces = 0;
};

ParsedMesh ParseSco(const std::string& text) {
  ParsedMesh mesh;
  const std::vector<std::string> lines = Lines(text);
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind("[ObjectBegin]", 0) != 0) ++i;
  if (i + 3 >= lines.size() || Word(lines[i + 1], 0) != "Name=") return {};
  const std::string name = Word(lines[i + 1], 1);
  if (std::sscanf(lines[i + 3].c_str(), "Verts= %d", &mesh.vertices) != 1) return {};
  i += 4 + mesh.vertices;
  if (i >= lines.size() || std::sscanf(lines[i].c_str(), "Faces= %d", &mesh.faces) != 1) return {};
  for (int f = 0; f < mesh.faces; ++f) {
    if (++i >= lines.size() || lines[i].size() > 255) return {};
    int n, a, b, c;
    char material[64];
    float uv[6];
    if (std::sscanf(lines[i].c_str(), "%d %d %d %d %63s %f %f %f %f %f %f", &n, &a, &b, &c, material, &uv[0], &uv[1], &uv[2], &uv[3], &uv[4], &uv[5]) != 11) return {};
    for (const int index : {a, b, c})
      if (index < 0 || index >= mesh.vertices) return {};
    mesh.materials.push_back(material);
  }
  mesh.name = name;
  return mesh;
}

TEST(GeneratedData, SameSeedSameArchiveOtherSeedOtherArchive) {
  const std::vector<uint8_t> first = Small().files.PackArchive();
  const std::vector<uint8_t> again = Generate(GeneratorOptions{7, true}).files.PackArchive();
  EXPECT_TRUE(first == again);
  const std::vector<uint8_t> other = Generate(GeneratorOptions{8, true}).files.PackArchive();
  EXPECT_FALSE(first == other);
}

TEST(GeneratedData, DisplaySettingsAreWindowed) {
  EXPECT_EQ(Small().displaySettings, "320 240 32 1 1\n");
  EXPECT_EQ(DisplaySettingsText(GeneratorOptions{1, false}), "800 600 32 1 1\n");
}

TEST(GeneratedData, EveryFileARaceReadsIsThere) {
  const DataSet& files = Small().files;
  std::vector<std::string> needed = {"Data/Images/LoadLogo1.bmp", "Data/Images/CheckGlow.bmp", "Data/Images/GodRay.bmp",
                                     "Data/Objects/objects.mat", "Data/Tracks/tracks.nfo", "Data/Cars/wh18.nfo",
                                     "Data/Cars/sport.nfo", "Data/Cars/truck.nfo", "Data/Cars/bike.nfo", "Data/Cars/backglow.bmp"};
  for (const char* track : {"001", "002", "003", "005"})
    for (const char* file : {"world.dat", "env.dat", "world.lit", "Sun.ini", "Cars.pos", "AI.pth", "SKY/skydome.shd",
                             "TERRAIN/terrain.def", "TERRAIN/GrassMap.bmp", "SCENE/room.dsc", "SCENE/room.mat", "Icon.bmp",
                             "GrayIcon.bmp", "Image.bmp"})
      needed.push_back(std::string("Data/Tracks/") + track + "/" + file);
  for (const TruckModel& truck : Small().trucks) {
    const std::string base = "Data/Cars/" + truck.design.folder + "/" + truck.design.folder;
    for (const char* suffix : {".mat", "_Body.sco", "_W1.sco", "_W2.sco", "_W3.sco", "_W4.sco", "_LT.bmp"}) needed.push_back(base + suffix);
    for (const char* picture : {"Icon.bmp", "GrayIcon.bmp", "Image.bmp"}) needed.push_back("Data/Cars/" + truck.design.folder + "/" + picture);
  }
  for (const std::string& path : needed) EXPECT_NE(files.Find(path), nullptr) << path;
}

TEST(GeneratedData, EveryPathADataFileNamesResolves) {
  const DataSet& files = Small().files;
  const Library objects = ReadLibrary(TextOf(files, "Data/Objects/objects.mat"));
  for (const std::string& texture : objects.textures) EXPECT_NE(files.Find("Data/Objects/Textures/" + texture), nullptr) << texture;
  for (const TrackModel& track : Small().tracks) {
    const std::string dir = "Data/Tracks/" + track.theme.folder + "/";
    const Library room = ReadLibrary(TextOf(files, dir + "SCENE/room.mat"));
    for (const std::string& texture : room.textures) EXPECT_NE(files.Find(dir + "SCENE/TEXTURES/" + texture), nullptr) << texture;
    for (const std::string& line : Lines(TextOf(files, dir + "SCENE/room.dsc"))) {
      ASSERT_NE(files.Find(dir + "SCENE/" + line), nullptr) << line;
      if (line.find("grassplain") != std::string::npos) {
        const std::vector<std::string> grass = Lines(TextOf(files, dir + "SCENE/" + line));
        ASSERT_GE(grass.size(), 3u);
        for (int w = 0; w < 2; ++w) EXPECT_NE(files.Find("Data/" + Word(grass[0], w)), nullptr) << grass[0];
        continue;
      }
      // Each scene mesh parses and names materials of the track library or the shared one.
      const ParsedMesh mesh = ParseSco(TextOf(files, dir + "SCENE/" + line));
      ASSERT_FALSE(mesh.name.empty()) << line;
      for (const std::string& m : mesh.materials) ASSERT_TRUE(room.names.count(m) || objects.names.count(m)) << line << " " << m;
    }
    const std::vector<std::string> def = Lines(TextOf(files, dir + "TERRAIN/terrain.def"));
    ASSERT_GE(def.size(), 4u);
    EXPECT_LE(def.size(), 6u);  // one to three layers
    for (size_t i = 0; i < def.size(); ++i)
      for (int w = 0; w < (i == 0 || i == 2 ? 1 : (i == 1 ? 1 : 2)); ++w) EXPECT_NE(files.Find(dir + "TERRAIN/" + Word(def[i], w)), nullptr) << def[i];
    const std::vector<std::string> sky = Lines(TextOf(files, dir + "SKY/skydome.shd"));
    ASSERT_GE(std::stoi(sky.at(0)), 2);
    for (size_t i = 1; i < sky.size(); ++i)
      for (int w = 1; w < 4; ++w) EXPECT_NE(files.Find(dir + "SKY/" + Word(sky[i], w)), nullptr) << sky[i];
    const std::vector<std::string> sun = Lines(TextOf(files, dir + "Sun.ini"));
    for (int w = 0; w < 2; ++w) EXPECT_NE(files.Find("Data/Images/Sun/" + Word(sun.at(0), w)), nullptr);
  }
  for (const TruckModel& truck : Small().trucks) {
    const std::string dir = "Data/Cars/" + truck.design.folder + "/";
    const Library library = ReadLibrary(TextOf(files, dir + truck.design.folder + ".mat"));
    for (const std::string& texture : library.textures) EXPECT_NE(files.Find(dir + texture), nullptr) << texture;
    for (const char* mesh : {"_Body.sco", "_W1.sco", "_W2.sco", "_W3.sco", "_W4.sco"}) {
      const ParsedMesh parsed = ParseSco(TextOf(files, dir + truck.design.folder + mesh));
      ASSERT_FALSE(parsed.name.empty()) << mesh;
      for (const std::string& m : parsed.materials) EXPECT_TRUE(library.names.count(m)) << m;
    }
  }
  // The lists name folders that hold their pictures.
  for (const char* list : {"Data/Tracks/tracks.nfo", "Data/Cars/wh18.nfo"}) {
    const std::vector<std::string> lines = Lines(TextOf(files, list));
    ASSERT_EQ(static_cast<int>(lines.size()) - 1, std::stoi(lines.at(0)));
    const std::string root = std::string(list).find("Tracks") != std::string::npos ? "Data/Tracks/" : "Data/Cars/";
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(files.Find(root + Word(lines[i], 0) + "/Image.bmp"), nullptr) << lines[i];
  }
  EXPECT_EQ(Word(Lines(TextOf(files, "Data/Tracks/tracks.nfo")).at(4), 0), "002");
}

TEST(GeneratedData, EveryBitmapLoadsWithTheEngineReader) {
  int bitmaps = 0;
  for (const DataFile& file : Small().files.Files()) {
    if (file.path.size() < 4 || file.path.substr(file.path.size() - 4) != ".bmp") continue;
    ImageLoader loader;
    ASSERT_TRUE(loader.LoadBytes(file.bytes, file.path.c_str())) << file.path;
    EXPECT_EQ(loader.width % 4, 0) << file.path;
    ++bitmaps;
  }
  EXPECT_GT(bitmaps, 100);
}

TEST(GeneratedTrack, RoadLoopIsClosedSmoothAndLiesOnTheGround) {
  for (const TrackModel& track : Small().tracks) {
    SCOPED_TRACE(track.theme.folder);
    const RoadLoop& loop = track.loop;
    const LoopSample first = loop.At(0), last = loop.At(loop.Length() - 1e-6);
    EXPECT_LT(std::hypot(first.x - last.x, first.z - last.z), 1.0);
    EXPECT_FALSE(loop.SelfIntersects());
    EXPECT_GT(loop.MinimumRadius(), 250.0);
    EXPECT_NEAR(track.lapSeconds, 20.0, 2.0);
    for (const Mesh& piece : track.roadPieces) {
      const auto& p = piece.Positions();
      auto world = [&](int i) { return p[i].y + track.terrain.HeightAt(p[i].x, p[i].z); };
      for (const MeshFace& f : piece.Faces())
        for (int k = 0; k < 3; ++k) {
          const int a = f.corner[k], b = f.corner[(k + 1) % 3];
          // The raised road stays above the ground along every edge.
          for (const double t : {0.25, 0.5, 0.75}) {
            const double x = p[a].x + (p[b].x - p[a].x) * t, z = p[a].z + (p[b].z - p[a].z) * t;
            const double y = world(a) + (world(b) - world(a)) * t;
            ASSERT_GE(y, track.terrain.HeightAt(x, z) + 0.5) << piece.Name();
          }
        }
      // Level across: the seven vertices of a ring share one height.
      for (size_t ring = 0; ring + 7 <= p.size(); ring += 7)
        for (int k = 1; k < 7; ++k) ASSERT_NEAR(world(static_cast<int>(ring + k)), world(static_cast<int>(ring)), 0.02) << piece.Name();
    }
  }
}

TEST(GeneratedTrack, GatesAreNumberedInDrivingOrderAndSpanTheRoad) {
  for (const TrackModel& track : Small().tracks) {
    SCOPED_TRACE(track.theme.folder);
    ASSERT_GE(track.gates.size(), 9u);  // start/finish and eight checkpoints
    EXPECT_NE(track.gates[0].meshName.find("__StartFinish"), std::string::npos);
    EXPECT_NE(track.gates[0].file.find("__StartFinish"), std::string::npos);
    for (size_t i = 1; i < track.gates.size(); ++i) {
      const GateModel& gate = track.gates[i];
      EXPECT_NE(gate.file.find("__CHK"), std::string::npos);
      EXPECT_EQ(std::atoi(gate.meshName.c_str() + 6), static_cast<int>(i)) << gate.meshName;
      EXPECT_GT(gate.s, track.gates[i - 1].s);
    }
    for (const GateModel& gate : track.gates) {
      const LoopSample p = track.loop.At(gate.s);
      const double road = p.height + track.roadLift;
      // The box covers the road across, from below the surface to above a truck.
      for (const double side : {-1.0, 0.0, 1.0}) {
        const double x = p.x + p.tz * side * track.roadHalfWidth * 0.9, z = p.z - p.tx * side * track.roadHalfWidth * 0.9;
        EXPECT_TRUE(x >= gate.box.min.x && x <= gate.box.max.x && z >= gate.box.min.z && z <= gate.box.max.z) << gate.meshName;
      }
      EXPECT_LT(gate.box.min.y, road);
      EXPECT_GT(gate.box.max.y, road + 60);
      // No other stretch of road passes through the box.
      for (const LoopSample& s : track.loop.Samples()) {
        double apart = std::fabs(s.s - gate.s);
        apart = std::min(apart, track.loop.Length() - apart);
        if (apart < 600) continue;
        EXPECT_FALSE(s.x > gate.box.min.x - 120 && s.x < gate.box.max.x + 120 && s.z > gate.box.min.z - 120 && s.z < gate.box.max.z + 120)
            << gate.meshName << " at " << s.s;
      }
    }
  }
}

TEST(GeneratedTrack, TrucksStartSideBySideOnTheRoadBeforeTheLine) {
  for (const TrackModel& track : Small().tracks) {
    SCOPED_TRACE(track.theme.folder);
    const LoopSample line = track.loop.At(0);
    const std::vector<std::string> cars = Lines(TextOf(Small().files, "Data/Tracks/" + track.theme.folder + "/Cars.pos"));
    ASSERT_EQ(cars.size(), 2u);
    double lateral[2];
    for (int who = 0; who < 2; ++who) {
      float x, y, z, heading;
      ASSERT_EQ(std::sscanf(cars[who].c_str(), "%f %f %f %f", &x, &y, &z, &heading), 4);
      const double along = (x - line.x) * line.tx + (z - line.z) * line.tz;
      lateral[who] = (x - line.x) * line.tz - (z - line.z) * line.tx;
      EXPECT_LT(along, -110.0);  // the truck's square footprint stops short of the gate
      EXPECT_GT(along, -400.0);
      EXPECT_LT(std::fabs(lateral[who]), track.roadHalfWidth - 12);
      EXPECT_NEAR(y, line.height + track.roadLift, 12.0);
      // Facing along the road where the truck stands.
      const LoopSample here = track.loop.At(along);
      double turn = std::fabs(heading - HeadingTenths(here.tx, here.tz));
      EXPECT_LT(std::min(turn, 3600 - turn), 30.0);
    }
    EXPECT_GT(std::fabs(lateral[0] - lateral[1]), 40.0);
  }
}

TEST(GeneratedTrack, OpponentPathFollowsTheRoadInEqualTimeSteps) {
  for (const TrackModel& track : Small().tracks) {
    SCOPED_TRACE(track.theme.folder);
    const std::vector<std::string> lines = Lines(TextOf(Small().files, "Data/Tracks/" + track.theme.folder + "/AI.pth"));
    EXPECT_NEAR(static_cast<double>(lines.size()), 1.09 * track.theme.referenceLapMs / 1000.0 * 20, 2.0);
    ASSERT_LE(lines.size(), 15000u);
    std::vector<PathRecord> path;
    for (const std::string& line : lines) {
      PathRecord r;
      ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf", &r.x, &r.y, &r.z, &r.heading), 4);
      EXPECT_GE(r.heading, 0.0);
      EXPECT_LT(r.heading, 3600.0);
      path.push_back(r);
    }
    double travelled = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const double dx = path[i + 1].x - path[i].x, dz = path[i + 1].z - path[i].z;
      travelled += std::hypot(dx, dz);
      if (std::hypot(dx, dz) < 0.5) continue;
      double turn = std::fabs(HeadingTenths(dx, dz) - path[i].heading);
      ASSERT_LT(std::min(turn, 3600 - turn), 60.0) << i;
    }
    EXPECT_NEAR(travelled, track.loop.Length(), track.loop.Length() * 0.03);
    // Every record lies on the road surface.
    for (size_t i = 0; i < path.size(); i += 25) {
      double best = 1e30, height = 0;
      for (const LoopSample& s : track.loop.Samples()) {
        const double d = std::hypot(s.x - path[i].x, s.z - path[i].z);
        if (d < best) best = d, height = s.height;
      }
      EXPECT_LT(best, track.roadHalfWidth * 0.6);
      EXPECT_NEAR(path[i].y, height + track.roadLift, 3.0);
    }
  }
}

TEST(GeneratedTrack, FullSizeLapMatchesTheReferenceTime) {
  DataSet files;
  const TrackModel track = BuildTrack(files, TrackThemes().front(), GeneratorOptions{1, false});
  EXPECT_EQ(track.terrain.Size(), 512);
  EXPECT_NEAR(track.lapSeconds, track.theme.referenceLapMs / 1000.0, track.theme.referenceLapMs / 1000.0 * 0.03);
  EXPECT_GE(track.gates.size() - 1, 8u);
  EXPECT_LE(track.gates.size() - 1, 16u);
  EXPECT_FALSE(track.loop.SelfIntersects());
}

}  // namespace
}  // namespace datagen
