#include "engine/platform/music_encoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

constexpr std::size_t kFramesPerWrite = 4096;
constexpr float kSampleScale = 1.0f / 32768.0f;
constexpr float kLeastQuality = -0.1f;
constexpr float kBestQuality = 1.0f;

// The library's encoder state for one stream, cleared in reverse order of set-up.
class VorbisEncoder {
public:
  VorbisEncoder() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~VorbisEncoder() {
    if (streamReady_) ogg_stream_clear(&stream_);
    if (analysisReady_) {
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  VorbisEncoder(const VorbisEncoder&) = delete;
  VorbisEncoder& operator=(const VorbisEncoder&) = delete;

  // Sets the layout and quality and writes the three header packets; false when refused.
  bool Begin(const MusicEncoding& encoding) {
    const float quality = std::clamp(encoding.quality, kLeastQuality, kBestQuality);
    if (vorbis_encode_init_vbr(&info_, encoding.channels, encoding.rate, quality) != 0) return false;
    if (vorbis_analysis_init(&dsp_, &info_) != 0) return false;
    vorbis_block_init(&dsp_, &block_);
    analysisReady_ = true;
    ogg_stream_init(&stream_, encoding.serial);
    streamReady_ = true;
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &identification);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // The headers end on a page of their own, so audio starts on a fresh page.
    TakePages(true);
    return true;
  }

  // Hands the encoder a run of whole frames.
  void Write(std::span<const std::int16_t> frames, int channels) {
    const std::size_t count = frames.size() / static_cast<std::size_t>(channels);
    float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
    for (std::size_t frame = 0; frame < count; ++frame)
      for (int channel = 0; channel < channels; ++channel)
        buffer[channel][frame] =
            static_cast<float>(frames[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]) *
            kSampleScale;
    vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
    TakePackets();
  }

  // Marks the end of the samples and flushes the last packets and pages.
  std::vector<std::uint8_t> Finish() {
    vorbis_analysis_wrote(&dsp_, 0);
    TakePackets();
    TakePages(true);
    return std::move(bytes_);
  }

private:
  // Moves every finished packet into the stream and every full page into the bytes.
  void TakePackets() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        TakePages(false);
      }
    }
  }

  // Appends the pages the stream has ready (every buffered packet when flushing).
  void TakePages(bool flush) {
    ogg_page page;
    while ((flush ? ogg_stream_flush(&stream_, &page) : ogg_stream_pageout(&stream_, &page)) != 0) {
      bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
      bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
    }
  }

  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
  bool analysisReady_ = false;
  bool streamReady_ = false;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<std::uint8_t> EncodeMusic(std::span<const std::int16_t> interleaved, const MusicEncoding& encoding) {
  if (encoding.channels < 1 || encoding.channels > 2 || encoding.rate <= 0) return {};
  VorbisEncoder encoder;
  if (!encoder.Begin(encoding)) return {};
  const std::size_t channels = static_cast<std::size_t>(encoding.channels);
  const std::size_t frames = interleaved.size() / channels;
  // Fed a few thousand frames at a time so the library's analysis buffer stays small.
  for (std::size_t done = 0; done < frames; done += kFramesPerWrite) {
    const std::size_t count = std::min(kFramesPerWrite, frames - done);
    encoder.Write(interleaved.subspan(done * channels, count * channels), encoding.channels);
  }
  return encoder.Finish();
}

}  // namespace platform
