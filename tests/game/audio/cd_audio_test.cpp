// CD music from Ogg Vorbis tracks in real files (loose or archived) on OpenAL Soft's null
// output: which file a track number names, what plays, what fails and closes the device,
// and a track repeating until it is stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/file.h"
#include "game/audio/cd_audio.h"
#include "tests/core/zip_writer.h"
#include "tests/game/audio/support/ogg_tone.h"
#include "tests/game/audio/support/wave_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::OggTone;

// The bytes of a file as a string for writing.
std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A 20-second track, long enough to be playing still whenever the test looks; made once.
const std::string& LongTrack() {
  static const std::string track = AsText(OggTone(22050, 2, 20.0));
  return track;
}

class CdAudioTest : public testing::Test {
protected:
  void SetUp() override { CloseTheMusicDevice(); }
  void TearDown() override { CloseTheMusicDevice(); }

  // A track whose file exists nowhere fails, and a failure closes the device.
  static void CloseTheMusicDevice() {
    CdPlayTrack(199);
    ASSERT_EQ(CdIsOpen(), 0);
  }

  // Writes a track's file under Data/Music in the work folder.
  void WriteTrack(const std::string& name, const std::string& bytes) { dir_.WriteFile("Data/Music/" + name, bytes); }

  quellor::test::TempWorkDir dir_;
};

TEST_F(CdAudioTest, StopWithNoDeviceOpenFails) {
  EXPECT_EQ(CdStop(), 0);
  EXPECT_EQ(CdIsOpen(), 0);
  EXPECT_EQ(CdIsPlaying(), 0);
}

TEST_F(CdAudioTest, ATrackPlaysUntilStoppedAndTheDeviceStaysOpen) {
  WriteTrack("Track02.ogg", LongTrack());
  ASSERT_EQ(CdPlayTrack(2), 1);
  EXPECT_EQ(CdIsOpen(), 1);
  EXPECT_EQ(CdIsPlaying(), 1);
  EXPECT_EQ(CdStop(), 1);
  EXPECT_EQ(CdIsOpen(), 1);
  EXPECT_EQ(CdIsPlaying(), 0);
  EXPECT_EQ(CdStop(), 1);
  // The open device plays the next track.
  ASSERT_EQ(CdPlayTrack(2), 1);
  EXPECT_EQ(CdIsPlaying(), 1);
}

TEST_F(CdAudioTest, ASecondTrackReplacesTheFirstAtOnce) {
  WriteTrack("Track03.ogg", LongTrack());
  WriteTrack("Track04.ogg", AsText(OggTone(44100, 1, 20.0)));
  ASSERT_EQ(CdPlayTrack(3), 1);
  EXPECT_EQ(CdPlayingRate(), 22050);
  ASSERT_EQ(CdPlayTrack(4), 1);
  EXPECT_EQ(CdIsPlaying(), 1);
  EXPECT_EQ(CdPlayingRate(), 44100);  // track 4 plays, not track 3
  EXPECT_EQ(CdStop(), 1);
  EXPECT_EQ(CdPlayingRate(), 0);
}

// Which file plays for which number: two digits, taken modulo 256, any letter case.
struct NamingCase {
  const char* name;
  const char* file;  // under the work folder
  int track;
  int played;
};

class TrackNaming : public CdAudioTest, public testing::WithParamInterface<NamingCase> {};

TEST_P(TrackNaming, ATrackNumberNamesItsFile) {
  dir_.WriteFile(GetParam().file, LongTrack());
  EXPECT_EQ(CdPlayTrack(GetParam().track), GetParam().played);
  EXPECT_EQ(CdIsPlaying(), GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, TrackNaming,
    testing::Values(NamingCase{"FrontEnd", "Data/Music/Track02.ogg", 2, 1},
                    NamingCase{"TwoDigits", "Data/Music/Track2.ogg", 2, 0},
                    NamingCase{"TenAndOver", "Data/Music/Track12.ogg", 12, 1},
                    NamingCase{"WrapsAt256", "Data/Music/Track02.ogg", 258, 1},
                    NamingCase{"NegativeWrapsToo", "Data/Music/Track02.ogg", -254, 1},
                    NamingCase{"AnyLetterCase", "data/MUSIC/track06.OGG", 6, 1},
                    // The last track plays too: no later track has to exist.
                    NamingCase{"TheLastTrack", "Data/Music/Track06.ogg", 6, 1},
                    NamingCase{"AnotherTrack", "Data/Music/Track03.ogg", 4, 0}),
    [](const testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.name); });

// Files that are no playable track: the call fails, the device closes, the music stops.
struct BadTrackCase {
  const char* name;
  std::optional<std::string> file;  // nothing: no file at all
};

std::vector<BadTrackCase> BadTracks() {
  const std::vector<std::uint8_t> tone = OggTone(22050, 1, 1.0);
  const std::size_t audio = quellor::test::PageOffsets(tone).at(2);
  return {
      {"Missing", std::nullopt},
      {"Empty", ""},
      {"Noise", std::string(4000, '\x5A')},
      {"AWaveFile", quellor::test::RiffFile({{"fmt ", quellor::test::FormatContent(1, 1, 22050, 16)},
                                             {"data", std::string(4000, '\0')}})},
      {"HeadersCut", AsText({tone.begin(), tone.begin() + 100})},
      {"HeadersOnly", AsText({tone.begin(), tone.begin() + static_cast<std::ptrdiff_t>(audio)})},
      {"SilenceOfNoLength", AsText(quellor::test::EncodeOgg({}, 22050, 2))},
      {"ThreeChannels", AsText(OggTone(22050, 3, 1.0))},
  };
}

class BadTrackFiles : public CdAudioTest, public testing::WithParamInterface<BadTrackCase> {};

TEST_P(BadTrackFiles, FailAndCloseTheDevice) {
  WriteTrack("Track02.ogg", LongTrack());
  if (GetParam().file) WriteTrack("Track05.ogg", *GetParam().file);
  ASSERT_EQ(CdPlayTrack(2), 1);
  EXPECT_EQ(CdPlayTrack(5), 0);
  EXPECT_EQ(CdIsOpen(), 0);
  EXPECT_EQ(CdIsPlaying(), 0);
  EXPECT_EQ(CdStop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BadTrackFiles, testing::ValuesIn(BadTracks()),
                         [](const testing::TestParamInfo<BadTrackCase>& info) { return std::string(info.param.name); });

TEST_F(CdAudioTest, ATrackPlaysFromTheArchive) {
  const std::string archive =
      quellor::test::ZipWriter().AddDeflated("Data\\Music\\Track77.ogg", LongTrack()).Build();
  dir_.WriteFile("Vexa.res", archive);
  ASSERT_EQ(t4kMountArchive((dir_.Path() / "Vexa.res").c_str()), 1);
  EXPECT_EQ(CdPlayTrack(77), 1);
  EXPECT_EQ(CdIsPlaying(), 1);
}

// A track repeats until it is stopped: long after the null output would have played a
// short track out several times over, it is still playing; a stop ends it.
TEST_F(CdAudioTest, ATrackRepeatsUntilStopped) {
  WriteTrack("Track03.ogg", AsText(OggTone(22050, 1, 0.2)));
  ASSERT_EQ(CdPlayTrack(3), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(CdIsPlaying(), 1);
  EXPECT_EQ(CdStop(), 1);
  EXPECT_EQ(CdIsPlaying(), 0);
  EXPECT_EQ(CdIsOpen(), 1);
}

// A process whose OpenAL has no output driver: no music, and nothing stays open. (No
// fixture: nothing may touch OpenAL before the driver is chosen.)
TEST(CdAudioDeathTest, NoSoundDeviceMeansNoMusic) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const quellor::test::TempWorkDir dir;
  dir.WriteFile("Data/Music/Track02.ogg", LongTrack());
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        const int played = CdPlayTrack(2);
        std::exit(played == 0 && CdIsOpen() == 0 && CdStop() == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
