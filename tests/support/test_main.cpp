// Test entry point: every test runs headless unless the caller chose otherwise.
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// SDL unloads the system's EGL library when the last OpenGL window closes; the driver's
// start-up allocations are then left without a library to name, so LeakSanitizer would
// report them and the suppressions of the system GL libraries could not apply. Keeping
// the library loaded for the whole process leaves the engine's own allocations checked.
void KeepGlLibraryLoaded() { dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE); }

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  KeepGlLibraryLoaded();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
