#pragma once
// The class registry: every kind of game object is a class registered by name before the
// main code runs, so track loading and the race can create objects from a class name.

#include <array>
#include <memory>
#include <string>
#include <string_view>

class UObject;
struct ClassInfo;

// Allocates and constructs one instance of a class.
using ClassFactory = std::unique_ptr<UObject> (*)();

// One registered class.
struct ClassInfo {
  int index = -1;                    // position in the registry table; written by Register
  std::string name;                  // class name, e.g. "obj_Road"
  std::string parentName;            // "Core" for UObject, "Object" for every game class
  const ClassInfo* parent = nullptr;  // the base class's record (UObject refers to itself)
  ClassFactory factory = nullptr;    // none until the class's code exists
};

// The root of all game objects: knows the class it was made from.
class UObject {
public:
  virtual ~UObject() = default;
  const ClassInfo* classInfo = nullptr;  // written by the registry when it instantiates
};

// The record of UObject itself; it is not entered in any registry table.
const ClassInfo& UObjectClass();

// FindClass's answer when no class matches.
inline constexpr int kClassNotFound = -100;

class ClassRegistry {
public:
  static constexpr int kCapacity = 1024;  // at most kCapacity - 1 classes fit

  // Enters a class and writes its index; 0 (with a log line) when the table is full.
  int Register(ClassInfo& info);
  // Index of the first class with this name and parent name, case ignored; kClassNotFound.
  int FindClass(std::string_view name, std::string_view parentName) const;
  // A new instance of the class at index, or nothing for an invalid entry or a class
  // whose code does not exist yet.
  std::unique_ptr<UObject> Instantiate(int index) const;
  // The record of the class at index, or none for an invalid entry.
  const ClassInfo* Info(int index) const;
  // Number of registered classes.
  int Count() const { return count_; }

private:
  struct Entry {
    int index = -1;  // valid only while it equals the entry's position
    ClassInfo* info = nullptr;
  };
  std::array<Entry, kCapacity> entries_{};
  int count_ = 0;
};

// The program's registry.
extern ClassRegistry gClassRegistry;
