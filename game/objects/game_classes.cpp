#include "game/objects/game_classes.h"

#include <array>

#include "game/objects/building.h"
#include "game/objects/class_registry.h"
#include "game/race/checkpoint.h"
#include "game/race/truck.h"
#include "game/world/grass.h"
#include "game/world/lamp.h"
#include "game/world/pole.h"
#include "game/world/road.h"

namespace {

constexpr int kNoParentClass = -1;  // the class derives straight from UObject

// One game class: its name, the table row of its base class, and its factory. A class
// whose code has not been written yet has no factory: it holds its index, and creating
// it by name gives nothing.
struct GameClassRow {
  const char* name;
  int parentRow;
  ClassFactory factory;
};

constexpr std::array<GameClassRow, 7> kGameClasses = {{
    {"obj_Building", kNoParentClass, NewBuilding},
    {"obj_BasicCarObject", kNoParentClass, NewTruck},
    {"obj_CheckPoint", 0, NewCheckPoint},
    {"obj_GrassArray", kNoParentClass, NewGrassArray},
    {"obj_Lamp", 0, NewLamp},
    {"obj_Road", 0, NewRoad},
    {"obj_Stolb", 0, NewStolb},
}};

// The class records, built once from the table.
std::array<ClassInfo, kGameClasses.size()>& GameClassRecords() {
  static std::array<ClassInfo, kGameClasses.size()> records = [] {
    std::array<ClassInfo, kGameClasses.size()> built;
    for (size_t row = 0; row < kGameClasses.size(); ++row) {
      built[row].name = kGameClasses[row].name;
      built[row].parentName = "Object";
      built[row].factory = kGameClasses[row].factory;
    }
    return built;
  }();
  for (size_t row = 0; row < kGameClasses.size(); ++row) {
    const int parent = kGameClasses[row].parentRow;
    records[row].parent = parent == kNoParentClass ? &UObjectClass() : &records[static_cast<size_t>(parent)];
  }
  return records;
}

}  // namespace

void RegisterGameClasses(ClassRegistry& registry) {
  if (registry.FindClass(kGameClasses[0].name, "Object") != kClassNotFound) return;
  for (ClassInfo& record : GameClassRecords()) registry.Register(record);
}

void RegisterGameClasses() { RegisterGameClasses(gClassRegistry); }
