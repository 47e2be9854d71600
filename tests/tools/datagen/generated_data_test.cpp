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
#include "tests/tools/datagen/small_set.h"
#include "tools/datagen/generator.h"

namespace datagen {
namespace {

using test::Lines;
using test::TextOf;
using test::Word;

// Checks one generated data set from three sides: its packed bytes, the text and bitmap files
// found in it by path, and the track models kept beside them. Tests that use the reduced set share
// it through this accessor, and the const reference keeps one test from changing what the next one
// sees. Those that need another seed or the full-size settings generate their own. File contents
// go through TextOf, Lines and Word before they are checked, while the road and gate tests measure
// the models' geometry directly.
const GeneratedData& Small() { return test::SmallSet(); }

TEST(GeneratedData, SameSeedSameArchiveOtherSeedOtherArchive) {
  const std::vector<uint8_t> first = Small().files.PackArchive();
  // These options must match the ones behind the shared set, or the comparison fails although
  // generation is repeatable. Comparing inside EXPECT_TRUE keeps a failure from printing the
  // archives' bytes.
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
  // The folder name serves twice, as directory and as file prefix: folder "x" needs
  // Data/Cars/x/x_Body.sco. The three pictures carry no prefix.
  for (const TruckModel& truck : Small().trucks) {
    const std::string base = "Data/Cars/" + truck.design.folder + "/" + truck.design.folder;
    for (const char* suffix : {".mat", "_Body.sco", "_W1.sco", "_W2.sco", "_W3.sco", "_W4.sco", "_LT.bmp"}) needed.push_back(base + suffix);
    for (const char* picture : {"Icon.bmp", "GrayIcon.bmp", "Image.bmp"}) needed.push_back("Data/Cars/" + truck.design.folder + "/" + picture);
  }
  for (const std::string& path : needed) EXPECT_NE(files.Find(path), nullptr) << path;
}

// The grass descriptions and the picture lists, which the game has no reader for yet;
// everything else a data file names is read by the engine in engine_readers_test.
TEST(GeneratedData, GrassDescriptionsAndListsNameFilesThatExist) {
  const DataSet& files = Small().files;
  for (const TrackModel& track : Small().tracks) {
    const std::string dir = "Data/Tracks/" + track.theme.folder + "/";
    int grassFields = 0;
    for (const std::string& line : Lines(TextOf(files, dir + "SCENE/room.dsc"))) {
      // A matching line is used whole as a file name relative to SCENE, so it can hold nothing but
      // that name.
      if (line.find("grassplain") == std::string::npos) continue;
      ++grassFields;
      const std::vector<std::string> grass = Lines(TextOf(files, dir + "SCENE/" + line));
      ASSERT_GE(grass.size(), 3u) << line;
      for (int w = 0; w < 2; ++w) EXPECT_NE(files.Find("Data/" + Word(grass[0], w)), nullptr) << grass[0];
      int blades = 0;
      float distance = 0;
      int crossed = 0;
      ASSERT_EQ(std::sscanf(grass[1].c_str(), "%d %f %d", &blades, &distance, &crossed), 3);
      EXPECT_GT(blades, 2);
      for (size_t i = 2; i < grass.size(); ++i) {
        float v[6];
        ASSERT_EQ(std::sscanf(grass[i].c_str(), "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6) << grass[i];
        // The first pair is a corner and the second an extent, so their sums must stay within the
        // unit square. The small excess allows for rounded decimals, such as 0.33334 + 0.66667.
        EXPECT_TRUE(v[0] >= 0 && v[1] >= 0 && v[0] + v[2] <= 1.0001f && v[1] + v[3] <= 1.0001f) << grass[i];
      }
    }
    // Without this count, a description naming no grass would skip the checks above and still
    // pass.
    EXPECT_EQ(grassFields, 1) << track.theme.folder;
  }
  // The lists name folders that hold their pictures.
  for (const char* list : {"Data/Tracks/tracks.nfo", "Data/Cars/wh18.nfo"}) {
    const std::vector<std::string> lines = Lines(TextOf(files, list));
    // The first line states how many entries follow, so a count of 4 needs five lines. That is
    // also why index 4 below is slot 3, counted from zero.
    ASSERT_EQ(static_cast<int>(lines.size()) - 1, std::stoi(lines.at(0)));
    const std::string root = std::string(list).find("Tracks") != std::string::npos ? "Data/Tracks/" : "Data/Cars/";
    for (size_t i = 1; i < lines.size(); ++i)
      for (const char* picture : {"/Icon.bmp", "/GrayIcon.bmp", "/Image.bmp"})
        EXPECT_NE(files.Find(root + Word(lines[i], 0) + picture), nullptr) << lines[i];
  }
  // Slot 3 races folder 002, so it shows that track's pictures.
  EXPECT_EQ(Word(Lines(TextOf(files, "Data/Tracks/tracks.nfo")).at(4), 0), "002");
}

TEST(GeneratedData, EveryBitmapLoadsWithTheEngineReader) {
  int bitmaps = 0;
  for (const DataFile& file : Small().files.Files()) {
    // The length test comes first because size() - 4 is unsigned and would wrap on a shorter path.
    if (file.path.size() < 4 || file.path.substr(file.path.size() - 4) != ".bmp") continue;
    ImageLoader loader;
    ASSERT_TRUE(loader.LoadBytes(file.bytes, file.path.c_str())) << file.path;
    EXPECT_EQ(loader.width % 4, 0) << file.path;
    ++bitmaps;
  }
  // Fails if the suffix filter stops matching, which would leave the loop with nothing to check.
  EXPECT_GT(bitmaps, 100);
}

TEST(GeneratedTrack, RoadLoopIsClosedSmoothAndLiesOnTheGround) {
  for (const TrackModel& track : Small().tracks) {
    SCOPED_TRACE(track.theme.folder);
    const RoadLoop& loop = track.loop;
    // Samples just short of the full length, so the end of the last stretch is compared with the
    // start.
    const LoopSample first = loop.At(0), last = loop.At(loop.Length() - 1e-6);
    EXPECT_LT(std::hypot(first.x - last.x, first.z - last.z), 1.0);
    EXPECT_FALSE(loop.SelfIntersects());
    EXPECT_GT(loop.MinimumRadius(), 250.0);
    EXPECT_NEAR(track.lapSeconds, 20.0, 2.0);
    for (const Mesh& piece : track.roadPieces) {
      const auto& p = piece.Positions();
      // Piece vertices store their height above the ground, so the terrain height is added before
      // edges are compared.
      auto world = [&](int i) { return p[i].y + track.terrain.HeightAt(p[i].x, p[i].z); };
      for (const MeshFace& f : piece.Faces())
        for (int k = 0; k < 3; ++k) {
          const int a = f.corner[k], b = f.corner[(k + 1) % 3];
          // The raised road stays above the ground along every edge.
          for (const double t : {0.25, 0.5, 0.75}) {
            // Only points inside the edge are tested: a straight edge can cut through ground that
            // bulges between two well-placed vertices.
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
      // Skips six characters and reads the digits after them. Text without a number gives 0, which
      // matches no checkpoint since i starts at 1.
      EXPECT_EQ(std::atoi(gate.meshName.c_str() + 6), static_cast<int>(i)) << gate.meshName;
      EXPECT_GT(gate.s, track.gates[i - 1].s);
    }
    for (const GateModel& gate : track.gates) {
      const LoopSample p = track.loop.At(gate.s);
      const double road = p.height + track.roadLift;
      // The box covers the road across, from below the surface to above a truck.
      for (const double side : {-1.0, 0.0, 1.0}) {
        // (tz, -tx) is the driving direction turned a quarter, so a road along +z is probed along
        // x. With a half width of 100 the probes lie at -90, 0 and 90.
        const double x = p.x + p.tz * side * track.roadHalfWidth * 0.9, z = p.z - p.tx * side * track.roadHalfWidth * 0.9;
        EXPECT_TRUE(x >= gate.box.min.x && x <= gate.box.max.x && z >= gate.box.min.z && z <= gate.box.max.z) << gate.meshName;
      }
      EXPECT_LT(gate.box.min.y, road);
      EXPECT_GT(gate.box.max.y, road + 60);
      // No other stretch of road passes through the box.
      for (const LoopSample& s : track.loop.Samples()) {
        double apart = std::fabs(s.s - gate.s);
        // Takes the shorter way round the loop. On a length of 10000, a gate at 100 and a sample
        // at 9900 are 200 apart, not 9800, so that sample counts as the gate's own stretch and is
        // skipped.
        apart = std::min(apart, track.loop.Length() - apart);
        if (apart < 600) continue;
        // Height is ignored, so road passing over or under the box, or within 120 units beside it,
        // fails too.
        EXPECT_FALSE(s.x > gate.box.min.x - 120 && s.x < gate.box.max.x + 120 && s.z > gate.box.min.z - 120 && s.z < gate.box.max.z + 120)
            << gate.meshName << " at " << s.s;
      }
    }
  }
}

TEST(GeneratedTrack, FullSizeLapMatchesTheReferenceTime) {
  DataSet files;
  // The track's files go into a local set, leaving the shared one untouched.
  const TrackModel track = BuildTrack(files, TrackThemes().front(), GeneratorOptions{1, false});
  EXPECT_EQ(track.terrain.Size(), 512);
  // The tolerance is 3 percent of the reference: 100000 ms accepts 97 to 103 seconds.
  EXPECT_NEAR(track.lapSeconds, track.theme.referenceLapMs / 1000.0, track.theme.referenceLapMs / 1000.0 * 0.03);
  EXPECT_GE(track.gates.size() - 1, 8u);
  // Gate 0 is the start/finish, so 9 to 17 gates pass. With no gates the unsigned subtraction
  // wraps, and this upper bound is the one that fails.
  EXPECT_LE(track.gates.size() - 1, 16u);
  EXPECT_FALSE(track.loop.SelfIntersects());
}

}  // namespace
}  // namespace datagen
