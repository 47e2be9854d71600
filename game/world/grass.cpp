#include "game/world/grass.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/gpu_toolkit.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/world/terrain.h"

using platform::GpuTextureArg;
using platform::GpuTextureOp;
using platform::RenderState;
using platform::StageState;

namespace {

// Passes above this draw nothing.
constexpr int kLastGrassPass = 100;
// The blend words the draw sets in turn: alpha then opaque, both with depth test and write.
constexpr int32_t kGrassAlphaWord = BM_ALPHA | BM_ZTEST | BM_ZWRITE;
constexpr int32_t kGrassOpaqueWord = BM_OPAQUE | BM_ZTEST | BM_ZWRITE;
// The cell box's floor lies this far below the camera.
constexpr float kCellBoxBelowCamera = 10.0f;
// The share of the draw distance the shader's fade is counted over.
constexpr float kFadeSpan = 0.9f;
constexpr int kVerticesPerBlade = 4;
constexpr int kIndicesPerBlade = 6;
// The last two blades of a cell are never drawn.
constexpr int kBladesLeftOut = 2;

// The facing axes of the two crossed passes.
constexpr float kCrossedRightA[4] = {1.0f, 0.0f, 0.0f, 0.0f};
constexpr float kCrossedUpA[4] = {-0.2f, 1.0f, 0.3f, 0.0f};
constexpr float kCrossedRightB[4] = {0.0f, 0.0f, 1.0f, 0.0f};
constexpr float kCrossedUpB[4] = {0.7f, 1.0f, -0.4f, 0.0f};
constexpr float kUpAxis[4] = {0.0f, 1.0f, 0.0f, 0.0f};

// A float truncated towards zero, held to the range of int.
int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<float>(INT_MIN)) return INT_MIN;
  if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

// True for a line holding nothing but blanks.
bool IsBlank(const char* line) {
  for (; *line != '\0'; ++line)
    if (!std::isspace(static_cast<unsigned char>(*line))) return false;
  return true;
}

}  // namespace

std::unique_ptr<UObject> NewGrassArray() { return std::make_unique<obj_GrassArray>(); }

obj_GrassArray::~obj_GrassArray() { Shutdown(); }

int obj_GrassArray::Initialise() {
  shader.CreateFromFile(kGrassShaderPath, platform::kGrassVertexFormat);
  typeCount = 0;
  LoadDescription(name.c_str());
  const float size = g_terrain != nullptr ? g_terrain->WorldSize() : 0.0f;
  fieldSizeX = size;
  fieldSizeZ = size;
  Scatter();
  position = {0.0f, 0.0f, 0.0f};
  if (bladesPerCell > 0 && g_renderer != nullptr && g_renderer->device) {
    const uint32_t blades = static_cast<uint32_t>(bladesPerCell);
    const uint32_t usage = platform::GpuUsage::Dynamic | platform::GpuUsage::WriteOnly;
    vertexBuffer = g_renderer->device->CreateVertexBuffer(blades * kVerticesPerBlade * sizeof(GrassVertex), usage,
                                                          platform::kGrassVertexFormat);
    indexBuffer = g_renderer->device->CreateIndexBuffer(blades * kIndicesPerBlade * sizeof(uint16_t), usage,
                                                        platform::GpuIndexFormat::Index16);
  }
  return 1;
}

int obj_GrassArray::Shutdown() {
  shader.Release();
  for (auto& row : bladePositions)
    for (std::vector<Vector3>& cell : row) std::vector<Vector3>().swap(cell);
  for (auto& row : bladeTypes)
    for (std::vector<uint16_t>& cell : row) std::vector<uint16_t>().swap(cell);
  vertexBuffer.reset();
  indexBuffer.reset();
  texture.Release();
  return 1;
}

// --- The description file ---------------------------------------------------------

void obj_GrassArray::LoadDescription(const char* path) {
  bladesPerCell = 0;
  drawDistance = 0.0f;
  crossedPasses = 0;
  types.clear();
  typeCount = 0;
  const t4kFileHandle file(t4kFileOpen(path, "rt"));
  if (!file) return;  // no grass: the file layer has said why
  char line[kGrassLineCapacity] = {};
  if (t4kFileReadLine(line, kGrassLineCapacity, file.get()) == nullptr || !LoadTextureLine(line, path)) {
    t4kLogPrint("obj_GrassArray: no texture and alpha file on line 1 of %s\n", path);
    return;
  }
  int blades = 0;
  float distance = 0.0f;
  int crossed = 0;
  if (t4kFileReadLine(line, kGrassLineCapacity, file.get()) == nullptr ||
      std::sscanf(line, "%d %f %d", &blades, &distance, &crossed) != 3) {
    t4kLogPrint("obj_GrassArray: no blade count, draw distance and crossed passes on line 2 of %s\n", path);
    return;
  }
  if (blades > kGrassMaxBladesPerCell) {
    t4kLogPrint("obj_GrassArray: %d blades per cell in %s, %d are kept\n", blades, path, kGrassMaxBladesPerCell);
    blades = kGrassMaxBladesPerCell;
  }
  int lineNumber = 2;
  while (t4kFileReadLine(line, kGrassLineCapacity, file.get()) != nullptr) {
    ++lineNumber;
    if (IsBlank(line)) continue;
    if (static_cast<int>(types.size()) == kGrassMaxTypes) {
      t4kLogPrint("obj_GrassArray: %s lists more than %d blade types, the rest are left out\n", path, kGrassMaxTypes);
      break;
    }
    if (!AddType(line)) t4kLogPrint("obj_GrassArray: line %d of %s is not a blade type, left out\n", lineNumber, path);
  }
  typeCount = static_cast<int>(types.size());
  drawDistance = distance;
  crossedPasses = crossed != 0 ? 1 : 0;
  // Without a blade type no blade has a shape: the field stays empty.
  if (typeCount == 0) {
    t4kLogPrint("obj_GrassArray: no blade types in %s\n", path);
    return;
  }
  bladesPerCell = std::max(blades, 0);
}

bool obj_GrassArray::LoadTextureLine(const char* line, const char* path) {
  char textureName[kGrassLineCapacity] = {};
  char alphaName[kGrassLineCapacity] = {};
  if (std::sscanf(line, "%255s %255s", textureName, alphaName) != 2) return false;
  if (g_renderer == nullptr) return true;
  const std::string texturePath = std::string("Data\\") + textureName;
  const std::string alphaPath = std::string("Data\\") + alphaName;
  texture.Release();
  texture.Hold(g_renderer->LoadTexture(texturePath.c_str(), platform::PixelFormat::A8R8G8B8, alphaPath.c_str(), 0));
  t4kTexture* const loaded = texture.Get();
  if (loaded == nullptr) {
    t4kLogPrint("obj_GrassArray: can't make the grass texture of %s\n", path);
    return true;
  }
  // The smaller levels come from the alpha-carrying top level, smoothly filtered.
  if (loaded->deviceTexture) platform::FilterMipChain(*loaded->deviceTexture, 0, platform::ImageFilter::Triangle);
  return true;
}

bool obj_GrassArray::AddType(const char* line) {
  float u = 0, v = 0, du = 0, dv = 0, width = 0, height = 0;
  if (std::sscanf(line, "%f %f %f %f %f %f", &u, &v, &du, &dv, &width, &height) != 6) return false;
  GrassType type;
  type.width = width;
  type.height = height;
  const float corners[4][2] = {{-width / 2, height}, {width / 2, height}, {width / 2, 0.0f}, {-width / 2, 0.0f}};
  for (int k = 0; k < 4; ++k) {
    type.corner[k][0] = corners[k][0];
    type.corner[k][1] = corners[k][1];
  }
  const float us[4] = {u, u + du, u + du, u};
  const float vs[4] = {v, v, v + dv, v + dv};
  std::copy(std::begin(us), std::end(us), type.u);
  std::copy(std::begin(vs), std::end(vs), type.v);
  types.push_back(type);
  return true;
}

// --- Scattering -------------------------------------------------------------------

void obj_GrassArray::Scatter() {
  const int spreadX = TruncateToInt(fieldSizeX) / kGrassCells;
  const int spreadZ = TruncateToInt(fieldSizeZ) / kGrassCells;
  const float cellSide = static_cast<float>(TruncateToInt(fieldSizeX / kGrassCells));
  const size_t blades = static_cast<size_t>(std::max(bladesPerCell, 0));
  for (int i = 0; i < kGrassCells; ++i) {
    for (int j = 0; j < kGrassCells; ++j) {
      std::vector<Vector3>& positions = bladePositions[i][j];
      std::vector<uint16_t>& kinds = bladeTypes[i][j];
      positions.assign(blades, Vector3{});
      kinds.assign(blades, 0);
      const float x0 = static_cast<float>(TruncateToInt(static_cast<float>(i) * fieldSizeX / kGrassCells));
      const float z0 = static_cast<float>(j) * fieldSizeZ / kGrassCells;
      cellBoxes[i][j] = {{x0, 0.0f, z0}, {cellSide, kGrassCellBoxHeight, cellSide}};
      for (size_t b = 0; b < blades; ++b) {
        Vector3& foot = positions[b];
        foot.x = x0 + static_cast<float>(RandomInt(spreadX));
        foot.z = z0 + static_cast<float>(RandomInt(spreadZ));
        foot.y = g_terrain != nullptr ? g_terrain->HeightAt(foot) : 0.0f;
        kinds[b] = static_cast<uint16_t>(RandomInt(typeCount));
      }
    }
  }
}

// --- Drawing ----------------------------------------------------------------------

bool obj_GrassArray::CellInReach(int i, int j, const Vector3& camera) const {
  const float centreX = fieldSizeX / kGrassCells * static_cast<float>(i) + fieldSizeX / (2 * kGrassCells);
  const float centreZ = fieldSizeZ / kGrassCells * static_cast<float>(j) + fieldSizeZ / (2 * kGrassCells);
  const float dx = centreX - camera.x;
  const float dz = centreZ - camera.z;
  return std::sqrt(dx * dx + dz * dz) < drawDistance;
}

int obj_GrassArray::WriteCell(int i, int j) {
  const int blades = bladesPerCell - kBladesLeftOut;
  if (blades <= 0 || !vertexBuffer || !indexBuffer || types.empty()) return 0;
  const std::vector<Vector3>& positions = bladePositions[i][j];
  const std::vector<uint16_t>& kinds = bladeTypes[i][j];
  if (positions.size() < static_cast<size_t>(blades) || kinds.size() < static_cast<size_t>(blades)) return 0;
  auto* vertices = reinterpret_cast<GrassVertex*>(vertexBuffer->Lock(0, vertexBuffer->Size(), platform::GpuLock::Discard));
  auto* indices = reinterpret_cast<uint16_t*>(indexBuffer->Lock(0, indexBuffer->Size(), platform::GpuLock::Discard));
  if (vertices == nullptr || indices == nullptr) {
    if (vertices != nullptr) vertexBuffer->Unlock();
    if (indices != nullptr) indexBuffer->Unlock();
    return 0;
  }
  for (int b = 0; b < blades; ++b) {
    const Vector3& foot = positions[static_cast<size_t>(b)];
    const GrassType& type = types[kinds[static_cast<size_t>(b)]];
    for (int k = 0; k < kVerticesPerBlade; ++k) {
      GrassVertex& vertex = vertices[b * kVerticesPerBlade + k];
      vertex = {{foot.x, foot.y, foot.z},
                {type.corner[k][0], type.corner[k][1], type.corner[k][2]},
                type.u[k], type.v[k], {0.0f, 0.0f}};
    }
    const uint16_t base = static_cast<uint16_t>(kVerticesPerBlade * b);
    const uint16_t quad[kIndicesPerBlade] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                             base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
    std::memcpy(indices + b * kIndicesPerBlade, quad, sizeof quad);
  }
  vertexBuffer->Unlock();
  indexBuffer->Unlock();
  return blades;
}

void obj_GrassArray::Draw(const CameraView& camera, int pass) {
  if (pass > kLastGrassPass) return;
  cellsDrawn_ = 0;
  if (g_renderer == nullptr || !g_renderer->device) return;
  t4kRenderer& renderer = *g_renderer;
  BeginDraw();
  const float right[4] = {renderer.view.m[0][0], renderer.view.m[1][0], renderer.view.m[2][0], 0.0f};
  for (int i = 0; i < kGrassCells; ++i) {
    for (int j = 0; j < kGrassCells; ++j) {
      GrassCellBox& box = cellBoxes[i][j];
      box.min.y = camera.position.y - kCellBoxBelowCamera;
      if (!CellInReach(i, j, camera.position) ||
          renderer.BoxVisibility(box.min.x, box.min.y, box.min.z, box.size.x, box.size.y, box.size.z) == 0)
        continue;
      const int blades = WriteCell(i, j);
      if (blades == 0) continue;
      DrawBlades(blades, right, kUpAxis);
      if (crossedPasses) {
        DrawBlades(blades, kCrossedRightA, kCrossedUpA);
        DrawBlades(blades, kCrossedRightB, kCrossedUpB);
      }
      ++cellsDrawn_;
    }
  }
  shader.Bind(false);
  renderer.SetMaterial(nullptr);
  renderer.SetTexture(nullptr, 0);
  renderer.device->SetRenderState(RenderState::CullMode, platform::GpuCull::CounterClockwise);
}

void obj_GrassArray::BeginDraw() {
  t4kRenderer& renderer = *g_renderer;
  platform::GpuDevice& device = *renderer.device;
  renderer.SetMaterial(nullptr);
  renderer.SetTexture(nullptr, 0);
  renderer.SetBlendMode(kGrassAlphaWord);
  renderer.SetBlendMode(kGrassOpaqueWord);
  renderer.Flush();
  device.SetRenderState(RenderState::CullMode, platform::GpuCull::None);
  renderer.SetTexture(texture.Get(), 0);
  renderer.SetTexture(g_terrain != nullptr ? g_terrain->colorMap : nullptr, 1);
  shader.Bind(true);

  // Stage 1: colour map × blade × 2; alpha: blade × the grass map.
  device.SetTextureStageState(1, StageState::ColorOp, GpuTextureOp::Modulate2x);
  device.SetTextureStageState(1, StageState::ColorArg1, GpuTextureArg::Texture);
  device.SetTextureStageState(1, StageState::ColorArg2, GpuTextureArg::Current);
  device.SetTextureStageState(1, StageState::AlphaOp, GpuTextureOp::Modulate);
  device.SetTextureStageState(1, StageState::AlphaArg1, GpuTextureArg::Current);
  device.SetTextureStageState(1, StageState::AlphaArg2, GpuTextureArg::Texture);

  // The shader's constants.
  const Matrix4 clip = platform::MatrixTranspose(IdentityMatrix() * renderer.view * renderer.projection);
  device.SetVertexShaderConstants(0, &clip.m[0][0], 4);
  const float fog[4] = {0.0f, 1.0f / (renderer.fogEnd - renderer.fogStart), 1.0f / (drawDistance * kFadeSpan), 0.0f};
  device.SetVertexShaderConstants(5, fog, 1);
  const float right[4] = {renderer.view.m[0][0], renderer.view.m[1][0], renderer.view.m[2][0], 0.0f};
  device.SetVertexShaderConstants(6, right, 1);
  device.SetVertexShaderConstants(7, kUpAxis, 1);
  const float field[4] = {1.0f / fieldSizeX, 1.0f / fieldSizeZ, 0.0f, 0.0f};
  device.SetVertexShaderConstants(8, field, 1);
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  device.SetVertexShaderConstants(9, white, 1);

  device.SetRenderState(RenderState::AlphaTestEnable, 1);
  device.SetRenderState(RenderState::AlphaReference, kGrassAlphaReference);
  device.SetRenderState(RenderState::AlphaFunction, platform::GpuCompare::GreaterEqual);
  renderer.SetMipBias(kGrassMipBias);
}

void obj_GrassArray::DrawBlades(int blades, const float (&right)[4], const float (&up)[4]) {
  platform::GpuDevice& device = *g_renderer->device;
  device.SetIndices(indexBuffer.get(), 0);
  device.SetStreamSource(vertexBuffer.get(), sizeof(GrassVertex));
  device.SetVertexShaderConstants(6, right, 1);
  device.SetVertexShaderConstants(7, up, 1);
  const uint32_t count = static_cast<uint32_t>(blades);
  device.DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0, kVerticesPerBlade * count, 0, 2 * count);
}
