/*
 * Keeps the mounted archives in order and answers name lookups across them with one number that
 * encodes both archive and member. Mount opens an archive and adds its member names to the shared
 * table, Find turns a name into that number, and OpenMember splits it again and wraps the
 * extracted bytes in a t4kFile.
 */
#include <algorithm>

#include "engine/core/text_compare.h"
#include "engine/core/archive.h"
#include "engine/core/log.h"

namespace {

constexpr std::int32_t kMembersPerArchive = 65536;

}  // namespace

ZFileSet::ZFileSet() {
  archives_.reserve(kMaxArchives);
  names_.reserve(kMaxNames);
}

ZFileSet& ZFileSet::Global() {
  static ZFileSet set;
  return set;
}

int ZFileSet::Mount(const char* path) {
  if (ArchiveCount() == kMaxArchives) {
    t4kLogPrint("ZFile: can't mount %s: %d archives are mounted already\n", path, kMaxArchives);
    return 0;
  }
  if (std::string_view(path).size() > ZFile::kMaxPathLength) {
    t4kLogPrint("ZFile: can't mount %s: path longer than %zu characters\n", path, ZFile::kMaxPathLength);
    return 0;
  }
  std::unique_ptr<ZFile> archive = ZFile::Open(path);
  if (!archive) return 0;

  const std::int32_t archiveNumber = ArchiveCount();
  const std::vector<ZFileEntry>& entries = archive->Entries();
  // A directory holds at most 65535 entries, so member numbers fit their half.
  for (std::size_t member = 0; member < entries.size(); ++member) {
    // A full table does not fail the mount: names added so far stay findable and the archive is
    // still kept.
    if (NameCount() == kMaxNames) {
      t4kLogPrint("ZFile: name table full (%d names): %s and the %zu members after it left out\n", kMaxNames,
                  entries[member].name.c_str(), entries.size() - member - 1);
      break;
    }
    t4kLogPrint("ZFile added %s\n", entries[member].name.c_str());
    // Member 5 of the third archive becomes 2 × 65536 + 5 = 131077, which OpenMember divides back
    // into 2 and 5.
    names_.push_back({entries[member].name, archiveNumber * kMembersPerArchive + static_cast<std::int32_t>(member)});
  }
  // Moves only the owning pointer; the entries stay where they are, so the name views just stored
  // remain valid.
  archives_.push_back(std::move(archive));
  return 1;
}

std::int32_t ZFileSet::Find(std::string_view normalisedPath) const {
  // Table order settles duplicates: an archive mounted earlier hides a same-named member of a
  // later one.
  for (const NameEntry& entry : names_) {
    if (EqualIgnoringAsciiCase(entry.name, normalisedPath)) return entry.reference;
  }
  return -1;
}

t4kFile* ZFileSet::OpenMember(std::int32_t reference) {
  const std::int32_t archiveNumber = reference / kMembersPerArchive;
  const std::int32_t member = reference % kMembersPerArchive;
  // -1 / 65536 is 0 in C++, so the archive bound alone would let Find's -1 through.
  if (reference < 0 || archiveNumber >= ArchiveCount()) return nullptr;
  ZFile& archive = *archives_[static_cast<std::size_t>(archiveNumber)];
  if (member >= static_cast<std::int32_t>(archive.Entries().size())) return nullptr;

  std::optional<ZFileMember> content = archive.Extract(member);
  if (!content) {
    const ZFileEntry& entry = archive.Entries()[static_cast<std::size_t>(member)];
    t4kLogPrint("t4kFile: %s uses compression method %d, which can't be read\n", entry.name.c_str(), entry.method);
    return nullptr;
  }
  auto* file = new t4kFile;
  file->fromArchive = 1;
  file->id = reference;
  file->data = std::move(content->bytes);
  file->size = content->size;
  file->SetName(archive.Entries()[static_cast<std::size_t>(member)].name.c_str());
  return file;
}
