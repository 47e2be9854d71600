// libFuzzer target: the binary mesh reader on arbitrary bytes, then the geometry
// operations and a text save and reload of what it read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_vertex_colours.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("mesh-bin");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quellor::fuzz::WriteInputFile("input.scb", data, size)) return 0;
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
