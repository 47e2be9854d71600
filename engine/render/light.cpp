// One light: kind, colour, radii and box, its hardware light, and the software intensity.
#include "engine/render/light.h"

#include <cmath>

#include "engine/platform/gpu_device.h"
#include "engine/render/renderer.h"

namespace {

// Point lights reach this much further in hardware than radius2.
constexpr float kHardwareRangeFactor = 1.7f;
// A global light just behind the horizon of a surface still gives a little.
constexpr float kHorizonCosine = -0.1f;
constexpr float kBehindHorizonIntensity = 0.07f;
// A point inside the light's cube but outside its sphere gets this much.
constexpr float kOutsideSphereIntensity = 0.05f;

// The light's colour as a 0..1 colour value with alpha 0.
platform::GpuColorValue ColourValue(float red, float green, float blue) {
  return {red / 255.0f, green / 255.0f, blue / 255.0f, 0.0f};
}

}  // namespace

t4kLight::t4kLight() { UpdateBox(); }

t4kLight::~t4kLight() {
  if ((flags & LightFlag::Registered) && owner != nullptr) owner->Unlink(this);
}

void t4kLight::SetKind(int32_t newKind) {
  kind = newKind;
  if (newKind != kLightKindGlobal) return;
  SetRadii(kGlobalLightRadius1, kGlobalLightRadius2);
  UpdateBox();
  flags |= LightFlag::Global;
}

void t4kLight::SetColor(t4kColor colour) {
  red = static_cast<float>((colour >> 16) & 0xFF);
  green = static_cast<float>((colour >> 8) & 0xFF);
  blue = static_cast<float>(colour & 0xFF);
}

void t4kLight::SetRadii(float newRadius1, float newRadius2) {
  radius1 = newRadius1;
  radius2 = newRadius2;
  // Equal (or crossed) radii leave no band to fall off in.
  inverseRange = radius2 > radius1 ? 1.0f / (radius2 - radius1) : 0.0f;
}

void t4kLight::UpdateBox() {
  boxMin = {position.x - radius2, position.y - radius2, position.z - radius2};
  boxSize = {2.0f * radius2, 2.0f * radius2, 2.0f * radius2};
}

bool t4kLight::ApplyToDevice(int slot, bool white) const {
  if (hardware == 0 || g_renderer == nullptr || !g_renderer->device) return false;
  platform::GpuLight light;
  light.ambient = {};
  light.direction = {};
  light.falloff = 0.0f;
  light.attenuation0 = 0.0f;
  light.specular = {1.0f, 1.0f, 1.0f, 0.0f};
  light.diffuse = ColourValue(red, green, blue);
  if (kind == kLightKindPoint) {
    light.type = platform::GpuLightType::Point;
    light.position = position;
    light.range = radius2 * kHardwareRangeFactor;
    light.attenuation0 = attenuation0;
    light.attenuation1 = attenuation1;
    light.attenuation2 = attenuation2;
  } else if (kind == kLightKindGlobal) {
    light.type = platform::GpuLightType::Directional;
    light.direction = direction;
  } else {
    return false;
  }
  if (white) light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  platform::GpuDevice& device = *g_renderer->device;
  return device.SetLight(slot, light) && device.LightEnable(slot, true);
}

float t4kLight::Intensity(const Vector3& point, const Vector3& normal) const {
  const Vector3 toLight = Difference(position, point);
  if (kind == kLightKindGlobal) {
    const float distance = toLight.Length();
    const float d = distance > 0.0f ? Dot(normal, Scaled(toLight, 1.0f / distance)) : 0.0f;
    if (d < kHorizonCosine) return 0.0f;
    if (d < 0.0f) return kBehindHorizonIntensity * strength;
    return d * strength;
  }
  if (kind != kLightKindPoint) return 1.0f;
  // The cube around the light rejects most points before any square root.
  if (std::fabs(toLight.z) > radius2 || std::fabs(toLight.x) > radius2 || std::fabs(toLight.y) > radius2) return 0.0f;
  const float distance = toLight.Length();
  if (flags & LightFlag::Spherical) {
    if (distance > radius2) return 0.0f;
    if (distance < radius1) return 1.0f;
    return 1.0f - (distance - radius1) * inverseRange;
  }
  // A point at the light itself has no direction to it: it is as close as can be.
  if (distance == 0.0f) return 1.0f;
  const float facing = Dot(normal, Scaled(toLight, 1.0f / distance));
  if (facing <= 0.0f) return 0.0f;
  if (distance > radius2) return kOutsideSphereIntensity;
  if (distance < radius1) return 1.0f;
  return (1.0f - (distance - radius1) * inverseRange) * facing;
}
