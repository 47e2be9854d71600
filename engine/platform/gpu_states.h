#pragma once
// The vocabulary of the GPU device: render states, texture-stage states and their values,
// lock and usage flags, flexible vertex format bits and the small records the device takes
// (viewport, material, light). The numbers are the classic ones the game was written
// against, so values the render code computes or stores keep their meaning.

#include <cstdint>
#include <cstring>

#include "engine/core/vector3.h"

namespace platform {

// Render states: device-wide switches and values, each a 32-bit word.
enum class RenderState : uint32_t {
  DepthEnable = 7,              // 0 off, 1 on
  FillMode = 8,                 // GpuFill
  ShadeMode = 9,                // GpuShade
  DepthWriteEnable = 14,
  AlphaTestEnable = 15,
  LastPixel = 16,               // stored, no effect
  SourceBlend = 19,             // GpuBlend
  DestinationBlend = 20,        // GpuBlend
  CullMode = 22,                // GpuCull
  DepthFunction = 23,           // GpuCompare
  AlphaReference = 24,          // only the low eight bits count
  AlphaFunction = 25,           // GpuCompare
  DitherEnable = 26,            // stored, no effect
  AlphaBlendEnable = 27,
  FogEnable = 28,
  SpecularEnable = 29,
  FogColor = 34,                // 0xAARRGGBB
  FogTableMode = 35,            // GpuFog: per-pixel fog
  FogStart = 36,                // float bit pattern (GpuFloatBits)
  FogEnd = 37,                  // float bit pattern
  FogDensity = 38,              // float bit pattern
  DepthBias = 47,               // 0..16, larger draws nearer
  RangeFogEnable = 48,          // vertex fog by distance instead of depth
  TextureFactor = 60,           // 0xAARRGGBB constant colour of every stage
  Clipping = 136,               // stored; clipping is always on
  Lighting = 137,
  Ambient = 139,                // 0xAARRGGBB global ambient light
  FogVertexMode = 140,          // GpuFog: per-vertex fog
  ColorVertex = 141,            // lighting may take material colours from the vertices
  LocalViewer = 142,
  NormalizeNormals = 143,
  DiffuseMaterialSource = 145,  // GpuMaterialSource
  SpecularMaterialSource = 146,
  AmbientMaterialSource = 147,
  EmissiveMaterialSource = 148,
};
constexpr int kRenderStateSlots = 256;

// Texture-stage states: one set per stage 0..7.
enum class StageState : uint32_t {
  ColorOp = 1,                  // GpuTextureOp
  ColorArg1 = 2,                // GpuTextureArg
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  TexCoordIndex = 11,           // coordinate set in the low bits, GpuTexCoordGen in the high
  AddressU = 13,                // GpuAddress
  AddressV = 14,
  BorderColor = 15,             // 0xAARRGGBB
  MagFilter = 16,               // GpuFilter
  MinFilter = 17,
  MipFilter = 18,
  MipMapLodBias = 19,           // float bit pattern
  MaxMipLevel = 20,             // largest level used (0 = level 0 is the finest)
  MaxAnisotropy = 21,           // stored, no effect
  TextureTransformFlags = 24,   // GpuTextureTransform
  AddressW = 25,
};
constexpr int kStageStateSlots = 32;
constexpr int kTextureStages = 8;
constexpr int kMaxLights = 8;
constexpr int kVertexShaderConstants = 96;

// The value words of the states above; each group is a scope whose names convert to
// the 32-bit value a state takes.
struct GpuFill { enum : uint32_t { Point = 1, Wireframe = 2, Solid = 3 }; };
struct GpuShade { enum : uint32_t { Flat = 1, Gouraud = 2 }; };
struct GpuCull { enum : uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 }; };
struct GpuFog { enum : uint32_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 }; };
struct GpuMaterialSource { enum : uint32_t { Material = 0, Color1 = 1, Color2 = 2 }; };

struct GpuBlend {
  enum : uint32_t {
    Zero = 1, One = 2, SourceColor = 3, InverseSourceColor = 4, SourceAlpha = 5,
    InverseSourceAlpha = 6, DestinationAlpha = 7, InverseDestinationAlpha = 8,
    DestinationColor = 9, InverseDestinationColor = 10, SourceAlphaSaturate = 11,
    BothSourceAlpha = 12, BothInverseSourceAlpha = 13,
  };
};

struct GpuCompare {
  enum : uint32_t {
    Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6,
    GreaterEqual = 7, Always = 8,
  };
};

struct GpuTextureOp {
  enum : uint32_t {
    Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Modulate2x = 5,
    Modulate4x = 6, Add = 7, AddSigned = 8, AddSigned2x = 9, Subtract = 10,
    AddSmooth = 11, BlendDiffuseAlpha = 12, BlendTextureAlpha = 13, BlendFactorAlpha = 14,
    BlendCurrentAlpha = 16, DotProduct3 = 24,
  };
};

struct GpuTextureArg {
  enum : uint32_t {
    Diffuse = 0, Current = 1, Texture = 2, TFactor = 3, Specular = 4, Temp = 5,
    SelectMask = 0x0F, Complement = 0x10, AlphaReplicate = 0x20,
  };
};

struct GpuTexCoordGen {
  enum : uint32_t {
    PassThrough = 0, CameraSpaceNormal = 0x10000, CameraSpacePosition = 0x20000,
    CameraSpaceReflectionVector = 0x30000, SetMask = 0xFFFF,
  };
};

struct GpuTextureTransform {
  enum : uint32_t { Disable = 0, Count1 = 1, Count2 = 2, Count3 = 3, Count4 = 4, Projected = 256 };
};

struct GpuAddress { enum : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4 }; };
struct GpuFilter { enum : uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 }; };

// Lock flags of textures and buffers.
struct GpuLock {
  enum : uint32_t { ReadOnly = 0x10, NoSysLock = 0x800, NoOverwrite = 0x1000, Discard = 0x2000 };
};

// Usage flags of buffers and textures.
struct GpuUsage { enum : uint32_t { RenderTarget = 0x1, DepthStencil = 0x2, WriteOnly = 0x8, Dynamic = 0x200 }; };

// What Clear clears.
struct GpuClear { enum : uint32_t { Target = 0x1, ZBuffer = 0x2, Stencil = 0x4 }; };

// Flexible vertex format bits: which fields a vertex holds, in this order.
struct GpuFvf {
  enum : uint32_t {
    Xyz = 0x002, XyzRhw = 0x004, PositionMask = 0x00E, Normal = 0x010, PointSize = 0x020,
    Diffuse = 0x040, Specular = 0x080, TexCountMask = 0xF00, TexCountShift = 8,
  };
};
// The size code of coordinate set `set` for a set of `components` floats (1..4).
constexpr uint32_t GpuFvfTexCoordSize(int set, int components) {
  const uint32_t code = components == 1 ? 3u : components == 3 ? 1u : components == 4 ? 2u : 0u;
  return code << (16 + 2 * set);
}
// The formats the game draws with.
constexpr uint32_t kScreenVertexFormat = 0x4C4;       // x, y, z, rhw, diffuse, specular, 4 × uv
constexpr uint32_t kWorldVertexFormat = 0x500452;     // xyz, normal, diffuse, 2 × uv, 2 × uvw
constexpr uint32_t kPositionVertexFormat = 0x002;     // xyz only (terrain)
constexpr uint32_t kGrassVertexFormat = 0x112;        // xyz, normal, one uv (grass program input)

// Primitive kinds of the draw calls.
enum class GpuPrimitive : uint32_t {
  PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5, TriangleFan = 6,
};

// Transform slots.
enum class GpuTransform : uint32_t {
  View = 2, Projection = 3, Texture0 = 16, Texture1, Texture2, Texture3, Texture4, Texture5,
  Texture6, Texture7, World = 256,
};

// Light kinds.
struct GpuLightType { enum : uint32_t { Point = 1, Spot = 2, Directional = 3 }; };

// Index widths of index buffers.
enum class GpuIndexFormat : uint32_t { Index16 = 101, Index32 = 102 };

// The bit pattern of a float, as float-valued states take it.
inline uint32_t GpuFloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The float a float-valued state holds.
inline float GpuBitsToFloat(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A colour as four floats, nominally 0..1.
struct GpuColorValue {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

// The viewport: a rectangle of the render target in pixels from its top-left corner and
// the depth range it maps to.
struct GpuViewport {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

// The lighting material.
struct GpuMaterial {
  GpuColorValue diffuse;
  GpuColorValue ambient;
  GpuColorValue specular;
  GpuColorValue emissive;
  float power = 0.0f;
};

// One hardware light. Position and direction are in world space.
struct GpuLight {
  uint32_t type = GpuLightType::Directional;
  GpuColorValue diffuse;
  GpuColorValue specular;
  GpuColorValue ambient;
  Vector3 position;
  Vector3 direction{0.0f, 0.0f, 1.0f};  // where the light travels
  float range = 0.0f;                     // point and spot lights reach no further
  float falloff = 1.0f;                   // spot lights: between inner and outer cone
  float attenuation0 = 1.0f;              // 1 / (a0 + a1 d + a2 d²)
  float attenuation1 = 0.0f;
  float attenuation2 = 0.0f;
  float theta = 0.0f;                     // spot lights: inner cone angle, radians
  float phi = 0.0f;                       // spot lights: outer cone angle, radians
};

}  // namespace platform
