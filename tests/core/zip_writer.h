#pragma once
// A small ZIP writer over zlib for archive fixtures: stored and deflated members, with
// or without the end-of-central-directory record, and a layout of where every header
// landed so a test can damage exactly the bytes it means to.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quellor::test {

// Writes value little-endian into bytes at offset.
inline void PutU16(std::string& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

// Writes value little-endian into bytes at offset.
inline void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// content compressed as raw deflate data (no zlib header), as ZIP stores it.
inline std::string RawDeflate(std::string_view content) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

// One member as it is to be written.
struct ZipMember {
  std::string name;
  std::string data;                 // the bytes written as the member's data
  std::uint16_t method = 0;         // 0 stored, 8 deflate, anything else as given
  std::uint32_t crc = 0;
  std::uint32_t uncompressedSize = 0;
  std::string extra;                // written in both headers
  std::string comment;              // central header only
};

// Where the parts of a built archive start.
struct ZipLayout {
  std::vector<std::size_t> localHeaders;
  std::vector<std::size_t> centralHeaders;
  std::size_t centralDirectory = 0;
  std::size_t endRecord = 0;  // only when written
};

class ZipWriter {
public:
  // Adds content as a stored member.
  ZipWriter& AddStored(std::string name, std::string_view content) {
    return AddRaw(std::move(name), std::string(content), 0, static_cast<std::uint32_t>(content.size()), content);
  }
  // Adds content as a deflated member.
  ZipWriter& AddDeflated(std::string name, std::string_view content) {
    return AddRaw(std::move(name), RawDeflate(content), 8, static_cast<std::uint32_t>(content.size()), content);
  }
  // Adds a member with exactly these data bytes, method and stated uncompressed size.
  ZipWriter& AddRaw(std::string name, std::string data, std::uint16_t method, std::uint32_t uncompressedSize,
                    std::string_view content = {}) {
    ZipMember member;
    member.name = std::move(name);
    member.data = std::move(data);
    member.method = method;
    member.uncompressedSize = uncompressedSize;
    member.crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    members_.push_back(std::move(member));
    return *this;
  }
  // The last member added, to give it an extra field or a comment.
  ZipMember& Last() { return members_.back(); }

  // Whether the end-of-central-directory record (and so the central directory) is written.
  ZipWriter& WithEndRecord(bool write) {
    writeEndRecord_ = write;
    return *this;
  }
  // The archive comment after the end record.
  ZipWriter& WithComment(std::string comment) {
    comment_ = std::move(comment);
    return *this;
  }

  // The archive's bytes; layout, when given, says where each part starts.
  std::string Build(ZipLayout* layout = nullptr) const {
    ZipLayout where;
    std::string out;
    for (const ZipMember& member : members_) {
      where.localHeaders.push_back(out.size());
      AppendLocalHeader(out, member);
    }
    where.centralDirectory = out.size();
    if (writeEndRecord_) {
      for (std::size_t i = 0; i < members_.size(); ++i) {
        where.centralHeaders.push_back(out.size());
        AppendCentralHeader(out, members_[i], where.localHeaders[i]);
      }
      where.endRecord = out.size();
      AppendEndRecord(out, where.centralDirectory);
    }
    if (layout != nullptr) *layout = where;
    return out;
  }

private:
  static void Append16(std::string& out, std::uint16_t value) {
    out.append(2, '\0');
    PutU16(out, out.size() - 2, value);
  }
  static void Append32(std::string& out, std::uint32_t value) {
    out.append(4, '\0');
    PutU32(out, out.size() - 4, value);
  }
  // Version, flags, method, time, date, CRC and the two sizes, shared by both headers.
  static void AppendCommonFields(std::string& out, const ZipMember& member) {
    Append16(out, 20);
    Append16(out, 0);
    Append16(out, member.method);
    Append16(out, 0);
    Append16(out, 0x21);
    Append32(out, member.crc);
    Append32(out, static_cast<std::uint32_t>(member.data.size()));
    Append32(out, member.uncompressedSize);
  }
  static void AppendLocalHeader(std::string& out, const ZipMember& member) {
    Append32(out, 0x04034B50);
    AppendCommonFields(out, member);
    Append16(out, static_cast<std::uint16_t>(member.name.size()));
    Append16(out, static_cast<std::uint16_t>(member.extra.size()));
    out += member.name;
    out += member.extra;
    out += member.data;
  }
  static void AppendCentralHeader(std::string& out, const ZipMember& member, std::size_t localOffset) {
    Append32(out, 0x02014B50);
    Append16(out, 20);  // made by
    AppendCommonFields(out, member);
    Append16(out, static_cast<std::uint16_t>(member.name.size()));
    Append16(out, static_cast<std::uint16_t>(member.extra.size()));
    Append16(out, static_cast<std::uint16_t>(member.comment.size()));
    Append16(out, 0);  // disk
    Append16(out, 0);  // internal attributes
    Append32(out, 0);  // external attributes
    Append32(out, static_cast<std::uint32_t>(localOffset));
    out += member.name;
    out += member.extra;
    out += member.comment;
  }
  void AppendEndRecord(std::string& out, std::size_t directoryOffset) const {
    const std::size_t directorySize = out.size() - directoryOffset;
    Append32(out, 0x06054B50);
    Append16(out, 0);
    Append16(out, 0);
    Append16(out, static_cast<std::uint16_t>(members_.size()));
    Append16(out, static_cast<std::uint16_t>(members_.size()));
    Append32(out, static_cast<std::uint32_t>(directorySize));
    Append32(out, static_cast<std::uint32_t>(directoryOffset));
    Append16(out, static_cast<std::uint16_t>(comment_.size()));
    out += comment_;
  }

  std::vector<ZipMember> members_;
  bool writeEndRecord_ = true;
  std::string comment_;
};

}  // namespace quellor::test
