// The text mesh format (".sco") and the lighting-map coordinates read from it.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/text_compare.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace {

// Lines of the text format are read with this capacity.
constexpr int kLineCapacity = 256;
constexpr int kMaterialNameLimit = kMeshNameCapacity - 1;


// Reads the lines of one text mesh from an open file.
class TextMeshReader {
public:
  explicit TextMeshReader(t4kFile* file) : file_(file) {}

  // The geometry of the file, or nothing when it is not a complete, consistent mesh.
  std::optional<t4kMeshObject::Geometry> Read() {
    t4kMeshObject::Geometry geometry;
    if (!SkipToObjectBegin() || !ReadName(geometry) || !ReadCentre(geometry)) return std::nullopt;
    int vertexCount = 0;
    if (!ReadCount(kMeshMaxVertices, vertexCount) || !ReadVertices(vertexCount, geometry)) return std::nullopt;
    int faceCount = 0;
    if (!ReadCount(kMeshMaxFaces, faceCount) || !ReadFaces(faceCount, vertexCount, geometry)) return std::nullopt;
    return geometry;
  }

private:
  // The next line into line_; false at the end of the file.
  bool NextLine() { return t4kFileReadLine(line_, kLineCapacity, file_) != nullptr; }

  // Lines before "[ObjectBegin]" are ignored.
  bool SkipToObjectBegin() {
    while (NextLine())
      if (LineStartsWithKey(line_, "[ObjectBegin]")) return true;
    return false;
  }

  // "Name= <mesh name>"; the name is cut to 63 characters.
  bool ReadName(t4kMeshObject::Geometry& geometry) {
    if (!NextLine()) return false;
    char key[kLineCapacity] = {};
    char word[kLineCapacity] = {};
    std::sscanf(line_, "%255s %255s", key, word);
    if (!EqualIgnoringAsciiCase(key, "Name=")) {
      t4kLogPrint("Invalid SCO\n");
      return false;
    }
    geometry.name.assign(word, std::min<size_t>(std::strlen(word), kMeshNameCapacity - 1));
    return true;
  }

  // "CentralPoint= x y z"; missing numbers count 0.
  bool ReadCentre(t4kMeshObject::Geometry& geometry) {
    if (!NextLine()) return false;
    char key[kLineCapacity] = {};
    Vector3& centre = geometry.centralPoint;
    std::sscanf(line_, "%255s %f %f %f", key, &centre.x, &centre.y, &centre.z);
    return true;
  }

  // "<key> <count>": the count must be there and within 0..limit.
  bool ReadCount(int limit, int& count) {
    if (!NextLine()) return false;
    char key[kLineCapacity] = {};
    return std::sscanf(line_, "%255s %d", key, &count) == 2 && count >= 0 && count <= limit;
  }

  // One "x y z" line per vertex, then the centre entry.
  bool ReadVertices(int count, t4kMeshObject::Geometry& geometry) {
    geometry.positions.assign(static_cast<size_t>(count) + 1, Vector3{});
    for (int i = 0; i < count; ++i) {
      Vector3& p = geometry.positions[static_cast<size_t>(i)];
      if (!NextLine() || std::sscanf(line_, "%f %f %f", &p.x, &p.y, &p.z) != 3) return false;
    }
    return true;
  }

  // One line per face: corner count, three vertex indices, material name, u v of each
  // corner (missing coordinates count 0).
  bool ReadFaces(int count, int vertexCount, t4kMeshObject::Geometry& geometry) {
    geometry.faces.assign(static_cast<size_t>(count), t4kMeshFace{});
    for (int t = 0; t < count; ++t) {
      if (!NextLine()) return false;
      t4kMeshFace& face = geometry.faces[static_cast<size_t>(t)];
      int cornerCount = 0;
      char material[kLineCapacity] = {};
      float uv[6] = {};
      const int fields = std::sscanf(line_, "%d %d %d %d %255s %f %f %f %f %f %f", &cornerCount,
                                     &face.vertexIndex[0], &face.vertexIndex[1], &face.vertexIndex[2],
                                     material, &uv[0], &uv[1], &uv[2], &uv[3], &uv[4], &uv[5]);
      if (fields < 5) return false;
      for (int k = 0; k < 3; ++k) {
        if (face.vertexIndex[k] < 0 || face.vertexIndex[k] >= vertexCount) return false;
        face.u[k] = face.u2[k] = uv[2 * k];
        face.v[k] = face.v2[k] = uv[2 * k + 1];
      }
      face.originalIndex = static_cast<int16_t>(t);
      const std::string_view name(material, std::min<size_t>(std::strlen(material), kMaterialNameLimit));
      face.materialName = EnterMaterialName(geometry.nameTable, name);
    }
    return true;
  }

  t4kFile* file_;
  char line_[kLineCapacity] = {};
};

// Closes a C stream and reports whether everything written reached the file.
bool CloseWritten(std::FILE* stream) {
  const bool written = std::ferror(stream) == 0;
  return std::fclose(stream) == 0 && written;
}

}  // namespace

bool t4kMeshObject::LoadAscii(std::string_view path) {
  const std::string pathText(path);
  const t4kFileHandle file(t4kFileOpen(pathText.c_str(), "rt"));
  std::optional<Geometry> geometry;
  if (file) geometry = TextMeshReader(file.get()).Read();
  if (!geometry) {
    t4kLogPrint("t4kMeshObject::LoadAscii(): Cant load %s\n", pathText.c_str());
    return false;
  }
  TakeGeometry(std::move(*geometry));  // a mesh without vertices or faces loads but is not valid
  return true;
}

bool t4kMeshObject::SaveAscii(std::string_view path) const {
  const std::string pathText(path);
  std::FILE* out = platform::OpenFile(pathText, "w");
  if (out == nullptr) {
    t4kLogPrint("t4kMeshObject::SaveAscii(): Cant save %s\n", pathText.c_str());
    return false;
  }
  std::fprintf(out, "[ObjectBegin]\n");
  std::fprintf(out, "Name= %s\n", name);
  std::fprintf(out, "CentralPoint= %f %.0f %f\n", centralPoint.x, centralPoint.y, centralPoint.z);
  std::fprintf(out, "Verts= %d\n", vertexCount);
  for (int32_t i = 0; i < vertexCount; ++i) {
    const Vector3& p = positions[static_cast<size_t>(i)];
    std::fprintf(out, "%.4f\t %.4f\t %.4f\n", p.x, p.y, p.z);
  }
  std::fprintf(out, "Faces= %d\n", faceCount);
  for (const t4kMeshFace& face : faces)
    std::fprintf(out, "%d\t%4d\t%4d\t%4d\t%s\t%.4f %.4f %.4f %.4f %.4f %.4f\n", 3, face.vertexIndex[0],
                 face.vertexIndex[1], face.vertexIndex[2], MaterialNameOf(face).c_str(), face.u[0], face.v[0],
                 face.u[1], face.v[1], face.u[2], face.v[2]);
  std::fprintf(out, "[ObjectEnd]\n");
  std::fprintf(out, "\n");
  if (!CloseWritten(out)) {
    t4kLogPrint("t4kMeshObject::SaveAscii(): Cant save %s\n", pathText.c_str());
    return false;
  }
  return true;
}

bool t4kMeshObject::LoadLightingMap(std::string_view folder) {
  const std::string meshPath = std::string(folder) + "\\" + name + ".sco";
  if (!t4kFileHandle(t4kFileOpen(meshPath.c_str(), "rt"))) return false;
  t4kMeshObject lightingMesh;
  if (!lightingMesh.LoadAscii(meshPath)) return false;
  // The map itself: "<folder>\<name>LightingMap.bmp" with a complete mip chain (a
  // missing bitmap gives the cache's placeholder).
  if (g_renderer != nullptr) {
    const std::string mapPath = std::string(folder) + "\\" + name + "LightingMap.bmp";
    t4kTexture* const map = g_renderer->LoadTexture(mapPath.c_str(), platform::PixelFormat::A8R8G8B8, nullptr, 0);
    ReleaseLightingMap();
    lightingMap = map;
  }
  // The lighting-map mesh keeps file order, so each face finds its twin by original index.
  // Faces the lighting-map mesh does not have keep their second coordinate set.
  for (t4kMeshFace& face : faces) {
    if (face.originalIndex >= lightingMesh.faceCount) continue;
    const t4kMeshFace& twin = lightingMesh.faces[static_cast<size_t>(face.originalIndex)];
    for (int k = 0; k < 3; ++k) {
      face.u2[k] = twin.u[k];
      face.v2[k] = twin.v[k];
    }
  }
  BuildBuffers();
  return true;
}
