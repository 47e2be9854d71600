/*
 * Collects generated files in memory, then packs them into one archive or writes them below a
 * folder. Text, meshes and merged sets all go through Add, so its duplicate check covers them all.
 * The file list and the list of normalised keys grow together, which lets Find search the keys and
 * return the file at the same index.
 */
#include "tools/datagen/data_set.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "tools/datagen/mesh.h"
#include "tools/datagen/zip_writer.h"

namespace datagen {

std::string NormalisePath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const char slashed = c == '\\' ? '/' : c;
    // Tested after the backslash is converted, so a mixed run such as "\/" also shrinks to one
    // slash.
    if (slashed == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(slashed))));
  }
  return out;
}

void DataSet::Add(const std::string& path, std::vector<uint8_t> bytes) {
  std::string key = NormalisePath(path);
  if (std::find(lowerPaths_.begin(), lowerPaths_.end(), key) != lowerPaths_.end())
    throw std::runtime_error("file made twice: " + path);
  lowerPaths_.push_back(std::move(key));
  files_.push_back({path, std::move(bytes)});
}

void DataSet::AddText(const std::string& path, const std::string& text) {
  Add(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void DataSet::AddMesh(const std::string& path, const Mesh& mesh) {
  const Mesh welded = mesh.Welded();
  AddText(path, welded.ToSco());
  meshes_.push_back({path, welded.Name(), static_cast<int>(welded.Positions().size()), static_cast<int>(welded.Faces().size())});
}

void DataSet::Merge(DataSet&& other) {
  // A duplicate throws partway: files already moved stay in this set, and no mesh records are
  // appended.
  for (DataFile& file : other.files_) Add(file.path, std::move(file.bytes));
  meshes_.insert(meshes_.end(), other.meshes_.begin(), other.meshes_.end());
  other = DataSet();
}

const DataFile* DataSet::Find(const std::string& path) const {
  const std::string key = NormalisePath(path);
  for (size_t i = 0; i < files_.size(); ++i)
    if (lowerPaths_[i] == key) return &files_[i];
  return nullptr;
}

std::vector<uint8_t> DataSet::PackArchive() const {
  ZipWriter zip;
  for (const DataFile& file : files_) zip.Add(file.path, file.bytes);
  return zip.Finish();
}

void DataSet::WriteLoose(const std::filesystem::path& folder) const {
  for (const DataFile& file : files_) {
    const std::filesystem::path target = folder / file.path;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + target.string());
  }
}

}  // namespace datagen
