// Mounts arbitrary bytes as a resource archive, then opens, reads, line-reads and seeks
// every member it lists.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/archive.h"
#include "engine/core/file.h"

namespace {

constexpr const char* kArchiveName = "fuzz.res";

// The private working folder, removed when the run ends.
std::filesystem::path& WorkFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Removes the working folder at exit.
void RemoveWorkFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(WorkFolder(), ignored);
}

// Writes size bytes of data as the archive file; false when the file cannot be written.
bool WriteArchive(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(kArchiveName, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// Reads a member every way the loaders do.
void Exercise(t4kFile* file) {
  char line[80];
  while (t4kFileReadLine(line, sizeof line, file) != nullptr) {
  }
  t4kFileSeek(file, 0, SEEK_SET);
  std::uint8_t block[97];
  while (t4kFileRead(block, 4, sizeof block / 4, file) > 0) {
  }
  t4kFileSeek(file, -7, SEEK_END);
  t4kFileRead(block, 1, sizeof block, file);
  t4kFileSeek(file, 3, SEEK_CUR);
  (void)t4kFileTell(file);
  (void)t4kFileAtEnd(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Work in a private folder; the log goes nowhere so long runs do not fill the disk.
  std::string folder = (std::filesystem::temp_directory_path() / "fuzz-archive-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) std::abort();
  WorkFolder() = folder;
  std::atexit(RemoveWorkFolder);
  std::error_code ignored;
  std::filesystem::create_symlink("/dev/null", "t4klog.txt", ignored);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!WriteArchive(data, size)) return 0;
  ZFileSet archives;
  if (archives.Mount(kArchiveName) == 0) return 0;
  for (int index = 0; index < archives.NameCount(); ++index) {
    if (archives.Find(archives.NameAt(index)) < 0) std::abort();  // every listed name is found
    t4kFileHandle file(archives.OpenMember(archives.ReferenceAt(index)));
    if (file) Exercise(file.get());
  }
  return 0;
}
