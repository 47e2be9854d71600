// The music player on the shared device (OpenAL Soft's null output, which plays in real
// time): playing, replacing, refusing and stopping tracks, and a track ending by itself
// while its worker feeds it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/platform/audio_device.h"
#include "engine/platform/music_player.h"
#include "tests/game/audio/support/ogg_tone.h"

namespace {

using platform::AudioDevice;
using platform::MusicPlayer;
using quellor::test::OggTone;

// A 20-second track, long enough to be playing still whenever the test looks; made once.
const std::vector<std::uint8_t>& LongTrack() {
  static const std::vector<std::uint8_t> track = OggTone(22050, 2, 20.0);
  return track;
}

class MusicPlayerTest : public testing::Test {
protected:
  void SetUp() override {
    std::shared_ptr<AudioDevice> device = AudioDevice::Shared();
    ASSERT_NE(device, nullptr);
    player_ = std::make_unique<MusicPlayer>(std::move(device));
  }

  std::unique_ptr<MusicPlayer> player_;
};

TEST_F(MusicPlayerTest, PlaysUntilStopped) {
  EXPECT_FALSE(player_->IsPlaying());
  ASSERT_TRUE(player_->Play(LongTrack()));
  EXPECT_TRUE(player_->IsPlaying());
  player_->Stop();
  EXPECT_FALSE(player_->IsPlaying());
  player_->Stop();
  EXPECT_FALSE(player_->IsPlaying());
}

TEST_F(MusicPlayerTest, ATrackReplacesTheOneBefore) {
  EXPECT_EQ(player_->PlayingRate(), 0);
  ASSERT_TRUE(player_->Play(LongTrack()));
  EXPECT_EQ(player_->PlayingRate(), 22050);
  ASSERT_TRUE(player_->Play(OggTone(44100, 1, 20.0)));
  EXPECT_TRUE(player_->IsPlaying());
  EXPECT_EQ(player_->PlayingRate(), 44100);  // the second track's, not the first's
  // And back: the first plays again from its start.
  ASSERT_TRUE(player_->Play(LongTrack()));
  EXPECT_EQ(player_->PlayingRate(), 22050);
  player_->Stop();
  EXPECT_EQ(player_->PlayingRate(), 0);
}

TEST_F(MusicPlayerTest, BytesThatAreNoTrackPlayNothingAndStopTheTrackBefore) {
  ASSERT_TRUE(player_->Play(LongTrack()));
  const std::vector<std::uint8_t> noise(3000, 0xA5);
  EXPECT_FALSE(player_->Play(noise));
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_FALSE(player_->Play(quellor::test::EncodeOgg({}, 22050, 1)));
  EXPECT_FALSE(player_->IsPlaying());
}

// Waits, without measuring anything, for the null output to play a short track out.
TEST_F(MusicPlayerTest, ATrackEndsByItself) {
  ASSERT_TRUE(player_->Play(OggTone(22050, 1, 0.3)));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (player_->IsPlaying() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(player_->IsPlaying());
  // It can be played again.
  ASSERT_TRUE(player_->Play(LongTrack()));
  EXPECT_TRUE(player_->IsPlaying());
}

TEST_F(MusicPlayerTest, ThePlayerHoldsTheSharedDevice) {
  const std::weak_ptr<AudioDevice> device = player_->Device();
  EXPECT_EQ(device.lock(), AudioDevice::Shared());
  player_.reset();
  EXPECT_TRUE(device.expired());
}

}  // namespace
