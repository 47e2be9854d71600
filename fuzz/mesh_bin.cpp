// libFuzzer target: the binary mesh reader on arbitrary bytes, then the geometry
// operations and a text save and reload of what it read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_vertex_colours.h"

namespace {

// Writes the input where the loaders read it; the log of refused files is dropped each run.
void WriteInput(const char* path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quellor-fuzz-mesh-bin";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("input.scb", data, size);
  std::remove("t4klog.txt");
  // The same bytes read as a vertex-colour file.
  const auto colours = LoadVertexColours("input.scb");
  t4kMeshObject mesh;
  if (!mesh.LoadBin("input.scb")) return 0;
  const MeshMaterialInfo library[] = {{"-DEFAULT-"}, {"a", 0x800}, {"b", 0x400, 3}};
  mesh.AssignMaterials(library);
  if (colours) mesh.SetCornerColourList(*colours);
  mesh.SmoothNormalsPerVertex();
  mesh.ComputeTangents();
  mesh.SmoothNormalsPerCorner();
  mesh.ComputeTangents();
  mesh.Scale({0.5f, 3, 1});
  std::vector<WorldVertex> vertices(3 * static_cast<size_t>(mesh.faceCount));
  mesh.WriteVertices(vertices);
  std::vector<uint16_t> indices(vertices.size());
  mesh.WriteIndices(indices);
  if (mesh.SaveAscii("saved.sco")) {
    t4kMeshObject reloaded;
    reloaded.LoadAscii("saved.sco");
    reloaded.LoadLightingMap(".");
  }
  return 0;
}
