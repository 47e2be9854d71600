#pragma once
// What the running process holds of the machine's memory.

#include <cstdint>

namespace platform {

// The process's resident memory in bytes (what the system counts as RSS); 0 where it
// cannot be told.
uint64_t ResidentMemoryBytes();

}  // namespace platform
