#pragma once
// Game objects for the object-system tests: a probe that writes every call it receives
// into a journal, and a mesh-backed object over a real mesh loaded from a text file.

#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"
#include "game/objects/game_object.h"

namespace objects_test {

// Calls received, as "label:Operation".
struct Journal {
  std::vector<std::string> calls;
  // The calls received by one label, in order.
  std::vector<std::string> Of(std::string_view label) const {
    std::vector<std::string> found;
    const std::string prefix = std::string(label) + ":";
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call.substr(prefix.size()));
    return found;
  }
};

class ProbeObject : public GameObject {
public:
  ProbeObject(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  int loadResult = 1;
  int updateResult = 1;
  std::optional<Vector3> positionFromLoad;
  Vector3 moveOnUpdate;
  Vector3 turnOnUpdate;

  int Load(std::string_view param) override {
    Record("Load");
    name = param;
    if (positionFromLoad) position = *positionFromLoad;
    return loadResult;
  }
  void Draw(const CameraView&, int) override { Record("Draw"); }
  void UpdateBounds() override { Record("UpdateBounds"); }
  int Initialise() override { return Record("Initialise"); }
  int Shutdown() override { return Record("Shutdown"); }
  int OnMoved() override { return Record("OnMoved"); }
  int OnTurned() override { return Record("OnTurned"); }
  int Update() override {
    Record("Update");
    position.AddInPlace(moveOnUpdate);
    orientation.AddInPlace(turnOnUpdate);
    return updateResult;
  }
  ~ProbeObject() override { Record("Deleted"); }

private:
  int Record(const char* call) {
    if (journal_ != nullptr) journal_->calls.push_back(label_ + ":" + call);
    return 1;
  }
  Journal* journal_;
  std::string label_;
};

// A probe with a label, ready to add to a manager.
inline std::unique_ptr<GameObject> Probe(Journal& journal, const std::string& label, Vector3 position = {},
                                         int32_t category = kDrawSecond) {
  auto probe = std::make_unique<ProbeObject>(&journal, label);
  probe->position = position;
  probe->drawCategory = category;
  return probe;
}

// An object tested by its box only.
inline std::unique_ptr<GameObject> BoxObject(const Vector3& minimum, const Vector3& size) {
  auto object = std::make_unique<GameObject>();
  object->bounds = {minimum, size};
  return object;
}

// A mesh-backed object: its bounds are its mesh's box.
class MeshObject : public GameObject {
public:
  MeshObject() {
    shapeFlags = kShapeMeshTriangles;
    shapeType = 2;
  }
  t4kMeshObject mesh;
  t4kMeshObject* Mesh() override { return &mesh; }
  void UpdateBounds() override { bounds = {mesh.boundsMin, mesh.boundsSize}; }
};

// A text mesh of upward triangles, each given by three corners.
inline std::string UpwardTriangles(const std::vector<std::array<Vector3, 3>>& triangles) {
  std::ostringstream text;
  text << "[ObjectBegin]\nName= ground\nCentralPoint= 0 0 0\nVerts= " << 3 * triangles.size() << "\n";
  for (const auto& triangle : triangles)
    for (const Vector3& p : triangle) text << p.x << " " << p.y << " " << p.z << "\n";
  text << "Faces= " << triangles.size() << "\n";
  for (size_t t = 0; t < triangles.size(); ++t)
    text << "3 " << 3 * t << " " << 3 * t + 1 << " " << 3 * t + 2 << " ground 0 0 0 0 0 0\n";
  return text.str();
}

// The two upward triangles of a square from (x0, y, z0) to (x1, y, z1).
inline std::vector<std::array<Vector3, 3>> Square(float x0, float z0, float x1, float z1, float y) {
  return {{{{x0, y, z0}, {x0, y, z1}, {x1, y, z0}}}, {{{x1, y, z0}, {x0, y, z1}, {x1, y, z1}}}};
}

}  // namespace objects_test
