#pragma once
// Creating game objects by class name: track loading and the race name a class and hand
// it a text parameter (a file path, a truck name); the object then loads itself.

#include <string_view>

#include "engine/core/vector3.h"
#include "game/objects/game_object.h"

class ClassRegistry;
class ObjectManager;

// Creation flags.
inline constexpr int kCreateUnmanaged = 0x1;     // the caller owns the object
inline constexpr int kCreateOverlay = 0x2;       // add to the overlay manager
inline constexpr int kCreateWithoutLoad = 0x20;  // do not call Load
inline constexpr int kCreateKeepPosition = 0x40;  // keep the position Load gave it

// Creates an object of a game class (parent name "Object"), loads it, places it, marks it
// for initialisation and adds it to the world or overlay manager. Returns the object, or
// none when the class is unknown, cannot be made, or the manager has no free slot. With
// kCreateUnmanaged the caller owns (and deletes) the object; otherwise the manager does.
// An object whose Load fails is returned dead and deleted at the next end of frame.
GameObject* CreateObject(std::string_view className, std::string_view param, const Vector3& position,
                         int flags);

// The same against a given registry and managers.
GameObject* CreateObject(ClassRegistry& registry, ObjectManager& world, ObjectManager& overlay,
                         std::string_view className, std::string_view param, const Vector3& position,
                         int flags);
