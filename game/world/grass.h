#pragma once
// obj_GrassArray: camera-facing grass blades over the whole terrain. The terrain is cut
// into 32 × 32 cells; each cell holds the same number of blades at random positions on
// the ground, each of a random blade type (a rectangle of the grass texture and a size).
// Each frame, every cell near enough to the camera and in view is drawn through the grass
// vertex shader, which turns every blade into a quad facing the camera. The terrain's
// colour map tints the blades and its alpha (the track's GrassMap.bmp) decides where grass
// shows.
//
// The vertices of a blade do not depend on the camera, so a cell written into one of a few
// small vertex buffers stays there and is drawn again without being written, until a cell
// that is not held needs its buffer (first one whose cell is out of view, the one used
// longest ago). The indices are the same
// for every cell and are written once.
//
// The object's name is the path of its grass description file:
//   line 1: "<texture> <alpha>"          both relative to the Data folder
//   line 2: "<blades per cell> <draw distance> <crossed passes>"
//   line 3 on: "<u> <v> <du> <dv> <width> <height>", one blade type each.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/vector3.h"
#include "engine/platform/gpu_buffer.h"
#include "engine/render/held_texture.h"
#include "engine/render/shader.h"
#include "game/objects/game_object.h"

inline constexpr int kGrassCells = 32;                       // cells along x and along z
inline constexpr const char* kGrassShaderPath = "Data\\Grass.vs";
inline constexpr float kGrassCellBoxHeight = 50.0f;
inline constexpr int kGrassLineCapacity = 256;
// Blade indices are 16-bit: four vertices a blade must stay within 65536.
inline constexpr int kGrassMaxBladesPerCell = 16384;
// Blade types are numbered in 16 bits.
inline constexpr int kGrassMaxTypes = 65536;
// The alpha a grass pixel needs to be drawn (the device takes the low byte: 80).
inline constexpr uint32_t kGrassAlphaReference = 592;
inline constexpr float kGrassMipBias = -1.0f;

// One blade type: its size and the four corners of its quad with their texture coordinates.
struct GrassType {
  float width = 0.0f;
  float height = 0.0f;
  float corner[4][3] = {};  // (x, y) offsets; the third component stays 0
  float u[4] = {};
  float v[4] = {};
};
static_assert(sizeof(GrassType) == 22 * sizeof(float));

// One corner of a blade as the shader reads it (format 0x112, 40 bytes).
struct GrassVertex {
  float position[3];  // the blade's foot (world units)
  float corner[3];    // the corner's offset, in the normal slot
  float u, v;
  float padding[2];
};
static_assert(sizeof(GrassVertex) == 40);

// Vertex buffers that keep written cells: a few more than the cells a race draws at once.
inline constexpr int kGrassCellBuffers = 6;

// How many bits each field of a blade takes: enough for the largest offset the scatter
// can give (the cell's spread less one) and the largest type number.
struct GrassBladeBits {
  int offsetX = 0;
  int offsetZ = 0;
  int type = 0;
  int PerBlade() const { return offsetX + offsetZ + type; }
  // The bits for offsets below spreadX and spreadZ and types below typeCount.
  static GrassBladeBits For(int spreadX, int spreadZ, int typeCount);
};

// The blades of one cell, packed bit to bit: each blade's foot as whole-unit offsets from
// the cell's corner, and its type, each in the bits GrassBladeBits gives it (24 bits a
// blade on the race tracks, where a Vector3 and a 16-bit type take 14 bytes). The foot's height
// is not kept: it is the terrain's height under the foot, looked up again when the blade
// is written (the heights do not change once the terrain is loaded).
class GrassCellBlades {
public:
  // Room for `count` blades, all at offset 0 with type 0.
  void Assign(size_t count, const GrassBladeBits& bits);
  // Frees the blades.
  void Clear();
  size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // Values wider than their fields keep only their low bits.
  void Set(size_t blade, uint32_t offsetX, uint32_t offsetZ, uint16_t type);
  uint32_t OffsetX(size_t blade) const { return Read(FirstBit(blade), bits_.offsetX); }
  uint32_t OffsetZ(size_t blade) const { return Read(FirstBit(blade) + bits_.offsetX, bits_.offsetZ); }
  uint16_t Type(size_t blade) const {
    return static_cast<uint16_t>(Read(FirstBit(blade) + bits_.offsetX + bits_.offsetZ, bits_.type));
  }
  // The memory the blades take.
  size_t Bytes() const { return words_.capacity() * sizeof(uint32_t); }

private:
  size_t FirstBit(size_t blade) const { return blade * static_cast<size_t>(bits_.PerBlade()); }
  // `width` bits (up to 32) from bit `first` on, the lowest first.
  uint32_t Read(size_t first, int width) const;
  void Write(size_t first, int width, uint32_t value);

  std::vector<uint32_t> words_;
  size_t count_ = 0;
  GrassBladeBits bits_;
};

// One vertex buffer of written cells and the cell it holds.
struct GrassCellBuffer {
  static constexpr int kNoCell = -1;
  std::unique_ptr<platform::GpuVertexBuffer> buffer;
  int cell = kNoCell;     // i × 32 + j
  uint64_t lastDraw = 0;  // the Draw that used it last (0: none)
};

// The visibility box of a cell.
struct GrassCellBox {
  Vector3 min;
  Vector3 size;
};

template <typename T>
using GrassGrid = std::array<std::array<T, kGrassCells>, kGrassCells>;  // [i along x][j along z]

class obj_GrassArray : public GameObject {
public:
  GrassGrid<GrassCellBox> cellBoxes{};
  GrassGrid<GrassCellBlades> blades;
  float fieldSizeX = 0.0f;
  float fieldSizeZ = 0.0f;
  float drawDistance = 0.0f;
  int bladesPerCell = 0;
  int crossedPasses = 0;
  t4kVertexShader shader;
  // Each holds bladesPerCell × 4 vertices of one cell; made on first use.
  std::array<GrassCellBuffer, kGrassCellBuffers> cellBuffers;
  // The indices of bladesPerCell quads, written once: every cell uses the same.
  std::unique_ptr<platform::GpuIndexBuffer> indexBuffer;
  t4kHeldTexture texture;
  int typeCount = 0;
  std::vector<GrassType> types;

  ~obj_GrassArray() override;
  // Draws the visible cells near the camera; nothing when pass > 100.
  void Draw(const CameraView& camera, int pass) override;
  // Makes the shader, reads the description file, scatters the blades and writes the
  // indices; the vertex buffers are made as cells are first drawn.
  int Initialise() override;
  // Frees the shader, the blades, the buffers and the texture.
  int Shutdown() override;

  // Reads the description file (texture, line 2, blade types). A missing or malformed
  // file leaves no blades per cell: nothing is drawn.
  void LoadDescription(const char* path);
  // Gives every cell its box and its blades from RandomInt, on the terrain's ground.
  void Scatter();
  // The foot of a blade in the world: its cell's corner plus its offsets, on the ground.
  Vector3 BladeFoot(int i, int j, size_t blade) const;
  // True when the cell's centre lies strictly within the draw distance of the camera
  // (horizontally).
  bool CellInReach(int i, int j, const Vector3& camera) const;
  // The blades a cell draws: all but the last two (0 with two or fewer).
  int BladesDrawn() const;
  // Writes the cell's blades (all but the last two) into a vertex buffer of
  // bladesPerCell × 4 vertices; the number written.
  int WriteCell(int i, int j, platform::GpuVertexBuffer& buffer) const;
  // The buffer holding cell (i, j) for the current draw: the one that holds it already,
  // or the one BufferToTake gives, written with the cell. Null when it cannot be written.
  const platform::GpuVertexBuffer* BufferFor(int i, int j);
  // Cells drawn by the last Draw, and how many of them it had to write.
  int CellsDrawn() const { return cellsDrawn_; }
  int CellsWritten() const { return cellsWritten_; }

private:
  // The texture pair of line 1, loaded with its mip chain rebuilt; false when it is malformed.
  bool LoadTextureLine(const char* line, const char* path);
  // One blade type from its line; false when the line holds fewer than six numbers.
  bool AddType(const char* line);
  // The device states, textures and constants of the field's drawing.
  void BeginDraw();
  // Draws the blades of a written buffer with the facing axes in c6 and c7.
  void DrawBlades(const platform::GpuVertexBuffer& buffer, int blades, const float (&right)[4],
                  const float (&up)[4]);
  // Makes the index buffer and writes the quads' indices into it; false when it cannot.
  bool MakeIndices();
  // Marks the cells within reach of the camera whose boxes are in view.
  void FindCellsInView(const Vector3& camera);
  // The buffer a cell that no buffer holds is written into.
  GrassCellBuffer& BufferToTake();

  int cellsDrawn_ = 0;
  int cellsWritten_ = 0;
  uint64_t drawSerial_ = 0;
  // Over the field's life, for the log at shutdown.
  uint64_t cellsDrawnTotal_ = 0;
  uint64_t cellsWrittenTotal_ = 0;
  std::bitset<kGrassCells * kGrassCells> cellsInView_;
};

// The factory of the class registry.
std::unique_ptr<UObject> NewGrassArray();
