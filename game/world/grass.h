#pragma once
// obj_GrassArray: camera-facing grass blades over the whole terrain. The terrain is cut
// into 32 × 32 cells; each cell holds the same number of blades at random positions on
// the ground, each of a random blade type (a rectangle of the grass texture and a size).
// Each frame, every cell near enough to the camera and in view is written into one small
// dynamic vertex buffer and drawn through the grass vertex shader, which turns every
// blade into a quad facing the camera. The terrain's colour map tints the blades and its
// alpha (the track's GrassMap.bmp) decides where grass shows.
//
// The object's name is the path of its grass description file:
//   line 1: "<texture> <alpha>"          both relative to the Data folder
//   line 2: "<blades per cell> <draw distance> <crossed passes>"
//   line 3 on: "<u> <v> <du> <dv> <width> <height>", one blade type each.

#include <array>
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
  GrassGrid<std::vector<Vector3>> bladePositions;
  GrassGrid<std::vector<uint16_t>> bladeTypes;
  float fieldSizeX = 0.0f;
  float fieldSizeZ = 0.0f;
  float drawDistance = 0.0f;
  int bladesPerCell = 0;
  int crossedPasses = 0;
  t4kVertexShader shader;
  std::unique_ptr<platform::GpuVertexBuffer> vertexBuffer;
  std::unique_ptr<platform::GpuIndexBuffer> indexBuffer;
  t4kHeldTexture texture;
  int typeCount = 0;
  std::vector<GrassType> types;

  ~obj_GrassArray() override;
  // Draws the visible cells near the camera; nothing when pass > 100.
  void Draw(const CameraView& camera, int pass) override;
  // Makes the shader, reads the description file, scatters the blades and makes the buffers.
  int Initialise() override;
  // Frees the shader, the blades, the buffers and the texture.
  int Shutdown() override;

  // Reads the description file (texture, line 2, blade types). A missing or malformed
  // file leaves no blades per cell: nothing is drawn.
  void LoadDescription(const char* path);
  // Gives every cell its box and its blades from RandomInt, on the terrain's ground.
  void Scatter();
  // True when the cell's centre lies strictly within the draw distance of the camera
  // (horizontally).
  bool CellInReach(int i, int j, const Vector3& camera) const;
  // Writes the cell's blades into the buffers (all but the last two); the number written.
  int WriteCell(int i, int j);
  // Cells drawn by the last Draw.
  int CellsDrawn() const { return cellsDrawn_; }

private:
  // The texture pair of line 1, loaded with its mip chain rebuilt; false when it is malformed.
  bool LoadTextureLine(const char* line, const char* path);
  // One blade type from its line; false when the line holds fewer than six numbers.
  bool AddType(const char* line);
  // The device states, textures and constants of the field's drawing.
  void BeginDraw();
  // Draws the written blades with the facing axes in c6 and c7.
  void DrawBlades(int blades, const float (&right)[4], const float (&up)[4]);

  int cellsDrawn_ = 0;
};

// The factory of the class registry.
std::unique_ptr<UObject> NewGrassArray();
