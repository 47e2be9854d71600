// Sound effects loaded from real files (loose or archived) on OpenAL Soft's null output:
// what plays, what stays silent, how frequency and volume reach the voice, and when the
// shared device is let go.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/platform/audio_device.h"
#include "game/audio/sound_effect.h"
#include "tests/core/zip_writer.h"
#include "tests/game/audio/support/signals.h"
#include "tests/game/audio/support/wave_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::FormatContent;
using quellor::test::PcmWave;
using quellor::test::RiffFile;

// A one-second 441 Hz tone as a WAVE file.
std::string ToneWave(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate) {
  // One second holds rate frames of channels samples each. At 22050 Hz a 441 Hz tone takes exactly
  // 50 frames per cycle, at 11025 Hz 25, so the data ends on a whole cycle.
  const std::vector<float> tone = quellor::test::SineTone(static_cast<int>(rate), channels, 1.0, 441.0);
  return PcmWave(channels, bits, rate, quellor::test::PcmBytes(tone, bits));
}

// Effects are locals of the test bodies, so they are destroyed before dir_ and its folder.
class SoundEffectTest : public testing::Test {
protected:
  // Writes a sound below the work folder's Data/Sounds.
  void WriteSound(const std::string& name, const std::string& bytes) { dir_.WriteFile("Data/Sounds/" + name, bytes); }

  quellor::test::TempWorkDir dir_;
};

TEST_F(SoundEffectTest, ALoadedSoundPlaysUntilStopped) {
  WriteSound("CarEngine.wav", ToneWave(1, 16, 22050));
  SoundEffect engine;
  // The letter case differs from the file's on purpose: the lookup must ignore case and accept
  // backslashes.
  engine.Load("DATA\\sounds\\carengine.WAV");
  ASSERT_EQ(engine.IsLoaded(), 1);
  EXPECT_EQ(engine.GetFrequency(), 22050u);
  // 22050 frames of one 16-bit channel take 22050 * 2 = 44100 bytes.
  EXPECT_EQ(engine.SampleBytes(), 44100u);
  EXPECT_EQ(engine.IsPlaying(), 0);
  // The second argument loops the sound, so the one-second tone can't run out before the checks.
  engine.Play(0, 1);
  // IsPlaying tells that the effect was started and IsSounding that its voice is producing sound.
  // They can differ, as a start beyond the data shows.
  EXPECT_EQ(engine.IsPlaying(), 1);
  EXPECT_EQ(engine.IsSounding(), 1);
  engine.Stop();
  EXPECT_EQ(engine.IsPlaying(), 0);
  EXPECT_EQ(engine.IsSounding(), 0);
}

TEST_F(SoundEffectTest, ASoundLoadsFromTheArchive) {
  const std::string wave = ToneWave(2, 8, 11025);
  const std::string archive = quellor::test::ZipWriter()
                                  .AddDeflated("Data\\Sounds\\ArchivedBrake.wav", std::string(wave))
                                  .Build();
  dir_.WriteFile("Vexa.res", archive);
  // No loose file has this name, so the load below can succeed only through the mounted archive.
  ASSERT_EQ(t4kMountArchive((dir_.Path() / "Vexa.res").c_str()), 1);
  SoundEffect brake;
  brake.Load("Data\\Sounds\\ArchivedBrake.wav");
  ASSERT_EQ(brake.IsLoaded(), 1);
  EXPECT_EQ(brake.GetFrequency(), 11025u);
  // Two channels of one byte each give 2 * 11025 = 22050 bytes.
  EXPECT_EQ(brake.SampleBytes(), 2u * 11025u);
}

struct SilentCase {
  const char* name;
  // An empty string writes a file of no bytes, which is a separate case from no file.
  std::optional<std::string> file;  // nothing: no file at all
};

std::vector<SilentCase> SilentCases() {
  // The cases with a wrong format share this sample data, so the format alone must make the load
  // fail. HalfASample is the reverse: a good format, but one byte where a 16-bit sample needs two.
  const std::string samples(400, '\x40');
  return {
      {"MissingFile", std::nullopt},
      {"EmptyFile", ""},
      {"OneByte", "R"},
      {"NotAWave", "This is a text file, not a sound.\n"},
      {"FormatOf12Bytes", RiffFile({{"fmt ", FormatContent(1, 1, 22050, 16, 12)}, {"data", samples}})},
      {"FormatWithoutBits", RiffFile({{"fmt ", FormatContent(1, 1, 22050, 16, 14)}, {"data", samples}})},
      {"Adpcm", RiffFile({{"fmt ", FormatContent(2, 1, 22050, 4)}, {"data", samples}})},
      {"TwentyFourBits", RiffFile({{"fmt ", FormatContent(1, 1, 22050, 24)}, {"data", samples}})},
      {"ThreeChannels", RiffFile({{"fmt ", FormatContent(1, 3, 22050, 16)}, {"data", samples}})},
      {"NoRate", RiffFile({{"fmt ", FormatContent(1, 1, 0, 16)}, {"data", samples}})},
      {"HalfASample", RiffFile({{"fmt ", FormatContent(1, 1, 22050, 16)}, {"data", "\x40"}})},
      {"NoData", RiffFile({{"fmt ", FormatContent(1, 1, 22050, 16)}})},
  };
}

class SilentSounds : public SoundEffectTest, public testing::WithParamInterface<SilentCase> {};

// A failed load must leave an object that callers can go on using without checking it: setters
// keep nothing, Play starts nothing, and Stop and Unload have no effect.
TEST_P(SilentSounds, StaySilentAndEveryCallDoesNothing) {
  if (GetParam().file) WriteSound("bad.wav", *GetParam().file);
  SoundEffect effect;
  effect.Load("Data\\Sounds\\bad.wav");
  EXPECT_EQ(effect.IsLoaded(), 0);
  EXPECT_EQ(effect.GetFrequency(), 0u);
  effect.SetFrequency(44100);
  effect.SetVolume(-1500);
  // Still 0 after SetFrequency(44100), so the value isn't stored for a sound that isn't there.
  EXPECT_EQ(effect.GetFrequency(), 0u);
  effect.Play(0, 1);
  EXPECT_EQ(effect.IsPlaying(), 0);
  EXPECT_EQ(effect.IsSounding(), 0);
  effect.Stop();
  EXPECT_EQ(effect.IsPlaying(), 0);
  effect.Unload();
  EXPECT_EQ(effect.IsLoaded(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, SilentSounds, testing::ValuesIn(SilentCases()),
                         [](const testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

TEST_F(SoundEffectTest, ALoadReplacesWhatTheEffectHeld) {
  WriteSound("low.wav", ToneWave(1, 16, 22050));
  WriteSound("high.wav", ToneWave(1, 16, 44100));
  SoundEffect effect;
  effect.Load("Data\\Sounds\\low.wav");
  effect.Play(0, 1);
  // The effect is still looping when the second load comes, so Load itself has to stop the old
  // sound. The new one waits for its own Play.
  effect.Load("Data\\Sounds\\high.wav");
  EXPECT_EQ(effect.IsPlaying(), 0);
  EXPECT_EQ(effect.IsSounding(), 0);
  EXPECT_EQ(effect.GetFrequency(), 44100u);
  // A load that fails leaves the effect silent, not holding the sound before.
  effect.Load("Data\\Sounds\\missing.wav");
  // missing.wav is never written, so this load fails while high.wav is held.
  EXPECT_EQ(effect.IsLoaded(), 0);
  effect.Play(0, 1);
  EXPECT_EQ(effect.IsSounding(), 0);
}

TEST_F(SoundEffectTest, AStartBeyondTheDataPlaysNothingAudibleUnlessLooped) {
  WriteSound("crash.wav", ToneWave(1, 8, 22050));
  SoundEffect crash;
  crash.Load("Data\\Sounds\\crash.wav");
  ASSERT_EQ(crash.IsLoaded(), 1);
  // The data is only 22050 bytes long, one per frame, so a start at 1000000 lies far past its end.
  crash.Play(1000000, 0);
  // The effect counts as started although its voice has nothing to play.
  EXPECT_EQ(crash.IsPlaying(), 1);
  EXPECT_EQ(crash.IsSounding(), 0);
  // Looped, the same start does sound, and no Stop is needed between the two calls.
  crash.Play(1000000, 1);
  EXPECT_EQ(crash.IsSounding(), 1);
}

TEST_F(SoundEffectTest, ADisabledEffectIgnoresPlay) {
  WriteSound("brake.wav", ToneWave(1, 16, 22050));
  SoundEffect brake;
  brake.Load("Data\\Sounds\\brake.wav");
  EXPECT_EQ(brake.IsEnabled(), 1);
  brake.SetEnabled(0);
  brake.Play(0, 1);
  EXPECT_EQ(brake.IsPlaying(), 0);
  EXPECT_EQ(brake.IsSounding(), 0);
  // The same Play call sounds once the effect is enabled again, so the flag alone held it back.
  brake.SetEnabled(1);
  brake.Play(0, 1);
  EXPECT_EQ(brake.IsSounding(), 1);
}

TEST_F(SoundEffectTest, FrequencyAndVolumeReachTheVoice) {
  WriteSound("CarEngine.wav", ToneWave(1, 16, 22050));
  SoundEffect engine;
  engine.Load("Data\\Sounds\\CarEngine.wav");
  ASSERT_NE(engine.Voice(), nullptr);
  // Set before Play, so the volume has to be kept until the voice starts.
  engine.SetVolume(-1500);
  engine.Play(0, 1);
  // Volume is in hundredths of a decibel: -1500 is -15 dB, and 10^(-15/20) is 0.177828.
  EXPECT_NEAR(engine.Voice()->SourceGain(), 0.177828, 1e-5);
  const std::uint32_t base = engine.GetFrequency();
  // Multiplying before dividing keeps the result whole: 22050 * 5 / 2 = 55125. The pitch is the
  // ratio to the file's own rate, 55125 / 22050 = 2.5.
  engine.SetFrequency(base * 5 / 2);
  EXPECT_EQ(engine.GetFrequency(), 55125u);
  EXPECT_FLOAT_EQ(engine.Voice()->SourcePitch(), 2.5f);
  // Zero isn't a rate but a request for the file's own one, which brings the pitch back to 1.
  engine.SetFrequency(0);
  EXPECT_EQ(engine.GetFrequency(), base);
  EXPECT_FLOAT_EQ(engine.Voice()->SourcePitch(), 1.0f);
  // A new load starts again from the file's own rate and full volume.
  engine.SetFrequency(30000);
  engine.Load("Data\\Sounds\\CarEngine.wav");
  EXPECT_EQ(engine.GetFrequency(), base);
  EXPECT_FLOAT_EQ(engine.Voice()->SourceGain(), 1.0f);
}

TEST_F(SoundEffectTest, TheDeviceGoesWhenEveryEffectIsUnloaded) {
  WriteSound("a.wav", ToneWave(1, 16, 22050));
  SoundEffect first;
  SoundEffect second;
  first.Load("Data\\Sounds\\a.wav");
  second.Load("Data\\Sounds\\a.wav");
  ASSERT_EQ(first.IsLoaded() + second.IsLoaded(), 2);
  // A weak pointer watches the device without keeping it open. A shared one held here would stop
  // it from closing when the last effect lets go.
  const std::weak_ptr<platform::AudioDevice> device = platform::AudioDevice::Shared();
  first.Unload();
  // The second effect still holds the device, so unloading the first must not close it.
  EXPECT_FALSE(device.expired());
  EXPECT_EQ(second.IsLoaded(), 1);
  second.Unload();
  // This watches the closed device only and stays expired after a new one opens, so the reopening
  // is checked through the effect instead.
  EXPECT_TRUE(device.expired());
  // A later load opens it again.
  first.Load("Data\\Sounds\\a.wav");
  EXPECT_EQ(first.IsLoaded(), 1);
  first.Play(0, 1);
  EXPECT_EQ(first.IsSounding(), 1);
}

// A process whose OpenAL has no output driver: the effect stays silent.
TEST_F(SoundEffectTest, NoSoundDeviceLeavesEffectsSilent) {
  // This style starts the test program afresh for the child, so OpenAL hasn't been set up there by
  // earlier tests and the driver setting can still take effect.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WriteSound("a.wav", ToneWave(1, 16, 22050));
  // The variable must be set before the first Load, which opens the device, and it changes only
  // the child's environment. The child exits with 0 only if the effect is unloaded, not playing
  // and at frequency 0.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        SoundEffect effect;
        effect.Load("Data\\Sounds\\a.wav");
        effect.Play(0, 1);
        std::exit(effect.IsLoaded() == 0 && effect.IsPlaying() == 0 && effect.GetFrequency() == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
