// Text materials: the [MaterialBegin] blocks of a ".mat" file, their keys and flag words,
// the textures a block names, and the text library loader.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/bad_data.h"
#include "engine/core/text_compare.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/platform/gpu_toolkit.h"
#include "engine/platform/gpu_toolkit_dds.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

using platform::PixelFormat;

namespace {

// Lines are read with this capacity: 255 characters and the terminator.
constexpr int kLineCapacity = 256;
constexpr const char* kBlockBegin = "[MaterialBegin]";
constexpr const char* kBlockEnd = "[MaterialEnd]";

// The normal-map name is held for the whole run: a block that asks for a bump map
// without naming one uses the normal map named last by any earlier block or file.
std::string g_normalMapName;

// The file names one block gives; each block starts with all of them empty.
struct BlockFileNames {
  std::string texture;
  std::string alphaMask;
  std::string detailMap;
  std::string heightMap;
  std::string envMap;
  std::string glossMap;
};

// True when the line contains the text anywhere.
bool Contains(const char* line, const char* text) { return std::strstr(line, text) != nullptr; }


// Drops the line end, when the line has one.
void DropLineEnd(char* line) {
  const size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
}

// A file-name value: leading spaces and tabs and trailing spaces removed, "NONE" (in any
// letter case) meaning no file, at most 127 characters.
std::string FileNameValue(std::string_view value) {
  const size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  value.remove_prefix(first);
  const size_t last = value.find_last_not_of(' ');
  value = value.substr(0, last + 1);
  if (EqualIgnoringAsciiCase(value, "NONE")) return {};
  return std::string(value.substr(0, kMaterialFileNameCapacity - 1));
}

// The first word of a value, empty when there is none.
std::string FirstWord(const char* value) {
  const size_t start = std::strspn(value, " \t\n\v\f\r");
  const size_t length = std::strcspn(value + start, " \t\n\v\f\r");
  return std::string(value + start, length);
}

// Adds the bits the flag words of one Flags value ask for ("solid" alone takes one away).
uint32_t ApplyFlagWords(uint32_t flags, const std::string& word) {
  const auto has = [&word](const char* flagWord) { return word.find(flagWord) != std::string::npos; };
  if (has("uvanim")) flags |= MaterialFlag::UvAnim;
  if (has("texture")) {
    flags |= MaterialFlag::Texture;
  } else if (has("solid")) {
    flags &= ~static_cast<uint32_t>(MaterialFlag::Texture);
  }
  if (has("t4kconstant")) {
    flags |= MaterialFlag::T4kConstant;
  } else if (has("constant")) {
    flags |= MaterialFlag::Constant;
  } else if (has("gouraud")) {
    flags |= MaterialFlag::Gouraud;
  }
  if (has("addop")) {
    flags |= MaterialFlag::AddOp;
  } else if (has("subop")) {
    flags |= MaterialFlag::SubOp;
  } else if (has("alphaop")) {
    flags |= MaterialFlag::AlphaOp;
  }
  if (has("bumpmap")) flags |= MaterialFlag::BumpMap;
  if (has("envmap")) flags |= MaterialFlag::EnvMap;
  return flags;
}

// The colour with one byte replaced by the value's low byte: shift 24 alpha, 16 red,
// 8 green, 0 blue (300 gives 0x2C, -1 gives 0xFF).
t4kColor WithByte(t4kColor colour, int shift, int value) {
  const t4kColor byte = static_cast<t4kColor>(value) & 0xFFu;
  return (colour & ~(0xFFu << shift)) | (byte << shift);
}

// A texture through the render device's cache; none without a device.
t4kTexture* LoadShared(const std::string& path, PixelFormat format, const char* alphaPath, int mipLevels) {
  if (g_renderer == nullptr || !g_renderer->device) return nullptr;
  return g_renderer->LoadTexture(path.c_str(), format, alphaPath, mipLevels);
}

// Rebuilds every mip level of a texture from level 0 with the triangle filter.
void RebuildMips(t4kTexture& texture) {
  if (texture.deviceTexture) platform::FilterMipChain(*texture.deviceTexture, 0, platform::ImageFilter::Triangle);
}

// The path of a file in a texture folder: folder, a backslash, the name.
std::string TexturePath(const char* folder, const std::string& fileName) {
  return std::string(folder != nullptr ? folder : "") + "\\" + fileName;
}

// A cube texture from a DDS file read through the file layer (disk, then the archives).
std::unique_ptr<platform::GpuTexture> LoadCubeTexture(const std::string& path) {
  if (g_renderer == nullptr || !g_renderer->device) return nullptr;
  const t4kFileHandle file(t4kFileOpen(path.c_str(), "rb"));
  if (!file) return nullptr;
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  size_t read = 0;
  while ((read = t4kFileRead(chunk, 1, sizeof chunk, file.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + read);
  return platform::CreateCubeTextureFromMemory(*g_renderer->device, bytes, path);
}

// Notes a key whose value did not scan (got of wanted numbers) on the report.
void CheckScanned(int got, int wanted, const char* key, t4kBadData* report) {
  if (got != wanted && report != nullptr) report->Note("a material's %s cannot be read", key);
}

// Reads the key lines of one block up to its end marker or the end of the file. False
// when the file ends right after the block's first line.
bool ReadBlockKeys(t4kMaterial& material, t4kFile* file, BlockFileNames& names, t4kBadData* report) {
  char line[kLineCapacity];
  bool anyLine = false;
  const auto cutShort = [&] {
    if (report != nullptr) report->Note("the last material block has no [MaterialEnd]");
    return anyLine;
  };
  while (!t4kFileAtEnd(file)) {
    // A read that finds nothing more is the end of the file, which also ends the block.
    if (t4kFileReadLine(line, sizeof line, file) == nullptr) return cutShort();
    anyLine = true;
    if (Contains(line, kBlockEnd)) return true;
    DropLineEnd(line);
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr) continue;
    const char* value = equals + 1;
    if (LineStartsWithKey(line, "Name")) {
      const std::string word = FirstWord(value);
      if (!word.empty()) material.SetName(word);
    } else if (LineStartsWithKey(line, "Flags")) {
      material.flags = ApplyFlagWords(material.flags, FirstWord(value));
    } else if (LineStartsWithKey(line, "Opacity")) {
      int opacity = 0;
      const int got = std::sscanf(value, "%d", &opacity);
      if (got == 1) material.colour = WithByte(material.colour, 24, opacity);
      CheckScanned(got, 1, "Opacity", report);
    } else if (LineStartsWithKey(line, "Specular")) {
      CheckScanned(std::sscanf(value, "%f", &material.specular), 1, "Specular", report);
    } else if (LineStartsWithKey(line, "AlphaRef")) {
      CheckScanned(std::sscanf(value, "%f", &material.alphaRef), 1, "AlphaRef", report);
    } else if (LineStartsWithKey(line, "Color24")) {
      int rgb[3] = {static_cast<int>((material.colour >> 16) & 0xFF), static_cast<int>((material.colour >> 8) & 0xFF),
                    static_cast<int>(material.colour & 0xFF)};
      CheckScanned(std::sscanf(value, "%d %d %d", &rgb[0], &rgb[1], &rgb[2]), 3, "Color24", report);
      material.colour = WithByte(WithByte(WithByte(material.colour, 16, rgb[0]), 8, rgb[1]), 0, rgb[2]);
    } else if (LineStartsWithKey(line, "Texture")) {
      names.texture = FileNameValue(value);
    } else if (LineStartsWithKey(line, "AlphaMask")) {
      names.alphaMask = FileNameValue(value);
    } else if (LineStartsWithKey(line, "DetailMap")) {
      names.detailMap = FileNameValue(value);
      material.flags |= MaterialFlag::DetailMap;
    } else if (LineStartsWithKey(line, "DetailScale")) {
      CheckScanned(std::sscanf(value, "%f", &material.detailScale), 1, "DetailScale", report);
    } else if (LineStartsWithKey(line, "BumpMap")) {
      names.heightMap = FileNameValue(value);
    } else if (LineStartsWithKey(line, "NormalMap")) {
      g_normalMapName = FileNameValue(value);
      names.heightMap.clear();
    } else if (LineStartsWithKey(line, "BumpPower")) {
      CheckScanned(std::sscanf(value, "%f", &material.bumpPower), 1, "BumpPower", report);
    } else if (LineStartsWithKey(line, "BumpDirection")) {
      CheckScanned(std::sscanf(value, "%f", &material.bumpDirection), 1, "BumpDirection", report);
    } else if (LineStartsWithKey(line, "EnvPower")) {
      CheckScanned(std::sscanf(value, "%d", &material.envPower), 1, "EnvPower", report);
    } else if (LineStartsWithKey(line, "EnvMap")) {
      names.envMap = FileNameValue(value);
    } else if (LineStartsWithKey(line, "GlossMap")) {
      names.glossMap = FileNameValue(value);
      material.flags |= MaterialFlag::GlossMap;
    }
  }
  cutShort();
  return true;
}

// The diffuse texture, with its alpha bitmap when one is named.
void LoadDiffuse(t4kMaterial& material, const BlockFileNames& names, const char* folder) {
  const std::string path = TexturePath(folder, names.texture);
  const std::string alphaPath = TexturePath(folder, names.alphaMask);
  const bool withAlpha = !names.alphaMask.empty();
  const int mipLevels = g_renderer != nullptr ? g_renderer->materialMipLevels : 0;
  material.texture = LoadShared(path, withAlpha ? PixelFormat::A8R8G8B8 : PixelFormat::Unknown,
                                withAlpha ? alphaPath.c_str() : nullptr, mipLevels);
  if (material.texture == nullptr) {
    t4kLogPrint("Material: Texture %s cannot be loaded\n", path.c_str());
    return;
  }
  RebuildMips(*material.texture);
  if ((material.flags & MaterialFlag::Gouraud) && !(material.flags & MaterialFlag::AddOp))
    material.colour = (material.colour & 0xFF000000u) | 0x00FFFFFFu;
}

// The bump map: the block's height map turned into a normal map, or the normal map as it is.
void LoadBump(t4kMaterial& material, const BlockFileNames& names, const char* folder) {
  const bool fromHeightMap = !names.heightMap.empty();
  const std::string path = TexturePath(folder, fromHeightMap ? names.heightMap : g_normalMapName);
  material.bumpTexture = LoadShared(path, PixelFormat::A8R8G8B8, nullptr, 1);
  if (material.bumpTexture == nullptr) {
    t4kLogPrint("Material: BumpMap texture %s cannot be loaded\n", path.c_str());
    return;
  }
  t4kLogPrint("Material: BumpMap texture %s loaded\n", path.c_str());
  // The conversion rewrites the shared texture, so each texture is converted once, by
  // the first material that takes it as a height map, whoever loaded it first.
  if (fromHeightMap && !(material.bumpTexture->flags & kTextureNormalMap)) material.bumpTexture->MakeNormalMap();
  RebuildMips(*material.bumpTexture);
  material.drawRoutine = DrawBumpMap;
}

// One single-level A8R8G8B8 map (gloss or detail), logged under its label.
t4kTexture* LoadMap(const char* label, const char* folder, const std::string& fileName) {
  const std::string path = TexturePath(folder, fileName);
  t4kTexture* map = LoadShared(path, PixelFormat::A8R8G8B8, nullptr, 1);
  t4kLogPrint(map != nullptr ? "Material: %s texture %s loaded\n" : "Material: %s texture %s cannot be loaded\n",
              label, path.c_str());
  return map;
}

}  // namespace

bool t4kMaterial::LoadAscii(t4kFile* file, const char* folder, t4kBadData* report) {
  if (!t4kFileIsOpen(file)) return false;
  char line[kLineCapacity];
  do {
    if (t4kFileAtEnd(file) || t4kFileReadLine(line, sizeof line, file) == nullptr) return false;
    if (report != nullptr && !Contains(line, kBlockBegin) && line[std::strspn(line, " \t\r\n")] != '\0')
      report->Note("text outside a material block");
  } while (!Contains(line, kBlockBegin));
  if (t4kFileAtEnd(file)) {
    if (report != nullptr) report->Note("the last material block ends at its first line");
    return false;
  }

  BlockFileNames names;
  if (!ReadBlockKeys(*this, file, names, report)) return false;
  if (!names.alphaMask.empty()) flags |= MaterialFlag::AlphaMask;
  if (flags & MaterialFlag::Texture) LoadDiffuse(*this, names, folder);
  if (flags & MaterialFlag::EnvMap) {
    const std::string path = TexturePath(folder, names.envMap);
    t4kLogPrint("Material: EnvMap texture %s loading\n", path.c_str());
    envCubeTexture = LoadCubeTexture(path);
    drawRoutine = DrawEnvMap;
  }
  if (flags & MaterialFlag::BumpMap) LoadBump(*this, names, folder);
  if (flags & MaterialFlag::GlossMap) glossTexture = LoadMap("GlossMap", folder, names.glossMap);
  if (flags & MaterialFlag::DetailMap) {
    detailTexture = LoadMap("DetailMap", folder, names.detailMap);
    drawRoutine = DrawDetailMap;
  }
  t4kLogPrint("Material: Material %s loaded, ID: %d\n", name, id);
  return true;
}

namespace {

// The number of lines from the read position on that open a block; the position is kept.
int CountBlocks(t4kFile* file) {
  const long start = t4kFileTell(file);
  int blocks = 0;
  char line[kLineCapacity];
  while (!t4kFileAtEnd(file) && t4kFileReadLine(line, sizeof line, file) != nullptr)
    if (Contains(line, kBlockBegin)) ++blocks;
  t4kFileSeek(file, start, SEEK_SET);
  return blocks;
}

}  // namespace

t4kMaterialLibrary MatLibLoad(const char* path, const char* folder, int& count, t4kMaterialLibrary existing) {
  const t4kFileHandle file(t4kFileOpen(path, "r"));
  if (!file) {
    t4kLogPrint("MatLib: can't open %s\n", path);
    return existing;
  }
  const int blocks = CountBlocks(file.get());
  t4kLogPrint("MatLib: Loading %s, %d materials\n", path, blocks);

  int capacity = 0;
  t4kMaterialLibrary library;
  if (existing) {
    capacity = count + blocks;
    library = std::make_unique<t4kMaterial[]>(static_cast<size_t>(capacity));
    for (int i = 0; i < count; ++i) library[static_cast<size_t>(i)] = std::move(existing[static_cast<size_t>(i)]);
    existing.reset();
  } else {
    capacity = blocks + 1;
    library = std::make_unique<t4kMaterial[]>(static_cast<size_t>(capacity));
    library[0].MakeDefault();
    count = 1;
  }
  t4kBadData report(path);
  if (blocks == 0) report.Note("holds no [MaterialBegin] block");
  while (count < capacity && library[static_cast<size_t>(count)].LoadAscii(file.get(), folder, &report)) ++count;
  // What follows the last block is not read as a material.
  char line[kLineCapacity];
  while (!t4kFileAtEnd(file.get()) && t4kFileReadLine(line, sizeof line, file.get()) != nullptr)
    if (line[std::strspn(line, " \t\r\n")] != '\0') report.Note("text after the last material block");
  return library;
}
