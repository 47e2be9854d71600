#include "engine/platform/process_memory.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

uint64_t ResidentMemoryBytes() {
  // /proc/self/statm holds the sizes in pages: the whole program, then the resident part.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long long programPages = 0;
  unsigned long long residentPages = 0;
  const int read = std::fscanf(statm, "%llu %llu", &programPages, &residentPages);
  std::fclose(statm);
  const long pageBytes = sysconf(_SC_PAGESIZE);
  if (read != 2 || pageBytes <= 0) return 0;
  return residentPages * static_cast<uint64_t>(pageBytes);
}

}  // namespace platform
