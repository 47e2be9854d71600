// Mounts arbitrary bytes as a resource archive, then opens, reads, line-reads and seeks
// every member it lists.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/archive.h"
#include "engine/core/file.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* kArchiveName = "fuzz.res";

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
  static const quellor::fuzz::WorkFolder folder("archive");
  static const quellor::fuzz::QuietLog log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!quellor::fuzz::WriteInputFile(kArchiveName, data, size)) return 0;
  ZFileSet archives;
  if (archives.Mount(kArchiveName) == 0) return 0;
  for (int index = 0; index < archives.NameCount(); ++index) {
    if (archives.Find(archives.NameAt(index)) < 0) std::abort();  // every listed name is found
    t4kFileHandle file(archives.OpenMember(archives.ReferenceAt(index)));
    if (file) Exercise(file.get());
  }
  return 0;
}
