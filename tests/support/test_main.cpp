// Test entry point: every test runs headless unless the caller chose otherwise.
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// SDL unloads the system's EGL library when the last OpenGL window closes; the driver's
// start-up allocations are then left without a library to name, so LeakSanitizer would
// report them and the suppressions of the system GL libraries could not apply. Keeping
// the library loaded for the whole process leaves the engine's own allocations checked.
// Mesa's software driver module goes the same way when SDL shuts its video down.
void KeepGlLibraryLoaded() {
  dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE);
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib64/dri", "/usr/lib/dri"}) {
    const std::string driver = std::string(folder) + "/swrast_dri.so";
    if (dlopen(driver.c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  // SDL's HIDAPI gamepad support runs a thread of its own that LeakSanitizer's exit-time
  // scan trips over; the plain joystick devices (and the virtual one the tests plug in)
  // serve the tests without it.
  setenv("SDL_JOYSTICK_HIDAPI", "0", 0);
  KeepGlLibraryLoaded();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
