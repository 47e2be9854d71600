#pragma once
// Ogg Vorbis files made in the test with libvorbisenc: a sine tone of a given length,
// rate and channel count, or silence. Concatenated files make a chained stream.

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tests/game/audio/support/signals.h"

namespace quellor::test {

// Appends every page the stream has ready (all of them when flushing). Pages are kept
// small, about 512 bytes, so even a short tone spans many of them, as music does.
inline void AppendPages(ogg_stream_state& stream, std::vector<std::uint8_t>& out, bool flush) {
  ogg_page page;
  while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout_fill(&stream, &page, 512)) != 0) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
}

// Encodes interleaved samples (channels per frame, each in -1..1) as an Ogg Vorbis file.
inline std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, int rate, int channels,
                                           int serial = 1) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  std::vector<std::uint8_t> out;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  AppendPages(stream, out, true);

  // Feeds the encoder 1024 frames at a time, then the end; drains packets after each.
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  std::size_t done = 0;
  bool ended = false;
  while (!ended) {
    const std::size_t count = std::min<std::size_t>(1024, frames - done);
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);
      ended = true;
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (std::size_t frame = 0; frame < count; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
          buffer[channel][frame] = samples[(done + frame) * static_cast<std::size_t>(channels) + channel];
        }
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      done += count;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        AppendPages(stream, out, false);
      }
    }
  }
  AppendPages(stream, out, true);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// An Ogg Vorbis file of a sine tone.
inline std::vector<std::uint8_t> OggTone(int rate, int channels, double seconds, double hz = 441.0,
                                         int serial = 1) {
  return EncodeOgg(SineTone(rate, channels, seconds, hz), rate, channels, serial);
}

// Where each Ogg page of a file begins.
inline std::vector<std::size_t> PageOffsets(const std::vector<std::uint8_t>& file) {
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at + 27 <= file.size();) {
    if (std::memcmp(file.data() + at, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    offsets.push_back(at);
    const std::size_t segments = file[at + 26];
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments && at + 27 + i < file.size(); ++i) body += file[at + 27 + i];
    at += 27 + segments + body;
  }
  return offsets;
}

}  // namespace quellor::test
