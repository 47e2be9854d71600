/*
 * Reads ZIP archives in two stages: opening builds a list of members, and extraction later seeks
 * to a member's recorded offset and returns its bytes. The list comes from the central directory
 * when an end record is found, otherwise from walking the local headers from the start of the
 * file. Both routes pass their entries through AddEntry, which decides what is kept. All reading
 * shares one stream and its position, so each read after opening seeks first. Damage found part
 * way through a directory keeps the members already listed.
 */
#include "engine/core/archive.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>

#include "engine/core/little_endian.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace {

// The signatures are compared as little-endian numbers: this one is the bytes 50 4B 03 04 in the
// file, beginning with the "PK" that Open checks.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
// The end record is looked for in this many bytes at the end of the archive.
constexpr std::size_t kEndSearchSize = 399;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
// Deflate cannot expand one input byte into more than 1032 output bytes (two one-bit
// codes for each 258-byte match), so a larger uncompressed size is a lie.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// Extracted sizes are returned as a signed 32-bit number, so no member may yield more than this.
constexpr std::uint64_t kMaxMemberSize = std::numeric_limits<std::int32_t>::max();

// The member name with every '/' turned into '\'.
std::string ArchiveName(const char* bytes, std::size_t length) {
  // The length is passed in because a name in a ZIP header has no terminating zero.
  std::string name(bytes, length);
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// A buffer of size bytes, or null when memory runs out; never null for a size of 0.
std::unique_ptr<std::uint8_t[]> AllocateBytes(std::size_t size) {
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[std::max<std::size_t>(size, 1)]);
}

// Ends a zlib inflate stream when it goes out of scope.
struct InflateStream {
  z_stream stream{};
  // Must stay declared after stream, since members are initialised in order and zlib reads the
  // zeroed allocator fields to pick its default allocators. The negative window size is needed
  // because ZIP members carry no zlib header or trailer.
  int initResult = inflateInit2(&stream, -MAX_WBITS);  // raw deflate, 32 KB window
  ~InflateStream() {
    // A failed initialisation leaves no inflate state to free.
    if (initResult == Z_OK) inflateEnd(&stream);
  }
};

}  // namespace

// fileSize is measured once at opening, and every bounds check on offsets relies on it.
ZFile::ZFile(StreamHandle stream, std::string path, std::uint64_t fileSize)
    : stream_(std::move(stream)), path_(std::move(path)), fileSize_(fileSize) {}

std::unique_ptr<ZFile> ZFile::Open(const char* path) {
  StreamHandle stream(platform::OpenFile(path, "rb"));
  if (!stream) return nullptr;
  char magic[2] = {};
  if (std::fread(magic, 1, 2, stream.get()) != 2 || magic[0] != 'P' || magic[1] != 'K') return nullptr;
  if (std::fseek(stream.get(), 0, SEEK_END) != 0) return nullptr;
  const long fileSize = std::ftell(stream.get());
  if (fileSize < 0) return nullptr;

  // The constructor is private, so std::make_unique cannot reach it. From here the archive owns
  // the stream; the earlier returns close it through the handle.
  std::unique_ptr<ZFile> archive(new ZFile(std::move(stream), path, static_cast<std::uint64_t>(fileSize)));
  // An unreadable directory does not fail the opening: the archive is still returned, with the
  // members found so far or none.
  archive->ReadDirectory();
  return archive;
}

bool ZFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
  // Written as a subtraction so that offset + size cannot overflow. With a file of 100 bytes and
  // offset 90, size 10 passes and 11 fails; the first test keeps the subtraction from wrapping.
  if (offset > fileSize_ || size > fileSize_ - offset) return false;
  if (std::fseek(stream_.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, stream_.get()) == size;
}

void ZFile::ReadDirectory() {
  // Only a missing end record leads to the scan. A record whose directory offset is bad leaves the
  // archive without members.
  const std::optional<EndRecord> record = FindEndRecord();
  if (!record) {
    ScanLocalHeaders();
    return;
  }
  const int total = ReadU16(record->data(), 10);
  const std::uint32_t directoryOffset = ReadU32(record->data(), 16);
  if (directoryOffset > fileSize_) {
    t4kLogPrint("ZFile: %s: central directory offset %u lies past the end (%llu bytes)\n", path_.c_str(),
                directoryOffset, static_cast<unsigned long long>(fileSize_));
    return;
  }
  ReadCentralDirectory(directoryOffset, total);
}

std::optional<ZFile::EndRecord> ZFile::FindEndRecord() {
  const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(kEndSearchSize, fileSize_));
  // Also keeps the unsigned subtraction in the loop below from wrapping.
  if (tailSize < kEndRecordSize) return std::nullopt;
  const std::uint64_t tailStart = fileSize_ - tailSize;
  std::array<std::uint8_t, kEndSearchSize> tail{};
  if (!ReadAt(tailStart, tail.data(), tailSize)) return std::nullopt;
  // Backwards from the last place a whole record fits to the first byte read.
  for (std::size_t at = tailSize - kEndRecordSize + 1; at-- > 0;) {
    if (ReadU32(tail.data(), at) != kEndRecordSignature) continue;
    EndRecord record{};
    std::copy_n(tail.begin() + static_cast<std::ptrdiff_t>(at), record.size(), record.begin());
    return record;
  }
  return std::nullopt;
}

// total is only an upper bound: a header that is cut short, has a wrong signature or runs past the
// end stops the loop, and the entries before it stay.
void ZFile::ReadCentralDirectory(std::uint64_t offset, int total) {
  std::array<std::uint8_t, kCentralHeaderSize> header{};
  std::array<char, kFieldLimit> name{};
  for (int index = 0; index < total; ++index) {
    if (!ReadAt(offset, header.data(), header.size())) {
      t4kLogPrint("ZFile: %s: directory ends after %d of %d entries: header cut short\n", path_.c_str(), index, total);
      return;
    }
    if (ReadU32(header.data(), 0) != kCentralHeaderSignature) {
      t4kLogPrint("ZFile: %s: directory ends after %d of %d entries: bad header signature\n", path_.c_str(), index,
                  total);
      return;
    }
    const std::uint32_t nameLength = ReadU16(header.data(), 28);
    const std::uint32_t extraLength = ReadU16(header.data(), 30);
    const std::uint32_t commentLength = ReadU16(header.data(), 32);
    // The variable fields follow the fixed header: at offset 1000, a 9-byte name with no extra
    // field or comment puts the next header at 1055. The sum is 64-bit, so it cannot wrap.
    const std::uint64_t next = offset + kCentralHeaderSize + nameLength + extraLength + commentLength;
    if (next > fileSize_) {
      t4kLogPrint("ZFile: %s: directory ends after %d of %d entries: entry runs past the end\n", path_.c_str(), index,
                  total);
      return;
    }
    // The name must fit the 256-byte buffer. Because next has already been checked, an oversized
    // entry can be stepped over without losing the ones after it.
    if (nameLength >= kFieldLimit || extraLength >= kFieldLimit || commentLength >= kFieldLimit) {
      t4kLogPrint("ZFile: %s: skipped entry %d: name, extra field or comment of 256 bytes or more\n", path_.c_str(),
                  index);
      offset = next;
      continue;
    }
    ReadAt(offset + kCentralHeaderSize, name.data(), nameLength);  // inside the file: checked above

    ZFileEntry entry;
    entry.method = ReadU16(header.data(), 10);
    entry.crc32 = ReadU32(header.data(), 16);
    entry.compressedSize = ReadU32(header.data(), 20);
    entry.uncompressedSize = ReadU32(header.data(), 24);
    entry.localHeaderOffset = ReadU32(header.data(), 42);
    // The local header is never read: it must carry the same name and extra lengths.
    entry.dataOffset = std::uint64_t{entry.localHeaderOffset} + kLocalHeaderSize + nameLength + extraLength;
    // The buffer is reused, so only nameLength bytes count; the rest may be left from an earlier,
    // longer name.
    entry.name = ArchiveName(name.data(), nameLength);
    AddEntry(std::move(entry));
    offset = next;
  }
}

void ZFile::ScanLocalHeaders() {
  std::array<std::uint8_t, kLocalHeaderSize> header{};
  std::array<char, kFieldLimit> name{};
  std::uint64_t offset = 0;
  for (int index = 0; offset < fileSize_; ++index) {
    if (!ReadAt(offset, header.data(), header.size())) {
      t4kLogPrint("ZFile: %s: scan ends after %d members: header cut short\n", path_.c_str(), index);
      return;
    }
    // Ends quietly, as a central directory or other data normally follows the last member.
    if (ReadU32(header.data(), 0) != kLocalHeaderSignature) return;  // the run of members is over
    // Tested after the signature, so an archive of exactly 2000 members ends without this message.
    // Skipped members count too.
    if (index == kMaxScannedMembers) {
      t4kLogPrint("ZFile: %s: scan stops at %d members\n", path_.c_str(), kMaxScannedMembers);
      return;
    }
    const std::uint32_t nameLength = ReadU16(header.data(), 26);
    const std::uint32_t extraLength = ReadU16(header.data(), 28);
    const std::uint32_t compressedSize = ReadU32(header.data(), 18);
    const std::uint64_t dataOffset = offset + kLocalHeaderSize + nameLength + extraLength;
    // The first test must come first: it keeps the subtraction in the second from wrapping.
    if (dataOffset > fileSize_ || compressedSize > fileSize_ - dataOffset) {
      t4kLogPrint("ZFile: %s: scan ends after %d members: member runs past the end\n", path_.c_str(), index);
      return;
    }
    const std::uint64_t next = dataOffset + compressedSize;
    if (nameLength >= kFieldLimit || extraLength >= kFieldLimit) {
      t4kLogPrint("ZFile: %s: skipped member %d: name or extra field of 256 bytes or more\n", path_.c_str(), index);
      offset = next;
      continue;
    }
    ReadAt(offset + kLocalHeaderSize, name.data(), nameLength);  // inside the file: checked above

    ZFileEntry entry;
    entry.localHeaderOffset = static_cast<std::uint32_t>(offset);
    entry.dataOffset = dataOffset;
    // From here the fields sit two bytes earlier than in a central header, where the method is at
    // 10 and the checksum at 16.
    entry.method = ReadU16(header.data(), 8);
    entry.crc32 = ReadU32(header.data(), 14);
    entry.compressedSize = compressedSize;
    entry.uncompressedSize = ReadU32(header.data(), 22);
    entry.name = ArchiveName(name.data(), nameLength);
    AddEntry(std::move(entry));
    offset = next;
  }
}

// The central route has not yet checked where a member's data lies, so this is where its offset
// and size are first held against the file. The tests run in order, and the first that fails
// supplies the reason logged.
void ZFile::AddEntry(ZFileEntry entry) {
  const char* why = nullptr;
  if (entry.dataOffset > fileSize_) {
    why = "data offset past the end";
  } else if (entry.compressedSize > fileSize_ - entry.dataOffset) {
    why = "data runs past the end";
  } else if (entry.method == kMethodDeflate &&
             (entry.uncompressedSize > kMaxMemberSize ||
              entry.uncompressedSize > std::uint64_t{entry.compressedSize} * kMaxDeflateRatio)) {
    // Ten bytes of data may claim at most 10320. Refusing more here keeps ExtractDeflated from
    // allocating a buffer the data could never fill. Stored members skip this test because
    // ExtractStored limits their size itself.
    why = "uncompressed size out of reach of its data";
  }
  if (why != nullptr) {
    t4kLogPrint("ZFile: %s: skipped member %s: %s\n", path_.c_str(), entry.name.c_str(), why);
    return;
  }
  // Skipped members leave no gap, so an index is a position in this list, not in the archive's
  // directory.
  entries_.push_back(std::move(entry));
}

// index must be a position in entries_. An empty result means an unsupported method; a failed read
// or inflation instead returns a member of size 0.
std::optional<ZFileMember> ZFile::Extract(int index) {
  const ZFileEntry& entry = entries_[static_cast<std::size_t>(index)];
  if (entry.method == kMethodStored) return ExtractStored(entry);
  if (entry.method == kMethodDeflate) return ExtractDeflated(entry);
  return std::nullopt;
}

ZFileMember ZFile::ExtractStored(const ZFileEntry& entry) {
  // A stored member holds its bytes as they are; never more than the buffer takes.
  const std::size_t wanted = std::min({entry.compressedSize, entry.uncompressedSize,
                                       static_cast<std::uint32_t>(kMaxMemberSize)});
  ZFileMember member;
  member.bytes = AllocateBytes(wanted);
  if (!member.bytes) {
    t4kLogPrint("ZFile: no memory for %s (%zu bytes)\n", entry.name.c_str(), wanted);
    return member;
  }
  if (std::fseek(stream_.get(), static_cast<long>(entry.dataOffset), SEEK_SET) == 0) {
    // A short read is not an error: size becomes the number of bytes that arrived, and stays 0
    // when the seek fails.
    member.size = static_cast<std::int32_t>(std::fread(member.bytes.get(), 1, wanted, stream_.get()));
  }
  return member;
}

// size is set only at the very end, so every failure on the way returns 0, even when the buffer
// has been partly filled.
ZFileMember ZFile::ExtractDeflated(const ZFileEntry& entry) {
  ZFileMember member;
  const std::unique_ptr<std::uint8_t[]> input = AllocateBytes(entry.compressedSize);
  member.bytes = AllocateBytes(entry.uncompressedSize);
  if (!input || !member.bytes) {
    t4kLogPrint("ZFile: no memory for %s (%u bytes)\n", entry.name.c_str(), entry.uncompressedSize);
    return member;
  }
  std::size_t inputSize = 0;
  if (std::fseek(stream_.get(), static_cast<long>(entry.dataOffset), SEEK_SET) == 0) {
    // A short read is passed on as it is; the result or length checks after inflation then deal
    // with missing data.
    inputSize = std::fread(input.get(), 1, entry.compressedSize, stream_.get());
  }

  // One raw inflate call into exactly the uncompressed size.
  InflateStream inflater;
  int result = inflater.initResult;
  if (result == Z_OK) {
    inflater.stream.next_in = input.get();
    inflater.stream.avail_in = static_cast<uInt>(inputSize);
    inflater.stream.next_out = member.bytes.get();
    // Bounds what zlib may write. A stream that holds more stops once the buffer is full.
    inflater.stream.avail_out = entry.uncompressedSize;
    result = inflate(&inflater.stream, Z_SYNC_FLUSH);
  }
  // Z_OK only means progress was made: the output filled up or the input ran out. The length
  // comparison below tells a complete member from a cut one.
  if (result != Z_OK && result != Z_STREAM_END) {
    t4kLogPrint("ZLIB: Error %d inflating %s\n", result, entry.name.c_str());
    return member;
  }
  const std::uint64_t produced = inflater.stream.total_out;
  if (produced != entry.uncompressedSize) {
    t4kLogPrint("ZLIB: %s inflated %d bytes instead of %d\n", entry.name.c_str(), static_cast<int>(produced),
                static_cast<int>(entry.uncompressedSize));
    return member;
  }
  // Fits, because AddEntry refused deflated members above the signed 32-bit limit.
  member.size = static_cast<std::int32_t>(produced);
  return member;
}
