// The binary mesh format: a 152-byte header, the positions, 94-byte face records and an
// optional section of corner colours, all little-endian.
#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/core/little_endian.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/render/mesh.h"

namespace {

// The sizes follow from the layout. The header is three 4-byte fields, a 128-byte name at 12, then
// three 32-bit values at 140, 144 and 148, ending at 152. A face record is three 16-bit indices, a
// 64-byte name at 6, three u floats at 70 and three v floats at 82, ending at 94. Reader and
// writer share these constants, so a change here alters both.
constexpr size_t kHeaderSize = 152;
constexpr size_t kPositionSize = 12;
constexpr size_t kFaceRecordSize = 94;
constexpr size_t kFaceColourSize = 9;  // red, green, blue of three corners
constexpr uint32_t kVersion = 0x00020001;
constexpr size_t kHeaderNameOffset = 12;
constexpr size_t kHeaderNameSize = 128;
constexpr size_t kRecordNameOffset = 6;
constexpr size_t kRecordNameSize = 64;
constexpr size_t kRecordUOffset = 70;
constexpr size_t kRecordVOffset = 82;

// The float stored at bytes[offset].
float ReadFloat(const uint8_t* bytes, size_t offset) { return std::bit_cast<float>(ReadU32(bytes, offset)); }

// The zero-terminated text in a fixed field, cut to limit characters.
std::string_view FieldText(const uint8_t* field, size_t fieldSize, size_t limit) {
  const char* text = reinterpret_cast<const char*>(field);
  // The length search stops at the field's end, so a name without a terminator cannot run into the
  // next field. The view points into the caller's buffer and must be copied before that buffer is
  // reused.
  return {text, strnlen(text, std::min(fieldSize, limit))};
}

// Reads exactly count bytes, or reports that the file ended first.
bool ReadExactly(t4kFile* file, std::vector<uint8_t>& bytes, size_t count) {
  bytes.resize(count);
  // A zero count succeeds without touching the file.
  return count == 0 || t4kFileRead(bytes.data(), 1, count, file) == count;
}

// The geometry of an open binary mesh, or nothing (with the log line naming the fault
// where there is one) when it is not a complete, consistent mesh.
std::optional<t4kMeshObject::Geometry> ReadBinaryMesh(t4kFile* file) {
  std::vector<uint8_t> header;
  if (!ReadExactly(file, header, kHeaderSize)) return std::nullopt;
  // Only bytes 4 to 7 are compared; the four before them are not checked on loading.
  if (std::memcmp(header.data() + 4, "Mesh", 4) != 0) {
    t4kLogPrint("t4kMeshObject::LoadBin(): invalid header id\n");
    return std::nullopt;
  }
  const uint32_t version = ReadU32(header.data(), 8);
  if (version != kVersion) {
    t4kLogPrint("t4kMeshObject::LoadBin(): invalid version %x\n", version);
    return std::nullopt;
  }
  const auto vertexCount = static_cast<int32_t>(ReadU32(header.data(), 140));
  const auto faceCount = static_cast<int32_t>(ReadU32(header.data(), 144));
  const bool hasColours = ReadU32(header.data(), 148) != 0;
  // A stored count of 0x80000000 or more turns negative in the cast and is refused here. The face
  // limit keeps 3 x 21845 = 65535 corners within 16-bit indices, and the check comes before any
  // size is computed from the counts.
  if (vertexCount <= 0 || vertexCount > kMeshMaxVertices || faceCount <= 0 || faceCount > kMeshMaxFaces)
    return std::nullopt;
  const size_t positionCount = static_cast<size_t>(vertexCount) + 1;
  const size_t faces = static_cast<size_t>(faceCount);
  // Example: 3 vertices and 1 face need 4 x 12 + 94 = 142 bytes, or 151 with colours. The extra
  // position is the centre entry.
  const size_t bodySize = positionCount * kPositionSize + faces * kFaceRecordSize +
                          (hasColours ? faces * kFaceColourSize : 0);
  // Comparing with what is left in the file rejects a truncated mesh before the large buffers are
  // allocated.
  if (t4kFileRemainingBytes(file) < static_cast<long>(bodySize)) return std::nullopt;

  t4kMeshObject::Geometry geometry;
  // The header field is 128 bytes wide, but the name is cut to the 63 characters the mesh can
  // hold.
  geometry.name = FieldText(header.data() + kHeaderNameOffset, kHeaderNameSize, kMeshNameCapacity - 1);

  std::vector<uint8_t> bytes;
  if (!ReadExactly(file, bytes, positionCount * kPositionSize)) return std::nullopt;
  geometry.positions.resize(positionCount);
  for (size_t i = 0; i < positionCount; ++i)
    geometry.positions[i] = {ReadFloat(bytes.data(), 12 * i), ReadFloat(bytes.data(), 12 * i + 4),
                             ReadFloat(bytes.data(), 12 * i + 8)};

  if (!ReadExactly(file, bytes, faces * kFaceRecordSize)) return std::nullopt;
  geometry.faces.resize(faces);
  for (size_t t = 0; t < faces; ++t) {
    const uint8_t* record = bytes.data() + t * kFaceRecordSize;
    t4kMeshFace& face = geometry.faces[t];
    for (int k = 0; k < 3; ++k) {
      face.vertexIndex[k] = static_cast<int16_t>(ReadU16(record, 2 * static_cast<size_t>(k)));
      // A stored 0xFFFF reads as -1 and fails. An index equal to vertexCount fails as well, since
      // it would select the centre entry. One bad index rejects the whole mesh.
      if (face.vertexIndex[k] < 0 || face.vertexIndex[k] >= vertexCount) return std::nullopt;
      // The file holds one coordinate set, so the second starts as a copy of the first.
      face.u[k] = face.u2[k] = ReadFloat(record, kRecordUOffset + 4 * static_cast<size_t>(k));
      face.v[k] = face.v2[k] = ReadFloat(record, kRecordVOffset + 4 * static_cast<size_t>(k));
    }
    // The face limit keeps this index within 16 signed bits.
    face.originalIndex = static_cast<int16_t>(t);
    // The record's text is replaced by an index into the name table, so names differing only in
    // letter case end up sharing one entry.
    face.materialName = EnterMaterialName(
        geometry.nameTable, FieldText(record + kRecordNameOffset, kRecordNameSize, kRecordNameSize - 1));
  }

  if (hasColours) {
    // This overwrites the face records in the same buffer, which is fine only because the names
    // were already copied into the table.
    if (!ReadExactly(file, bytes, faces * kFaceColourSize)) return std::nullopt;
    for (size_t t = 0; t < faces; ++t)
      for (size_t k = 0; k < 3; ++k) {
        const uint8_t* rgb = bytes.data() + t * kFaceColourSize + 3 * k;
        // The file stores no alpha, so every loaded corner colour is opaque.
        geometry.faces[t].cornerColour[k] = ColorFromBytes(rgb[0], rgb[1], rgb[2], 255);
      }
  }
  return geometry;
}

// Little-endian writers into a byte buffer.
void PutU32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
  // The lowest byte goes first: 0x12345678 is stored as 78 56 34 12.
  for (size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
void PutFloat(std::vector<uint8_t>& out, size_t offset, float value) {
  PutU32(out, offset, std::bit_cast<uint32_t>(value));
}
void PutU16(std::vector<uint8_t>& out, size_t offset, uint16_t value) {
  out[offset] = static_cast<uint8_t>(value);
  out[offset + 1] = static_cast<uint8_t>(value >> 8);
}
// Copies a text into a zero-filled fixed field, always leaving its terminator.
void PutText(std::vector<uint8_t>& out, size_t offset, size_t fieldSize, std::string_view text) {
  // No terminator is written: the copy stops one byte short of the field, and the buffer must
  // already be zero there.
  std::memcpy(out.data() + offset, text.data(), std::min(text.size(), fieldSize - 1));
}

}  // namespace

bool t4kMeshObject::LoadBin(std::string_view path) {
  const std::string pathText(path);
  const t4kFileHandle file(t4kFileOpen(pathText.c_str(), "rb"));
  std::optional<Geometry> geometry;
  if (file) geometry = ReadBinaryMesh(file.get());
  // The file is parsed into a separate geometry, so a failed open or read leaves the current mesh
  // untouched. The empty case is tested first, which keeps the dereference valid.
  if (!geometry || !TakeGeometry(std::move(*geometry))) {
    t4kLogPrint("t4kMeshObject::LoadBin(): Cant load %s\n", pathText.c_str());
    return false;
  }
  return true;
}

bool t4kMeshObject::SaveBin(std::string_view path) const {
  const bool withColours = (flags & kMeshSaveColours) != 0;
  const size_t faceTotal = faces.size();
  // The whole file is assembled in memory at its exact size. The vector starts zeroed, which
  // PutText relies on for terminators and padding.
  std::vector<uint8_t> bytes(kHeaderSize + positions.size() * kPositionSize + faceTotal * kFaceRecordSize +
                             (withColours ? faceTotal * kFaceColourSize : 0));
  std::memcpy(bytes.data(), "t4k2", 4);
  std::memcpy(bytes.data() + 4, "Mesh", 4);
  PutU32(bytes, 8, kVersion);
  PutText(bytes, kHeaderNameOffset, kHeaderNameSize, name);
  PutU32(bytes, 140, static_cast<uint32_t>(vertexCount));
  PutU32(bytes, 144, static_cast<uint32_t>(faceCount));
  // The flag bit itself is stored, so the field holds 0x200 or 0; the reader tests only for
  // non-zero.
  PutU32(bytes, 148, flags & kMeshSaveColours);

  size_t offset = kHeaderSize;
  // This loop includes the centre entry, giving the vertexCount + 1 positions the reader expects.
  for (const Vector3& p : positions) {
    PutFloat(bytes, offset, p.x);
    PutFloat(bytes, offset + 4, p.y);
    PutFloat(bytes, offset + 8, p.z);
    offset += kPositionSize;
  }
  for (const t4kMeshFace& face : faces) {
    for (size_t k = 0; k < 3; ++k) {
      // Subtracting the start of the array turns a corner pointer back into an index: a pointer to
      // positions[5] gives 5. This holds only while the corners point into this mesh's own
      // positions.
      PutU16(bytes, offset + 2 * k, static_cast<uint16_t>(face.vertex[k] - positions.data()));
      PutFloat(bytes, offset + kRecordUOffset + 4 * k, face.u[k]);
      PutFloat(bytes, offset + kRecordVOffset + 4 * k, face.v[k]);
    }
    PutText(bytes, offset + kRecordNameOffset, kRecordNameSize, MaterialNameOf(face));
    offset += kFaceRecordSize;
  }
  // Colours follow after all face records, in the same face order, three bytes per corner. Alpha
  // is dropped, so a translucent corner colour comes back opaque.
  if (withColours)
    for (const t4kMeshFace& face : faces)
      for (const t4kColor colour : face.cornerColour) {
        bytes[offset++] = static_cast<uint8_t>(colour >> 16);
        bytes[offset++] = static_cast<uint8_t>(colour >> 8);
        bytes[offset++] = static_cast<uint8_t>(colour);
      }

  const std::string pathText(path);
  std::FILE* out = platform::OpenFile(pathText, "wb");
  const bool saved = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The file is closed even after a short write. The result of closing counts too, because
  // buffered bytes may reach the disk only then and a full disk can show up at this point.
  const bool closed = out != nullptr && std::fclose(out) == 0;
  if (!saved || !closed) {
    t4kLogPrint("t4kMeshObject::SaveBin(): Cant save %s\n", pathText.c_str());
    return false;
  }
  return true;
}
