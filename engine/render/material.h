#pragma once
// t4kMaterial: how the triangles that name it are drawn: its textures (diffuse with an
// optional alpha bitmap, detail map, bump or normal map, environment cube map, gloss
// map), its colour and opacity, its blending, and the drawing routine that issues the
// draw call of each triangle group. Materials are read from text files (".mat") or
// binary libraries (".mlb") into one contiguous array, the material library; meshes keep
// plain addresses into it, so a library never moves while meshes use it.
// docs/formats-materials.md describes both file formats.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/color.h"
#include "engine/platform/gpu_texture.h"
#include "engine/render/shader.h"

struct t4kFile;
class t4kBadData;
class t4kLightSystem;
class t4kMaterial;
class t4kTexture;

// Material flag bits.
struct MaterialFlag {
  enum : uint32_t {
    Texture = 0x1,          // "texture": load and bind the diffuse texture
    Constant = 0x4,         // "constant": recorded only
    Gouraud = 0x8,          // "gouraud": a textured material turns white, keeping its opacity
    T4kConstant = 0x10,     // "t4kconstant": recorded only
    UvAnim = 0x20,          // "uvanim": recorded only
    AddOp = 0x100,          // "addop": additive, unlit, drawn last
    SubOp = 0x200,          // "subop": darkening, unlit, drawn last
    AlphaOp = 0x400,        // "alphaop": a mesh's corners take the material's opacity
    AlphaMask = 0x800,      // the diffuse texture carries an alpha bitmap; drawn last
    DetailMap = 0x8000,     // detail map on stage 1
    BumpMap = 0x10000,      // "bumpmap": dot-product bump pass
    EnvMap = 0x20000,       // "envmap": cube environment map on stage 1
    GlossMap = 0x40000,     // gloss map loaded
  };
};

// Issues the draw call of one triangle group of the bound buffers: `vertexCount`
// vertices from `firstVertex`, `triangleCount` triangles from index `firstIndex`. The
// light system is handed on by the mesh; no routine uses it.
using t4kDrawRoutine = void (*)(const t4kMaterial& material, t4kLightSystem* lights, int firstVertex,
                                int vertexCount, int firstIndex, int triangleCount);

// Lit with the device material, or unlit with vertex colours for additive and darkening
// materials; specular lighting when the material has a specular power.
void DrawDefault(const t4kMaterial& material, t4kLightSystem* lights, int firstVertex, int vertexCount,
                 int firstIndex, int triangleCount);
// The diffuse texture blended with the cube map by reflection vector, by envPower / 255.
void DrawEnvMap(const t4kMaterial& material, t4kLightSystem* lights, int firstVertex, int vertexCount,
                int firstIndex, int triangleCount);
// An additive pass of the normal map dotted with the vertex colours, scaled by the
// texture factor, on top of what is already drawn.
void DrawBumpMap(const t4kMaterial& material, t4kLightSystem* lights, int firstVertex, int vertexCount,
                 int firstIndex, int triangleCount);
// The diffuse texture times twice the detail map, which repeats detailScale times as
// often over the second texture-coordinate set.
void DrawDetailMap(const t4kMaterial& material, t4kLightSystem* lights, int firstVertex, int vertexCount,
                   int firstIndex, int triangleCount);

inline constexpr int kMaterialNameCapacity = 64;       // 63 characters and the terminator
inline constexpr int kMaterialFileNameCapacity = 128;  // file names of the text format: 127 characters
inline constexpr int kMaterialRecordSize = 96;         // one record of a binary library
inline constexpr int kMaterialLibraryHeaderSize = 16;
inline constexpr uint32_t kMaterialBinaryVersion = 0x00010002;
// Identities come from one counter; the first material made is 100.
inline constexpr int32_t kFirstMaterialId = 100;
// (128, 128, 128) with full opacity.
inline constexpr t4kColor kDefaultMaterialColour = 0xFF808080u;
// Defaults of the other fields of a new material.
inline constexpr float kDefaultDetailScale = 0.0625f;
inline constexpr float kDefaultBumpPower = 1.5f;
inline constexpr float kDefaultBumpDirection = 1234.0f;
inline constexpr int32_t kDefaultEnvPower = 128;
inline constexpr float kDefaultAlphaRef = 1.0f;
// The name of entry 0 of every library.
inline constexpr std::string_view kDefaultMaterialName = "-DEFAULT-";

class t4kMaterial {
public:
  int32_t id;                                            // identity the render device uses to skip re-binding
  uint32_t flags = 0;
  char name[kMaterialNameCapacity] = {};                 // compared case-sensitively
  t4kTexture* texture = nullptr;                         // diffuse texture, stage 0
  t4kColor colour = kDefaultMaterialColour;              // its alpha byte is the opacity
  float detailScale = kDefaultDetailScale;
  t4kTexture* detailTexture = nullptr;                   // stage 1 of DrawDetailMap
  float bumpPower = kDefaultBumpPower;                   // read and kept; nothing draws with it
  float bumpDirection = kDefaultBumpDirection;           // read and kept; nothing draws with it
  t4kTexture* bumpTexture = nullptr;                     // normal map of DrawBumpMap
  int32_t envPower = kDefaultEnvPower;                   // strength of the environment map, 0..255
  std::unique_ptr<platform::GpuTexture> envCubeTexture;  // stage 1 of DrawEnvMap
  float specular = 0.0f;                                 // specular power; 0 leaves specular lighting off
  t4kTexture* glossTexture = nullptr;                    // loaded and held; nothing draws with it
  float alphaRef = kDefaultAlphaRef;                     // read and kept; nothing draws with it
  t4kDrawRoutine drawRoutine = DrawDefault;
  t4kPixelShader pixelShader;                            // created empty, released with the material
  t4kVertexShader vertexShader;                          // created empty, released with the material

  // A material with the defaults and the next identity of the counter.
  t4kMaterial();
  // Gives back every texture the material holds.
  ~t4kMaterial();
  t4kMaterial(const t4kMaterial&) = delete;
  t4kMaterial& operator=(const t4kMaterial&) = delete;
  // Takes the whole record, identity and textures included; the source is left holding
  // no textures, so destroying it releases nothing that moved.
  t4kMaterial(t4kMaterial&& other) noexcept;
  t4kMaterial& operator=(t4kMaterial&& other) noexcept;

  // Reads the next [MaterialBegin] block of an open text file and loads its textures from
  // the folder. False when the file holds no further block. A block cut short and key
  // values that cannot be read are noted on the report when one is given.
  bool LoadAscii(t4kFile* file, const char* folder, t4kBadData* report = nullptr);
  // Reads one 96-byte binary record; false (logged, the material unchanged) for a record
  // whose magic or version is wrong or that the file cuts short.
  bool LoadBin(t4kFile* file);
  // Gives back the textures and returns to the defaults, keeping the identity.
  void Release();
  // Makes this the library's entry 0: "-DEFAULT-", flag "constant", the default colour.
  void MakeDefault();
  // Sets the name, cut to 63 characters.
  void SetName(std::string_view text);
  // The alpha byte of the colour.
  uint8_t Opacity() const { return static_cast<uint8_t>(colour >> 24); }

private:
  // Hands every texture reference to the render device's cache and forgets it.
  void ReleaseTextures();
};

// A material library: one heap array of materials, entry 0 the default material. The
// caller keeps the count next to it.
using t4kMaterialLibrary = std::unique_ptr<t4kMaterial[]>;

// Loads a text material file with its textures from `folder` (which ends in a backslash)
// into a new library, or appended to `existing` (of `count` materials): the new library
// holds the existing records at their indices, identities and textures unchanged, and
// the old array is freed without releasing anything that moved. `count` becomes the new
// number of materials. A file that cannot be opened logs "MatLib: can't open" and gives
// back `existing` unchanged.
t4kMaterialLibrary MatLibLoad(const char* path, const char* folder, int& count, t4kMaterialLibrary existing);
// Loads a binary library (materials without textures; `folder` is not used). None, with
// count 0, when the file is missing or its header is wrong.
t4kMaterialLibrary MatLibLoadBin(const char* path, const char* folder, int& count);
// The index of the first material whose name equals `name` exactly, or −1.
int MatLibFind(std::string_view name, const t4kMaterial* library, int count);
