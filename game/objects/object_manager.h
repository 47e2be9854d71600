#pragma once
// ObjectManager: a fixed-capacity table of game objects. It owns them, runs the update
// pass, the end-of-frame pass that deletes dead objects, the draw pass (farthest first,
// by category), overlap gathering and ray casts. Slots are reused through a rolling free
// index; handles carry a serial number so a reused slot gets a new handle.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/vector3.h"
#include "game/objects/bounding_box.h"
#include "game/objects/game_object.h"

struct CameraView;
struct Contact;
class t4kLightSystem;

class ObjectManager {
public:
  static constexpr int kDrawListCapacity = 4000;
  static constexpr int kMaxCapacity = 0x10000;  // slot numbers live in 16 bits of a handle

  ObjectManager() = default;
  ~ObjectManager() { Clear(); }
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  // Makes capacity empty slots; 0 when already initialised or the capacity is unusable.
  int Init(int capacity);
  // Stores the object in the free slot and gives it a handle; 0 (object left with the
  // caller) when no slot is free.
  int Add(std::unique_ptr<GameObject>& object);
  // Update pass: first-update initialisation, Update, the movement step, moved/turned calls.
  int UpdateAll();
  // End-of-frame pass: deletes dead objects, ages and saves the state of the others.
  int EndFrame();
  // Draw pass: categories 100, 200, 300, each farthest first.
  int DrawAll(const CameraView& camera, int pass);
  // Called after every object the draw pass draws (the benchmark's breakdown of a frame
  // by class); none by default.
  using DrawObserver = void (*)(const GameObject& object);
  void SetDrawObserver(DrawObserver observer) { drawObserver_ = observer; }
  // Hands the light system to the mesh of every mesh-backed object for its next draw.
  int ApplyLights(t4kLightSystem* lightSystem);
  // Fills object's candidates with every other object whose bounds overlap box.
  void GatherOverlapping(GameObject& object, const BoundingBox& box);
  // The nearest live object the ray hits within length, or none; contact describes the hit.
  GameObject* RayCast(const Vector3& origin, const Vector3& direction, float length, Contact& contact);
  // Shuts down and deletes every object and frees the tables.
  int Clear();

  bool Initialised() const { return initialised_; }
  int Capacity() const { return capacity_; }
  int NextFree() const { return nextFree_; }
  // How many slots hold an object.
  int LiveCount() const;
  // The object in a slot, or none.
  GameObject* At(int slot) const { return slots_[static_cast<size_t>(slot)].get(); }

private:
  struct DrawEntry {
    GameObject* object = nullptr;
    float distance = 0.0f;  // horizontal distance to the camera
  };

  // Frees a slot: it becomes the next free one; the object is shut down and deleted.
  void Remove(int slot);
  // The first empty slot after start, wrapping round; -1 when every slot is taken.
  int FindFreeSlotAfter(int start) const;
  // The movement step; nothing in this game gives an object a velocity.
  static void MovementStep(GameObject& object);
  // Collects the drawable objects into the draw list, farthest first.
  int CollectDrawList(const CameraView& camera);

  bool initialised_ = false;
  DrawObserver drawObserver_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> slots_;
  int capacity_ = 0;
  int nextFree_ = -1;
  uint32_t serial_ = 1;  // serial number of the next handle
  std::vector<GameObject*> candidateBuffer_;
  std::array<DrawEntry, kDrawListCapacity> drawList_{};
  bool drawListOverflowLogged_ = false;
};

// The manager of the track world and the manager of overlay objects.
extern ObjectManager gWorldManager;
extern ObjectManager gOverlayManager;
