// The WAVE parser on files built chunk by chunk: where it finds the format and the
// samples, what it refuses, and that it never reads past the bytes it was given (the
// sanitizer build checks the last).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/wave.h"
#include "tests/game/audio/support/wave_bytes.h"

namespace {

using quellor::test::Bytes;
using quellor::test::ExtensibleContent;
using quellor::test::FormatContent;
using quellor::test::RiffFile;
using quellor::test::WaveChunk;

// The plain format most cases share. Its chunk takes 8 header bytes and 16 of content, so after
// the 12-byte RIFF header the next chunk starts at 36 and that chunk's content at 44.
const std::string kMono16 = FormatContent(1, 1, 22050, 16);

// One file and what parsing it must give. The defaults describe kMono16, so a case names channels
// and bits just where its format differs. With found false the later fields are not looked at.
struct ParseCase {
  const char* name;
  std::string file;
  bool found;
  std::size_t sampleOffset = 0;  // where the samples start in the file
  std::size_t sampleBytes = 0;
  std::uint16_t channels = 1;
  std::uint16_t bits = 16;
};

std::vector<ParseCase> ParseCases() {
  const std::string samples100(100, '\x11');
  const std::string samples101(101, '\x22');
  // Declares 1000 bytes of samples but holds 100; the parser must hand out the 100 that exist.
  std::string truncatedData = RiffFile({{"fmt ", kMono16}, {"data", samples100, 1000}});
  // Keeps the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16 format bytes, so the
  // format's declared size runs past the end.
  std::string cutFormat = RiffFile({{"fmt ", kMono16}}).substr(0, 12 + 8 + 10);
  // Two bytes of a chunk id follow the format, too few for an 8-byte chunk header.
  std::string cutHeader = RiffFile({{"fmt ", kMono16}}) + "da";
  // The data header is whole but nothing follows it. Cut down to what the file holds, its size is
  // zero, which counts as no data.
  std::string dataHeaderOnly = RiffFile({{"fmt ", kMono16}, {"data", "", 1000}});
  // Each expected offset is 12 plus, for every chunk before the samples, 8 and its padded content,
  // plus 8 for the data header. ListChunkBeforeFormat: 12 + 8 + 18 + 24 + 8 = 70, where 17 bytes
  // of content were padded to 18. A 14-byte format ends before its bits field, so bits reads 0.
  // RiffSizeEndsBeforeTheData declares 28, which ends the RIFF at byte 36, just before the data
  // header.
  return {
      {"Plain", RiffFile({{"fmt ", kMono16}, {"data", samples100}}), true, 44, 100},
      {"ListChunkBeforeFormat",
       RiffFile({{"LIST", std::string("INFOISFT\x05\x00\x00\x00Tone", 17)}, {"fmt ", kMono16}, {"data", samples100}}),
       true, 70, 100},
      {"OddChunkIsPadded", RiffFile({{"junk", "abc"}, {"fmt ", kMono16}, {"data", samples100}}), true, 56, 100},
      {"OddDataLast", RiffFile({{"fmt ", kMono16}, {"data", samples101}}), true, 44, 101},
      {"FormatOf12Bytes", RiffFile({{"fmt ", kMono16.substr(0, 12)}, {"data", samples100}}), false},
      {"FormatOf14Bytes", RiffFile({{"fmt ", kMono16.substr(0, 14)}, {"data", samples100}}), true, 42, 100, 1, 0},
      {"FormatOf18Bytes", RiffFile({{"fmt ", FormatContent(1, 2, 44100, 8, 18)}, {"data", samples100}}), true, 46, 100,
       2, 8},
      {"DataBeforeFormat", RiffFile({{"data", samples100}, {"fmt ", kMono16}}), true, 20, 100},
      {"OnlyTheFirstFormatCounts",
       RiffFile({{"fmt ", kMono16}, {"fmt ", FormatContent(1, 2, 44100, 8)}, {"data", samples100}}), true, 68, 100},
      {"AShortFirstFormatFailsWhateverFollows",
       RiffFile({{"fmt ", kMono16.substr(0, 12)}, {"fmt ", kMono16}, {"data", samples100}}), false},
      {"ALaterDataReplacesAnEarlierOne",
       RiffFile({{"data", std::string(10, 'a')}, {"data", std::string(20, 'b')}, {"fmt ", kMono16}}), true, 38, 20},
      {"EmptyDataIsNotFound", RiffFile({{"data", ""}, {"fmt ", kMono16}}), false},
      {"EmptyDataThenData", RiffFile({{"data", ""}, {"data", std::string(8, 'c')}, {"fmt ", kMono16}}), true, 28, 8},
      {"NoData", RiffFile({{"fmt ", kMono16}}), false},
      {"NoFormat", RiffFile({{"data", samples100}}), false},
      {"NotRiff", "RIFX" + RiffFile({{"fmt ", kMono16}, {"data", samples100}}).substr(4), false},
      {"NotWave", RiffFile({{"fmt ", kMono16}, {"data", samples100}}, {}, "AVI "), false},
      {"ShorterThanTheHeader", std::string("RIFF\x04\x00\x00\x00WAV", 11), false},
      {"Empty", "", false},
      {"RiffSizeEndsBeforeTheData", RiffFile({{"fmt ", kMono16}, {"data", samples100}}, 4 + 8 + 16), false},
      {"RiffSizeBeyondTheFile", RiffFile({{"fmt ", kMono16}, {"data", samples100}}, 0xFFFFFFF0u), true, 44, 100},
      {"DataRunsPastTheEnd", truncatedData, true, 44, 100},
      {"DataHeaderAtTheEnd", dataHeaderOnly, false},
      {"FormatCutByTheEnd", cutFormat, false},
      {"ChunkHeaderCutByTheEnd", cutHeader, false},
      {"HugeChunkSize", RiffFile({{"junk", "abcd", 0xFFFFFFFFu}, {"fmt ", kMono16}, {"data", samples100}}), false},
      {"ExtensiblePcm", RiffFile({{"fmt ", ExtensibleContent(2, 44100, 16, 1)}, {"data", samples100}}), true, 68, 100,
       2, 16},
  };
}

class WaveParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(WaveParsing, FindsTheFormatAndTheSamples) {
  const ParseCase& c = GetParam();
  // A view into the parameter's own string, which stays alive for the whole test, as the pointer
  // comparison below needs.
  const std::span<const std::uint8_t> file = Bytes(c.file);
  const std::optional<WaveSound> sound = ParseWave(file);
  ASSERT_EQ(sound.has_value(), c.found);
  if (!sound) return;
  // Subtracting the pointers works because samples is a view into the file's bytes. A parser that
  // copied the samples would break this check.
  EXPECT_EQ(sound->samples.data() - file.data(), static_cast<std::ptrdiff_t>(c.sampleOffset));
  EXPECT_EQ(sound->samples.size(), c.sampleBytes);
  EXPECT_EQ(sound->format.channels, c.channels);
  EXPECT_EQ(sound->format.bitsPerSample, c.bits);
}

// The case names become the test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Files, WaveParsing, testing::ValuesIn(ParseCases()),
                         [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// A plain test without a parameter. It runs under WaveParsing itself, while the cases above run
// under Files/WaveParsing.
TEST(WaveParsing, ReadsEveryFieldOfTheFormat) {
  // The file needs a name of its own: Bytes returns a view, which would dangle if it were made
  // from a temporary string that ended with the statement.
  const std::string file = RiffFile({{"fmt ", FormatContent(1, 2, 44100, 16)}, {"data", "abcd"}});
  const std::optional<WaveSound> sound = ParseWave(Bytes(file));
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->format.formatTag, 1);
  EXPECT_EQ(sound->format.channels, 2);
  EXPECT_EQ(sound->format.samplesPerSecond, 44100u);
  // 44100 frames of 2 channels at 2 bytes each: 44100 * 4 = 176400, with 4 as the block size.
  EXPECT_EQ(sound->format.averageBytesPerSecond, 176400u);
  EXPECT_EQ(sound->format.blockAlign, 4);
  EXPECT_EQ(sound->format.bitsPerSample, 16);
  // A plain 16-byte format has no sub-format field, so it reads as 0.
  EXPECT_EQ(sound->format.subFormat, 0);
}

struct PcmCase {
  const char* name;
  std::string formatContent;
  // Empty when the format parses but has no linear PCM layout.
  std::optional<platform::PcmFormat> pcm;
};

class WavePcm : public testing::TestWithParam<PcmCase> {};

TEST_P(WavePcm, OnlyLinearPcmHasAPcmLayout) {
  // The four data bytes are there because ParseWave finds nothing in a file without samples.
  const std::string file = RiffFile({{"fmt ", GetParam().formatContent}, {"data", "abcd"}});
  const std::optional<WaveSound> sound = ParseWave(Bytes(file));
  // Formats that are not PCM must parse too; turning them down is left to PcmFormatOf.
  ASSERT_TRUE(sound);
  const std::optional<platform::PcmFormat> pcm = PcmFormatOf(sound->format);
  ASSERT_EQ(pcm.has_value(), GetParam().pcm.has_value());
  if (!pcm) return;
  EXPECT_EQ(pcm->channels, GetParam().pcm->channels);
  EXPECT_EQ(pcm->bitsPerSample, GetParam().pcm->bitsPerSample);
  EXPECT_EQ(pcm->sampleRate, GetParam().pcm->sampleRate);
}

// An extensible format is judged by its sub-format, which sits at byte 24 of the content: 1 gives
// a PCM layout and 3 does not. ExtensibleCutShort stops at 18 bytes, before that field, and so has
// no layout either.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavePcm,
    testing::Values(PcmCase{"Pcm", FormatContent(1, 2, 44100, 16), platform::PcmFormat{2, 16, 44100}},
                    PcmCase{"PcmWithoutBits", FormatContent(1, 1, 22050, 16, 14), platform::PcmFormat{1, 0, 22050}},
                    PcmCase{"ExtensiblePcm", ExtensibleContent(1, 11025, 8, 1), platform::PcmFormat{1, 8, 11025}},
                    PcmCase{"ExtensibleFloat", ExtensibleContent(2, 44100, 32, 3), std::nullopt},
                    PcmCase{"ExtensibleCutShort", FormatContent(0xFFFE, 2, 44100, 16, 18), std::nullopt},
                    PcmCase{"Adpcm", FormatContent(2, 1, 22050, 4), std::nullopt},
                    PcmCase{"Float", FormatContent(3, 1, 22050, 32), std::nullopt}),
    [](const testing::TestParamInfo<PcmCase>& info) { return std::string(info.param.name); });

}  // namespace
