#pragma once
// Test processes that open and close SDL windows: SDL unloads the system's EGL library
// when the last OpenGL window goes, and the driver's own start-up allocations are then
// left without a library to name, so LeakSanitizer reports them and its suppressions of
// the system GL libraries cannot apply. Keeping the library loaded for the whole process
// (RTLD_NODELETE) leaves the engine's allocations checked as before.

#include <dlfcn.h>

namespace quellor::test {

// Loads the EGL library once and never lets it unload; true when it is loaded.
inline bool KeepGlLibraryLoaded() {
  static const bool loaded = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE) != nullptr;
  return loaded;
}

// Every test executable that includes this header keeps the library from its start.
inline const bool kGlLibraryKeptLoaded = KeepGlLibraryLoaded();

}  // namespace quellor::test
