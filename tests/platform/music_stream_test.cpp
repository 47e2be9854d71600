// A music stream on a loopback device, pumped by the test between stretches of mix: the
// track is heard whole, once, without a gap at the game's slowest frame rate, and picks up
// where it was after the queue ran dry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/audio_device.h"
#include "engine/platform/music_decoder.h"
#include "engine/platform/music_stream.h"
#include "tests/game/audio/support/ogg_tone.h"
#include "tests/game/audio/support/signals.h"

namespace {

using platform::AudioDevice;
using platform::MusicDecoder;
using platform::MusicStream;
using quellor::test::OggTone;

constexpr int kOutputRate = 44100;
constexpr double kSilent = 1e-3;
constexpr double kHeard = 0.05;

class MusicStreamTest : public testing::Test {
protected:
  void SetUp() override {
    device_ = AudioDevice::OpenLoopback(kOutputRate);
    ASSERT_NE(device_, nullptr);
  }

  // The left channel of the next seconds of the mix.
  std::vector<float> Render(double seconds) {
    std::vector<std::int16_t> frames(2 * static_cast<std::size_t>(std::lround(seconds * kOutputRate)));
    EXPECT_TRUE(device_->RenderFrames(frames));
    return quellor::test::Channel(frames, 2, 0);
  }

  // A stream of a 441 Hz tone started on the device.
  std::unique_ptr<MusicStream> Start(int rate, int channels, double seconds) {
    return MusicStream::Start(device_, MusicDecoder::Open(OggTone(rate, channels, seconds)));
  }

  std::shared_ptr<AudioDevice> device_;
};

// Rendered samples less their first 20 ms: a change of state reaches the output within
// one update of the mixer, and the samples already under way still come out.
std::vector<float> AfterTheMixersLatency(const std::vector<float>& samples) {
  return {samples.begin() + kOutputRate / 50, samples.end()};
}

struct TrackCase {
  int rate;
  int channels;
};

class StreamedTracks : public MusicStreamTest, public testing::WithParamInterface<TrackCase> {};

// Frames of 100 ms, each followed by a pump: every frame of the 3 s track holds the tone,
// the track ends within a frame of its length, and the mix is silent after it.
TEST_P(StreamedTracks, PlayOnceToTheEndWithoutAGap) {
  const std::unique_ptr<MusicStream> stream = Start(GetParam().rate, GetParam().channels, 3.0);
  ASSERT_NE(stream, nullptr);
  int frames = 0;
  std::vector<float> heard;
  while (stream->Pump()) {
    ASSERT_LT(frames, 60) << "the track should have ended";
    const std::vector<float> frame = Render(0.1);
    heard.insert(heard.end(), frame.begin(), frame.end());
    ++frames;
  }
  EXPECT_FALSE(stream->IsPlaying());
  EXPECT_EQ(stream->QueuedFrames(), static_cast<std::uint64_t>(3 * GetParam().rate));
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);
  // Every 100 ms of the track is heard (the first frame starts one mixer update late).
  for (int i = 1; i < 29; ++i) {
    const std::vector<float> part(heard.begin() + i * kOutputRate / 10, heard.begin() + (i + 1) * kOutputRate / 10);
    EXPECT_GT(quellor::test::Rms(part), kHeard) << "frame " << i;
  }
  EXPECT_NEAR(quellor::test::ToneHz(heard, kOutputRate), 441.0, 441.0 * 0.01);
  EXPECT_LT(quellor::test::Rms(AfterTheMixersLatency(Render(0.3))), kSilent);
  EXPECT_FALSE(stream->Pump());
}

INSTANTIATE_TEST_SUITE_P(Layouts, StreamedTracks,
                         testing::Values(TrackCase{44100, 2}, TrackCase{22050, 1}, TrackCase{48000, 2}),
                         [](const testing::TestParamInfo<TrackCase>& info) {
                           return std::to_string(info.param.channels) + "ChannelsAt" + std::to_string(info.param.rate);
                         });

TEST_F(MusicStreamTest, AfterRunningDryItCarriesOnFromWhereItWas) {
  const std::unique_ptr<MusicStream> stream = Start(44100, 1, 4.0);
  ASSERT_NE(stream, nullptr);
  // Two seconds with no pump: the queue of about a second runs out.
  const std::vector<float> starved = Render(2.0);
  EXPECT_GT(quellor::test::Rms({starved.begin() + kOutputRate / 10, starved.begin() + kOutputRate / 2}), kHeard);
  EXPECT_LT(quellor::test::Rms({starved.end() - kOutputRate / 4, starved.end()}), kSilent);
  EXPECT_TRUE(stream->Pump());
  EXPECT_GT(quellor::test::Rms(Render(0.1)), kHeard);
  // Nothing of the track is skipped: it is all handed over by the time it ends.
  while (stream->Pump()) Render(0.1);
  EXPECT_EQ(stream->QueuedFrames(), 4u * 44100u);
}

TEST_F(MusicStreamTest, AStoppedStreamIsSilentAtOnce) {
  std::unique_ptr<MusicStream> stream = Start(44100, 2, 3.0);
  ASSERT_NE(stream, nullptr);
  EXPECT_GT(quellor::test::Rms(Render(0.2)), kHeard);
  stream.reset();
  EXPECT_LT(quellor::test::Rms(AfterTheMixersLatency(Render(0.2))), kSilent);
}

TEST_F(MusicStreamTest, NoStreamWithoutSoundOrDecoder) {
  // Headers and no audio: a track with nothing to play.
  EXPECT_EQ(MusicStream::Start(device_, MusicDecoder::Open(quellor::test::EncodeOgg({}, 22050, 1))), nullptr);
  EXPECT_EQ(MusicStream::Start(device_, nullptr), nullptr);
  EXPECT_EQ(MusicStream::Start(nullptr, MusicDecoder::Open(OggTone(22050, 1, 0.5))), nullptr);
}

// A repeating track starts over at its end without a gap and never ends by itself; the
// decoder starts again from the same bytes each time.
TEST_F(MusicStreamTest, ARepeatingTrackStartsOverWithoutAGap) {
  const std::unique_ptr<MusicStream> stream =
      MusicStream::Start(device_, MusicDecoder::Open(OggTone(22050, 1, 0.5)), platform::Playback::Repeat);
  ASSERT_NE(stream, nullptr);
  std::vector<float> heard;
  for (int frame = 0; frame < 30; ++frame) {
    ASSERT_TRUE(stream->Pump()) << "frame " << frame;
    const std::vector<float> part = Render(0.1);
    heard.insert(heard.end(), part.begin(), part.end());
  }
  EXPECT_TRUE(stream->IsPlaying());
  // Three seconds of a half-second track: more than five times its frames handed over.
  EXPECT_GT(stream->QueuedFrames(), 5u * 11025u);
  for (int i = 1; i < 29; ++i) {
    const std::vector<float> part(heard.begin() + i * kOutputRate / 10, heard.begin() + (i + 1) * kOutputRate / 10);
    EXPECT_GT(quellor::test::Rms(part), kHeard) << "frame " << i;
  }
}

TEST_F(MusicStreamTest, ARepeatingTrackWithNoSoundStillEnds) {
  // The library opens it, but it decodes to nothing: there is nothing to repeat.
  EXPECT_EQ(MusicStream::Start(device_, MusicDecoder::Open(quellor::test::EncodeOgg({}, 22050, 1)),
                               platform::Playback::Repeat),
            nullptr);
}

TEST(MusicDecoderRewind, ReadsTheSameFramesAgain) {
  std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(OggTone(22050, 2, 0.3));
  ASSERT_NE(decoder, nullptr);
  std::vector<std::int16_t> first(2 * 22050), second(2 * 22050);
  const std::size_t frames = decoder->Read(first);
  EXPECT_EQ(frames, 6615u);
  EXPECT_EQ(decoder->Read(second), 0u);
  ASSERT_TRUE(decoder->Rewind());
  EXPECT_EQ(decoder->Read(second), frames);
  EXPECT_EQ(first, second);
}

}  // namespace
