#pragma once
// The generated files, in the order they were made, by their path in the Data tree
// ("Data/Tracks/001/world.dat"). Paths are unique without regard to letter case, as
// the game looks them up.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

class Mesh;

struct DataFile {
  std::string path;
  std::vector<uint8_t> bytes;
};

// What a text mesh file holds, as written: its mesh name and sizes.
struct MeshRecord {
  std::string path;
  std::string name;
  int vertices = 0;
  int faces = 0;
};

class DataSet {
public:
  // Adds a file; a second file under the same path (in any letter case) is an error.
  void Add(const std::string& path, std::vector<uint8_t> bytes);
  // Adds a text file.
  void AddText(const std::string& path, const std::string& text);
  // Adds a mesh as a text mesh file, coinciding positions merged, and records its name
  // and sizes.
  void AddMesh(const std::string& path, const Mesh& mesh);
  // Appends every file and mesh record of another set, in its order.
  void Merge(DataSet&& other);
  // The file under a path (letter case ignored), or null.
  const DataFile* Find(const std::string& path) const;
  const std::vector<DataFile>& Files() const { return files_; }
  // Every mesh file added with AddMesh, in the order added.
  const std::vector<MeshRecord>& Meshes() const { return meshes_; }

  // Every file packed into one archive, in the order added.
  std::vector<uint8_t> PackArchive() const;
  // Writes every file below a folder, creating sub-folders.
  void WriteLoose(const std::filesystem::path& folder) const;

private:
  std::vector<DataFile> files_;
  std::vector<std::string> lowerPaths_;
  std::vector<MeshRecord> meshes_;
};

// The path in lower case with every backslash turned into a slash and runs of
// separators collapsed, the key under which the game finds a file.
std::string NormalisePath(const std::string& path);

}  // namespace datagen
