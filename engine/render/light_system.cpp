// The light system: the intrusive list of lights, the selection for one mesh, the
// software accumulation of the selected lights and their binding to hardware slots.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/gpu_device.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

t4kLightSystem g_lightSystem;
t4kLightSystem g_secondLightSystem;

namespace {

// Accumulation stops once red + green + blue reach this.
constexpr float kSaturatedSum = 765.0f;
// Contributions this small are skipped.
constexpr float kNegligibleIntensity = 0.0005f;
// A light the frustum misses is still taken when the eye is this close, in radius2s.
constexpr float kNearEyeFactor = 1.24f;

// True when two boxes (minimum corner and size) overlap on every axis; touching counts.
bool BoxesOverlap(const Vector3& minA, const Vector3& sizeA, const Vector3& minB, const Vector3& sizeB) {
  return minA.x <= minB.x + sizeB.x && minB.x <= minA.x + sizeA.x && minA.y <= minB.y + sizeB.y &&
         minB.y <= minA.y + sizeA.y && minA.z <= minB.z + sizeB.z && minB.z <= minA.z + sizeA.z;
}

// True when the light can be seen: its position or its box is in the view, or the eye is
// near it. Without a render device every light counts as seen.
bool IsVisible(const t4kLight& light) {
  if (g_renderer == nullptr) return true;
  const Vector3& p = light.position;
  const int visibility = g_renderer->BoxVisibility(p.x, p.y, p.z, 1.0f, 1.0f, 1.0f) +
                         g_renderer->BoxVisibility(light.boxMin.x, light.boxMin.y, light.boxMin.z, light.boxSize.x,
                                                   light.boxSize.y, light.boxSize.z);
  if (visibility != 0) return true;
  return light.radius2 * kNearEyeFactor > Difference(g_renderer->eye, p).Length();
}

// True when a point light reaches the box: the box touches the light itself, or it lies
// in the light's box and the light is small enough and not excluded.
bool PointLightReaches(const t4kLight& light, const Vector3& boxMin, const Vector3& boxSize, float sizeLimit) {
  const Vector3 unit{1.0f, 1.0f, 1.0f};
  if (BoxesOverlap(boxMin, boxSize, light.position, unit)) return true;
  return BoxesOverlap(boxMin, boxSize, light.boxMin, light.boxSize) && sizeLimit * 2.0f > light.boxSize.x &&
         light.excluded == 0;
}

}  // namespace

t4kLightSystem::~t4kLightSystem() {
  if (count != 0) t4kLogPrint("---- WARNING: t4kLightSystem::~t4kLightSystem called with active lights");
  // Lights that outlive the system must not reach back into it.
  RemoveAll();
}

bool t4kLightSystem::Unlink(t4kLight* light) {
  for (t4kLight** link = &head; *link != nullptr; link = &(*link)->next) {
    if (*link != light) continue;
    *link = light->next;
    light->next = nullptr;
    light->owner = nullptr;
    light->flags &= ~static_cast<uint32_t>(LightFlag::Registered);
    --count;
    return true;
  }
  return false;
}

void t4kLightSystem::Add(t4kLight* light) {
  if (light == nullptr) return;
  if (light->owner == this && (light->flags & LightFlag::Registered)) return;
  if (light->owner != nullptr && (light->flags & LightFlag::Registered)) light->owner->Unlink(light);
  light->next = head;
  head = light;
  light->owner = this;
  light->flags |= LightFlag::Registered;
  ++count;
}

void t4kLightSystem::Remove(t4kLight* light) {
  if (light == nullptr || !Unlink(light)) return;
  if (light->flags & LightFlag::Owned) delete light;
}

void t4kLightSystem::RemoveAll() {
  while (head != nullptr) Remove(head);
  count = 0;
  selectedCount = 0;
}

int t4kLightSystem::Select(const Vector3& boxMin, const Vector3& boxSize, float sizeLimit) {
  selectedCount = 0;
  for (t4kLight* light = head; light != nullptr && selectedCount < kMaxSelected; light = light->next) {
    if (!(light->flags & LightFlag::Enabled)) continue;
    light->UpdateBox();
    const bool visible = IsVisible(*light);
    if (light->kind != kLightKindPoint || (visible && PointLightReaches(*light, boxMin, boxSize, sizeLimit)))
      selected[static_cast<size_t>(selectedCount++)] = light;
  }
  return selectedCount;
}

void t4kLightSystem::AccumulateSelected(const Vector3& point, const Vector3& normal, float& red, float& green,
                                        float& blue) const {
  for (int i = 0; i < selectedCount && red + green + blue < kSaturatedSum; ++i) {
    const t4kLight& light = *selected[static_cast<size_t>(i)];
    const float x = light.Intensity(point, normal);
    if (x <= kNegligibleIntensity) continue;
    red += x * light.red;
    green += x * light.green;
    blue += x * light.blue;
  }
  red = std::min(red, 255.0f);
  green = std::min(green, 255.0f);
  blue = std::min(blue, 255.0f);
}

int t4kLightSystem::ApplySelectedToDevice(bool white) const {
  if (g_renderer == nullptr || !g_renderer->device) return 0;
  const int activeLights = g_renderer->device->Caps().maxActiveLights;
  const int slots = std::clamp(activeLights > 0 ? activeLights : platform::kMaxLights, 0, platform::kLightSlots);
  int used = 0;
  for (int i = 0; i < selectedCount && used < slots; ++i)
    if (selected[static_cast<size_t>(i)]->ApplyToDevice(used, white)) ++used;
  return used;
}
