// The material record, its binary form and the binary library, and the library lookup.
#include "engine/render/material.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/file.h"
#include "engine/core/little_endian.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace {

// The next identity handed to a new material.
int32_t g_nextMaterialId = kFirstMaterialId;

// Offsets inside a binary record and the library header.
constexpr size_t kRecordMagic = 4;
// The offsets tile the 96-byte record: the name's 64 bytes run from 12 to 76, then the flags and
// the four channels take 4 bytes each, ending at 96.
constexpr size_t kRecordVersion = 8;
constexpr size_t kRecordName = 12;
constexpr size_t kRecordFlags = 76;
constexpr size_t kRecordRed = 80;
constexpr size_t kRecordGreen = 84;
constexpr size_t kRecordBlue = 88;
constexpr size_t kRecordAlpha = 92;
constexpr size_t kHeaderMagic = 4;
constexpr size_t kHeaderVersion = 8;
constexpr size_t kHeaderCount = 12;

// True when the bytes at `offset` are the four characters of `magic`.
bool HasMagic(const uint8_t* bytes, size_t offset, const char (&magic)[5]) {
  // The array type counts the terminator, so a magic has exactly four characters and only those
  // are compared. The caller guarantees four readable bytes at the offset.
  return std::memcmp(bytes + offset, magic, 4) == 0;
}

// A colour channel of a binary record, held to 0..255.
int ChannelByte(const uint8_t* record, size_t offset) {
  // The value is read as signed before clamping: 0xFFFFFFFF becomes −1 and gives 0, not 255, while
  // 300 gives 255.
  return std::clamp(static_cast<int32_t>(ReadU32(record, offset)), 0, 255);
}

}  // namespace

t4kMaterial::t4kMaterial() : id(g_nextMaterialId++) {}

t4kMaterial::~t4kMaterial() { ReleaseTextures(); }

// The field defaults set the texture pointers to null before the assignment runs, so its
// ReleaseTextures call finds nothing to give back. The identity is copied, and the counter does
// not advance.
t4kMaterial::t4kMaterial(t4kMaterial&& other) noexcept : id(other.id) { *this = std::move(other); }

t4kMaterial& t4kMaterial::operator=(t4kMaterial&& other) noexcept {
  if (this == &other) return *this;
  // The textures held so far are given back before their pointers are overwritten; afterwards
  // nothing would remember them. The self-assignment test above keeps this from dropping the
  // textures being moved.
  ReleaseTextures();
  id = other.id;
  flags = other.flags;
  std::memcpy(name, other.name, sizeof name);
  texture = std::exchange(other.texture, nullptr);
  colour = other.colour;
  detailScale = other.detailScale;
  detailTexture = std::exchange(other.detailTexture, nullptr);
  bumpPower = other.bumpPower;
  bumpDirection = other.bumpDirection;
  bumpTexture = std::exchange(other.bumpTexture, nullptr);
  envPower = other.envPower;
  envCubeTexture = std::move(other.envCubeTexture);
  specular = other.specular;
  glossTexture = std::exchange(other.glossTexture, nullptr);
  alphaRef = other.alphaRef;
  drawRoutine = other.drawRoutine;
  pixelShader = std::move(other.pixelShader);
  vertexShader = std::move(other.vertexShader);
  return *this;
}

void t4kMaterial::ReleaseTextures() {
  for (t4kTexture** held : {&texture, &detailTexture, &bumpTexture, &glossTexture}) {
    // Without a renderer there is no cache to hand the reference to, so the pointer is only
    // forgotten. Setting it to null makes a second call harmless, as when the destructor follows
    // Release.
    if (*held != nullptr && g_renderer != nullptr) g_renderer->ReleaseTexture(*held);
    *held = nullptr;
  }
  envCubeTexture.reset();
}

// Restores the same constants the field initialisers use, so a default added to the class must be
// repeated here. The identity is left alone.
void t4kMaterial::Release() {
  ReleaseTextures();
  pixelShader.Release();
  vertexShader.Release();
  flags = 0;
  name[0] = '\0';
  colour = kDefaultMaterialColour;
  detailScale = kDefaultDetailScale;
  bumpPower = kDefaultBumpPower;
  bumpDirection = kDefaultBumpDirection;
  envPower = kDefaultEnvPower;
  specular = 0.0f;
  alphaRef = kDefaultAlphaRef;
  drawRoutine = DrawDefault;
}

void t4kMaterial::MakeDefault() {
  SetName(kDefaultMaterialName);
  flags = MaterialFlag::Constant;
  colour = kDefaultMaterialColour;
}

void t4kMaterial::SetName(std::string_view text) {
  // One byte is kept for the terminator: a 70-character name is cut to 63, and the terminator goes
  // to index 63.
  const size_t length = std::min(text.size(), sizeof name - 1);
  std::memcpy(name, text.data(), length);
  name[length] = '\0';
}

bool t4kMaterial::LoadBin(t4kFile* file) {
  if (file == nullptr) return false;
  uint8_t record[kMaterialRecordSize] = {};
  // The whole record is read and checked before any field is set, so a rejected record leaves the
  // material as it was, though the file position has moved on.
  const bool whole = t4kFileRead(record, 1, sizeof record, file) == sizeof record;
  if (!whole || !HasMagic(record, kRecordMagic, "Mat ") || ReadU32(record, kRecordVersion) != kMaterialBinaryVersion) {
    t4kLogPrint("Material: wrong binary header\n");
    return false;
  }
  colour = ColorFromBytes(ChannelByte(record, kRecordRed), ChannelByte(record, kRecordGreen),
                          ChannelByte(record, kRecordBlue), ChannelByte(record, kRecordAlpha));
  flags = ReadU32(record, kRecordFlags);
  // The stored name need not be terminated within its 64 bytes.
  const char* stored = reinterpret_cast<const char*>(record + kRecordName);
  // The search for the terminator stops after 64 bytes, so it cannot run into the flags. A name
  // that fills all 64 loses its last character in SetName.
  SetName(std::string_view(stored, strnlen(stored, kMaterialNameCapacity)));
  return true;
}

t4kMaterialLibrary MatLibLoadBin(const char* path, const char* /*folder*/, int& count) {
  // Cleared first, so that every early return below pairs the null library with a count of 0.
  count = 0;
  const t4kFileHandle file(t4kFileOpen(path, "rb"));
  if (!file) {
    t4kLogPrint("MatLib: can't open %s\n", path);
    return nullptr;
  }
  uint8_t header[kMaterialLibraryHeaderSize] = {};
  const bool whole = t4kFileRead(header, 1, sizeof header, file.get()) == sizeof header;
  if (!whole || !HasMagic(header, kHeaderMagic, "MLib") || ReadU32(header, kHeaderVersion) != kMaterialBinaryVersion) {
    t4kLogPrint("MatLib: wrong binary header\n");
    return nullptr;
  }
  const int32_t declared = static_cast<int32_t>(ReadU32(header, kHeaderCount));
  // Whole records only: with 300 bytes left after the header, 300 / 96 gives 3 and the last 12
  // bytes are not used. This bounds the allocation by the file's size, not by the declared count.
  const long present = t4kFileRemainingBytes(file.get()) / kMaterialRecordSize;
  if (declared < 0) {
    t4kLogPrint("MatLib: wrong binary header\n");
    return nullptr;
  }
  int32_t records = declared;
  if (records > present) {
    // Only the records really in the file are made; the rest of the count is dropped.
    records = static_cast<int32_t>(present);
    t4kLogPrint("MatLib: %s: %d material records declared, %d present\n", path, declared, records);
  }
  // One more than the records, for the default material at index 0; record n of the file, counted
  // from 1, lands at index n.
  count = records + 1;
  t4kMaterialLibrary library = std::make_unique<t4kMaterial[]>(static_cast<size_t>(count));
  t4kLogPrint("MatLib: %s: loading %d materials\n", path, count);
  library[0].MakeDefault();
  // A record that LoadBin rejects still takes its index, with the constructor's defaults and an
  // empty name, so the records after it keep their positions.
  for (int i = 1; i < count; ++i) library[static_cast<size_t>(i)].LoadBin(file.get());
  return library;
}

// The scan runs from index 0, so of two materials with the same name the lower index wins, and
// "-DEFAULT-" finds entry 0 in a loaded library.
int MatLibFind(std::string_view name, const t4kMaterial* library, int count) {
  if (library == nullptr) return -1;
  for (int i = 0; i < count; ++i)
    if (name == library[static_cast<size_t>(i)].name) return i;
  return -1;
}
