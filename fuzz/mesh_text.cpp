// libFuzzer target: the text mesh reader on arbitrary bytes, then every geometry
// operation a scene object runs on what it read, and a binary save and reload.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/render/mesh.h"

namespace {

// Writes the input where the loader reads it; the log of refused files is dropped each run.
void WriteInput(const char* path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quellor-fuzz-mesh-text";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("input.sco", data, size);
  std::remove("t4klog.txt");
  t4kMeshObject mesh;
  if (!mesh.LoadAscii("input.sco") || (mesh.flags & kMeshValid) == 0) return 0;
  const MeshMaterialInfo library[] = {{"-DEFAULT-"}, {"a", 0x400, 7}, {"b", 0x100}};
  mesh.AssignMaterials(library);
  mesh.Move({1, 2, 3});
  mesh.BakePosition();
  mesh.SmoothNormalsPerCorner();
  mesh.ComputeTangents();
  mesh.SmoothNormalsPerVertex();
  mesh.ComputeTangents();
  mesh.Scale({2, 0.5f, 1});
  std::vector<WorldVertex> vertices(3 * static_cast<size_t>(mesh.faceCount));
  mesh.WriteVertices(vertices);
  mesh.flags |= kMeshSaveColours;
  if (mesh.SaveBin("saved.scb")) {
    t4kMeshObject reloaded;
    reloaded.LoadBin("saved.scb");
  }
  return 0;
}
