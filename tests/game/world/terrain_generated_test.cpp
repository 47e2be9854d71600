// The terrains of the generated reduced data set (datagen --small --loose), loaded with
// their real textures and refined and drawn the way a race does along a drive across.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "game/world/terrain.h"
#include "tests/game/world/terrain_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

namespace fs = std::filesystem;
using quellor::test::CheckMesh;
using quellor::test::MeshFaults;
using quellor::test::MeshTriangles;

// The reduced data set, generated once for the suite and removed at exit.
class GeneratedData {
public:
  // mkdtemp rewrites the X's of its argument in place, so root_ is taken from the string after the
  // call. If it fails, root_ stays empty and ok_ false: the destructor then removes nothing and
  // the test stops at its first assertion.
  GeneratedData() {
    std::string pattern = (fs::temp_directory_path() / "quellor-terrain-data-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
#ifdef QUELLOR_DATAGEN_BINARY
    // The tool's output is redirected into the folder it fills, so it goes away with the data.
    const std::string command = std::string(QUELLOR_DATAGEN_BINARY) + " --out " + root_.string() +
                                " --small --loose > " + (root_ / "datagen.txt").string() + " 2>&1";
    ok_ = std::system(command.c_str()) == 0;
#endif
  }
  ~GeneratedData() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  bool Ok() const { return ok_; }
  // Every track folder that holds a terrain.
  std::vector<fs::path> TerrainFolders() const {
    std::vector<fs::path> folders;
    for (const auto& track : fs::directory_iterator(root_ / "Data" / "Tracks"))
      if (fs::exists(track.path() / "TERRAIN" / "terrain.def")) folders.push_back(track.path() / "TERRAIN");
    // directory_iterator promises no order, so sorting fixes the order in which the tracks are
    // tested.
    std::sort(folders.begin(), folders.end());
    return folders;
  }

private:
  fs::path root_;
  bool ok_ = false;
};

const GeneratedData& Data() {
  static const GeneratedData data;
  return data;
}

// Layer lines of a terrain.def: the non-blank lines after the third.
int LayerLines(const fs::path& definition) {
  std::ifstream in(definition);
  int count = 0, line = 0;
  // Lines count from 0 and blank ones still advance the count: three header lines, a layer, a
  // blank line and a layer give 2.
  for (std::string text; std::getline(in, text); ++line)
    if (line >= 3 && text.find_first_not_of(" \t\r") != std::string::npos) ++count;
  return count;
}

class GeneratedTerrain : public quellor::test::SharedRenderDeviceTest {};

TEST_F(GeneratedTerrain, EveryTrackTerrainLoadsWithItsTexturesAndStaysClosedAlongADrive) {
  ASSERT_TRUE(Data().Ok()) << "datagen did not run";
  const std::vector<fs::path> folders = Data().TerrainFolders();
  ASSERT_GE(folders.size(), 4u);
  for (const fs::path& folder : folders) {
    SCOPED_TRACE(folder.string());
    Terrain terrain;
    terrain.Load(folder.string().c_str());
    ASSERT_TRUE(terrain.loaded);
    EXPECT_EQ(terrain.heightMap.width, 128);
    // LayerLines counts malformed lines too, so equality also means that no layer line was dropped
    // in loading.
    EXPECT_EQ(terrain.layerCount, LayerLines(folder / "terrain.def"));
    for (const t4kTexture* texture : {terrain.colorMap, terrain.detailTexture, terrain.layerTexture[0],
                                      terrain.layerMask[0]}) {
      ASSERT_NE(texture, nullptr);
      // rfind with position 0 can match at the start alone, so a result of 0 would mean the name
      // begins with the prefix.
      EXPECT_NE(std::string(texture->name).rfind(kMissingTexturePrefix, 0), 0u) << texture->name;
    }
    EXPECT_TRUE(terrain.colorMap->hasAlpha);

    // As track loading and the race start leave it.
    terrain.SetCellSize(100.0f);
    terrain.detailThreshold = 200;
    terrain.nearDistance = 1000;
    const float size = terrain.WorldSize();
    // Seventeen stops on a diagonal: with 128 samples of 100 units, x runs from 1280 to 11520
    // while z falls from 10880 to 1920.
    for (int step = 0; step <= 16; ++step) {
      const float t = static_cast<float>(step) / 16.0f;
      const float x = size * (0.1f + 0.8f * t), z = size * (0.85f - 0.7f * t);
      CameraView camera(Vector3{x, terrain.HeightAt({x, 0.0f, z}) + 60.0f, z});
      camera.LookAt({x + 500.0f, camera.position.y - 40.0f, z + 300.0f});
      renderer().BeginFrame(true);
      renderer().SetCamera(camera);
      terrain.Draw(camera, true);
      renderer().EndFrame();

      ASSERT_LT(terrain.buffer.IndexCount(), terrain.buffer.IndexCapacity() - 24) << "step " << step;
      const std::vector<quellor::test::TerrainTriangle> triangles = MeshTriangles(terrain.buffer);
      const MeshFaults faults = CheckMesh(triangles, size);
      EXPECT_EQ(faults.unmatchedEdges, 0) << "step " << step;
      EXPECT_EQ(faults.duplicateEdges, 0) << "step " << step;
      // An empty mesh has no faulty edges, so the edge counts alone would pass it; the area must
      // also match, to within a thousandth.
      EXPECT_NEAR(faults.coveredArea, double(size) * size, 1e-3 * size * size) << "step " << step;
      // What the trucks stand on is what is drawn around the camera.
      for (const auto& triangle : triangles)
        for (const Vector3& v : triangle) {
          // The distance is taken in the ground plane, and 600 units are six cells here. Vertices
          // farther out are not compared.
          if (std::hypot(v.x - x, v.z - z) > 600.0f) continue;
          ASSERT_NEAR(terrain.HeightAt(v), v.y, 3.0f) << "step " << step << " at " << v.x << "," << v.z;
        }
    }
  }
}

}  // namespace
