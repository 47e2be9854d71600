// The track's light records, read from world.lit into a fixed table.
#include "engine/render/light_world.h"

#include "engine/core/bad_data.h"
#include "engine/core/file.h"
#include "engine/core/log.h"

t4kWorldLights::~t4kWorldLights() { Unload(); }

int t4kWorldLights::Load(const char* path, t4kLightSystem& system) {
  // Unloading first sets count_ back to 0, so the loop below fills the new table from its first
  // slot.
  Unload();
  t4kFile file;
  // A track without world.lit simply has no world lights.
  if (file.Open(path, "r") == 0) return 0;
  lights_ = std::make_unique<std::array<t4kLight, kCapacity>>();
  system_ = &system;
  t4kBadData report(path);
  // The count is tested before the slot is indexed, so slot 512 is never touched. A block is
  // parsed straight into its slot, which counts only once the parse succeeds.
  while (count_ < kCapacity && (*lights_)[static_cast<size_t>(count_)].LoadBlock(&file, &report)) {
    t4kLight& light = (*lights_)[static_cast<size_t>(count_)];
    light.SetKind(kLightKindPoint);
    if (count_ == 0) light.marker = 1;
    system.Add(&light);
    ++count_;
  }
  // The extra light is only a probe that tells exactly 512 blocks from more; it is never added to
  // the system.
  if (count_ == kCapacity) {
    t4kLight extra;
    if (extra.LoadBlock(&file))
      t4kLogPrint("t4kWorldLights: %s holds more than %d lights; the rest are ignored\n", path, kCapacity);
  }
  if (count_ == 0 && !report.Any()) report.Note("holds no light block");
  return count_;
}

void t4kWorldLights::Unload() {
  // The system links the table's lights by address, so its list must be emptied before the table
  // is freed.
  if (system_ != nullptr) system_->RemoveAll();
  system_ = nullptr;
  lights_.reset();
  count_ = 0;
}
