/*
 * Gives a game object its geometry from a scene file and keeps the object's position and bounds in
 * step with it. Load fills the mesh and takes the position from its centre; later position changes
 * reach the mesh through OnMoved, which translates it and reads the centre back. Apart from Load
 * and its colour reader, the methods accept an object that has no mesh yet.
 */
#include "game/objects/scene_object.h"

#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/render/mesh_vertex_colours.h"
#include "engine/render/renderer.h"
#include "game/world/track_world.h"

namespace {

// Opaque black, the colour every corner takes before the vertex-colour file is read.
constexpr t4kColor kOpaqueBlack = 0xFF000000u;
// Scene file names end in a dot and three letters.
constexpr size_t kExtensionLength = 4;

}  // namespace

MeshGameObject::MeshGameObject() {
  shapeFlags |= kShapeMeshTriangles;
  shapeType = 2;
  drawCategory = kDrawSecond;
}

int MeshGameObject::Load(std::string_view param) {
  name = param;
  mesh = std::make_unique<t4kMeshObject>();
  // "oak.sco" becomes "oak". A name under four characters gives an empty base, since the
  // subtraction would wrap round.
  const std::string base(param.substr(0, param.size() >= kExtensionLength ? param.size() - kExtensionLength : 0));
  const std::string binaryPath = base + ".SCB";
  // Existence alone decides: a binary file that fails to load does not fall back to the text one.
  if (platform::PathExists(binaryPath))
    mesh->LoadBin(binaryPath);
  else
    mesh->LoadAscii(base + ".SCO");
  mesh->AssignMaterials(gTrackWorld.scene.materials.get(), gTrackWorld.scene.count);
  mesh->SetCornerColours(kOpaqueBlack);
  ReadVertexColours(base);
  name = mesh->name;
  // The file's colours do not survive: every corner ends opaque white.
  mesh->SetCornerColours(kMeshWhite);
  UpdateBounds();
  // Starting at the centre makes the first OnMoved a move by zero unless the object is placed
  // elsewhere meanwhile.
  position = mesh->Centre();
  return 1;
}

void MeshGameObject::ReadVertexColours(const std::string& base) {
  const std::string path = base + ".VCP";
  if (!platform::PathExists(path)) return;
  std::optional<std::vector<t4kColor>> colours = LoadVertexColours(path);
  // Logged before the result is checked, so the line also appears for a file that could not be
  // read; hasVertexColours then stays 0.
  t4kLogPrint("VCP : %s\n", path.c_str());
  if (!colours) return;
  vertexColours = std::move(*colours);
  mesh->SetCornerColourList(vertexColours);
  hasVertexColours = 1;
}

bool MeshGameObject::MeshVisible() const {
  if (!mesh || g_renderer == nullptr) return false;
  const Vector3& low = mesh->boundsMin;
  const Vector3& size = mesh->boundsSize;
  return g_renderer->BoxVisibility(low.x, low.y, low.z, size.x, size.y, size.z) != 0;
}

void MeshGameObject::Draw(const CameraView&, int) {
  // MeshVisible is false without a mesh, which guards the call.
  if (MeshVisible()) mesh->Draw();
}

void MeshGameObject::SetColour(t4kColor colour) {
  if (mesh) mesh->SetCornerColours(colour);
}

void MeshGameObject::Scale(const Vector3& factors) {
  // The object's own bounds keep the old box until UpdateBounds or OnMoved runs.
  if (mesh) mesh->Scale(factors);
}

void MeshGameObject::UpdateBounds() {
  if (!mesh) return;
  bounds.minimum = mesh->boundsMin;
  bounds.size = mesh->boundsSize;
}

int MeshGameObject::OnMoved() {
  MoveMeshTo(position);
  UpdateBounds();
  // Reading the centre back absorbs rounding from the move, so position and mesh agree exactly.
  position = MeshCentre();
  return 1;
}

void MeshGameObject::MoveMeshTo(const Vector3& target) {
  if (mesh) mesh->Move(Difference(target, mesh->Centre()));
}
