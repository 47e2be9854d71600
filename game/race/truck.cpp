// The truck object: loading from its folder, bounds, set-up and shutdown. The driving
// model is in driving_model.cpp, the drawing in truck_draw.cpp.

#include <cstdio>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/objects/frame_clock.h"
#include "game/race/opponent_path.h"
#include "game/race/truck.h"

namespace {

constexpr int kTruckPathCapacity = 192;
constexpr float kMaxSpeedPerScale = 25.0f;  // maxSpeed = WorldScale × this
constexpr const char* kTailLightTexture = "Data\\Cars\\backglow.bmp";
constexpr t4kColor kOpaqueWhite = 0xFFFFFFFF;

// A path of the truck's folder: the pattern takes the truck name twice (and the wheel number).
template <typename... Extra>
std::string TruckPath(const char* pattern, const std::string& truck, Extra... extra) {
  char path[kTruckPathCapacity];
  // Longer paths are cut at 191 characters plus the terminator. The name is passed twice even to
  // the folder pattern that uses it once, because printf ignores surplus arguments. For truck
  // "abc" and wheel 2 the result is Data\Cars\abc\abc_W2.sco.
  std::snprintf(path, sizeof path, pattern, truck.c_str(), truck.c_str(), extra...);
  return path;
}

// Distance between two points.
float Distance(const Vector3& a, const Vector3& b) { return Difference(b, a).Length(); }

// Moves a mesh's bounding-box centre to the origin and bakes it into the vertices.
void CentreOnOrigin(t4kMeshObject& mesh) {
  mesh.Move(Scaled(mesh.Centre(), -1.0f));
  mesh.BakePosition();
}

}  // namespace

obj_BasicCarObject::~obj_BasicCarObject() = default;

std::unique_ptr<UObject> NewTruck() { return std::make_unique<obj_BasicCarObject>(); }

int obj_BasicCarObject::Load(std::string_view truckName) {
  const std::string truck(truckName);
  flags |= kObjectIgnoredByRays;
  penaltyMs = 0.0f;
  movementMode = 2;
  shapeType = 0;
  lightTexture = nullptr;
  LoadOpponentPath();
  // The library has to exist before any LoadPart call, which hands its pointer and count to each
  // mesh.
  materials = MatLibLoad(TruckPath("Data\\Cars\\%s\\%s.mat", truck).c_str(),
                         TruckPath("Data\\Cars\\%s\\", truck).c_str(), materialCount, nullptr);

  LoadPart(body, TruckPath("Data\\Cars\\%s\\%s_Body.sco", truck).c_str());
  if (g_renderer != nullptr)
    lightTexture = g_renderer->LoadTexture(TruckPath("Data\\Cars\\%s\\%s_LT.bmp", truck).c_str(),
                                           platform::PixelFormat::Unknown, nullptr, 1);
  // Files count wheels from 1 and the array from 0, so W1 lands in wheels[0].
  for (int n = 1; n <= kWheelCount; ++n) {
    t4kMeshObject& wheel = wheels[static_cast<size_t>(n - 1)];
    LoadPart(wheel, TruckPath("Data\\Cars\\%s\\%s_W%01d.sco", truck, n).c_str());
    wheel.SetCornerColours(kOpaqueWhite);
  }

  // The wheel geometry, measured before the parts are centred.
  wheelOrder = {0, 1, 2, 3};
  // A wheel box 40 units high gives a radius of 20.
  wheelRadius = wheels[0].boundsSize.y * 0.5f;
  axleWidth = Distance(wheels[0].Centre(), wheels[1].Centre());
  wheelBase = Distance(wheels[1].Centre(), wheels[2].Centre());
  // Measured in the model's own axes; PoseMeshes later lays x, y and z along the turned right, up
  // and forward to hang the body from wheel 1.
  bodyOffset = Difference(body.Centre(), wheels[0].Centre());
  for (int i = 0; i < kWheelCount; ++i) {
    Vector3 offset = Difference(wheels[static_cast<size_t>(i)].Centre(), body.Centre());
    offset.y = 0.0f;
    wheelOffsets[static_cast<size_t>(i)] = offset;
  }
  // Centring moves every part's centre to the origin, so the distances and offsets above would
  // come out as zero if they were measured after this.
  CentreOnOrigin(body);
  for (t4kMeshObject& wheel : wheels) CentreOnOrigin(wheel);

  wheelSpin = 0.0f;
  steerRate = 0.0f;
  steerResponse = 1.0f;
  maxSteerRate = kMaxSteerRate;
  speed = 0.0f;
  odometer = 0.0f;
  // Taken once, at load: a WorldScale of 10 gives 250 units per second.
  maxSpeed = WorldScale * kMaxSpeedPerScale;
  throttle = kThrottleNone;
  steer = kSteerNone;
  heading = 0.0f;
  right = {1.0f, 0.0f, 0.0f};
  up = {0.0f, 1.0f, 0.0f};
  forward = {0.0f, 0.0f, 1.0f};
  isPlayer = 0;
  return 1;
}

void obj_BasicCarObject::LoadPart(t4kMeshObject& mesh, const char* path) {
  mesh.LoadAscii(path);
  mesh.AssignMaterials(materials.get(), materialCount);
}

void obj_BasicCarObject::UpdateBounds() {
  // The body's length serves for both x and z, so the box does not depend on the heading. With a
  // length of 60 and position.x at 100 it runs from 70 to 130; its floor is at position.y.
  const float side = body.boundsSize.z;
  bounds.minimum = {position.x - side * 0.5f, position.y, position.z - side * 0.5f};
  bounds.size = {side, body.boundsSize.y, side};
}

int obj_BasicCarObject::Initialise() {
  if (g_renderer != nullptr)
    tailLightTexture = g_renderer->LoadTexture(kTailLightTexture, platform::PixelFormat::Unknown, nullptr, 1);
  return 1;
}

int obj_BasicCarObject::Shutdown() {
  body.Clear();
  for (t4kMeshObject& wheel : wheels) wheel.Clear();
  materials.reset();  // after the meshes that point into it
  materialCount = 0;
  // Without a renderer nothing is released, but the pointers are still cleared below, so a second
  // Shutdown cannot release the same texture twice.
  if (g_renderer != nullptr) {
    if (lightTexture != nullptr) g_renderer->ReleaseTexture(lightTexture);
    if (tailLightTexture != nullptr) g_renderer->ReleaseTexture(tailLightTexture);
  }
  lightTexture = nullptr;
  tailLightTexture = nullptr;
  return 1;
}

int obj_BasicCarObject::OnMoved() {
  UpdateBounds();
  return 1;
}

int obj_BasicCarObject::OnTurned() {
  UpdateBounds();
  return 1;
}
