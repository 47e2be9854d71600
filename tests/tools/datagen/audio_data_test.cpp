// The generated sounds and music read back through the game's own readers: the WAVE
// files through ParseWave and SoundEffect (on OpenAL Soft's null output), the Ogg Vorbis
// tracks through the music decoder, in the reduced and the full sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/music_decoder.h"
#include "game/audio/sound_effect.h"
#include "game/audio/wave.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/datagen/small_set.h"
#include "tools/datagen/music.h"
#include "tools/datagen/sounds.h"

namespace datagen {
namespace {

using test::SmallSet;

// Ties one generated sound to both spellings of its path and its expected length. The sounds are
// mono, so a frame is one 16-bit sample, or two bytes.
struct SoundCase {
  const char* path;   // in the data set
  // Uses backslashes, while the file is written to disk under `path`, so loading by this spelling
  // also checks that the two lead to the same file.
  const char* asked;  // as the race asks for it
  int frames;
};

constexpr SoundCase kSounds[] = {
    {"Data/Sounds/CarEngine.wav", "Data\\Sounds\\CarEngine.wav", kEngineLoopFrames},
    {"Data/Sounds/hardbrake.wav", "Data\\Sounds\\hardbrake.wav", kBrakeLoopFrames},
    {"Data/Sounds/crash.wav", "Data\\Sounds\\crash.wav", kCrashFrames},
};

// The 16-bit samples of a parsed sound, -1..1.
std::vector<double> Samples(const WaveSound& sound) {
  std::vector<double> samples;
  // Testing at + 1 rather than subtracting from the size skips an odd trailing byte and keeps
  // empty data from wrapping the unsigned count.
  for (size_t at = 0; at + 1 < sound.samples.size(); at += 2) {
    // Low byte first. The cast restores the sign: bytes 00 80 combine to 32768, become -32768 and
    // end up as -1.0, while the highest value, 32767, stays just under 1.
    const auto value = static_cast<int16_t>(sound.samples[at] | sound.samples[at + 1] << 8);
    samples.push_back(value / 32768.0);
  }
  return samples;
}

// The generated sound at a path, as the game parses it.
std::vector<double> GeneratedSamples(const std::string& path) {
  const DataFile* file = SmallSet().files.Find(path);
  // A missing file and one that does not parse both come back empty, so callers check the size
  // before they use front(), back() or a range.
  if (file == nullptr) return {};
  const std::optional<WaveSound> sound = ParseWave(file->bytes);
  return sound ? Samples(*sound) : std::vector<double>{};
}

double Mean(const std::vector<double>& samples) {
  double sum = 0.0;
  for (const double sample : samples) sum += sample;
  return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}

// Root mean square over the half-open range from..to. Samples 0.3 and -0.4 give sqrt((0.09 + 0.16)
// / 2), about 0.35. The caller keeps `to` within the vector; an empty range gives 0.
double Level(const std::vector<double>& samples, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t at = from; at < to; ++at) sum += samples[at] * samples[at];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The step between neighbouring samples that only one in a hundred exceeds.
double LargeStep(const std::vector<double>& samples) {
  std::vector<double> steps;
  for (size_t at = 1; at < samples.size(); ++at) steps.push_back(std::abs(samples[at] - samples[at - 1]));
  std::sort(steps.begin(), steps.end());
  // With 200 steps the index is 198, leaving one larger step above it, so a few stray jumps cannot
  // loosen the limit. For a non-empty list the index stays below the size.
  return steps.empty() ? 0.0 : steps[steps.size() * 99 / 100];
}

TEST(GeneratedSounds, AreMono16BitPcmAt22050Hz) {
  for (const SoundCase& c : kSounds) {
    const DataFile* file = SmallSet().files.Find(c.path);
    ASSERT_NE(file, nullptr) << c.path;
    const std::optional<WaveSound> sound = ParseWave(file->bytes);
    ASSERT_TRUE(sound.has_value()) << c.path;
    EXPECT_EQ(sound->format.formatTag, kWaveFormatPcm) << c.path;
    EXPECT_EQ(sound->format.channels, 1) << c.path;
    EXPECT_EQ(sound->format.samplesPerSecond, 22050u) << c.path;
    // 22050 frames a second at 2 bytes each; the block align below is that same 2 bytes for one
    // channel.
    EXPECT_EQ(sound->format.averageBytesPerSecond, 44100u) << c.path;
    EXPECT_EQ(sound->format.blockAlign, 2) << c.path;
    EXPECT_EQ(sound->format.bitsPerSample, 16) << c.path;
    EXPECT_EQ(sound->samples.size(), static_cast<size_t>(c.frames) * 2) << c.path;
    // A plain file: the 12-byte header, "fmt " with 16 bytes, then "data" with the samples.
    EXPECT_EQ(file->bytes.size(), 44 + sound->samples.size()) << c.path;
  }
}

TEST(GeneratedSounds, LoadAsSoundEffectsFromTheDataFolder) {
  // Moves the working directory into an empty folder, so the relative paths below resolve there.
  // It must stay alive until the last Load.
  const quellor::test::TempWorkDir dir;
  for (const SoundCase& c : kSounds) {
    const DataFile* file = SmallSet().files.Find(c.path);
    ASSERT_NE(file, nullptr) << c.path;
    dir.WriteFile(c.path, std::string(file->bytes.begin(), file->bytes.end()));
  }
  for (const SoundCase& c : kSounds) {
    SoundEffect effect;
    effect.Load(c.asked);
    ASSERT_EQ(effect.IsLoaded(), 1) << c.asked;
    EXPECT_EQ(effect.GetFrequency(), 22050u) << c.asked;
    EXPECT_EQ(effect.SampleBytes(), static_cast<uint32_t>(c.frames) * 2) << c.asked;
    effect.Play(0, 1);
    EXPECT_EQ(effect.IsSounding(), 1) << c.asked;
    effect.Stop();
    effect.Unload();
  }
}

TEST(GeneratedSounds, HaveNoOffsetAndAreNeitherSilentNorClipped) {
  for (const SoundCase& c : kSounds) {
    const std::vector<double> samples = GeneratedSamples(c.path);
    // Also stops an empty result here, before the result of max_element is dereferenced.
    ASSERT_EQ(samples.size(), static_cast<size_t>(c.frames)) << c.path;
    // A tolerance of 0.002 is about 65 steps of the 16-bit range.
    EXPECT_NEAR(Mean(samples), 0.0, 0.002) << c.path;
    EXPECT_GT(Level(samples, 0, samples.size()), 0.05) << c.path;
    // The comparison goes by magnitude, so the element found may be negative; the outer abs turns
    // it into a height.
    const double peak = std::abs(*std::max_element(samples.begin(), samples.end(),
                                                   [](double a, double b) { return std::abs(a) < std::abs(b); }));
    EXPECT_LT(peak, 0.95) << c.path;
  }
}

TEST(GeneratedSounds, TheLoopsRunOnFromTheirEndIntoTheirStartWithoutAClick) {
  for (const char* path : {"Data/Sounds/CarEngine.wav", "Data/Sounds/hardbrake.wav"}) {
    const std::vector<double> samples = GeneratedSamples(path);
    // Guards front() and back(), and makes sure LargeStep has steps to rank.
    ASSERT_GT(samples.size(), 2u) << path;
    const double seam = std::abs(samples.front() - samples.back());
    // The step across the seam is no larger than the loop's own larger steps.
    EXPECT_LE(seam, LargeStep(samples)) << path;
  }
  // The engine is a low rumble: its last and first samples lie close together.
  const std::vector<double> engine = GeneratedSamples("Data/Sounds/CarEngine.wav");
  ASSERT_FALSE(engine.empty());
  EXPECT_LT(std::abs(engine.front() - engine.back()), 0.1);
}

TEST(GeneratedSounds, TheEngineBeatsAtItsFiringRate) {
  const std::vector<double> engine = GeneratedSamples("Data/Sounds/CarEngine.wav");
  ASSERT_EQ(engine.size(), static_cast<size_t>(kEngineLoopFrames));
  // The loop's correlation with itself one firing later is strong, half a firing later weak.
  const auto correlation = [&](size_t lag) {
    double sum = 0.0;
    // The index wraps at the end, treating the sound as the endless loop it is played as. At lag 0
    // the sum is the loop's whole energy, the largest value any lag can reach.
    for (size_t at = 0; at < engine.size(); ++at) sum += engine[at] * engine[(at + lag) % engine.size()];
    return sum;
  };
  // Reads as frames per firing on the basis of a loop one second long; the cast drops any fraction
  // of a frame.
  const size_t firing = static_cast<size_t>(kEngineLoopFrames / kEngineFiringsPerSecond);
  EXPECT_GT(correlation(firing), 0.5 * correlation(0));
  // Measured against the full-firing peak, not the energy: if lag 0 gives 100 and one firing gives
  // 60, half a firing must stay below 30.
  EXPECT_LT(correlation(firing / 2), 0.5 * correlation(firing));
}

TEST(GeneratedSounds, TheCrashStrikesAtOnceAndEndsInSilence) {
  const std::vector<double> crash = GeneratedSamples("Data/Sounds/crash.wav");
  ASSERT_EQ(crash.size(), static_cast<size_t>(kCrashFrames));
  const size_t tenth = kSoundRate / 10;
  // Compares the first and last tenth of a second. The size check above matters here, as a shorter
  // sound would wrap the unsigned subtraction.
  EXPECT_GT(Level(crash, 0, tenth), 4.0 * Level(crash, crash.size() - tenth, crash.size()));
  // An exact comparison is sound because a stored 0 divides to exactly 0.0.
  EXPECT_EQ(crash.back(), 0.0);
}

TEST(GeneratedSounds, TheSameSeedGivesTheSameSoundsAndAnotherSeedOthers) {
  // Calls the generators directly, so a difference here comes from the synthesis and not from
  // writing or parsing the files.
  EXPECT_EQ(EngineIdleSamples(7), EngineIdleSamples(7));
  EXPECT_EQ(CrashSamples(7), CrashSamples(7));
  EXPECT_NE(EngineIdleSamples(7), EngineIdleSamples(8));
  EXPECT_NE(HardBrakeSamples(7), HardBrakeSamples(8));
}

// Every frame a track decodes to, interleaved.
std::vector<int16_t> DecodeAll(platform::MusicDecoder& decoder) {
  std::vector<int16_t> all;
  std::vector<int16_t> block(8192);
  // A read of 0 frames ends the loop. Only the part just filled is appended, since a short read
  // leaves older values behind it; the factor 2 assumes stereo.
  while (const size_t frames = decoder.Read(block))
    all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(frames * 2));
  return all;
}

// Checks one generated track: stereo, 44100 Hz, the frames the generator made, audible.
void ExpectPlayableTrack(const DataSet& set, int track, const GeneratorOptions& options) {
  const DataFile* file = set.Find(MusicTrackPath(track));
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next track.
  ASSERT_NE(file, nullptr) << track;
  const std::unique_ptr<platform::MusicDecoder> decoder = platform::MusicDecoder::Open(file->bytes);
  ASSERT_NE(decoder, nullptr) << track;
  EXPECT_EQ(decoder->Channels(), 2) << track;
  EXPECT_EQ(decoder->Rate(), 44100) << track;
  const std::vector<int16_t> samples = DecodeAll(*decoder);
  EXPECT_EQ(samples.size(), static_cast<size_t>(MusicTrackFrames(track, options)) * 2) << track;
  // Summed as double because two full-scale squares, 2 to the power 30 each, would already
  // overflow a 32-bit int.
  double sum = 0.0;
  for (const int16_t sample : samples) sum += static_cast<double>(sample) * sample;
  // The floor of 1 avoids dividing by zero; a track without samples gets level 0 and fails the
  // check below.
  const double level = std::sqrt(sum / static_cast<double>(std::max<size_t>(1, samples.size()))) / 32768.0;
  EXPECT_GT(level, 0.05) << track;
}

TEST(GeneratedMusic, EveryTrackOfTheReducedSetPlaysFiveSecondsOfStereo) {
  const GeneratorOptions options{7, true};
  for (int track = kFirstMusicTrack; track <= kLastMusicTrack; ++track) {
    EXPECT_EQ(MusicTrackFrames(track, options), 5 * 44100);
    ExpectPlayableTrack(SmallSet().files, track, options);
  }
  // Tracks 1 and 7 must be absent, which pins both ends of the numbering.
  EXPECT_EQ(SmallSet().files.Find("Data/Music/Track07.ogg"), nullptr);
  EXPECT_EQ(SmallSet().files.Find("Data/Music/Track01.ogg"), nullptr);
}

TEST(GeneratedMusic, TheFullSetsTracksLastTwoToThreeMinutes) {
  const GeneratorOptions options{1, false};
  DataSet set;
  // Builds its own set because SmallSet holds only the reduced tracks. The bounds below come to
  // 5,292,000 and 7,938,000 frames.
  BuildMusic(set, options);
  for (int track = kFirstMusicTrack; track <= kLastMusicTrack; ++track) {
    const int frames = MusicTrackFrames(track, options);
    EXPECT_GE(frames, 120 * 44100) << track;
    EXPECT_LE(frames, 180 * 44100) << track;
    ExpectPlayableTrack(set, track, options);
  }
}

TEST(GeneratedMusic, TheSameSeedGivesTheSameFilesAndEveryTrackIsItsOwn) {
  // Must match the seed and size SmallSet was built with, or the byte comparison below fails.
  const GeneratorOptions options{7, true};
  DataSet again;
  BuildMusic(again, options);
  for (int track = kFirstMusicTrack; track <= kLastMusicTrack; ++track) {
    const DataFile* first = SmallSet().files.Find(MusicTrackPath(track));
    const DataFile* second = again.Find(MusicTrackPath(track));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->bytes, second->bytes) << track;
  }
  // Stops one short of the last track because the body also reads track + 1; each track is
  // compared with its neighbour.
  for (int track = kFirstMusicTrack; track < kLastMusicTrack; ++track)
    EXPECT_NE(MusicTrackSamples(track, options), MusicTrackSamples(track + 1, options)) << track;
}

TEST(GeneratedMusic, TrackPathsAreTheNumberedFilesTheCdPlayerOpens) {
  // Single-digit numbers are padded to two digits.
  EXPECT_EQ(MusicTrackPath(2), "Data/Music/Track02.ogg");
  EXPECT_EQ(MusicTrackPath(6), "Data/Music/Track06.ogg");
}

}  // namespace
}  // namespace datagen
