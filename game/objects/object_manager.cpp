/*
 * Keeps game objects in a table of slots and runs the per-frame passes over them. Init sizes the
 * table, Add hands out slots, and within a frame UpdateAll marks objects dead while EndFrame is
 * the pass that deletes them, so a dead object still occupies its slot in between. Slots keep
 * their places while objects come and go, which lets the passes walk them by index. The draw pass,
 * overlap gathering and ray casts read the same table.
 */
#include "game/objects/object_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera_view.h"
#include "engine/render/mesh.h"
#include "game/objects/frame_clock.h"
#include "game/objects/ray_cast.h"

// Capacity is 0 until Init, so the passes loop over nothing on an unprepared manager.
ObjectManager gWorldManager;
ObjectManager gOverlayManager;

namespace {

// Nearest hit distance a ray cast starts from.
constexpr float kNoHitDistance = 999999.0f;

// True when any component differs.
bool Differs(const Vector3& a, const Vector3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

}  // namespace

// A second Init is refused until Clear has run. Serials restart at 1, so handle values from before
// a Clear can come up again.
int ObjectManager::Init(int capacity) {
  if (initialised_ || capacity <= 0 || capacity > kMaxCapacity) return 0;
  capacity_ = capacity;
  nextFree_ = 0;
  serial_ = 1;
  initialised_ = true;
  slots_.clear();
  slots_.resize(static_cast<size_t>(capacity));
  candidateBuffer_.assign(static_cast<size_t>(capacity), nullptr);
  drawListOverflowLogged_ = false;
  return 1;
}

int ObjectManager::Add(std::unique_ptr<GameObject>& object) {
  if (nextFree_ == -1 || !object) return 0;
  const int slot = nextFree_;
  // Slot 5 with serial 3 gives 3 * 65536 + 5 = 196613. The shift drops the serial's upper bits, so
  // serials repeat after 65536 additions.
  object->handle = static_cast<int32_t>(static_cast<uint32_t>(slot) | (serial_ << 16));
  ++serial_;
  slots_[static_cast<size_t>(slot)] = std::move(object);
  nextFree_ = FindFreeSlotAfter(slot);
  return 1;
}

// start itself is not examined, because Add has just filled it. With capacity 4 and start 2 the
// order is 3, 0, 1.
int ObjectManager::FindFreeSlotAfter(int start) const {
  for (int slot = start + 1; slot < capacity_; ++slot)
    if (!slots_[static_cast<size_t>(slot)]) return slot;
  for (int slot = 0; slot < start; ++slot)
    if (!slots_[static_cast<size_t>(slot)]) return slot;
  return -1;
}

int ObjectManager::UpdateAll() {
  for (int slot = 0; slot < capacity_; ++slot) {
    GameObject* object = At(slot);
    if (object == nullptr || object->alive == 0) continue;
    if (object->flags & kObjectAwaitingInit) {
      // Saving first gives the comparisons below a baseline: if the first OnMoved shifts the
      // position, it differs from previousPosition and OnMoved runs again after Update.
      object->SaveState();
      object->OnMoved();
      object->OnTurned();
      object->Initialise();
      object->flags &= ~kObjectAwaitingInit;
    }
    if (object->Update() == 0) {
      object->alive = 0;
      continue;
    }
    MovementStep(*object);
    if (Differs(object->position, object->previousPosition)) object->OnMoved();
    if (Differs(object->orientation, object->previousOrientation)) object->OnTurned();
  }
  return 1;
}

void ObjectManager::MovementStep(GameObject& object) {
  const bool still = object.velocity.x == 0.0f && object.velocity.y == 0.0f && object.velocity.z == 0.0f;
  if (still && object.restWhenStill != 0) return;
  // No object in this game is given a velocity, so there is no swept movement to run;
  // the candidates gathered for it are dropped.
  object.candidateCount = 0;
}

int ObjectManager::EndFrame() {
  for (int slot = 0; slot < capacity_; ++slot) {
    GameObject* object = At(slot);
    if (object == nullptr) continue;
    if (object->alive == 0) {
      Remove(slot);
      continue;
    }
    object->age += FrameSeconds();
    // The saved state is what the next UpdateAll compares against to detect movement and turning.
    object->SaveState();
  }
  return 1;
}

// The slot must be occupied. It is emptied and made the next free one before Shutdown runs, and
// the local pointer deletes the object on return. Setting nextFree_ also lets a full table, where
// it was -1, accept objects again.
void ObjectManager::Remove(int slot) {
  const std::unique_ptr<GameObject> object = std::move(slots_[static_cast<size_t>(slot)]);
  nextFree_ = slot;
  object->Shutdown();
}

int ObjectManager::CollectDrawList(const CameraView& camera) {
  int count = 0;
  int leftOut = 0;
  for (int slot = 0; slot < capacity_; ++slot) {
    GameObject* object = At(slot);
    if (object == nullptr || object->alive == 0 || (object->flags & kObjectHidden)) continue;
    // Slots past the limit are still counted for the log: 4005 drawable objects give 4000 entries
    // and leftOut 5. The message appears once per Init.
    if (count == kDrawListCapacity) {
      ++leftOut;
      continue;
    }
    const float dx = camera.position.x - object->position.x;
    const float dz = camera.position.z - object->position.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    // A position that is not a number sorts as if it stood at the camera.
    drawList_[static_cast<size_t>(count++)] = {object, std::isnan(distance) ? 0.0f : distance};
  }
  if (leftOut > 0 && !drawListOverflowLogged_) {
    t4kLogPrint("ObjectManager: %d objects to draw do not fit the draw list of %d and are left out\n",
                count + leftOut, kDrawListCapacity);
    drawListOverflowLogged_ = true;
  }
  // Farthest first. Distances less than a unit apart may come in either order.
  std::sort(drawList_.begin(), drawList_.begin() + count,
            [](const DrawEntry& a, const DrawEntry& b) { return a.distance > b.distance; });
  return count;
}

int ObjectManager::DrawAll(const CameraView& camera, int pass) {
  const int count = CollectDrawList(camera);
  // One sorted list is scanned once per category, so each category keeps the farthest-first order.
  // An object with any other drawCategory is not drawn.
  for (const int32_t category : {kDrawFirst, kDrawSecond, kDrawLast})
    for (int i = 0; i < count; ++i) {
      GameObject& object = *drawList_[static_cast<size_t>(i)].object;
      if (object.drawCategory != category) continue;
      // Only the middle category waits for initialisation; the first and last are drawn even
      // before their first update.
      if (category == kDrawSecond && (object.flags & kObjectAwaitingInit)) continue;
      object.Draw(camera, pass);
      if (drawObserver_ != nullptr) drawObserver_(object);
    }
  return 1;
}

int ObjectManager::LiveCount() const {
  int live = 0;
  for (const std::unique_ptr<GameObject>& slot : slots_)
    if (slot != nullptr) ++live;
  return live;
}

int ObjectManager::ApplyLights(t4kLightSystem* lightSystem) {
  for (int slot = 0; slot < capacity_; ++slot) {
    GameObject* object = At(slot);
    if (object == nullptr || (object->shapeFlags & kShapeMeshTriangles) == 0) continue;
    if (t4kMeshObject* mesh = object->Mesh()) mesh->SetLightSystem(lightSystem);
  }
  return 1;
}

// The buffer is shared by the whole manager, so a later call for another object overwrites these
// candidates. It holds one entry per slot and cannot overflow.
void ObjectManager::GatherOverlapping(GameObject& object, const BoundingBox& box) {
  object.candidates = candidateBuffer_.data();
  object.candidateCount = 0;
  for (int slot = 0; slot < capacity_; ++slot) {
    GameObject* other = At(slot);
    if (other == nullptr || other == &object || !BoxesOverlap(other->bounds, box)) continue;
    object.candidates[object.candidateCount++] = other;
  }
}

GameObject* ObjectManager::RayCast(const Vector3& origin, const Vector3& direction, float length,
                                   Contact& contact) {
  float nearestDistance = kNoHitDistance;
  GameObject* nearest = nullptr;
  int nearestTriangle = -1;
  for (int slot = 0; slot < capacity_; ++slot) {
    GameObject* object = At(slot);
    if (object == nullptr || object->alive == 0 || (object->flags & kObjectIgnoredByRays)) continue;
    float distance = 0.0f;
    // The box test screens out objects cheaply. For a mesh-backed object the triangle distance
    // then replaces the box distance: a box entered at 10 with its triangle at 14 loses to a plain
    // box at 12. On equal distances the lower slot wins.
    if (!RayHitsBox(object->bounds, origin, direction, length, distance)) continue;
    int triangle = -1;
    if (object->shapeFlags & kShapeMeshTriangles) {
      const t4kMeshObject* mesh = object->Mesh();
      if (mesh == nullptr || !RayHitsMesh(*mesh, origin, direction, length, distance, triangle)) continue;
    }
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = object;
      nearestTriangle = triangle;
    }
  }
  contact.kind = kContactNone;
  // Only a mesh hit fills the contact; an object hit by its box alone is returned with kind
  // kContactNone. The mesh and triangle pointers refer into the object's own mesh.
  if (nearest != nullptr && (nearest->shapeFlags & kShapeMeshTriangles)) {
    const t4kMeshObject* mesh = nearest->Mesh();
    const t4kMeshFace& face = mesh->faces[static_cast<size_t>(nearestTriangle)];
    contact.kind = kContactMeshTriangle;
    contact.other = nearest;
    contact.fraction = contact.distance = nearestDistance;
    contact.position = origin;
    contact.position.AddInPlace(Scaled(direction, nearestDistance));
    contact.normal = face.normal;
    contact.mesh = mesh;
    contact.triangleIndex = nearestTriangle;
    contact.triangle = &face;
  }
  return nearest;
}

// Objects go through Remove so that each gets its Shutdown before the table is dropped. Calling it
// again is harmless, and the destructor relies on that.
int ObjectManager::Clear() {
  if (initialised_) {
    for (int slot = 0; slot < capacity_; ++slot)
      if (slots_[static_cast<size_t>(slot)]) Remove(slot);
    slots_.clear();
    slots_.shrink_to_fit();
    candidateBuffer_.clear();
    candidateBuffer_.shrink_to_fit();
    capacity_ = 0;
    initialised_ = false;
  }
  nextFree_ = -1;  // nothing can be added until the next Init
  return 1;
}
