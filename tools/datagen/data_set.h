#pragma once
// The generated files, in the order they were made, by their path in the Data tree
// ("Data/Tracks/001/world.dat"). Paths are unique without regard to letter case, as
// the game looks them up.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

struct DataFile {
  std::string path;
  std::vector<uint8_t> bytes;
};

class DataSet {
public:
  // Adds a file; a second file under the same path (in any letter case) is an error.
  void Add(const std::string& path, std::vector<uint8_t> bytes);
  // Adds a text file.
  void AddText(const std::string& path, const std::string& text);
  // The file under a path (letter case ignored), or null.
  const DataFile* Find(const std::string& path) const;
  const std::vector<DataFile>& Files() const { return files_; }

  // Every file packed into one archive, in the order added.
  std::vector<uint8_t> PackArchive() const;
  // Writes every file below a folder, creating sub-folders.
  void WriteLoose(const std::filesystem::path& folder) const;

private:
  std::vector<DataFile> files_;
  std::vector<std::string> lowerPaths_;
};

// The path in lower case with every backslash turned into a slash and runs of
// separators collapsed, the key under which the game finds a file.
std::string NormalisePath(const std::string& path);

}  // namespace datagen
