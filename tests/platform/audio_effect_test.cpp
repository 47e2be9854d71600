// Effect voices on a loopback device: what the mix really holds after each call, its
// level and the pitch of its tone, and the OpenAL state behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/audio_device.h"
#include "engine/platform/audio_effect.h"
#include "tests/game/audio/support/signals.h"

namespace {

using platform::AudioDevice;
using platform::AudioEffect;
using platform::PcmFormat;
using quellor::test::Channel;
using quellor::test::PcmBytes;
using quellor::test::Rms;
using quellor::test::SineTone;
using quellor::test::ToneHz;

// The rate of the mix. Render and Between both use it to turn seconds into sample positions.
constexpr int kOutputRate = 44100;
// Below this level a stretch of the mix counts as silent, above kHeard as sounding.
constexpr double kSilent = 1e-3;
// The gap between the two limits is deliberate ground for failure: a level of 0.01, say, passes
// neither as silent nor as sounding.
constexpr double kHeard = 0.05;

// Playback advances only when a test renders, so no test waits for real time. Each Render carries
// on where the last one stopped, and a change made to a voice is heard in the stretch rendered
// after it.
class AudioEffectTest : public testing::Test {
protected:
  void SetUp() override {
    device_ = AudioDevice::OpenLoopback(kOutputRate);
    ASSERT_NE(device_, nullptr);
  }

  // The left channel of the next seconds of the mix.
  std::vector<float> Render(double seconds) {
    // The mix is stereo, so each frame takes two values: 0.5 s is 22050 frames and 44100 values.
    // Rounding keeps a product that lands just under a whole number from losing a frame.
    std::vector<std::int16_t> frames(2 * static_cast<std::size_t>(std::lround(seconds * kOutputRate)));
    // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(device_->RenderFrames(frames));
    return Channel(frames, 2, 0);
  }

  // A voice holding samples (-1..1, interleaved) in format.
  std::unique_ptr<AudioEffect> Make(const PcmFormat& format, const std::vector<float>& samples) {
    return AudioEffect::Create(device_, format, PcmBytes(samples, format.bitsPerSample));
  }

  // A voice holding a 441 Hz mono 16-bit tone of the given length at rate.
  std::unique_ptr<AudioEffect> Tone(double seconds, int rate = kOutputRate) {
    // The braces hold channels, bits and rate. At the default rate the sound matches the output,
    // so it plays at a pitch of 1.
    return Make({1, 16, rate}, SineTone(rate, 1, seconds, 441.0));
  }

  std::shared_ptr<AudioDevice> device_;
};

// A part of rendered samples, from..to seconds.
std::vector<float> Between(const std::vector<float>& samples, double from, double to) {
  // Nothing checks the range, so to must not lie beyond the rendered length. A 0.5 s rendering may
  // be cut up to 0.5, which is index 22050, its end.
  const auto first = static_cast<std::ptrdiff_t>(from * kOutputRate);
  const auto last = static_cast<std::ptrdiff_t>(to * kOutputRate);
  return {samples.begin() + first, samples.begin() + last};
}

class EffectFormats : public AudioEffectTest, public testing::WithParamInterface<PcmFormat> {};

TEST_P(EffectFormats, PlaysItsSoundAtItsOwnPitch) {
  const PcmFormat format = GetParam();
  const std::unique_ptr<AudioEffect> voice = Make(format, SineTone(format.sampleRate, format.channels, 1.0, 441.0));
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->Frequency(), static_cast<std::uint32_t>(format.sampleRate));
  // The sound lasts one second, so its size is rate times frame size: 22050 bytes for mono 8-bit
  // at 22050 Hz, 192000 for stereo 16-bit at 48000 Hz.
  EXPECT_EQ(voice->SampleBytes(), static_cast<std::uint32_t>(format.sampleRate * format.FrameBytes()));
  voice->Play(0, false);
  EXPECT_TRUE(voice->IsSounding());
  const std::vector<float> heard = Render(0.3);
  EXPECT_GT(Rms(heard), kHeard);
  // A voice that ignored the sound's own rate would fail clearly: a 22050 Hz sound played at 44100
  // Hz would give 882 Hz, far outside the one percent allowed.
  EXPECT_NEAR(ToneHz(heard, kOutputRate), 441.0, 441.0 * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EffectFormats,
                         testing::Values(PcmFormat{1, 8, 22050}, PcmFormat{1, 16, 22050}, PcmFormat{2, 8, 44100},
                                         PcmFormat{2, 16, 44100}, PcmFormat{1, 16, 11025},
                                         PcmFormat{2, 16, 48000}),
                         [](const testing::TestParamInfo<PcmFormat>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // layout is spelled out, as in Mono8BitAt22050.
                           const PcmFormat& f = info.param;
                           return std::string(f.channels == 1 ? "Mono" : "Stereo") + std::to_string(f.bitsPerSample) +
                                  "BitAt" + std::to_string(f.sampleRate);
                         });

TEST_F(AudioEffectTest, PlayedOnceItEndsLoopedItGoesOn) {
  const std::unique_ptr<AudioEffect> voice = Tone(0.2);
  ASSERT_NE(voice, nullptr);
  // Both passes use the same voice, so the second also shows that a voice which ran to its end can
  // be played again.
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looped" : "once");
    voice->Play(0, loop);
    const std::vector<float> heard = Render(0.5);
    // The tone lasts 0.2 s. This stretch lies well inside it, and the one from 0.3 s lies well
    // past its end, so neither depends on the exact moment of the end.
    EXPECT_GT(Rms(Between(heard, 0.0, 0.15)), kHeard);
    if (loop) {
      EXPECT_GT(Rms(Between(heard, 0.3, 0.5)), kHeard);
      EXPECT_TRUE(voice->IsSounding());
    } else {
      EXPECT_LT(Rms(Between(heard, 0.3, 0.5)), kSilent);
      EXPECT_FALSE(voice->IsSounding());
    }
  }
}

TEST_F(AudioEffectTest, StopSilencesIt) {
  const std::unique_ptr<AudioEffect> voice = Tone(1.0);
  ASSERT_NE(voice, nullptr);
  // Looped, so the silence below can only come from Stop.
  voice->Play(0, true);
  EXPECT_GT(Rms(Render(0.1)), kHeard);
  voice->Stop();
  EXPECT_FALSE(voice->IsSounding());
  // The first 0.05 s is left out to give the mixer time to settle after the stop.
  EXPECT_LT(Rms(Between(Render(0.2), 0.05, 0.2)), kSilent);
}

struct OffsetCase {
  const char* name;
  std::uint32_t offset;  // in bytes of the 44100-byte sound below
  bool loop;
  bool sounding;       // right after Play
  bool startsHeard;    // the first 0.1 s of the mix holds the tone
  bool heardLater;     // 0.3 to 0.45 s holds the tone
};

class EffectOffsets : public AudioEffectTest, public testing::WithParamInterface<OffsetCase> {};

// The sound: 0.25 s of silence, then 0.25 s of tone (mono, 16-bit, 44100 Hz: 44100 bytes).
TEST_P(EffectOffsets, PlayStartsWhereAsked) {
  const OffsetCase& c = GetParam();
  // A quarter second is 11025 samples or 22050 bytes, so byte 22050 is where the tone begins.
  std::vector<float> samples(kOutputRate / 4, 0.0f);
  const std::vector<float> tone = SineTone(kOutputRate, 1, 0.25, 441.0);
  samples.insert(samples.end(), tone.begin(), tone.end());
  const std::unique_ptr<AudioEffect> voice = Make({1, 16, kOutputRate}, samples);
  ASSERT_NE(voice, nullptr);
  ASSERT_EQ(voice->SampleBytes(), 44100u);
  voice->Play(c.offset, c.loop);
  EXPECT_EQ(voice->IsSounding(), c.sounding);
  const std::vector<float> heard = Render(0.45);
  // From the start, this stretch falls in the silence and the later one in the tone. From the
  // middle it is the reverse: the tone fills the first 0.25 s and the voice has ended by 0.3 s.
  const std::vector<float> start = Between(heard, 0.0, 0.1);
  const std::vector<float> later = Between(heard, 0.3, 0.45);
  if (c.startsHeard) {
    EXPECT_GT(Rms(start), kHeard);
    // Only about 44 cycles fit in 0.1 s, so the tolerance is twice that of the longer renderings.
    EXPECT_NEAR(ToneHz(start, kOutputRate), 441.0, 441.0 * 0.02);
  } else {
    EXPECT_LT(Rms(start), kSilent);
  }
  if (c.heardLater) EXPECT_GT(Rms(later), kHeard);
  else EXPECT_LT(Rms(later), kSilent);
}

// An offset at or beyond the end starts nothing unless the voice loops. A looped one then begins
// at byte 0 and is not reduced by the length: 4000000 modulo 44100 is 31000, which lies in the
// tone and would be heard at once.
INSTANTIATE_TEST_SUITE_P(
    Offsets, EffectOffsets,
    testing::Values(OffsetCase{"FromTheStart", 0, false, true, false, true},
                    OffsetCase{"FromTheMiddle", 22050, false, true, true, false},
                    // An odd offset splits a 16-bit sample: playing starts at the frame it lies in.
                    OffsetCase{"FromInsideAFrame", 22051, false, true, true, false},
                    OffsetCase{"FromTheEnd", 44100, false, false, false, false},
                    OffsetCase{"FromBeyondTheEnd", 4000000, false, false, false, false},
                    // Looped, the end wraps round to the start at once.
                    OffsetCase{"LoopedFromBeyondTheEnd", 4000000, true, true, false, true}),
    [](const testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

struct FrequencyCase {
  std::uint32_t requested;
  std::uint32_t frequency;  // what the voice then reports
};

class EffectFrequencies : public AudioEffectTest, public testing::WithParamInterface<FrequencyCase> {};

TEST_P(EffectFrequencies, FrequencyBecomesPitchOverTheSoundsOwnRate) {
  const std::unique_ptr<AudioEffect> voice = Tone(1.0, 22050);
  ASSERT_NE(voice, nullptr);
  // Moves the voice off its own rate first. Otherwise the rows asking for 22050 or 0 would pass
  // even if SetFrequency did nothing.
  voice->SetFrequency(30000);
  voice->SetFrequency(GetParam().requested);
  EXPECT_EQ(voice->Frequency(), GetParam().frequency);
  // The pitch follows the frequency after limiting: 44100 gives 2, and a request for 99 gives 100
  // / 22050.
  EXPECT_FLOAT_EQ(voice->SourcePitch(), static_cast<float>(GetParam().frequency) / 22050.0f);
}

// Requests are held between 100 and 200000, so 99 becomes 100 and 4000000 becomes 200000. Zero is
// not raised to 100 but has a meaning of its own.
INSTANTIATE_TEST_SUITE_P(Requests, EffectFrequencies,
                         testing::Values(FrequencyCase{22050, 22050}, FrequencyCase{44100, 44100},
                                         FrequencyCase{11025, 11025}, FrequencyCase{55125, 55125},
                                         FrequencyCase{0, 22050},  // back to the sound's own rate
                                         FrequencyCase{99, 100}, FrequencyCase{100, 100},
                                         FrequencyCase{200000, 200000}, FrequencyCase{4000000, 200000}),
                         [](const testing::TestParamInfo<FrequencyCase>& info) {
                           return "Ask" + std::to_string(info.param.requested) + "Hz";
                         });

TEST_F(AudioEffectTest, ThePitchIsHeard) {
  const std::unique_ptr<AudioEffect> voice = Tone(2.0, 22050);
  ASSERT_NE(voice, nullptr);
  voice->Play(0, true);
  // The voice is not restarted between rates, so the changes must reach a sound that is already
  // playing. The tones expected are 441, 882, 220.5 and 1102.5 Hz.
  for (const std::uint32_t hz : {22050u, 44100u, 11025u, 55125u}) {
    voice->SetFrequency(hz);
    Render(0.02);  // lets the change reach the mixer
    EXPECT_NEAR(ToneHz(Render(0.2), kOutputRate), 441.0 * hz / 22050.0, 441.0 * hz / 22050.0 * 0.01) << hz;
  }
}

// One request in hundredths of a decibel, with the volume reported afterwards and the linear gain
// it stands for.
struct VolumeCase {
  std::int32_t requested;
  std::int32_t volume;  // what the voice then reports
  double gain;
};

class EffectVolumes : public AudioEffectTest, public testing::WithParamInterface<VolumeCase> {};

TEST_P(EffectVolumes, HundredthsOfADecibelBecomeGain) {
  const std::unique_ptr<AudioEffect> voice = Tone(0.5);
  ASSERT_NE(voice, nullptr);
  // Starts from another volume, so that the rows ending at 0 need a real change.
  voice->SetVolume(-300);
  voice->SetVolume(GetParam().requested);
  EXPECT_EQ(voice->Volume(), GetParam().volume);
  // The tolerance scales with the gain, so 1e-5 is checked as closely as 1.0.
  EXPECT_NEAR(voice->SourceGain(), GetParam().gain, GetParam().gain * 1e-4);
}

// The gain is 10 to the power of volume / 2000: -600 gives 10^-0.3 = 0.501187 and -2000 gives 0.1.
// Volumes are held between -10000 and 0, so the lowest setting is a gain of 1e-5 and not zero, and
// 300 does not amplify.
INSTANTIATE_TEST_SUITE_P(Requests, EffectVolumes,
                         testing::Values(VolumeCase{0, 0, 1.0}, VolumeCase{-600, -600, 0.501187},
                                         VolumeCase{-1500, -1500, 0.177828}, VolumeCase{-2000, -2000, 0.1},
                                         VolumeCase{-10000, -10000, 1e-5}, VolumeCase{-20000, -10000, 1e-5},
                                         VolumeCase{300, 0, 1.0}),
                         [](const testing::TestParamInfo<VolumeCase>& info) {
                           const std::int32_t v = info.param.requested;
                           return (v < 0 ? "Minus" : "Plus") + std::to_string(v < 0 ? -v : v);
                         });

TEST_F(AudioEffectTest, TheVolumeIsHeard) {
  const std::unique_ptr<AudioEffect> voice = Tone(2.0);
  ASSERT_NE(voice, nullptr);
  voice->Play(0, true);
  // This short rendering is thrown away, here and after each change of volume, so that the
  // measured stretch holds one steady level.
  Render(0.05);
  const double full = Rms(Render(0.2));
  voice->SetVolume(-600);
  Render(0.05);
  const double lowered = Rms(Render(0.2));
  voice->SetVolume(-10000);
  Render(0.05);
  const double least = Rms(Render(0.2));
  ASSERT_GT(full, kHeard);
  // Comparing a ratio cancels the level of the tone itself and any scaling in the mixer.
  EXPECT_NEAR(lowered / full, 0.501187, 0.02);
  EXPECT_LT(least, kSilent);
}

struct RefusedCase {
  const char* name;
  PcmFormat format;
  std::size_t bytes;
};

class EffectRefusals : public AudioEffectTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(EffectRefusals, NoVoiceForSoundsItCannotPlay) {
  // The bytes are just filler, since what matters is the format and the length.
  const std::vector<std::uint8_t> samples(GetParam().bytes, 0x40);
  EXPECT_EQ(AudioEffect::Create(device_, GetParam().format, samples), nullptr);
}

// In the rows with three channels or 24 bits, 600 bytes make whole frames, 100 of 6 bytes and 200
// of 3, so the refusal is for the format. The last two rows have a playable format but less than
// one frame: 1 byte of 2, and 3 of 4.
INSTANTIATE_TEST_SUITE_P(
    Sounds, EffectRefusals,
    testing::Values(RefusedCase{"NoChannels", {0, 16, 22050}, 400}, RefusedCase{"ThreeChannels", {3, 16, 22050}, 600},
                    RefusedCase{"TwentyFourBits", {1, 24, 22050}, 600}, RefusedCase{"TwelveBits", {1, 12, 22050}, 600},
                    RefusedCase{"NoBits", {1, 0, 22050}, 600}, RefusedCase{"NoRate", {1, 16, 0}, 600},
                    RefusedCase{"NoSamples", {1, 16, 22050}, 0}, RefusedCase{"HalfAFrame", {1, 16, 22050}, 1},
                    RefusedCase{"LessThanAStereoFrame", {2, 16, 22050}, 3}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(AudioEffectTest, APartialFrameAtTheEndIsDropped) {
  const std::vector<std::uint8_t> samples(10, 0x40);
  // A stereo 16-bit frame is 4 bytes, so 10 bytes hold two frames and the last 2 bytes are
  // dropped.
  const std::unique_ptr<AudioEffect> voice = AudioEffect::Create(device_, {2, 16, 22050}, samples);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->SampleBytes(), 8u);
}

TEST_F(AudioEffectTest, NoDeviceNoVoice) {
  const std::vector<std::uint8_t> samples(100, 0x40);
  // The format and samples would be playable, so the missing device is the one reason for refusal.
  EXPECT_EQ(AudioEffect::Create(nullptr, {1, 8, 22050}, samples), nullptr);
}

}  // namespace
