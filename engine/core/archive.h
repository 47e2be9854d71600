#pragma once
// Resource archives: ZIP files (the subset docs/archive.md describes) whose members the
// file layer opens when a path is not found on disk. A ZFile is one mounted archive; the
// ZFileSet holds the mounted archives in mount order and one name table shared by all.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/file.h"

// One member of an archive directory, as read from its central or local header.
struct ZFileEntry {
  std::uint32_t localHeaderOffset = 0;  // kept, not used for reading
  std::uint64_t dataOffset = 0;         // first byte of the member's stored data
  std::uint16_t method = 0;             // 0 stored, 8 deflate, anything else unopenable
  std::uint32_t crc32 = 0;              // kept, never compared
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::string name;                     // every '/' turned into '\'
};

// A member's bytes after extraction: size valid bytes in bytes.
struct ZFileMember {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::int32_t size = 0;
};

// Closes a C stream when the owning pointer goes.
struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using StreamHandle = std::unique_ptr<std::FILE, StreamCloser>;

// One mounted archive: its stream stays open for the whole run.
class ZFile {
public:
  // Archive paths longer than this are not mounted.
  static constexpr std::size_t kMaxPathLength = 255;
  // Names, extra fields and comments must be shorter than this.
  static constexpr std::uint32_t kFieldLimit = 256;
  // The scan of local headers reads at most this many members.
  static constexpr int kMaxScannedMembers = 2000;

  // Opens path and reads its directory; null (and no log) when the file cannot be
  // opened or does not begin with "PK".
  static std::unique_ptr<ZFile> Open(const char* path);

  // The path the archive was mounted under.
  const std::string& Path() const { return path_; }
  // The members in directory order.
  const std::vector<ZFileEntry>& Entries() const { return entries_; }
  // Reads and inflates member number index; nothing when its method is unsupported.
  std::optional<ZFileMember> Extract(int index);

private:
  static constexpr std::size_t kEndRecordSize = 22;
  using EndRecord = std::array<std::uint8_t, kEndRecordSize>;

  ZFile(StreamHandle stream, std::string path, std::uint64_t fileSize);

  // Reads the member directory: the central one, else the run of local headers.
  void ReadDirectory();
  // The end-of-central-directory record, searched backwards in the last 399 bytes.
  std::optional<EndRecord> FindEndRecord();
  // Reads up to total central headers starting at offset.
  void ReadCentralDirectory(std::uint64_t offset, int total);
  // Reads the members as a plain run of local headers from offset 0.
  void ScanLocalHeaders();
  // Appends entry when its data lies inside the archive; otherwise logs why not.
  void AddEntry(ZFileEntry entry);
  // Reads size bytes at offset; true when all of them were there.
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size);
  // Extraction of a stored member.
  ZFileMember ExtractStored(const ZFileEntry& entry);
  // Extraction of a deflated member.
  ZFileMember ExtractDeflated(const ZFileEntry& entry);

  StreamHandle stream_;
  std::string path_;
  std::uint64_t fileSize_ = 0;
  std::vector<ZFileEntry> entries_;
};

// The mounted archives and the name table shared by all of them.
class ZFileSet {
public:
  static constexpr int kMaxArchives = 40;
  static constexpr int kMaxNames = 10000;

  ZFileSet();
  ZFileSet(const ZFileSet&) = delete;
  ZFileSet& operator=(const ZFileSet&) = delete;

  // The program's one set, which t4kMountArchive fills and t4kFileOpen searches.
  static ZFileSet& Global();

  // Mounts the archive at path as the next one; 1 on success, 0 if it cannot be read.
  int Mount(const char* path);
  // The packed reference (archive × 65536 + member) of the first name equal to
  // normalisedPath ignoring case, or -1.
  std::int32_t Find(std::string_view normalisedPath) const;
  // Opens the member a packed reference names; null when its method is unsupported.
  t4kFile* OpenMember(std::int32_t reference);

  // Number of archives mounted.
  int ArchiveCount() const { return static_cast<int>(archives_.size()); }
  // Number of entries in the name table.
  int NameCount() const { return static_cast<int>(names_.size()); }
  // The name of entry index of the name table.
  std::string_view NameAt(int index) const { return names_[static_cast<std::size_t>(index)].name; }
  // The packed reference of entry index of the name table.
  std::int32_t ReferenceAt(int index) const { return names_[static_cast<std::size_t>(index)].reference; }

private:
  struct NameEntry {
    std::string_view name;  // the directory entry's own copy (ZFiles never move)
    std::int32_t reference;
  };

  std::vector<std::unique_ptr<ZFile>> archives_;
  std::vector<NameEntry> names_;
};
