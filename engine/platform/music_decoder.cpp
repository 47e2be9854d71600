#include "engine/platform/music_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace platform {

// The file's bytes with the read position, handed to libvorbisfile as its data source.
struct MemorySource {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
};

struct MusicDecoder::File {
  MemorySource memory;
  OggVorbis_File vorbis{};
  bool open = false;
};

namespace {

// Copies the next whole elements from the bytes; the count copied.
std::size_t ReadMemory(void* into, std::size_t elementSize, std::size_t count, void* data) {
  auto* source = static_cast<MemorySource*>(data);
  if (elementSize == 0) return 0;
  const std::size_t remaining = source->bytes.size() - source->position;
  const std::size_t elements = std::min(count, remaining / elementSize);
  if (elements > 0) std::memcpy(into, source->bytes.data() + source->position, elements * elementSize);
  source->position += elements * elementSize;
  return elements;
}

}  // namespace

MusicDecoder::MusicDecoder() : file_(std::make_unique<File>()) {}

MusicDecoder::~MusicDecoder() {
  if (file_->open) ov_clear(&file_->vorbis);
}

std::unique_ptr<MusicDecoder> MusicDecoder::Open(std::vector<std::uint8_t> oggBytes) {
  std::unique_ptr<MusicDecoder> decoder(new MusicDecoder);
  decoder->file_->memory.bytes = std::move(oggBytes);
  if (!decoder->OpenFromStart()) return nullptr;
  const vorbis_info* info = ov_info(&decoder->file_->vorbis, -1);
  if (info == nullptr || (info->channels != 1 && info->channels != 2) || info->rate <= 0 || info->rate > INT_MAX) {
    return nullptr;
  }
  decoder->channels_ = info->channels;
  decoder->rate_ = static_cast<int>(info->rate);
  return decoder;
}

bool MusicDecoder::OpenFromStart() {
  File& file = *file_;
  if (file.open) ov_clear(&file.vorbis);
  file.open = false;
  file.memory.position = 0;
  // Read as a stream, front to back (a repeat opens it again): the library's scan of a
  // seekable file's links leaks on some damaged files.
  const ov_callbacks callbacks = {ReadMemory, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&file.memory, &file.vorbis, nullptr, 0, callbacks) != 0) return false;
  file.open = true;
  return true;
}

bool MusicDecoder::Rewind() {
  ended_ = true;
  if (!OpenFromStart()) return false;
  const vorbis_info* info = ov_info(&file_->vorbis, -1);
  if (info == nullptr || info->channels != channels_ || info->rate != rate_) return false;
  ended_ = false;
  return true;
}

long MusicDecoder::DecodeSome(char* into, int byteCapacity) {
  while (!ended_) {
    int link = 0;
    const long bytes = ov_read(&file_->vorbis, into, byteCapacity, 0, 2, 1, &link);
    if (bytes == OV_HOLE) continue;  // a gap in the data: decoding resumes after it
    if (bytes <= 0) break;           // the end, or a stream that cannot go on
    const vorbis_info* info = ov_info(&file_->vorbis, link);
    if (info == nullptr || info->channels != channels_ || info->rate != rate_) break;
    return bytes;
  }
  ended_ = true;
  return 0;
}

std::size_t MusicDecoder::Read(std::span<std::int16_t> out) {
  const std::size_t frameSamples = static_cast<std::size_t>(channels_);
  const std::size_t capacity = std::min<std::size_t>(out.size() / frameSamples * frameSamples, INT_MAX / 2);
  std::size_t filled = 0;
  while (filled < capacity) {
    const int room = static_cast<int>((capacity - filled) * sizeof(std::int16_t));
    const long bytes = DecodeSome(reinterpret_cast<char*>(out.data() + filled), room);
    if (bytes == 0) break;
    filled += static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
  }
  return filled / frameSamples;
}

}  // namespace platform
