// The ground query every truck makes five times a frame: a ray cast straight down into a
// world manager holding 2000 mesh-backed scene objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/render/mesh.h"
#include "game/objects/object_manager.h"
#include "game/objects/ray_cast.h"

namespace {

constexpr int kSceneObjects = 2000;
constexpr int kGridSide = 45;          // objects per row of the grid
constexpr float kCellSize = 40.0f;     // world units between object centres
constexpr float kBlockSize = 24.0f;    // footprint of each object's mesh

// A scene object: it owns a mesh whose triangles ray casts test, as buildings do.
class SceneBlock : public GameObject {
public:
  SceneBlock() { shapeFlags = kShapeMeshTriangles; }
  std::unique_ptr<t4kMeshObject> mesh = std::make_unique<t4kMeshObject>();
  t4kMeshObject* Mesh() override { return mesh.get(); }
};

// A text mesh of a block: a roof of 2 x rows x rows upward triangles over a square base
// and four walls, 2 x rows triangles each, all facing out.
std::string BlockMesh(int rows) {
  std::ostringstream text;
  const float step = kBlockSize / static_cast<float>(rows);
  const float height = 10.0f;
  std::ostringstream vertices;
  std::ostringstream faces;
  int vertexCount = 0;
  int faceCount = 0;
  const auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {  // a b c d counter-clockwise from outside
    for (const Vector3& p : {a, b, c, d}) vertices << p.x << " " << p.y << " " << p.z << "\n";
    faces << "3 " << vertexCount << " " << vertexCount + 2 << " " << vertexCount + 1 << " stone 0 0 1 0 1 1\n";
    faces << "3 " << vertexCount << " " << vertexCount + 3 << " " << vertexCount + 2 << " stone 0 0 1 1 0 1\n";
    vertexCount += 4;
    faceCount += 2;
  };
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < rows; ++j) {
      const float x = static_cast<float>(i) * step, z = static_cast<float>(j) * step;
      quad({x, height, z}, {x + step, height, z}, {x + step, height, z + step}, {x, height, z + step});
    }
  for (int i = 0; i < rows; ++i) {
    const float s = static_cast<float>(i) * step;
    quad({s, 0, 0}, {s, height, 0}, {s + step, height, 0}, {s + step, 0, 0});
    quad({s + step, 0, kBlockSize}, {s + step, height, kBlockSize}, {s, height, kBlockSize}, {s, 0, kBlockSize});
    quad({0, 0, s + step}, {0, height, s + step}, {0, height, s}, {0, 0, s});
    quad({kBlockSize, 0, s}, {kBlockSize, height, s}, {kBlockSize, height, s + step}, {kBlockSize, 0, s + step});
  }
  text << "[ObjectBegin]\nName= block\nCentralPoint= 0 0 0\nVerts= " << vertexCount << "\n"
       << vertices.str() << "Faces= " << faceCount << "\n" << faces.str() << "[ObjectEnd]\n";
  return text.str();
}

// A world of kSceneObjects blocks on a grid, each with rows x rows roof cells.
class BlockWorld {
public:
  explicit BlockWorld(int rows) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quellor-bench-objects";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);  // the log goes here too
    const std::string path = (folder / ("block" + std::to_string(rows) + ".sco")).string();
    std::ofstream(path) << BlockMesh(rows);
    manager.Init(5000);
    for (int n = 0; n < kSceneObjects; ++n) {
      auto block = std::make_unique<SceneBlock>();
      t4kMeshObject& mesh = *block->mesh;
      mesh.LoadAscii(path);
      mesh.Move({static_cast<float>(n % kGridSide) * kCellSize, 0, static_cast<float>(n / kGridSide) * kCellSize});
      mesh.BakePosition();
      block->bounds = {mesh.boundsMin, mesh.boundsSize};
      std::unique_ptr<GameObject> object = std::move(block);
      manager.Add(object);
    }
    triangles = 2 * rows * rows + 8 * rows;
  }
  ObjectManager manager;
  int triangles = 0;
};

void RayCastStraightDown(benchmark::State& state) {
  BlockWorld world(static_cast<int>(state.range(0)));
  Contact contact;
  int hits = 0;
  int query = 0;
  for (auto _ : state) {
    // Truck wheels over roofs and between blocks, walking the grid.
    const float x = static_cast<float>(query % 1777) * 1.01f;
    const float z = static_cast<float>((query * 7) % 1777) * 1.01f;
    ++query;
    GameObject* hit = world.manager.RayCast({x, 500.0f, z}, {0, -1, 0}, 1000.0f, contact);
    hits += hit != nullptr;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["triangles_per_object"] = world.triangles;
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(std::max(query, 1));
}
BENCHMARK(RayCastStraightDown)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
