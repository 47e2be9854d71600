#pragma once
// The file layer: every game file is read through a t4kFile, which is either a file on
// disk (a C stream) or a member of a mounted resource archive held whole in memory. A
// path is looked for on disk first, then in the archives in mount order, so loose files
// in the Data tree override archived ones. The calls mirror the C stream functions.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class ZFileSet;

// Bit of t4kFile::endFlags set once the end of the data has been reached.
inline constexpr int kFileEndFlag = 0x10;
// Capacity of t4kFile::name: 127 characters and the terminator.
inline constexpr int kFileNameCapacity = 128;

struct t4kFile {
  char name[kFileNameCapacity] = {};  // the path it was opened under (members: normalised)
  std::int32_t fromArchive = 0;       // 1 for an archive member, 0 for a disk file
  std::int32_t id = 0;                // member: archive × 65536 + member; disk: position after opening
  std::FILE* stream = nullptr;        // disk files only
  std::int32_t ownsStream = 0;        // 1 when closing the t4kFile closes the stream
  std::unique_ptr<std::uint8_t[]> data;  // members only: the whole uncompressed content
  std::int32_t position = 0;          // members only: read position, 0..size
  std::int32_t size = 0;              // members only: number of valid bytes in data
  std::int32_t endFlags = 0;          // kFileEndFlag once the end has been reached
  bool textMode = false;              // disk files opened without 'b': CR LF reads as LF

  t4kFile() = default;
  ~t4kFile();
  t4kFile(const t4kFile&) = delete;
  t4kFile& operator=(const t4kFile&) = delete;
  t4kFile(t4kFile&& other) noexcept;
  t4kFile& operator=(t4kFile&& other) noexcept;

  // Opens path into this object (disk first, then the archives); 1 on success, 0 if
  // it was found nowhere. Whatever this object held before is closed first.
  int Open(const char* path, const char* mode);
  // Copies path into name, cut to 127 characters.
  void SetName(const char* path);

private:
  // Frees the data and closes the stream when it is owned.
  void Release() noexcept;
};

// The archive form of a path, the name an archive member is opened under: '/' becomes
// '\' and runs of '\' collapse into one.
std::string NormaliseArchivePath(std::string_view path);

// Opens path (disk first, then the globally mounted archives); null and a log line
// "t4kFile: Can't open %s\n" when it is found nowhere. Free the result with t4kFileClose.
t4kFile* t4kFileOpen(const char* path, const char* mode);
// The same lookup against a given set of archives.
t4kFile* t4kFileOpen(ZFileSet& archives, const char* path, const char* mode);
// 1 when t4kFileOpen would find the path (on disk or in the mounted archives), without
// opening it or logging a miss.
int t4kFileExists(const char* path);
// Closes a file from t4kFileOpen; null is ignored.
void t4kFileClose(t4kFile* file);

// Reads up to count elements of elementSize bytes; returns the number of whole elements.
std::size_t t4kFileRead(void* buffer, std::size_t elementSize, std::size_t count, t4kFile* file);
// Reads one line (with its "\n", carriage returns dropped) into buffer; null at the end.
char* t4kFileReadLine(char* buffer, int capacity, t4kFile* file);
// Moves the read position (origin 0 start, 1 current, 2 end); 0 on success.
int t4kFileSeek(t4kFile* file, long offset, int origin);
// The read position.
long t4kFileTell(t4kFile* file);
// Bytes from the read position to the end of the data, the position kept; 0 when either
// cannot be told.
long t4kFileRemainingBytes(t4kFile* file);
// True when the file object holds an open disk file or archive member.
bool t4kFileIsOpen(const t4kFile* file);
// Non-zero once the end of the data has been reached (endFlags & kFileEndFlag).
int t4kFileAtEnd(const t4kFile* file);

// Mounts a resource archive into the global set; 1 on success, 0 if it cannot be read.
int t4kMountArchive(const char* path);

// Closes a t4kFile when the owning pointer goes.
struct t4kFileCloser {
  void operator()(t4kFile* file) const { t4kFileClose(file); }
};
// A t4kFile from t4kFileOpen that closes itself.
using t4kFileHandle = std::unique_ptr<t4kFile, t4kFileCloser>;
