// The music encoder against the game's own decoder: what it writes reads back with the
// same layout, length and about the same energy, the same input gives the same bytes,
// and layouts the decoder cannot play are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/platform/music_decoder.h"
#include "engine/platform/music_encoder.h"

namespace {

using platform::EncodeMusic;
using platform::MusicDecoder;
using platform::MusicEncoding;

// A chord of three sines (a different one per channel), interleaved 16-bit frames.
std::vector<std::int16_t> Chord(int rate, int channels, int frames) {
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int frame = 0; frame < frames; ++frame) {
    const double t = static_cast<double>(frame) / rate;
    for (int channel = 0; channel < channels; ++channel) {
      // Channel 0 gets 220, 275 and 330 Hz, channel 1 gets 440, 550 and 660 Hz.
      const double root = 220.0 * (channel + 1);
      // The amplitudes add up to 0.6, so a sample stays within about 19660 either way and fits 16
      // bits without clipping.
      const double value = 0.3 * std::sin(2 * std::numbers::pi * root * t) +
                           0.2 * std::sin(2 * std::numbers::pi * root * 1.25 * t) +
                           0.1 * std::sin(2 * std::numbers::pi * root * 1.5 * t);
      samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0)));
    }
  }
  return samples;
}

// Every sample the decoder gives.
std::vector<std::int16_t> DecodeAll(MusicDecoder& decoder) {
  std::vector<std::int16_t> all;
  std::vector<std::int16_t> block(4096);
  // Read counts frames, so the samples to append are frames times channels. It returns 0 at the
  // end, which stops the loop.
  while (const size_t frames = decoder.Read(block))
    all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(frames * static_cast<size_t>(decoder.Channels())));
  return all;
}

// The root mean square of the samples of one channel, 0..1.
double ChannelLevel(const std::vector<std::int16_t>& samples, int channels, int channel) {
  double sum = 0.0;
  size_t count = 0;
  // Starts at the channel's own sample and steps one whole frame: channel 1 of a stereo track
  // reads indices 1, 3, 5 and so on.
  for (size_t at = static_cast<size_t>(channel); at < samples.size(); at += static_cast<size_t>(channels)) {
    const double value = samples[at] / 32768.0;
    sum += value * value;
    ++count;
  }
  // Without samples the level is 0, which avoids dividing zero by zero.
  return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

// One layout to encode; frames counts per channel, so the input holds frames * channels samples.
struct LayoutCase {
  int channels;
  int rate;
  int frames;
};

class EncodedLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(EncodedLayouts, TheDecoderReadsBackTheSameLengthAndEnergy) {
  const LayoutCase& c = GetParam();
  const std::vector<std::int16_t> input = Chord(c.rate, c.channels, c.frames);
  // After channels and rate come the quality and the stream's serial number.
  const std::vector<std::uint8_t> ogg = EncodeMusic(input, MusicEncoding{c.channels, c.rate, 0.2f, 7});
  ASSERT_FALSE(ogg.empty());
  const std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(ogg);
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->Channels(), c.channels);
  EXPECT_EQ(decoder->Rate(), c.rate);
  const std::vector<std::int16_t> output = DecodeAll(*decoder);
  // The length must match exactly although the samples do not. Vorbis codes in blocks, so the
  // stream has to record where the sound ends for the decoder to trim the rest.
  EXPECT_EQ(output.size(), input.size());
  for (int channel = 0; channel < c.channels; ++channel) {
    const double before = ChannelLevel(input, c.channels, channel);
    // The tolerance is relative to the input. The chord's level is about sqrt((0.09 + 0.04 + 0.01)
    // / 2) = 0.265, so the decoded level may be off by about 0.026.
    EXPECT_NEAR(ChannelLevel(output, c.channels, channel), before, before * 0.1) << "channel " << channel;
  }
}

// The 1000 and 4097 frame cases end inside a Vorbis block, so they depend on that trimming.
INSTANTIATE_TEST_SUITE_P(Layouts, EncodedLayouts,
                         testing::Values(LayoutCase{2, 44100, 44100 * 2}, LayoutCase{1, 22050, 22050},
                                         LayoutCase{2, 44100, 1000}, LayoutCase{1, 44100, 4097}));

TEST(MusicEncoder, TheSameInputGivesTheSameBytes) {
  const std::vector<std::int16_t> input = Chord(44100, 2, 44100);
  // The serial number is written into the stream, so equal bytes need the same serial as well as
  // the same samples and quality.
  const std::vector<std::uint8_t> first = EncodeMusic(input, MusicEncoding{2, 44100, 0.2f, 3});
  const std::vector<std::uint8_t> second = EncodeMusic(input, MusicEncoding{2, 44100, 0.2f, 3});
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST(MusicEncoder, TheStreamCarriesTheGivenSerialNumber) {
  const std::vector<std::int16_t> input = Chord(44100, 1, 4410);
  // The second serial has four different bytes, stored as 78 56 34 12, so a wrong byte order would
  // show.
  for (const int serial : {1, 0x12345678}) {
    const std::vector<std::uint8_t> ogg = EncodeMusic(input, MusicEncoding{1, 44100, 0.2f, serial});
    // The checks below read up to byte 17, so at least 18 bytes must be there first.
    ASSERT_GE(ogg.size(), 18u);
    ASSERT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");
    // The first page's serial number sits at bytes 14..17, little-endian.
    const auto stored = static_cast<int>(static_cast<std::uint32_t>(ogg[14]) | static_cast<std::uint32_t>(ogg[15]) << 8 |
                                         static_cast<std::uint32_t>(ogg[16]) << 16 |
                                         static_cast<std::uint32_t>(ogg[17]) << 24);
    EXPECT_EQ(stored, serial);
  }
}

TEST(MusicEncoder, HigherQualityGivesMoreBytes) {
  const std::vector<std::int16_t> input = Chord(44100, 2, 44100);
  // Samples, layout and serial are the same in both calls, so a difference in size comes from the
  // quality alone.
  const size_t low = EncodeMusic(input, MusicEncoding{2, 44100, 0.0f, 1}).size();
  const size_t high = EncodeMusic(input, MusicEncoding{2, 44100, 0.8f, 1}).size();
  EXPECT_GT(high, low);
}

TEST(MusicEncoder, NoSamplesGiveAPlayableEmptyTrack) {
  // No samples is not an error: the headers are still written and the result opens. An empty
  // vector is the answer for a refused layout.
  const std::vector<std::uint8_t> ogg = EncodeMusic({}, MusicEncoding{2, 44100, 0.2f, 1});
  ASSERT_FALSE(ogg.empty());
  const std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(ogg);
  ASSERT_NE(decoder, nullptr);
  EXPECT_TRUE(DecodeAll(*decoder).empty());
}

TEST(MusicEncoder, ATrailingPartialFrameIsDropped) {
  std::vector<std::int16_t> input = Chord(22050, 2, 2205);
  // Adds half a stereo frame to 2205 whole ones: 4411 samples go in and 4410 must come back.
  input.push_back(1000);
  const std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(EncodeMusic(input, MusicEncoding{2, 22050, 0.2f, 1}));
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(DecodeAll(*decoder).size(), input.size() - 1);
}

struct RefusedCase {
  int channels;
  int rate;
};

class RefusedLayouts : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLayouts, GiveNoBytes) {
  // The samples themselves are valid and not empty, so an empty result can only come from the
  // layout.
  const std::vector<std::int16_t> input(4000, 100);
  EXPECT_TRUE(EncodeMusic(input, MusicEncoding{GetParam().channels, GetParam().rate, 0.2f, 1}).empty());
}

// Channels are tried just outside the accepted 1 to 2 and below zero, each with a good rate; the
// rate is tried at zero and below with good channels. Each case therefore has a single reason to
// be refused.
INSTANTIATE_TEST_SUITE_P(Layouts, RefusedLayouts,
                         testing::Values(RefusedCase{0, 44100}, RefusedCase{3, 44100}, RefusedCase{-1, 44100},
                                         RefusedCase{2, 0}, RefusedCase{2, -44100}));

}  // namespace
