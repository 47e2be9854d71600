// The music decoder on Ogg Vorbis files encoded in the test: what it decodes, how long,
// where a chained file changes its layout, and what it makes of damaged or foreign bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/music_decoder.h"
#include "tests/game/audio/support/ogg_tone.h"
#include "tests/game/audio/support/signals.h"

namespace {

using platform::MusicDecoder;
using quellor::test::EncodeOgg;
using quellor::test::OggTone;

// Every frame the decoder gives, 4096 samples at a time.
std::vector<std::int16_t> DecodeAll(MusicDecoder& decoder) {
  std::vector<std::int16_t> all;
  std::vector<std::int16_t> block(4096);
  // Read takes its limit in samples but returns frames, so the count is multiplied by the
  // channels: a full block is 4096 mono frames or 2048 stereo ones. A return of 0 ends the loop,
  // whether the track is over or its layout changes.
  while (const std::size_t frames = decoder.Read(block)) {
    all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(frames) * decoder.Channels());
  }
  return all;
}

// A test tone: samples per second, interleaved channels and length.
struct ToneCase {
  int rate;
  int channels;
  double seconds;
};

class DecodedTones : public testing::TestWithParam<ToneCase> {};

TEST_P(DecodedTones, EveryFrameOfTheToneComesBack) {
  const ToneCase& c = GetParam();
  const std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(OggTone(c.rate, c.channels, c.seconds));
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->Channels(), c.channels);
  EXPECT_EQ(decoder->Rate(), c.rate);
  const std::vector<std::int16_t> pcm = DecodeAll(*decoder);
  // The size counts samples over all channels. For 44100 Hz, stereo and 1.25 s that is 55125
  // frames, or 110250 samples, and lossy coding must not change it.
  EXPECT_EQ(pcm.size(), static_cast<std::size_t>(std::lround(c.rate * c.seconds)) * static_cast<std::size_t>(c.channels));
  for (int channel = 0; channel < c.channels; ++channel) {
    const std::vector<float> heard = quellor::test::Channel(pcm, c.channels, channel);
    // Vorbis does not return the exact samples, so pitch and level get a tolerance: 441 Hz within
    // 4.41 Hz, and the RMS of a sine of amplitude 0.5, about 0.354, within 0.02.
    EXPECT_NEAR(quellor::test::ToneHz(heard, c.rate), 441.0, 441.0 * 0.01);
    EXPECT_NEAR(quellor::test::Rms(heard), 0.5 / std::sqrt(2.0), 0.02);
  }
  // At the end it stays at the end.
  std::vector<std::int16_t> more(64);
  EXPECT_EQ(decoder->Read(more), 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DecodedTones,
                         testing::Values(ToneCase{22050, 1, 0.5}, ToneCase{44100, 2, 1.25}, ToneCase{48000, 1, 0.1}),
                         [](const testing::TestParamInfo<ToneCase>& info) {
                           // GoogleTest needs these names to be unique within the suite. The
                           // length is not part of the name, so two cases with the same channels
                           // and rate would clash.
                           return std::to_string(info.param.channels) + "ChannelsAt" + std::to_string(info.param.rate);
                         });

TEST(MusicDecoder, AReadTooSmallForAFrameGivesNothingAndLosesNothing) {
  const std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(OggTone(22050, 2, 0.2));
  ASSERT_NE(decoder, nullptr);
  // One sample is half a stereo frame. The 0 returned here does not mean the end: all 22050 * 0.2
  // = 4410 frames must still follow, two samples each.
  std::vector<std::int16_t> half(1);
  EXPECT_EQ(decoder->Read(half), 0u);
  EXPECT_EQ(DecodeAll(*decoder).size(), 2u * 4410u);
}

TEST(MusicDecoder, AChainedFileOfOneLayoutPlaysThrough) {
  std::vector<std::uint8_t> chained = OggTone(22050, 1, 0.5, 441.0, 1);
  const std::vector<std::uint8_t> second = OggTone(22050, 1, 0.25, 441.0, 2);
  chained.insert(chained.end(), second.begin(), second.end());
  const std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(chained);
  ASSERT_NE(decoder, nullptr);
  // The second link's 0.25 s at 22050 Hz is 5512.5 frames, rounded up to 5513.
  EXPECT_EQ(DecodeAll(*decoder).size(), 11025u + 5513u);
}

TEST(MusicDecoder, AChainedFileEndsWhereItsLayoutChanges) {
  // The first pair changes only the channel count, the second only the rate. Channels() and Rate()
  // hold for all that Read gives, so the decoder stops after the first link's 22050 * 0.5 = 11025
  // frames rather than hand out samples of another layout.
  for (const auto& [rate, channels] : {std::pair{22050, 2}, std::pair{44100, 1}}) {
    std::vector<std::uint8_t> chained = OggTone(22050, 1, 0.5, 441.0, 1);
    const std::vector<std::uint8_t> second = OggTone(rate, channels, 0.25, 441.0, 2);
    chained.insert(chained.end(), second.begin(), second.end());
    const std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(chained);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(DecodeAll(*decoder).size(), 11025u) << rate << " Hz, " << channels << " channels";
  }
}

TEST(MusicDecoder, MoreThanTwoChannelsAreRefused) {
  EXPECT_EQ(MusicDecoder::Open(OggTone(22050, 3, 0.2)), nullptr);
}

// A well-formed track without samples still opens, and only Read reports that there is nothing.
// Foreign bytes differ: there Open itself returns null.
TEST(MusicDecoder, ATrackOfNoSoundDecodesNothing) {
  const std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(EncodeOgg({}, 22050, 1));
  ASSERT_NE(decoder, nullptr);
  EXPECT_TRUE(DecodeAll(*decoder).empty());
}

// Bytes that are not an Ogg Vorbis file at all, or lose its headers.
struct ForeignCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

std::vector<ForeignCase> ForeignFiles() {
  const std::vector<std::uint8_t> tone = OggTone(22050, 1, 0.5);
  std::vector<std::uint8_t> noise(5000);
  // A fixed formula instead of a random source, so each run tests the same bytes.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  std::vector<std::uint8_t> capture(noise);
  // With Ogg's capture pattern in front, a search for a page succeeds at once, and the refusal has
  // to come from what follows it.
  capture[0] = 'O', capture[1] = 'g', capture[2] = 'g', capture[3] = 'S';
  std::vector<std::uint8_t> badCodebook(tone);
  // The second page holds the comment and codebook headers; spoil bytes inside it.
  const std::size_t secondPage = quellor::test::PageOffsets(tone).at(1);
  // XOR with a nonzero value changes each of these 60 bytes. The page's checksum no longer fits
  // its contents either.
  for (std::size_t j = secondPage + 60; j < secondPage + 120; ++j) badCodebook[j] ^= 0x5A;
  const std::string wave = "RIFF\x24\0\0\0WAVEfmt ";
  // Vorbis needs three headers before any audio. Cutting at the second page leaves only the first
  // header, and 200 bytes more end inside the others, so neither file can be opened.
  return {
      {"Empty", {}},
      {"OneByte", {'O'}},
      {"CaptureOfNoise", capture},
      {"Noise", noise},
      {"WaveHeader", {wave.begin(), wave.end()}},
      {"FirstPageOnly", {tone.begin(), tone.begin() + static_cast<std::ptrdiff_t>(secondPage)}},
      {"HeadersCut", {tone.begin(), tone.begin() + static_cast<std::ptrdiff_t>(secondPage) + 200}},
      {"SpoiltCodebooks", badCodebook},
  };
}

class ForeignBytes : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignBytes, AreNoTrack) { EXPECT_EQ(MusicDecoder::Open(GetParam().bytes), nullptr); }

// The list is built while GoogleTest registers the tests, so the tone is encoded even in a run
// that filters these tests out.
INSTANTIATE_TEST_SUITE_P(Files, ForeignBytes, testing::ValuesIn(ForeignFiles()),
                         [](const testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

// Whole headers and damage later on: the decoder gives what it can and ends.
struct DamageCase {
  const char* name;
  double keep;    // the share of the audio pages kept (the headers always are)
  bool scramble;  // flip bytes there instead of cutting
};

class DamagedTracks : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedTracks, DecodeWhatIsThereAndEnd) {
  std::vector<std::uint8_t> bytes = OggTone(22050, 2, 2.0);
  // The first two pages hold the headers, so audio starts at the third. Damage from there on
  // leaves the headers whole, which is why Open must succeed in each case.
  const std::size_t audio = quellor::test::PageOffsets(bytes).at(2);
  // The share is taken of the bytes after the headers, so a cut can fall inside a page. If audio
  // ran from byte 4000 to 24000, keep = 0.25 would cut at 4000 + 5000 = 9000.
  const auto cut = audio + static_cast<std::size_t>(static_cast<double>(bytes.size() - audio) * GetParam().keep);
  if (GetParam().scramble) {
    // Touches at most 400 bytes and stops at the end of the file; the length stays the same.
    for (std::size_t i = cut; i < cut + 400 && i < bytes.size(); ++i) bytes[i] ^= static_cast<std::uint8_t>(i * 37);
  } else {
    bytes.resize(cut);
  }
  const std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(bytes);
  ASSERT_NE(decoder, nullptr);
  const std::size_t frames = DecodeAll(*decoder).size() / 2;
  // With no audio kept, 0 frames is a valid result, so sound is demanded only of the cases that
  // keep more than a fifth.
  if (GetParam().keep > 0.2) {
    EXPECT_GT(frames, 0u);
  }
  // 2 s at 22050 Hz is 44100 frames, the whole track. A cut must lose some of them, while a
  // scrambled track may still reach the full length.
  EXPECT_LE(frames, 44100u);
  if (!GetParam().scramble) {
    EXPECT_LT(frames, 44100u);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedTracks,
                         testing::Values(DamageCase{"AudioCutAway", 0.0, false}, DamageCase{"CutAtAQuarter", 0.25, false}, DamageCase{"CutInTheMiddle", 0.5, false},
                                         DamageCase{"CutNearTheEnd", 0.95, false},
                                         DamageCase{"ScrambledInTheMiddle", 0.5, true},
                                         DamageCase{"ScrambledNearTheEnd", 0.9, true}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
