/*
 * Builds a ZIP archive in memory, in two stages that share body_ and entries_. Each Add compresses
 * one member, appends its local header and data to body_, and records in entries_ what the
 * directory will need. Finish then writes one directory record per entry after a copy of body_, in
 * the order of the Add calls, and closes with the end record.
 */
#include "tools/datagen/zip_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace datagen {

namespace {

// 2024-01-01 00:00:00 in the MS-DOS format of ZIP headers.
constexpr uint16_t kDosTime = 0;
// Years count from 1980 in the top bits, then month, then day: 44 << 9 | 1 << 5 | 1 gives 0x5821.
constexpr uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr uint16_t kMethodDeflate = 8;
constexpr uint16_t kVersionNeeded = 20;

// Low byte first, as ZIP requires; bits above the 16th are dropped, so callers must keep values in
// range.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(value & 0xFF);
  out.push_back((value >> 8) & 0xFF);
}

// Low half first, so 0x04034B50 comes out as 50 4B 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

std::vector<uint8_t> DeflateRaw(const std::vector<uint8_t>& content) {
  z_stream stream{};
  // Negative window bits select raw deflate with a 32 KB window.
  if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // The bound depends on the initialised stream, and lets a single Z_FINISH call complete.
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(content.size())));
  stream.next_in = const_cast<Bytef*>(content.data());
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  const size_t produced = stream.total_out;
  // Runs before the result check so that the stream is freed on failure too.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  out.resize(produced);
  return out;
}

void ZipWriter::Add(const std::string& name, const std::vector<uint8_t>& content) {
  if (name.empty() || name.size() > 255) throw std::runtime_error("archive member name length: " + name);
  Entry entry;
  entry.name = name;
  entry.crc = static_cast<uint32_t>(crc32(0L, content.data(), static_cast<uInt>(content.size())));
  entry.size = static_cast<uint32_t>(content.size());
  // Taken before this member's header is appended, so it points at the header's first byte.
  entry.localHeaderOffset = static_cast<uint32_t>(body_.size());
  // Compressed first because the header holds the packed size; a throw here also leaves body_
  // unchanged.
  const std::vector<uint8_t> packed = DeflateRaw(content);
  entry.compressedSize = static_cast<uint32_t>(packed.size());

  Put32(body_, 0x04034B50);
  Put16(body_, kVersionNeeded);
  Put16(body_, 0);  // flags: sizes are in this header, no data descriptor
  Put16(body_, kMethodDeflate);
  Put16(body_, kDosTime);
  Put16(body_, kDosDate);
  Put32(body_, entry.crc);
  Put32(body_, entry.compressedSize);
  Put32(body_, entry.size);
  Put16(body_, static_cast<uint32_t>(name.size()));
  Put16(body_, 0);  // no extra field, in this header and in the central one
  body_.insert(body_.end(), name.begin(), name.end());
  body_.insert(body_.end(), packed.begin(), packed.end());
  entries_.push_back(entry);
}

std::vector<uint8_t> ZipWriter::Finish() const {
  if (entries_.size() > 0xFFFF) throw std::runtime_error("too many archive members");
  // Working on a copy lets Add and Finish be called again afterwards.
  std::vector<uint8_t> out = body_;
  const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
  for (const Entry& entry : entries_) {
    Put32(out, 0x02014B50);
    Put16(out, kVersionNeeded);  // made by
    Put16(out, kVersionNeeded);
    Put16(out, 0);
    Put16(out, kMethodDeflate);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, entry.crc);
    Put32(out, entry.compressedSize);
    Put32(out, entry.size);
    Put16(out, static_cast<uint32_t>(entry.name.size()));
    Put16(out, 0);  // extra field
    Put16(out, 0);  // comment
    Put16(out, 0);  // disk number
    Put16(out, 0);  // internal attributes
    Put32(out, 0);  // external attributes
    Put32(out, entry.localHeaderOffset);
    out.insert(out.end(), entry.name.begin(), entry.name.end());
  }
  // Measured before the end record is appended, which must not count as directory.
  const uint32_t directorySize = static_cast<uint32_t>(out.size()) - directoryOffset;
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  // The count appears twice: entries on this disk, then in total.
  Put16(out, static_cast<uint32_t>(entries_.size()));
  Put16(out, static_cast<uint32_t>(entries_.size()));
  Put32(out, directorySize);
  Put32(out, directoryOffset);
  Put16(out, 0);  // no comment
  return out;
}

}  // namespace datagen
