#pragma once
// The terrain's adaptive quadtree. A TerrainNode is one square; its level L says it spans
// 2^(L+1) tree units (the root, level 15, spans the whole 65536 × 65536 tree). A node
// stores the heights of its centre and its four edge midpoints; its corners belong to its
// parent and are carried down in TerrainCorner records built on the stack while
// descending. Each edge vertex and each child quadrant can be enabled; an enabled edge
// vertex is shared with the neighbouring square (the "alias" vertex on its opposite
// edge), and enabling anything enables what it depends on, creating neighbouring squares
// as needed, so the emitted mesh never cracks.
//
// Quadrants: 0 = x-high/z-low, 1 = x-low/z-low, 2 = x-low/z-high, 3 = x-high/z-high.
// Edge vertices: 1 east (x + whole, z + half), 2 north (x + half, z), 3 west (x, z + half),
// 4 south (x + half, z + whole); as edge indices 0-3 in that order.

#include <array>
#include <cstdint>
#include <memory>

#include "game/world/terrain_buffer.h"
#include "game/world/terrain_lod.h"

class TerrainHeightMap;
class TerrainNode;

// The level of the root square.
inline constexpr int kTerrainRootLevel = 15;

// Where a square lies and the heights of its corners: (x + whole, z), (x, z),
// (x, z + whole), (x + whole, z + whole).
struct TerrainCorner {
  const TerrainCorner* parent = nullptr;  // null at the root
  TerrainNode* node = nullptr;            // the square described
  int childIndex = 0;                     // its quadrant in the parent
  int level = 0;
  int xorg = 0;                           // origin in tree units
  int zorg = 0;
  std::array<uint16_t, 4> corner{};
};

// The record of quadrant i of the square cd describes (its node is that child, or null).
TerrainCorner ChildCorner(const TerrainCorner& cd, int i);
// The square of the same level next to cd's in direction 0 east, 1 north, 2 west, 3 south;
// null when it does not exist or lies outside the tree.
TerrainNode* Neighbour(int direction, const TerrainCorner& cd);

// Enabled-flag bits.
inline constexpr uint8_t kEdgeEnabled = 0x01;   // << edge index 0..3
inline constexpr uint8_t kChildEnabled = 0x10;  // << quadrant 0..3

class TerrainNode {
public:
  std::array<std::unique_ptr<TerrainNode>, 4> child;
  std::array<uint16_t, 5> vertex{};  // centre, then edge vertices 1-4
  std::array<uint16_t, 6> error{};   // edge vertex 1, edge vertex 4, then each quadrant's largest
  uint16_t minY = 0;
  uint16_t maxY = 0;
  uint8_t enabledFlags = 0;
  std::array<uint8_t, 2> subEnabledCount{};  // enabled children needing edge vertex 1 / 4
  bool isStatic = false;  // holds real height data: never deleted by the update
  bool dirty = false;     // heights changed: errors must be recomputed

  // A new square whose heights interpolate the corners of its record.
  explicit TerrainNode(const TerrainCorner& q);
  ~TerrainNode();
  TerrainNode(const TerrainNode&) = delete;
  TerrainNode& operator=(const TerrainNode&) = delete;

  // --- Building from data ---------------------------------------------------------
  // Adds the map's samples to this square and its descendants down to the sample step,
  // creating the nodes that need them; squares that received data become static.
  void AddHeightMap(const TerrainCorner& cd, const TerrainHeightMap& map);
  // Recomputes the errors and height ranges of this square and below; returns the
  // largest error found.
  float RecomputeErrors(const TerrainCorner& cd);
  // Deletes every non-static descendant, clears all enabled flags and counts, and marks
  // what remains dirty.
  void ResetTree();
  // At the target level, flattens edge vertices and deletes squares that add less detail
  // than `detail` asks; above it, descends in the order 1, 0, 2, 3. May delete this node.
  void StaticCullLevel(const TerrainCorner& cd, float detail, int target);

  // --- Level of detail ------------------------------------------------------------
  // Enables and disables edge vertices and quadrants for the viewer; may delete this node.
  void UpdateSquare(const TerrainCorner& cd, const TerrainLod& lod, int centreError);
  // Enables edge vertex `index` (0-3) and its alias in the neighbouring square, creating
  // that square if needed; `count` also counts it as needed by an enabled child.
  void EnableEdgeVertex(int index, bool count, const TerrainCorner& cd);
  // Enables the descendant `count` generations down along path[count − 1], ..., path[0],
  // creating squares as needed, and returns it.
  TerrainNode* EnableDescendant(int count, const int* path, const TerrainCorner& cd);
  // Enables quadrant `index` with the two edge vertices it needs, creating it if missing.
  void EnableChild(int index, const TerrainCorner& cd);
  // Marks quadrant `index` disabled, releases its edge vertices and deletes it unless static.
  void NotifyChildDisable(const TerrainCorner& cd, int index);

  // --- Output ---------------------------------------------------------------------
  // Emits the triangles of every enabled square at and below this one.
  void RenderSquare(const TerrainCorner& cd, TerrainBuffer& buffer) const;
  // Nodes at and below this one.
  int CountNodes() const;

private:
  // Creates quadrant `index` if it is missing.
  void CreateChild(int index, const TerrainCorner& cd);
  // Marks this square and its ancestors static, stopping at one already static.
  void SetStatic(const TerrainCorner& cd);
  // Widens minY and maxY to take in a height.
  void Widen(uint16_t y);
};
