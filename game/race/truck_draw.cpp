// The truck's drawing: the opponent's replay, ground following, the body tilted to the
// ground under its wheels, steered and spinning wheels, and the tail lights.

#include <algorithm>
#include <cfloat>
#include <numbers>

#include "engine/platform/gpu_toolkit.h"
#include "engine/render/blend_mode.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/race/opponent_path.h"
#include "game/race/truck.h"

namespace {

// 1800 tenths of a degree are 180 degrees, or pi radians.
constexpr float kRadiansPerTenth = std::numbers::pi_v<float> / 1800.0f;
constexpr float kTailLightsBehind = 50.0f;  // tail lights sit this far behind the body centre
constexpr float kTailLightsBelow = 15.0f;   // ...and this far below it
constexpr int32_t kAdditiveNoDepthWrite = BM_ADD | BM_ZTEST;

constexpr TailLightLook kBrakeLights{0xFFFF0000, 14.0f, 10.0f};
constexpr TailLightLook kIdleLights{0xFF9B1414, 10.0f, 10.0f};
constexpr TailLightLook kReversingLights{0xFFC8C8C8, 12.0f, 9.0f};

// a + b.
Vector3 Sum(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The rows of a matrix's upper 3 × 3.
Vector3 Row(const Matrix4& matrix, int row) {
  return {matrix.m[row][0], matrix.m[row][1], matrix.m[row][2]};
}

// Rotation by roll about z, then pitch about x, then yaw about y (radians).
Matrix4 YawPitchRoll(float yaw, float pitch, float roll) {
  return platform::MatrixRotationZ(roll) * platform::MatrixRotationX(pitch) * platform::MatrixRotationY(yaw);
}

// The box around spheres (centre and radius) added one by one.
struct ReachBox {
  Vector3 low{FLT_MAX, FLT_MAX, FLT_MAX};
  Vector3 high{-FLT_MAX, -FLT_MAX, -FLT_MAX};

  void Add(const Vector3& centre, float radius) {
    low.Set(std::min(low.x, centre.x - radius), std::min(low.y, centre.y - radius), std::min(low.z, centre.z - radius));
    high.Set(std::max(high.x, centre.x + radius), std::max(high.y, centre.y + radius),
             std::max(high.z, centre.z + radius));
  }
  // True unless the box lies wholly outside the renderer's view.
  bool Visible(const t4kRenderer& renderer) const {
    return renderer.BoxVisibility(low.x, low.y, low.z, high.x - low.x, high.y - low.y, high.z - low.z) != kBoxInvisible;
  }
};

// Translates a mesh so its bounding-box centre lands on target.
void MoveMeshTo(t4kMeshObject& mesh, const Vector3& target) { mesh.Move(Difference(target, mesh.Centre())); }

}  // namespace

TailLightLook TailLightLookFor(float speed, int32_t throttle) {
  // Rolling backwards is tested first, so a truck reversing under throttle -1 shows the reversing
  // lights; at a speed of exactly 0 the same throttle shows the brake lights.
  if (speed < 0.0f) return kReversingLights;
  return throttle < 0 ? kBrakeLights : kIdleLights;
}

void obj_BasicCarObject::Draw(const CameraView&, int) {
  if (isPlayer == 0) ReplayStep(*this);
  PoseMeshes(FollowGround());
  const TailLightLook look = TailLightLookFor(speed, throttle);
  // A truck wholly outside the view would be clipped away triangle by triangle: it costs
  // the vertex work of every part and shows nothing.
  const bool onScreen = PartsInView(look);
  DrawParts(onScreen);
  DrawTailLights(look, onScreen);
  throttle = kThrottleNone;
}

void obj_BasicCarObject::PoseMeshes(const WheelContact& contact) {
  const Matrix4 bodyRotation = YawPitchRoll(heading * kRadiansPerTenth, contact.pitch, contact.roll);
  body.orientation = bodyRotation;
  // These axes include the ground's pitch and roll, unlike ones taken from the heading alone, and
  // the wheel and body placement below relies on them.
  right = Row(bodyRotation, 0);
  up = Row(bodyRotation, 1);
  forward = Row(bodyRotation, 2);

  const float spin = wheelSpin * kRadiansPerTenth;
  // The wheel spins about its own axle first, then turns by the steering angle, then takes the
  // body's tilt and heading. A steerRate of 400 shows as 40 degrees.
  const Matrix4 steered = YawPitchRoll(steerRate * kRadiansPerTenth, spin, 0.0f) * bodyRotation;
  const Matrix4 rolling = platform::MatrixRotationX(spin) * bodyRotation;
  for (int k = 0; k < kWheelCount; ++k)
    wheels[static_cast<size_t>(wheelOrder[static_cast<size_t>(k)])].orientation = k < 2 ? steered : rolling;

  // Only the first contact point is used as a position; the others count through pitch and roll.
  // Wheels 2 to 4 are rebuilt from the distances measured at load, so uneven ground cannot stretch
  // the truck.
  const Vector3 w1 = contact.wheels[0];
  const Vector3 w2 = Sum(w1, Scaled(right, axleWidth));
  const Vector3 w3 = Difference(w2, Scaled(forward, wheelBase));
  const Vector3 w4 = Difference(w1, Scaled(forward, wheelBase));
  const std::array<Vector3, kWheelCount> centres = {w1, w2, w3, w4};
  for (int i = 0; i < kWheelCount; ++i) MoveMeshTo(wheels[static_cast<size_t>(i)], centres[static_cast<size_t>(i)]);
  const Vector3 bodyCentre =
      Sum(Sum(w1, Scaled(right, bodyOffset.x)), Sum(Scaled(up, bodyOffset.y), Scaled(forward, bodyOffset.z)));
  MoveMeshTo(body, bodyCentre);
}

Vector3 obj_BasicCarObject::TailLightMiddle() const {
  return Difference(Difference(body.Centre(), Scaled(forward, kTailLightsBehind)), {0.0f, kTailLightsBelow, 0.0f});
}

bool obj_BasicCarObject::PartsInView(const TailLightLook& look) const {
  if (g_renderer == nullptr) return false;
  ReachBox box;
  box.Add(body.position, body.Reach());
  for (const t4kMeshObject& wheel : wheels) box.Add(wheel.position, wheel.Reach());
  // A glow sprite's corners lie within its size of its centre.
  const Vector3 middle = TailLightMiddle();
  for (const float side : {-look.halfSpacing, look.halfSpacing}) box.Add(Sum(middle, Scaled(right, side)), look.size);
  return box.Visible(*g_renderer);
}

void obj_BasicCarObject::DrawParts(bool onScreen) {
  if (g_renderer == nullptr || !g_renderer->device) return;
  body.SetLightSystem(&g_lightSystem);
  body.Draw(onScreen);
  // A folder without its light texture (the cache's placeholder in its place) has no pass.
  if (lightTexture != nullptr && !IsPlaceholderTexture(lightTexture)) {
    g_renderer->SetMaterial(nullptr);
    g_renderer->SetTexture(lightTexture, 0);
    g_renderer->SetBlendMode(kAdditiveNoDepthWrite);
    body.DrawGeometry(false, onScreen);
    g_renderer->SetMaterial(nullptr);
  }
  for (t4kMeshObject& wheel : wheels) {
    wheel.SetLightSystem(&g_lightSystem);
    wheel.Draw(onScreen);
  }
}

void obj_BasicCarObject::DrawTailLights(const TailLightLook& look, bool onScreen) {
  if (g_renderer == nullptr || !g_renderer->device) return;
  const Vector3 middle = TailLightMiddle();
  const Vector3 facing = Scaled(forward, -1.0f);
  g_renderer->Flush();
  g_renderer->SetMaterial(nullptr);
  g_renderer->SetTexture(tailLightTexture, 0);
  g_renderer->SetBlendMode(kAdditiveNoDepthWrite);
  for (const float side : {-look.halfSpacing, look.halfSpacing})
    if (onScreen) g_renderer->DrawGlowSprite(Sum(middle, Scaled(right, side)), facing, look.size, look.colour);
  g_renderer->Flush();
  g_renderer->SetMaterial(nullptr);
}
