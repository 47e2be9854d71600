/*
 * Keeps a table of pointers to class records and creates objects from them. Register hands out
 * indexes in order of arrival, FindClass turns a name pair into such an index, and Instantiate
 * resolves it through Info. Records are not copied, so each must outlive its use here.
 */
#include "engine/core/text_compare.h"
#include "game/objects/class_registry.h"

#include <string>

#include "engine/core/log.h"

ClassRegistry gClassRegistry;

namespace {

// A bare root object.
std::unique_ptr<UObject> MakeUObject() { return std::make_unique<UObject>(); }

}  // namespace

const ClassInfo& UObjectClass() {
  static const ClassInfo info{-1, "UObject", "Core", &info, &MakeUObject};  // its own parent
  return info;
}

int ClassRegistry::Register(ClassInfo& info) {
  // Refuses once count_ is 1023, so the last of the 1024 entries stays unused.
  if (count_ + 1 >= kCapacity) {
    t4kLogPrint("UObjectLog:  Cannot Register Class  More thsan max allowed\n\n");
    return 0;
  }
  entries_[static_cast<size_t>(count_)] = {count_, &info};
  info.index = count_;
  ++count_;
  return 1;
}

int ClassRegistry::FindClass(std::string_view name, std::string_view parentName) const {
  for (int i = 0; i < count_; ++i) {
    const ClassInfo& info = *entries_[static_cast<size_t>(i)].info;
    // Register does not refuse duplicates; the earliest match wins. Records with an empty name are
    // never found.
    if (!info.name.empty() && EqualIgnoringAsciiCase(info.name, name) && EqualIgnoringAsciiCase(info.parentName, parentName))
      return i;
  }
  return kClassNotFound;
}

const ClassInfo* ClassRegistry::Info(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  const Entry& entry = entries_[static_cast<size_t>(index)];
  return entry.index == index ? entry.info : nullptr;
}

std::unique_ptr<UObject> ClassRegistry::Instantiate(int index) const {
  const ClassInfo* info = Info(index);
  if (info == nullptr) return nullptr;
  if (info->factory == nullptr) {
    t4kLogPrint("UObjectLog:  Class %s cannot be created: it has no code yet\n", info->name.c_str());
    return nullptr;
  }
  std::unique_ptr<UObject> object = info->factory();
  // Set after construction, so a class's constructor cannot read its classInfo yet.
  if (object) object->classInfo = info;
  return object;
}
