// The audio device: one shared device while anyone holds it, closed when the last lets
// go; a loopback device that mixes on request; no output at all answered at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/platform/audio_device.h"

namespace {

using platform::AudioDevice;

TEST(AudioDevice, HoldersShareOneDeviceAndTheLastToLetGoClosesIt) {
  std::shared_ptr<AudioDevice> first = AudioDevice::Shared();
  ASSERT_NE(first, nullptr);
  std::shared_ptr<AudioDevice> second = AudioDevice::Shared();
  EXPECT_EQ(first, second);
  const std::weak_ptr<AudioDevice> watch = first;
  first.reset();
  EXPECT_FALSE(watch.expired());
  second.reset();
  EXPECT_TRUE(watch.expired());
  // A later holder opens it again.
  EXPECT_NE(AudioDevice::Shared(), nullptr);
}

TEST(AudioDevice, LoopbackRendersSilenceWhileNothingPlays) {
  const std::shared_ptr<AudioDevice> device = AudioDevice::OpenLoopback(22050);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->LoopbackRate(), 22050);
  std::vector<std::int16_t> frames(2 * 512, 1234);
  ASSERT_TRUE(device->RenderFrames(frames));
  // Silence, but for the output's dither in the lowest bits.
  EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](std::int16_t sample) { return std::abs(sample) <= 4; }));
}

TEST(AudioDevice, RenderingNeedsALoopbackDeviceAndWholeFrames) {
  const std::shared_ptr<AudioDevice> loopback = AudioDevice::OpenLoopback(44100);
  ASSERT_NE(loopback, nullptr);
  std::vector<std::int16_t> odd(3);
  EXPECT_FALSE(loopback->RenderFrames(odd));
  const std::shared_ptr<AudioDevice> shared = AudioDevice::Shared();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->LoopbackRate(), 0);
  std::vector<std::int16_t> frames(8);
  EXPECT_FALSE(shared->RenderFrames(frames));
  EXPECT_EQ(AudioDevice::OpenLoopback(0), nullptr);
}

// A process whose OpenAL has no output driver at all: the device is refused at once.
TEST(AudioDeviceDeathTest, NoOutputAtAllGivesNoDevice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        std::exit(AudioDevice::Shared() == nullptr ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Without output the device is tried once per run, and standard error gets one line
// saying so instead of the libraries' complaints for every sound that asks.
TEST(AudioDeviceDeathTest, NoOutputIsTriedOnceAndSaidOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        int missing = 0;
        for (int sound = 0; sound < 5; ++sound) missing += AudioDevice::Shared() == nullptr ? 1 : 0;
        std::fprintf(stderr, "end\n");
        std::exit(missing);
      },
      testing::ExitedWithCode(5), "^quellor: no sound device could be opened; the game runs silent\nend\n$");
}

}  // namespace
