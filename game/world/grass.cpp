/*
 * Scatters grass blades over a grid of cells laid on the terrain and draws the cells near the
 * camera. Initialise reads the description, takes the field size from the terrain, scatters the
 * blades as packed bit fields and builds one index buffer shared by the cells; each step needs the
 * results of those before it. Draw marks the cells in view, then finds each a vertex buffer in a
 * shared pool, writing the blades out again only when no buffer holds that cell already.
 */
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
// The corners run top left, top right, bottom right, bottom left. AddType lays them out so, and
// MakeIndices and WriteCell rely on four vertices per blade.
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
  // INT_MAX has no exact float and rounds up to 2147483648, so this test must be >=: that float
  // itself no longer fits an int, and casting it would be undefined.
  if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

// True for a line holding nothing but blanks.
bool IsBlank(const char* line) {
  // The line break counts as a blank too. The cast keeps isspace defined for bytes above 127,
  // which are negative where char is signed.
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
  // The terrain has to be loaded before this runs, as its size sets the cell spacing; without one
  // the field has no extent.
  const float size = g_terrain != nullptr ? g_terrain->WorldSize() : 0.0f;
  fieldSizeX = size;
  fieldSizeZ = size;
  Scatter();
  position = {0.0f, 0.0f, 0.0f};
  // A failure here is logged but not fatal: Draw finds no index buffer and draws no blades.
  if (bladesPerCell > 0 && g_renderer != nullptr && g_renderer->device && !MakeIndices())
    t4kLogPrint("obj_GrassArray: can't make the index buffer of %s\n", name.c_str());
  return 1;
}

int obj_GrassArray::Shutdown() {
  // The totals are zeroed below, so a second call, such as the destructor's after an explicit
  // Shutdown, doesn't log them again.
  if (cellsDrawnTotal_ > 0)
    t4kLogPrint("obj_GrassArray: %llu cells drawn, %llu of them written\n",
                static_cast<unsigned long long>(cellsDrawnTotal_), static_cast<unsigned long long>(cellsWrittenTotal_));
  cellsDrawnTotal_ = cellsWrittenTotal_ = 0;
  shader.Release();
  for (auto& row : blades)
    for (GrassCellBlades& cell : row) cell.Clear();
  for (GrassCellBuffer& held : cellBuffers) held = GrassCellBuffer{};
  indexBuffer.reset();
  texture.Release();
  return 1;
}

// One index buffer serves all cells, because each holds the same number of blades with the same
// corner order. Returns false, with no buffer held, when it can't be made or locked.
bool obj_GrassArray::MakeIndices() {
  const uint32_t quads = static_cast<uint32_t>(bladesPerCell);
  indexBuffer = g_renderer->device->CreateIndexBuffer(quads * kIndicesPerBlade * sizeof(uint16_t),
                                                      platform::GpuUsage::WriteOnly, platform::GpuIndexFormat::Index16);
  if (!indexBuffer) return false;
  auto* indices = reinterpret_cast<uint16_t*>(indexBuffer->Lock(0, indexBuffer->Size()));
  if (indices == nullptr) {
    // Draw takes an existing index buffer as the sign that blades can be drawn, so an unfilled one
    // must not stay.
    indexBuffer.reset();
    return false;
  }
  for (uint32_t b = 0; b < quads; ++b) {
    // Blade 2 starts at vertex 8 and gets the triangles 8, 9, 10 and 8, 10, 11. Indices of 16 bits
    // reach 65536 vertices, so kGrassMaxBladesPerCell must not go above 16384.
    const uint16_t base = static_cast<uint16_t>(kVerticesPerBlade * b);
    const uint16_t quad[kIndicesPerBlade] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                             base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
    std::memcpy(indices + b * kIndicesPerBlade, quad, sizeof quad);
  }
  indexBuffer->Unlock();
  return true;
}

// --- Compact blades -----------------------------------------------------------------

GrassBladeBits GrassBladeBits::For(int spreadX, int spreadZ, int typeCount) {
  // The bits that hold every value below n.
  const auto bitsBelow = [](int n) {
    // For n = 5 the highest value is 4, binary 100, which gives 3 bits. For n of 1 or less it
    // gives 0: such a field takes no room and reads back as 0.
    int bits = 0;
    while (bits < 32 && n > 1 && (static_cast<uint32_t>(n) - 1) >> bits != 0) ++bits;
    return bits;
  };
  return {bitsBelow(spreadX), bitsBelow(spreadZ), bitsBelow(typeCount)};
}

void GrassCellBlades::Assign(size_t count, const GrassBladeBits& bits) {
  bits_ = bits;
  count_ = count;
  // One word more than the bits fill, so a read may always take two words.
  const size_t wordsFilled = (count * static_cast<size_t>(bits.PerBlade()) + 31) / 32;
  // Ten blades of 13 bits make 130 bits, which fill 5 words, so 6 are kept, all zeroed. A count of
  // 0 keeps none.
  words_.assign(count > 0 ? wordsFilled + 1 : 0, 0);
  words_.shrink_to_fit();
}

void GrassCellBlades::Clear() {
  // Swapping with an empty vector gives the memory back, which clear() alone would not do.
  std::vector<uint32_t>().swap(words_);
  count_ = 0;
  bits_ = {};
}

void GrassCellBlades::Set(size_t blade, uint32_t offsetX, uint32_t offsetZ, uint16_t type) {
  // The fields lie side by side: x offset, z offset, type. With widths 6, 6 and 2, the type begins
  // 12 bits after the blade's first bit. A value too large for its width is cut by Write and can't
  // spill into the next field.
  const size_t first = FirstBit(blade);
  Write(first, bits_.offsetX, offsetX);
  Write(first + bits_.offsetX, bits_.offsetZ, offsetZ);
  Write(first + bits_.offsetX + bits_.offsetZ, bits_.type, type);
}

uint32_t GrassCellBlades::Read(size_t first, int width) const {
  if (width == 0) return 0;
  const size_t word = first / 32;
  // A field may straddle two words, so both are joined before shifting. A 7-bit field at bit 60
  // starts in word 1 at shift 28 and takes 4 bits from that word and 3 from word 2.
  const uint64_t pair = words_[word] | (static_cast<uint64_t>(words_[word + 1]) << 32);
  const uint64_t mask = (uint64_t{1} << width) - 1;
  return static_cast<uint32_t>((pair >> (first % 32)) & mask);
}

void GrassCellBlades::Write(size_t first, int width, uint32_t value) {
  if (width == 0) return;
  const size_t word = first / 32;
  const unsigned shift = static_cast<unsigned>(first % 32);
  const uint64_t mask = ((uint64_t{1} << width) - 1) << shift;
  uint64_t pair = words_[word] | (static_cast<uint64_t>(words_[word + 1]) << 32);
  // The old bits are cleared first, so a blade can be set again; bits outside the mask go back
  // unchanged to the neighbouring fields.
  pair = (pair & ~mask) | ((static_cast<uint64_t>(value) << shift) & mask);
  words_[word] = static_cast<uint32_t>(pair);
  words_[word + 1] = static_cast<uint32_t>(pair >> 32);
}

// --- The description file ---------------------------------------------------------

void obj_GrassArray::LoadDescription(const char* path) {
  // Everything is reset before the file is opened, and bladesPerCell gets its value last, so each
  // early return below leaves a field without blades.
  bladesPerCell = 0;
  drawDistance = 0.0f;
  crossedPasses = 0;
  types.clear();
  typeCount = 0;
  const t4kFileHandle file(t4kFileOpen(path, "rt"));
  if (!file) return;  // no grass: the file layer has said why
  char line[kGrassLineCapacity] = {};
  // LoadTextureLine fails only for a line without two words. A texture that can't be made doesn't
  // stop the reading, and the blades are still scattered.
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
    // Blank lines are skipped but counted, so the number logged for a bad line matches the file.
    if (IsBlank(line)) continue;
    // Tested before the line is parsed, so any further line that isn't blank ends the reading,
    // whether or not it describes a blade type.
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
  // A negative count becomes 0. The upper limit was applied above, before the types were read.
  bladesPerCell = std::max(blades, 0);
}

bool obj_GrassArray::LoadTextureLine(const char* line, const char* path) {
  char textureName[kGrassLineCapacity] = {};
  char alphaName[kGrassLineCapacity] = {};
  // The width 255 leaves room for the terminator in a buffer of 256, so it has to change together
  // with kGrassLineCapacity.
  if (std::sscanf(line, "%255s %255s", textureName, alphaName) != 2) return false;
  // Without a renderer the line still counts as read, so the field can be described and scattered
  // with no device.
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
  // The blade is centred on its foot and stands at height 0: width 2 and height 3 give (-1, 3),
  // (1, 3), (1, 0) and (-1, 0).
  const float corners[4][2] = {{-width / 2, height}, {width / 2, height}, {width / 2, 0.0f}, {-width / 2, 0.0f}};
  for (int k = 0; k < 4; ++k) {
    type.corner[k][0] = corners[k][0];
    type.corner[k][1] = corners[k][1];
  }
  const float us[4] = {u, u + du, u + du, u};
  // The same corner order as above: v belongs to the top edge and v + dv to the foot.
  const float vs[4] = {v, v, v + dv, v + dv};
  std::copy(std::begin(us), std::end(us), type.u);
  std::copy(std::begin(vs), std::end(vs), type.v);
  types.push_back(type);
  return true;
}

// --- Scattering -------------------------------------------------------------------

void obj_GrassArray::Scatter() {
  // Blades stand at whole units from their cell's corner. Were the field 1000 wide and cut into 32
  // cells, the spread would be 31, and the offsets 0 to 30 would fit in 5 bits.
  const int spreadX = TruncateToInt(fieldSizeX) / kGrassCells;
  const int spreadZ = TruncateToInt(fieldSizeZ) / kGrassCells;
  const GrassBladeBits bits = GrassBladeBits::For(spreadX, spreadZ, typeCount);
  // Taken from the x size but used for both sides of the box, which relies on the square field
  // Initialise sets up.
  const float cellSide = static_cast<float>(TruncateToInt(fieldSizeX / kGrassCells));
  const size_t count = static_cast<size_t>(std::max(bladesPerCell, 0));
  for (int i = 0; i < kGrassCells; ++i) {
    for (int j = 0; j < kGrassCells; ++j) {
      GrassCellBlades& cell = blades[i][j];
      cell.Assign(count, bits);
      const float x0 = static_cast<float>(TruncateToInt(static_cast<float>(i) * fieldSizeX / kGrassCells));
      const float z0 = static_cast<float>(j) * fieldSizeZ / kGrassCells;
      // The corner is also the origin BladeFoot adds the offsets to. Its y is just a start value:
      // FindCellsInView sets it anew for each draw.
      cellBoxes[i][j] = {{x0, 0.0f, z0}, {cellSide, kGrassCellBoxHeight, cellSide}};
      for (size_t b = 0; b < count; ++b) {
        const int offsetX = RandomInt(spreadX);
        const int offsetZ = RandomInt(spreadZ);
        cell.Set(b, static_cast<uint32_t>(offsetX), static_cast<uint32_t>(offsetZ),
                 static_cast<uint16_t>(RandomInt(typeCount)));
      }
    }
  }
  // The pooled buffers still hold the old blades, so each forgets its cell and is written again
  // before use; the buffers themselves are kept.
  for (GrassCellBuffer& held : cellBuffers) held.cell = GrassCellBuffer::kNoCell;
}

Vector3 obj_GrassArray::BladeFoot(int i, int j, size_t blade) const {
  const GrassCellBlades& cell = blades[i][j];
  const GrassCellBox& box = cellBoxes[i][j];
  Vector3 foot;
  // Set x and z before asking for the height, since HeightAt is given this same point.
  foot.x = box.min.x + static_cast<float>(cell.OffsetX(blade));
  foot.z = box.min.z + static_cast<float>(cell.OffsetZ(blade));
  foot.y = g_terrain != nullptr ? g_terrain->HeightAt(foot) : 0.0f;
  return foot;
}

// --- Drawing ----------------------------------------------------------------------

bool obj_GrassArray::CellInReach(int i, int j, const Vector3& camera) const {
  // Measured on the ground from the middle of the cell, leaving out the camera's height. The cell
  // is taken or dropped whole, so one whose near edge is in reach still drops out when its middle
  // is not.
  const float centreX = fieldSizeX / kGrassCells * static_cast<float>(i) + fieldSizeX / (2 * kGrassCells);
  const float centreZ = fieldSizeZ / kGrassCells * static_cast<float>(j) + fieldSizeZ / (2 * kGrassCells);
  const float dx = centreX - camera.x;
  const float dz = centreZ - camera.z;
  return std::sqrt(dx * dx + dz * dz) < drawDistance;
}

// A cell of 100 blades draws 98, and one of 2 or fewer draws none. The vertex and index buffers
// are still sized for the full count.
int obj_GrassArray::BladesDrawn() const { return std::max(bladesPerCell - kBladesLeftOut, 0); }

int obj_GrassArray::WriteCell(int i, int j, platform::GpuVertexBuffer& buffer) const {
  const int count = BladesDrawn();
  const GrassCellBlades& cell = blades[i][j];
  // All checks come before the lock, so no early return leaves the buffer locked. A result of 0
  // tells BufferFor that the buffer doesn't hold this cell.
  if (count == 0 || types.empty() || cell.Size() < static_cast<size_t>(count) ||
      buffer.Size() < static_cast<uint32_t>(count) * kVerticesPerBlade * sizeof(GrassVertex))
    return 0;
  auto* vertices = reinterpret_cast<GrassVertex*>(buffer.Lock(0, buffer.Size(), platform::GpuLock::Discard));
  if (vertices == nullptr) return 0;
  for (int b = 0; b < count; ++b) {
    const Vector3 foot = BladeFoot(i, j, static_cast<size_t>(b));
    const GrassType& type = types[cell.Type(static_cast<size_t>(b))];
    for (int k = 0; k < kVerticesPerBlade; ++k) {
      // The foot and the corner offset are stored apart rather than added up, so one buffer can be
      // drawn several times with different right and up axes.
      vertices[b * kVerticesPerBlade + k] = {{foot.x, foot.y, foot.z},
                                             {type.corner[k][0], type.corner[k][1], type.corner[k][2]},
                                             type.u[k], type.v[k], {0.0f, 0.0f}};
    }
  }
  buffer.Unlock();
  return count;
}

GrassCellBuffer& obj_GrassArray::BufferToTake() {
  // Best a buffer whose cell is not in view (the one used longest ago), then one whose cell
  // this draw has drawn already; only when every buffer holds a cell still to come, one of those.
  const auto rank = [this](const GrassCellBuffer& held) {
    if (held.cell == GrassCellBuffer::kNoCell || !cellsInView_.test(static_cast<size_t>(held.cell))) return 0;
    return held.lastDraw == drawSerial_ ? 1 : 2;
  };
  GrassCellBuffer* chosen = &cellBuffers[0];
  for (GrassCellBuffer& held : cellBuffers) {
    // Rank goes before age: a buffer of rank 0 wins over one of rank 1 or 2 however recently it
    // was used. Within a rank the smaller lastDraw wins, and a full tie keeps the earlier entry.
    const int better = rank(held) - rank(*chosen);
    if (better < 0 || (better == 0 && held.lastDraw < chosen->lastDraw)) chosen = &held;
  }
  return *chosen;
}

const platform::GpuVertexBuffer* obj_GrassArray::BufferFor(int i, int j) {
  // The same numbering as the bits of cellsInView_, which BufferToTake looks up by this number;
  // the two must change together.
  const int cell = i * kGrassCells + j;
  for (GrassCellBuffer& held : cellBuffers) {
    if (held.cell == cell && held.buffer) {
      held.lastDraw = drawSerial_;
      return held.buffer.get();
    }
  }
  GrassCellBuffer& chosen = BufferToTake();
  // Forgotten before anything can fail, so a failed creation or write can't leave the entry
  // claiming a cell it may no longer hold.
  chosen.cell = GrassCellBuffer::kNoCell;
  chosen.lastDraw = drawSerial_;
  if (!chosen.buffer) {
    const uint32_t vertices = static_cast<uint32_t>(bladesPerCell) * kVerticesPerBlade;
    chosen.buffer = g_renderer->device->CreateVertexBuffer(vertices * sizeof(GrassVertex),
                                                           platform::GpuUsage::Dynamic | platform::GpuUsage::WriteOnly,
                                                           platform::kGrassVertexFormat);
    if (!chosen.buffer) return nullptr;
  }
  // A buffer drawn earlier in this frame is rewritten with a discard lock: those draws
  // keep the old contents.
  if (WriteCell(i, j, *chosen.buffer) == 0) return nullptr;
  chosen.cell = cell;
  ++cellsWritten_;
  ++cellsWrittenTotal_;
  return chosen.buffer.get();
}

void obj_GrassArray::FindCellsInView(const Vector3& camera) {
  // The whole set is found before the first cell is drawn, because BufferToTake must know which
  // cells are still to come.
  cellsInView_.reset();
  for (int i = 0; i < kGrassCells; ++i) {
    for (int j = 0; j < kGrassCells; ++j) {
      GrassCellBox& box = cellBoxes[i][j];
      // The box moves up and down with the camera, so the visibility test doesn't depend on the
      // height of the ground in the cell.
      box.min.y = camera.y - kCellBoxBelowCamera;
      if (CellInReach(i, j, camera) &&
          g_renderer->BoxVisibility(box.min.x, box.min.y, box.min.z, box.size.x, box.size.y, box.size.z) != 0)
        cellsInView_.set(static_cast<size_t>(i * kGrassCells + j));
    }
  }
}

void obj_GrassArray::Draw(const CameraView& camera, int pass) {
  if (pass > kLastGrassPass) return;
  cellsDrawn_ = 0;
  cellsWritten_ = 0;
  // Raised before any buffer is taken: a lastDraw equal to this number means the buffer was used
  // in this very draw.
  ++drawSerial_;
  if (g_renderer == nullptr || !g_renderer->device) return;
  t4kRenderer& renderer = *g_renderer;
  BeginDraw();
  // The first column of the view matrix is the camera's right axis in world space. Paired with a
  // straight up axis, it turns the blades towards the camera as it pans.
  const float right[4] = {renderer.view.m[0][0], renderer.view.m[1][0], renderer.view.m[2][0], 0.0f};
  const int count = indexBuffer ? BladesDrawn() : 0;
  FindCellsInView(camera.position);
  for (int i = 0; i < kGrassCells && count > 0; ++i) {
    for (int j = 0; j < kGrassCells; ++j) {
      if (!cellsInView_.test(static_cast<size_t>(i * kGrassCells + j))) continue;
      const platform::GpuVertexBuffer* buffer = BufferFor(i, j);
      if (buffer == nullptr) continue;
      DrawBlades(*buffer, count, right, kUpAxis);
      // These passes reuse the buffer just drawn and change only the axes, so they cost no further
      // vertex writes. Their axes are fixed in the world and don't follow the camera.
      if (crossedPasses) {
        DrawBlades(*buffer, count, kCrossedRightA, kCrossedUpA);
        DrawBlades(*buffer, count, kCrossedRightB, kCrossedUpB);
      }
      ++cellsDrawn_;
      ++cellsDrawnTotal_;
    }
  }
  shader.Bind(false);
  renderer.SetMaterial(nullptr);
  renderer.SetTexture(nullptr, 0);
  // Puts back the culling that BeginDraw switched off.
  renderer.device->SetRenderState(RenderState::CullMode, platform::GpuCull::CounterClockwise);
  // The blades are the frame's largest batch: the renderer fills them while the scene's
  // objects are sent.
  if (cellsDrawn_ > 0) {
    renderer.Flush();
    renderer.device->Submit();
  }
}

void obj_GrassArray::BeginDraw() {
  t4kRenderer& renderer = *g_renderer;
  platform::GpuDevice& device = *renderer.device;
  renderer.SetMaterial(nullptr);
  renderer.SetTexture(nullptr, 0);
  renderer.SetBlendMode(kGrassAlphaWord);
  renderer.SetBlendMode(kGrassOpaqueWord);
  renderer.Flush();
  // A blade is a single flat quad, and the crossed passes can turn its back to the camera, so both
  // sides have to be drawn.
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
  // With a draw distance of 200 the third value is 1/180, so the fade runs over 180 units.
  const float fog[4] = {0.0f, 1.0f / (renderer.fogEnd - renderer.fogStart), 1.0f / (drawDistance * kFadeSpan), 0.0f};
  device.SetVertexShaderConstants(5, fog, 1);
  const float right[4] = {renderer.view.m[0][0], renderer.view.m[1][0], renderer.view.m[2][0], 0.0f};
  device.SetVertexShaderConstants(6, right, 1);
  device.SetVertexShaderConstants(7, kUpAxis, 1);
  // Scales a world position to a share of the field: 500 in a field 1000 wide becomes 0.5.
  const float field[4] = {1.0f / fieldSizeX, 1.0f / fieldSizeZ, 0.0f, 0.0f};
  device.SetVertexShaderConstants(8, field, 1);
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  device.SetVertexShaderConstants(9, white, 1);

  // Pixels below the reference are dropped whole and leave no depth behind, so the blades need no
  // sorting from back to front.
  device.SetRenderState(RenderState::AlphaTestEnable, 1);
  device.SetRenderState(RenderState::AlphaReference, kGrassAlphaReference);
  device.SetRenderState(RenderState::AlphaFunction, platform::GpuCompare::GreaterEqual);
  renderer.SetMipBias(kGrassMipBias);
}

void obj_GrassArray::DrawBlades(const platform::GpuVertexBuffer& buffer, int blades, const float (&right)[4],
                                const float (&up)[4]) {
  platform::GpuDevice& device = *g_renderer->device;
  device.SetIndices(indexBuffer.get(), 0);
  device.SetStreamSource(&buffer, sizeof(GrassVertex));
  // Registers 6 and 7 replace the axes BeginDraw set, so each pass has to bring its own pair.
  device.SetVertexShaderConstants(6, right, 1);
  device.SetVertexShaderConstants(7, up, 1);
  const uint32_t count = static_cast<uint32_t>(blades);
  // Four vertices and two triangles per blade: 98 blades make 392 vertices and 196 triangles.
  device.DrawIndexedPrimitive(platform::GpuPrimitive::TriangleList, 0, kVerticesPerBlade * count, 0, 2 * count);
}
