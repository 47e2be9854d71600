#pragma once
// Packs files into a ZIP archive the game can mount: deflated members, a central
// directory and the end record, with one fixed time stamp so that the same members
// always give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

class ZipWriter {
public:
  // Adds a member; the name uses forward slashes ("Data/Tracks/001/world.dat").
  void Add(const std::string& name, const std::vector<uint8_t>& content);
  // The whole archive: local headers and data, central directory, end record.
  std::vector<uint8_t> Finish() const;

private:
  struct Entry {
    std::string name;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t localHeaderOffset = 0;
  };
  std::vector<uint8_t> body_;
  std::vector<Entry> entries_;
};

// Raw deflate (no zlib header) at level 6, as the archive members hold it.
std::vector<uint8_t> DeflateRaw(const std::vector<uint8_t>& content);

}  // namespace datagen
