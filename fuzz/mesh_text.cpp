// libFuzzer target: the text mesh reader on arbitrary bytes, then every geometry
// operation a scene object runs on what it read, and a binary save and reload.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("mesh-text");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("input.sco", data, size)) return 0;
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
