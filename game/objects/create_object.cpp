/*
 * Turns a class name into a loaded, placed game object and hands it to one owner. The order
 * matters: placing comes after loading, so the given position overrides one that Load chose, and
 * the bounds are updated after both. A failed Load only clears alive, and the object still goes
 * through the later steps.
 */
#include "game/objects/create_object.h"

#include <memory>

#include "game/objects/class_registry.h"
#include "game/objects/object_manager.h"

namespace {

// The registry's new instance as a game object, or none when the class makes something else.
std::unique_ptr<GameObject> InstantiateGameObject(ClassRegistry& registry, std::string_view className) {
  std::unique_ptr<UObject> made = registry.Instantiate(registry.FindClass(className, "Object"));
  // Ownership passes on only after the cast succeeds; otherwise made still holds the instance and
  // deletes it on return.
  if (auto* object = dynamic_cast<GameObject*>(made.get())) {
    made.release();
    return std::unique_ptr<GameObject>(object);
  }
  return nullptr;
}

}  // namespace

GameObject* CreateObject(ClassRegistry& registry, ObjectManager& world, ObjectManager& overlay,
                         std::string_view className, std::string_view param, const Vector3& position,
                         int flags) {
  std::unique_ptr<GameObject> object = InstantiateGameObject(registry, className);
  if (!object) return nullptr;
  object->alive = 1;
  if (!(flags & kCreateWithoutLoad) && object->Load(param) == 0) object->alive = 0;
  if (!(flags & kCreateKeepPosition)) object->position = position;
  object->UpdateBounds();
  object->flags |= kObjectAwaitingInit;
  // Overlay is tested first: flags 0x3 go to the overlay manager, not to the caller.
  ObjectManager* const manager =
      (flags & kCreateOverlay) ? &overlay : (flags & kCreateUnmanaged) ? nullptr : &world;
  if (manager == nullptr) return object.release();
  GameObject* const created = object.get();
  if (manager->Add(object)) return created;
  object->Shutdown();  // no free slot: the object is not kept
  return nullptr;
}

GameObject* CreateObject(std::string_view className, std::string_view param, const Vector3& position,
                         int flags) {
  return CreateObject(gClassRegistry, gWorldManager, gOverlayManager, className, param, position, flags);
}
