#pragma once
// Terrain: a track's heightfield ground. A square grid of heights from a greyscale bitmap,
// coloured by a colour bitmap, covered by a tiled detail texture and up to sixteen masked
// texture layers. The heights live in an adaptive quadtree (terrain_node.h); whenever the
// camera has moved more than 200 world units, the tree is refined around the viewer and a
// crack-free mesh is written into one vertex and index buffer, which is drawn every frame
// in one base pass plus one pass per layer, with texture coordinates generated from the
// vertex positions.
//
// World and tree coordinates: the tree spans 65536 × 65536 tree units; a map of W samples
// a side has S = 65536 / W tree units between samples, and C (cellSize) world units. So
// sample (column c, row r) lies at world (c × C, height, r × C), the terrain spans 0 to
// W × C in x and z, row 0 is the bottom row of the bitmaps and z grows towards their top.
// Heights are world heights: the height bitmap's byte times the height scale.
//
// One terrain exists at a time, reached through g_terrain; it is absent on tracks without
// a TERRAIN folder. Track loading creates and loads it, the race draws it after the sky.

#include <array>
#include <memory>

#include "engine/core/color.h"
#include "engine/core/matrix.h"
#include "engine/core/vector3.h"
#include "engine/render/camera_view.h"
#include "game/world/terrain_buffer.h"
#include "game/world/terrain_definition.h"
#include "game/world/terrain_height_map.h"
#include "game/world/terrain_layer_lists.h"
#include "game/world/terrain_node.h"

class t4kTexture;

// The camera must move farther than this (world units, straight line) before the mesh
// is refined and rebuilt again.
inline constexpr float kTerrainRebuildDistance = 200.0f;
// The detail factor with which loading removes tree nodes that add too little.
inline constexpr float kTerrainStaticCullDetail = 25.0f;

class Terrain {
public:
  Terrain() = default;
  // Destroy.
  ~Terrain();
  Terrain(const Terrain&) = delete;
  Terrain& operator=(const Terrain&) = delete;

  // --- Life cycle -----------------------------------------------------------------
  // Loads folder\terrain.def, its textures and bitmaps, and builds the tree; logs what
  // it did. A terrain whose height or colour bitmap cannot be used logs why and stays
  // unloaded: flat at height 0, never drawn, HeightAt 0 and ColorAt opaque black.
  void Load(const char* folder);
  // Sets the world units between samples (positive and finite, else refused with a log line).
  void SetCellSize(float size);
  // Releases the textures and the tree; the terrain is no longer drawn.
  void Unload();
  // Unload, then frees the height map.
  void Destroy();

  // --- Drawing --------------------------------------------------------------------
  // Draws the terrain for a camera (after SetCamera). The first call after Load, and
  // every call with the camera more than 200 units from the last rebuild position,
  // refines the tree and rebuilds the mesh when rebuilding is allowed. An empty mesh is
  // not drawn. Throws the text "BOO" when the device refuses the draw.
  void Draw(const CameraView& camera, bool rebuildAllowed);
  // Refines the tree for `viewer` (tree units) with the current parameters.
  void Update();
  // Writes the mesh of the enabled squares into the buffer, and the triangles each layer
  // can show into the layer lists.
  void Rebuild();
  // Removes tree data that adds less detail than `detail` asks (loading uses 25).
  void StaticCull(float detail);

  // --- Queries (cheap: no allocation, at most 16 tree steps) ----------------------
  // The ground height under a world position (x and z used): bilinear within the finest
  // static square holding it, so exact on samples. Outside the terrain the nearest edge
  // value is extended flat. 0 before a terrain is loaded.
  float HeightAt(const Vector3& position) const;
  // The sample nearest to a world position (x and z used): the column is x / C rounded
  // half up after truncating the remainder, held to 0..W − 1; the row likewise from z.
  // The column and row are stored when asked for. A zero sample without a height map.
  TerrainSample NearestSample(const Vector3& position, int* column = nullptr, int* row = nullptr) const;
  // The colour bitmap's bytes at the nearest sample, packed as 0xFF000000 + blue × 65536 +
  // green × 256 + red (the bytes in the order the bitmap stores them, from bit 16 down).
  t4kColor ColorAt(const Vector3& position) const;
  // The terrain's world size: cell size × samples per side.
  float WorldSize() const { return cellSize * widthSamples; }
  // Nodes in the tree.
  int NodeCount() const { return root ? root->CountNodes() : 0; }

  // --- The terrain's record -------------------------------------------------------
  std::unique_ptr<TerrainNode> root;
  TerrainCorner rootCorner;      // no parent, level 15, origin (0, 0), the map's corner samples
  Vector3 viewer;                // camera position in tree units (x, z scaled), set by Draw
  t4kTexture* colorMap = nullptr;  // the colour bitmap with GrassMap.bmp as its alpha
  float widthSamples = 0.0f;     // W
  float cellSize = 0.0f;         // C
  float treePerWorld = 0.0f;     // S / C
  float worldPerTree = 0.0f;     // C / S
  bool loaded = false;
  TerrainHeightMap heightMap;
  int minLevel = 6;              // squares of this level or below are never split
  int detailThreshold = 140;
  int nearDistance = 400;        // tree units

  // --- Beside it: textures, layers, mesh ------------------------------------------
  t4kTexture* detailTexture = nullptr;
  float detailRepeat = 0.0f;     // times the detail texture repeats across the terrain
  int layerCount = 0;
  std::array<t4kTexture*, kTerrainMaxLayers> layerTexture{};
  std::array<t4kTexture*, kTerrainMaxLayers> layerMask{};  // the colour bitmap with the layer's mask as alpha
  std::array<float, kTerrainMaxLayers> layerRepeat{};
  TerrainBuffer buffer;
  TerrainLayerLists layerLists;  // the triangles each layer's mask can show, per rebuild
  Vector3 lastRebuildPosition;   // camera position of the last rebuild (world units)
  bool rebuildPending = false;   // set by Load: the next Draw rebuilds wherever the camera is

private:
  // Loads the detail texture, the colour map and the layers named by the definition.
  void LoadTextures(const char* folder, const TerrainDefinition& definition);
  // Makes the root square and adds the height map to the tree, with the log lines.
  void BuildTree();
  // Binds the mesh and the position-only vertex format.
  void BindMesh();
  // Draws the mesh once; throws "BOO" when the device refuses.
  void DrawMesh();
  // Draws layer `layer`'s pass: its list when it has one that fits the terrain's size and
  // the mask repeats as the lists assume, else the whole mesh; throws "BOO" when refused.
  void DrawLayer(int layer, bool masksRepeat);
};

// The texture matrix that takes a camera-space position back to world space through the
// inverse of `view` and gives u = a × x_world, v = b × z_world (the terrain, roads and
// grass generate their colour-map coordinates with it).
Matrix4 TerrainTextureMatrix(const Matrix4& view, float a, float b);

// The track's terrain; null when the track has none.
extern Terrain* g_terrain;
