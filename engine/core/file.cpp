/*
 * Gives callers one reading interface over two kinds of file: a C stream on disk and an archive
 * member held in memory. Opening tries the disk first, then searches the mounted archives by
 * normalised name; fromArchive records which kind came out, and reading, seeking and telling
 * branch on it. Reads and seeks refresh endFlags for both kinds, so t4kFileAtEnd only looks at the
 * stored flag. A t4kFile owns its bytes and, when ownsStream is set, its stream.
 */
#include "engine/core/file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/archive.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace {

// Longest path that is normalised and looked up in the archives.
constexpr std::size_t kMaxLookupPath = 259;

// The disk file at path opened with mode; a folder is not a file, as on Windows.
std::FILE* OpenDiskFile(const char* path, const char* mode) {
  std::FILE* stream = platform::OpenFile(path, mode);
  if (stream == nullptr) return nullptr;
  struct stat status {};
  // On POSIX systems a folder can be opened for reading and fails only at the first read, so it is
  // turned away here. If fstat itself fails, the stream is kept.
  if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

// The end flag as the stream's own end-of-file indicator has it.
std::int32_t StreamEndFlags(std::FILE* stream) { return std::feof(stream) ? kFileEndFlag : 0; }

// Makes file a disk file reading stream, opened under path with mode.
void AttachStream(t4kFile& file, std::FILE* stream, const char* path, const char* mode) {
  file.SetName(path);
  file.fromArchive = 0;
  file.stream = stream;
  file.ownsStream = 1;
  file.id = static_cast<std::int32_t>(std::ftell(stream));
  file.textMode = std::strchr(mode, 'b') == nullptr;
}

// In text mode a line ending in CR LF reads as ending in LF, as Windows reads it.
void FoldCarriageReturn(char* line, int capacity, std::FILE* stream) {
  const std::size_t length = std::strlen(line);
  // "ab\r\n" becomes "ab\n"; a CR elsewhere in the line stays.
  if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
    line[length - 2] = '\n';
    line[length - 1] = '\0';
  } else if (length >= 1 && line[length - 1] == '\r' && length + 1 == static_cast<std::size_t>(capacity)) {
    // The buffer filled on the CR: its LF, if it is next, takes the CR's place.
    const int next = std::fgetc(stream);
    // With capacity 4, fgets returns "ab\r" and leaves the LF behind; without this step the next
    // call would return that LF as an extra empty line.
    if (next == '\n') {
      line[length - 1] = '\n';
    } else if (next != EOF) {
      std::ungetc(next, stream);
    }
  }
}

// Member line read: up to capacity - 1 bytes, CRs dropped, ended by LF, a zero byte or the data.
void ReadMemberLine(char* buffer, int capacity, t4kFile& file) {
  int stored = 0;
  while (stored < capacity - 1 && file.position < file.size) {
    const char c = static_cast<char>(file.data[static_cast<std::size_t>(file.position++)]);
    // The zero byte is already consumed, so the next call starts after it.
    if (c == '\0') break;
    // Dropped wherever it stands, whatever mode the file was opened with, and without using up
    // buffer space.
    if (c == '\r') continue;
    buffer[stored++] = c;
    if (c == '\n') break;
  }
  buffer[stored] = '\0';
  file.endFlags = file.position >= file.size ? kFileEndFlag : 0;
}

}  // namespace

t4kFile::~t4kFile() { Release(); }

t4kFile::t4kFile(t4kFile&& other) noexcept { *this = std::move(other); }

t4kFile& t4kFile::operator=(t4kFile&& other) noexcept {
  if (this == &other) return *this;
  // Whatever this object held must be closed first, or the assignments below would lose its
  // stream.
  Release();
  std::memcpy(name, other.name, sizeof name);
  fromArchive = other.fromArchive;
  id = other.id;
  // Taking the stream out of other keeps its destructor from closing the same stream a second
  // time.
  stream = std::exchange(other.stream, nullptr);
  ownsStream = std::exchange(other.ownsStream, 0);
  data = std::move(other.data);
  position = std::exchange(other.position, 0);
  size = std::exchange(other.size, 0);
  endFlags = other.endFlags;
  textMode = other.textMode;
  return *this;
}

void t4kFile::Release() noexcept {
  data.reset();
  // A stream that is not owned is only forgotten, not closed. The pointer is cleared below, so
  // calling Release again is harmless.
  if (ownsStream != 0 && stream != nullptr) std::fclose(stream);
  stream = nullptr;
  ownsStream = 0;
  position = 0;
  size = 0;
  endFlags = 0;
}

void t4kFile::SetName(const char* path) {
  const std::size_t length = std::min(std::strlen(path), sizeof name - 1);
  std::memcpy(name, path, length);
  name[length] = '\0';
}

int t4kFile::Open(const char* path, const char* mode) {
  Release();
  SetName(path);
  if (std::FILE* diskStream = OpenDiskFile(path, mode)) {
    AttachStream(*this, diskStream, path, mode);
    return 1;
  }
  // This tries the disk once more before the archives, and logs the failure when neither has the
  // path.
  t4kFile* found = t4kFileOpen(path, mode);
  if (found == nullptr) return 0;
  *this = std::move(*found);
  // The move has emptied found, so deleting it leaves the stream or bytes now held here untouched.
  delete found;
  return 1;
}

std::string NormaliseArchivePath(std::string_view path) {
  std::string normalised(path);
  // Slashes must be unified before runs are collapsed, so that a mixed pair shrinks too:
  // "data/\cars//a.txt" becomes "data\cars\a.txt", the separator that member names use.
  std::replace(normalised.begin(), normalised.end(), '/', '\\');
  normalised.erase(std::unique(normalised.begin(), normalised.end(),
                               [](char a, char b) { return a == '\\' && b == '\\'; }),
                   normalised.end());
  return normalised;
}

t4kFile* t4kFileOpen(const char* path, const char* mode) { return t4kFileOpen(ZFileSet::Global(), path, mode); }

t4kFile* t4kFileOpen(ZFileSet& archives, const char* path, const char* mode) {
  if (std::FILE* diskStream = OpenDiskFile(path, mode)) {
    auto* file = new t4kFile;
    AttachStream(*file, diskStream, path, mode);
    return file;
  }
  const std::string_view request(path);
  if (request.size() > kMaxLookupPath) {
    t4kLogPrint("t4kFile: Can't open %s (longer than %zu characters)\n", path, kMaxLookupPath);
    return nullptr;
  }
  const std::string normalised = NormaliseArchivePath(request);
  const std::int32_t reference = archives.Find(normalised);
  if (reference < 0) {
    t4kLogPrint("t4kFile: Can't open %s\n", normalised.c_str());
    return nullptr;
  }
  t4kFile* file = archives.OpenMember(reference);
  // Replaces the archive's own spelling with the requested one, which may differ in case.
  if (file != nullptr) file->SetName(normalised.c_str());
  return file;
}

int t4kFileExists(const char* path) {
  if (platform::PathExists(path)) return 1;
  const std::string_view request(path);
  if (request.size() > kMaxLookupPath) return 0;
  // Only the name is looked up; a member whose compression method is unsupported still counts as
  // existing, though opening it gives null.
  return ZFileSet::Global().Find(NormaliseArchivePath(request)) >= 0 ? 1 : 0;
}

void t4kFileClose(t4kFile* file) { delete file; }

std::size_t t4kFileRead(void* buffer, std::size_t elementSize, std::size_t count, t4kFile* file) {
  if (file->fromArchive == 0) {
    const std::size_t elements = std::fread(buffer, elementSize, count, file->stream);
    file->endFlags = StreamEndFlags(file->stream);
    return elements;
  }
  if (elementSize == 0) return 0;
  const std::size_t remaining = static_cast<std::size_t>(file->size - file->position);
  // Dividing avoids overflow in elementSize × count. With 10 bytes left and elements of 4, a count
  // of 3 exceeds 10 / 4 = 2, so all 10 bytes are copied and 2 whole elements reported; the partial
  // third is consumed as well.
  const std::size_t bytes = count > remaining / elementSize ? remaining : elementSize * count;
  // A member is at its end as soon as the last byte is taken, while a disk stream reports it only
  // after a read has run into the end.
  if (file->position + bytes == static_cast<std::size_t>(file->size)) file->endFlags |= kFileEndFlag;
  if (bytes > 0) std::memcpy(buffer, file->data.get() + file->position, bytes);
  file->position += static_cast<std::int32_t>(bytes);
  return bytes / elementSize;
}

char* t4kFileReadLine(char* buffer, int capacity, t4kFile* file) {
  if (capacity < 1) return nullptr;
  if (file->fromArchive == 0) {
    char* line = std::fgets(buffer, capacity, file->stream);
    if (line != nullptr && file->textMode) FoldCarriageReturn(line, capacity, file->stream);
    // Taken after the folding, whose look at the next character may itself reach the end of the
    // file.
    file->endFlags = StreamEndFlags(file->stream);
    return line;
  }
  if (file->position >= file->size) {
    file->endFlags = kFileEndFlag;
    return nullptr;
  }
  ReadMemberLine(buffer, capacity, *file);
  return buffer;
}

int t4kFileSeek(t4kFile* file, long offset, int origin) {
  if (file->fromArchive == 0) {
    const int result = std::fseek(file->stream, offset, origin);
    // A successful fseek clears the stream's end indicator, so even a seek to the very end leaves
    // the flag clear, unlike for a member.
    file->endFlags = StreamEndFlags(file->stream);
    return result;
  }
  // A member seek is clamped and still succeeds. At position 40 of 100, SEEK_CUR with -50 lands on
  // 0, and with 80 on 100.
  long long base = 0;
  if (origin == SEEK_CUR) {
    base = file->position;
  } else if (origin == SEEK_END) {
    base = file->size;
  } else if (origin != SEEK_SET) {
    return -1;  // not an origin: the position stays
  }
  // base + offset clamped to 0..size, without overflowing on extreme offsets.
  const long long target = offset < -base ? 0 : (offset > file->size - base ? file->size : base + offset);
  file->position = static_cast<std::int32_t>(target);
  file->endFlags = target == file->size ? kFileEndFlag : 0;
  return 0;
}

long t4kFileTell(t4kFile* file) { return file->fromArchive == 0 ? std::ftell(file->stream) : file->position; }

long t4kFileRemainingBytes(t4kFile* file) {
  // Measures by seeking to the end and back, so the position is restored but the end flag is set
  // anew by the last seek. At 30 of 100 the result is 70; a failed tell or seek gives 0.
  const long here = t4kFileTell(file);
  if (here < 0 || t4kFileSeek(file, 0, SEEK_END) != 0) return 0;
  const long end = t4kFileTell(file);
  t4kFileSeek(file, here, SEEK_SET);
  return end < here ? 0 : end - here;
}

bool t4kFileIsOpen(const t4kFile* file) {
  return file != nullptr && (file->stream != nullptr || file->fromArchive != 0);
}

// The result is the flag's bit, so test it for nonzero rather than for 1.
int t4kFileAtEnd(const t4kFile* file) { return file->endFlags & kFileEndFlag; }

int t4kMountArchive(const char* path) { return ZFileSet::Global().Mount(path); }
