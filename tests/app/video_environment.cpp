// The window system stays up for the whole test program, as it does for a run of the game:
// tests make and close main windows freely without the graphics driver being unloaded
// and loaded again between them.

#include <gtest/gtest.h>

#include "engine/platform/window.h"

namespace {

class VideoEnvironment : public testing::Environment {
public:
  void SetUp() override {
    // Made once and never closed: the process's end takes it.
    static platform::Window* const keeper = new platform::Window;
    if (keeper->Handle() != nullptr) return;
    ASSERT_TRUE(keeper->Create("video keeper", 1, 1)) << keeper->Error();
  }
};

testing::Environment* const kVideoEnvironment = testing::AddGlobalTestEnvironment(new VideoEnvironment);

}  // namespace
