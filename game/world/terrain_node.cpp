/*
 * Keeps a quadtree of height squares: it is filled from a sample grid, thinned, refined around the
 * viewer and turned into triangles. AddHeightMap and StaticCullLevel shape the lasting tree,
 * UpdateSquare switches edge vertices and quadrants on or off, and RenderSquare draws what those
 * flags say. Nodes hold no parent pointer, so methods that need corners or neighbours take a chain
 * of TerrainCorner records, whose node must be the square called. An edge vertex shared by two
 * squares is flagged in both, but its count is kept only by the square that has it as east or
 * south vertex.
 */
#include "game/world/terrain_node.h"

#include <algorithm>
#include <cmath>

#include "game/world/terrain_height_map.h"

namespace {

// Quadrants in the order the update and the cull visit them.
constexpr std::array<int, 4> kVisitOrder = {1, 0, 2, 3};
// How far an edge vertex may lie off the line between its corners and still be flat.
constexpr float kFlatTolerance = 0.00001f;
// The diagonal of a square is this much longer than its side.
constexpr float kSquareRootOfTwo = 1.414213562f;

// An error truncated towards zero into 16 bits.
uint16_t TruncateError(float value) {
  // Callers pass absolute values, so only the upper end needs holding before the cast.
  return static_cast<uint16_t>(std::min(value, static_cast<float>(kTerrainMaxHeight)));
}

// The mean of two heights, truncated.
uint16_t Midpoint(int a, int b) { return static_cast<uint16_t>((a + b) / 2); }

// How far the centre and the corner of quadrant i lie off the diagonal through the
// quadrant's two edge vertices: the error of leaving that quadrant unsplit.
uint16_t QuadrantError(const std::array<uint16_t, 5>& vertex, int cornerHeight, int i) {
  // Quadrant i touches edge vertices i + 1 and, wrapping round, the next one: 1 and 2 for quadrant
  // 0, 4 and 1 for quadrant 3. With corner 100, centre 40 and edge heights 50 and 60 the offset is
  // 30, and the error 7.5 is stored as 7.
  const int offset = cornerHeight + vertex[0] - vertex[i + 1] - vertex[((i + 1) & 3) + 1];
  return TruncateError(static_cast<float>(std::abs(offset)) * 0.25f);
}

}  // namespace

TerrainCorner ChildCorner(const TerrainCorner& cd, int i) {
  const TerrainNode& n = *cd.node;
  const int half = 1 << cd.level;
  TerrainCorner q;
  // The record points at its parent's record, so cd must outlive it. That holds while records live
  // on the stack of a descent.
  q.parent = &cd;
  q.node = n.child[i].get();
  q.level = cd.level - 1;
  q.childIndex = i;
  switch (i) {
    case 0:
      q.xorg = cd.xorg + half;
      q.zorg = cd.zorg;
      q.corner = {cd.corner[0], n.vertex[2], n.vertex[0], n.vertex[1]};
      break;
    case 1:
      q.xorg = cd.xorg;
      q.zorg = cd.zorg;
      q.corner = {n.vertex[2], cd.corner[1], n.vertex[3], n.vertex[0]};
      break;
    case 2:
      q.xorg = cd.xorg;
      q.zorg = cd.zorg + half;
      q.corner = {n.vertex[0], n.vertex[3], cd.corner[2], n.vertex[4]};
      break;
    default:
      q.xorg = cd.xorg + half;
      q.zorg = cd.zorg + half;
      q.corner = {n.vertex[1], n.vertex[0], n.vertex[4], cd.corner[3]};
      break;
  }
  return q;
}

TerrainNode* Neighbour(int direction, const TerrainCorner& cd) {
  if (cd.parent == nullptr) return nullptr;
  // East and west flip bit 0 of the quadrant number, north and south flip both bits. East of
  // quadrant 1 is quadrant 0 of the same parent; east of quadrant 0 is quadrant 1 of the parent's
  // own east neighbour, which the recursion finds first.
  const int index = cd.childIndex ^ 1 ^ ((direction & 1) << 1);
  const bool sameParent = ((direction - cd.childIndex) & 2) != 0;
  TerrainNode* parent = sameParent ? cd.parent->node : Neighbour(direction, *cd.parent);
  return parent != nullptr ? parent->child[index].get() : nullptr;
}

TerrainNode::TerrainNode(const TerrainCorner& q) {
  const auto& c = q.corner;
  vertex[0] = static_cast<uint16_t>((c[0] + c[1] + c[2] + c[3]) / 4);
  vertex[1] = Midpoint(c[3], c[0]);
  vertex[2] = Midpoint(c[0], c[1]);
  vertex[3] = Midpoint(c[1], c[2]);
  vertex[4] = Midpoint(c[2], c[3]);
  // The edge vertices are midpoints of their corners here, so error[0] and error[1] can stay 0 and
  // only the quadrant errors are worked out.
  for (int i = 0; i < 4; ++i) error[2 + i] = QuadrantError(vertex, c[i], i);
  minY = *std::min_element(c.begin(), c.end());
  maxY = *std::max_element(c.begin(), c.end());
}

TerrainNode::~TerrainNode() = default;

void TerrainNode::Widen(uint16_t y) {
  minY = std::min(minY, y);
  maxY = std::max(maxY, y);
}

int TerrainNode::CountNodes() const {
  int count = 1;
  for (const auto& square : child)
    if (square) count += square->CountNodes();
  return count;
}

// ---- Building from data -------------------------------------------------------------

void TerrainNode::AddHeightMap(const TerrainCorner& cd, const TerrainHeightMap& map) {
  const int blockSize = 2 << cd.level;
  const int sampleSize = 1 << map.shift;
  if (cd.xorg > map.xOrigin + ((map.width + 2) << map.shift) || cd.xorg + blockSize < map.xOrigin - sampleSize ||
      cd.zorg > map.zOrigin + ((map.height + 2) << map.shift) || cd.zorg + blockSize < map.zOrigin - sampleSize) {
    return;
  }
  // Squares the map reaches are enabled in their parent, which also brings in the neighbours their
  // edge vertices depend on.
  if (cd.parent != nullptr && cd.parent->node != nullptr) cd.parent->node->EnableChild(cd.childIndex, *cd.parent);

  // The quadrants go first, while this square still has its old vertices. A new child thus
  // interpolates the heights from before the map and then adds its own samples; done the other way
  // round, it would count the map twice. Creation stops at the level equal to shift, where half a
  // square is one sample step.
  for (int i = 0; i < 4; ++i) {
    TerrainCorner q = ChildCorner(cd, i);
    if (!child[i] && cd.level > map.shift) {
      child[i] = std::make_unique<TerrainNode>(q);
      q.node = child[i].get();
    }
    if (child[i]) child[i]->AddHeightMap(q, map);
  }

  // The map is sampled directly at the five vertices; the tree covers the map exactly,
  // so x >> shift and z >> shift stay within the W + 1 columns and H + 1 rows.
  const int half = 1 << cd.level;
  const int whole = half << 1;
  const auto sample = [&](int x, int z) { return map.At(z >> map.shift, x >> map.shift).height; };
  const std::array<uint16_t, 5> samples = {
      sample(cd.xorg + half, cd.zorg + half), sample(cd.xorg + whole, cd.zorg + half),
      sample(cd.xorg + half, cd.zorg), sample(cd.xorg, cd.zorg + half), sample(cd.xorg + half, cd.zorg + whole)};
  for (int i = 0; i < 5; ++i) {
    // A zero sample changes nothing, so a square that sees only zeros, with no dirty quadrant
    // below, is not made static.
    if (samples[i] == 0) continue;
    vertex[i] = static_cast<uint16_t>(vertex[i] + samples[i]);
    dirty = true;
  }
  if (!dirty) {
    for (const auto& square : child)
      if (square && square->dirty) dirty = true;
  }
  if (dirty) SetStatic(cd);
}

void TerrainNode::SetStatic(const TerrainCorner& cd) {
  // A static square's ancestors are static too, so the climb can stop here. The rule matters
  // because deleting a square deletes everything below it.
  if (isStatic) return;
  isStatic = true;
  if (cd.parent != nullptr && cd.parent->node != nullptr) cd.parent->node->SetStatic(*cd.parent);
}

float TerrainNode::RecomputeErrors(const TerrainCorner& cd) {
  const auto& c = cd.corner;
  const float centre = vertex[0];
  // The centre is measured against the diagonal along which the parent's triangles cut this
  // quadrant when it is not split. That diagonal runs from the parent's centre to its outer
  // corner: corners 0 and 2 for an even quadrant, 1 and 3 for an odd one.
  float maxError = (cd.childIndex & 1) != 0 ? std::fabs(centre - static_cast<float>(c[1] + c[3]) * 0.5f)
                                            : std::fabs(centre - static_cast<float>(c[0] + c[2]) * 0.5f);
  minY = maxY = vertex[0];
  for (const uint16_t y : c) Widen(y);

  // Only the east and south errors are kept, since the north and west vertices are the south and
  // east ones of the neighbours.
  const float east = std::fabs(static_cast<float>(vertex[1]) - static_cast<float>(c[0] + c[3]) * 0.5f);
  const float south = std::fabs(static_cast<float>(vertex[4]) - static_cast<float>(c[2] + c[3]) * 0.5f);
  error[0] = TruncateError(east);
  error[1] = TruncateError(south);
  maxError = std::max({maxError, east, south});
  for (int i = 1; i < 5; ++i) Widen(vertex[i]);

  for (int i = 0; i < 4; ++i) {
    float quadrant;
    if (child[i]) {
      const TerrainCorner q = ChildCorner(cd, i);
      // The recursion has to come before the child's minY and maxY are read, because it rebuilds
      // them.
      quadrant = child[i]->RecomputeErrors(q);
      error[2 + i] = TruncateError(quadrant);
      Widen(child[i]->minY);
      Widen(child[i]->maxY);
    } else {
      error[2 + i] = QuadrantError(vertex, c[i], i);
      quadrant = error[2 + i];
    }
    maxError = std::max(maxError, quadrant);
  }
  dirty = false;
  return maxError;
}

void TerrainNode::ResetTree() {
  for (auto& square : child) {
    if (!square) continue;
    // Descendants are cleared before the static test. Removing a non-static square cannot lose
    // height data, as no static square lies below it.
    square->ResetTree();
    if (!square->isStatic) square.reset();
  }
  enabledFlags = 0;
  subEnabledCount = {0, 0};
  dirty = true;
}

// One call treats one level only. A square that still has children is never removed, so lower
// levels must be culled before higher ones for their parents to become leaves.
void TerrainNode::StaticCullLevel(const TerrainCorner& cd, float detail, int target) {
  if (cd.level > target) {
    for (const int i : kVisitOrder) {
      if (!child[i]) continue;
      const TerrainCorner q = ChildCorner(cd, i);
      // This call may delete child[i], so the loop does not use that child afterwards.
      child[i]->StaticCullLevel(q, detail, target);
    }
    return;
  }
  const auto& c = cd.corner;
  const float size = static_cast<float>(2 << cd.level);

  // An east or south edge vertex that adds too little is forced onto its edge, together
  // with its alias in the neighbour, when no square on either side is split along it.
  if (!child[0] && !child[3] && static_cast<float>(error[0]) * detail < size) {
    // The neighbour's quadrants 1 and 2 border the shared edge. If either exists, it has this
    // vertex as a corner, and moving the vertex would open a gap. As an example, at level 7 the
    // size is 256, so with detail 10 an error of 20 is flattened and one of 26 is kept.
    TerrainNode* east = Neighbour(0, cd);
    if (east == nullptr || (!east->child[1] && !east->child[2])) {
      vertex[1] = Midpoint(c[0], c[3]);
      error[0] = 0;
      if (east != nullptr) east->vertex[3] = vertex[1];
      dirty = true;
    }
  }
  if (!child[2] && !child[3] && static_cast<float>(error[1]) * detail < size) {
    TerrainNode* south = Neighbour(3, cd);
    if (south == nullptr || (!south->child[0] && !south->child[1])) {
      vertex[4] = Midpoint(c[2], c[3]);
      error[1] = 0;
      if (south != nullptr) south->vertex[2] = vertex[4];
      dirty = true;
    }
  }

  bool hasChild = false;
  for (const auto& square : child) {
    if (!square) continue;
    hasChild = true;
    if (square->dirty) dirty = true;
  }
  if (hasChild || cd.parent == nullptr) return;

  // A leaf whose edges are all straight goes when its parent's interpolation is good enough.
  for (int i = 0; i < 4; ++i) {
    const float line = static_cast<float>(c[i] + c[(i + 3) & 3]) * 0.5f;
    if (std::fabs(static_cast<float>(vertex[i + 1]) - line) > kFlatTolerance) return;
  }
  TerrainNode* parent = cd.parent->node;
  if (static_cast<float>(parent->error[2 + cd.childIndex]) * detail < size * kSquareRootOfTwo) {
    parent->child[cd.childIndex].reset();  // deletes this node: nothing may follow
  }
}

// ---- Level of detail ----------------------------------------------------------------

void TerrainNode::UpdateSquare(const TerrainCorner& cd, const TerrainLod& lod, int centreError) {
  if (dirty) RecomputeErrors(cd);
  const int half = 1 << cd.level;
  const int whole = half << 1;
  const int x = cd.xorg;
  const int z = cd.zorg;

  if (!(enabledFlags & (kEdgeEnabled << 0)) && lod.VertexTest(x + whole, vertex[1], z + half, error[0])) {
    EnableEdgeVertex(0, false, cd);
  }
  if (!(enabledFlags & (kEdgeEnabled << 3)) && lod.VertexTest(x + half, vertex[4], z + whole, error[1])) {
    EnableEdgeVertex(3, false, cd);
  }

  if (cd.level > lod.minLevel) {
    const int h = (maxY - minY) / 2;
    for (const int i : kVisitOrder) {
      const int childX = (i == 0 || i == 3) ? x + half : x;
      const int childZ = (i >= 2) ? z + half : z;
      if (!(enabledFlags & (kChildEnabled << i)) && lod.BoxTest(childX, childZ, half, h, error[2 + i])) {
        EnableChild(i, cd);
      }
    }
    // Updating a quadrant can enable the one to its east or south. The order 1, 0, 2, 3 puts those
    // later, and the flag is read again on each turn, so a quadrant switched on that way is still
    // updated in this pass.
    for (const int i : kVisitOrder) {
      if (!(enabledFlags & (kChildEnabled << i))) continue;
      const TerrainCorner q = ChildCorner(cd, i);
      child[i]->UpdateSquare(q, lod, error[2 + i]);
    }
  }

  // A vertex still counted by an enabled quadrant stays on whatever the distance. When it goes
  // off, both squares' flags must be cleared together, or one side would draw a vertex the other
  // skips.
  if ((enabledFlags & (kEdgeEnabled << 0)) && subEnabledCount[0] == 0 &&
      !lod.VertexTest(x + whole, vertex[1], z + half, error[0])) {
    enabledFlags &= static_cast<uint8_t>(~(kEdgeEnabled << 0));
    if (TerrainNode* east = Neighbour(0, cd)) east->enabledFlags &= static_cast<uint8_t>(~(kEdgeEnabled << 2));
  }
  if ((enabledFlags & (kEdgeEnabled << 3)) && subEnabledCount[1] == 0 &&
      !lod.VertexTest(x + half, vertex[4], z + whole, error[1])) {
    enabledFlags &= static_cast<uint8_t>(~(kEdgeEnabled << 3));
    if (TerrainNode* south = Neighbour(3, cd)) south->enabledFlags &= static_cast<uint8_t>(~(kEdgeEnabled << 1));
  }

  // A square gives itself up only when nothing in it is enabled and the test that would enable it
  // again fails. The root has no parent and stays.
  if (enabledFlags == 0 && cd.parent != nullptr &&
      !lod.BoxTest(x, z, whole, (maxY - minY) / 2, centreError)) {
    cd.parent->node->NotifyChildDisable(*cd.parent, cd.childIndex);  // may delete this node
  }
}

void TerrainNode::EnableEdgeVertex(int index, bool count, const TerrainCorner& cd) {
  const uint8_t bit = static_cast<uint8_t>(kEdgeEnabled << index);
  // A counted request goes on even when the vertex is already on, because each quadrant that
  // depends on it must be added to the count.
  if ((enabledFlags & bit) && !count) return;
  enabledFlags |= bit;
  if (count && (index == 0 || index == 3)) ++subEnabledCount[index & 1];

  // Climb to the ancestor shared with the neighbour, remembering the mirrored path.
  std::array<int, 32> path{};
  int depth = 0;
  const TerrainCorner* record = &cd;
  for (;;) {
    const int ci = record->childIndex;
    // On the outer border of the tree there is no alias: the vertex stays enabled in this square
    // alone.
    if (record->parent == nullptr || record->parent->node == nullptr) return;  // no neighbour there
    record = record->parent;
    // Steps are stored from the bottom up, and EnableDescendant reads them from the end. For the
    // east edge of quadrant 0 inside the root's quadrant 1, path[0] is 1 and path[1] is 0: down
    // into the root's quadrant 0, then its quadrant 1. From root level 15 to level 0 takes at most
    // 15 entries.
    path[static_cast<size_t>(depth++)] = ci ^ 1 ^ ((index & 1) << 1);
    if (((index - ci) & 2) != 0) break;
  }

  TerrainNode* neighbour = record->node->EnableDescendant(depth, path.data(), *record);
  neighbour->enabledFlags |= static_cast<uint8_t>(kEdgeEnabled << (index ^ 2));
  // The neighbour sees this vertex as its south or east one, so it keeps the count that
  // NotifyChildDisable later lowers.
  if (count && (index == 1 || index == 2)) ++neighbour->subEnabledCount[index & 1];
}

TerrainNode* TerrainNode::EnableDescendant(int count, const int* path, const TerrainCorner& cd) {
  --count;
  const int index = path[count];
  // Enabling a quadrant on the way down enables its edge vertices as well, which may in turn bring
  // in larger neighbouring squares.
  if (!(enabledFlags & (kChildEnabled << index))) EnableChild(index, cd);
  if (count == 0) return child[index].get();
  const TerrainCorner q = ChildCorner(cd, index);
  return child[index]->EnableDescendant(count, path, q);
}

void TerrainNode::CreateChild(int index, const TerrainCorner& cd) {
  if (child[index]) return;
  const TerrainCorner q = ChildCorner(cd, index);
  child[index] = std::make_unique<TerrainNode>(q);
}

void TerrainNode::EnableChild(int index, const TerrainCorner& cd) {
  if (enabledFlags & (kChildEnabled << index)) return;
  // The flag is raised before the nested calls so that the guard above already holds, and each
  // enabled quadrant adds to its two counts once.
  enabledFlags |= static_cast<uint8_t>(kChildEnabled << index);
  EnableEdgeVertex(index, true, cd);
  EnableEdgeVertex((index + 1) & 3, true, cd);
  CreateChild(index, cd);
}

// Undoes the counting of EnableChild and must be called only for an enabled quadrant. The edge
// vertices themselves stay on until UpdateSquare finds their count at zero and their own test
// failing.
void TerrainNode::NotifyChildDisable(const TerrainCorner& cd, int index) {
  enabledFlags &= static_cast<uint8_t>(~(kChildEnabled << index));
  // Release the two edge vertices the quadrant held: the north one belongs to this
  // square's north neighbour unless the quadrant is a southern one, the west one to the
  // west neighbour unless the quadrant is an eastern one.
  TerrainNode* owner = (index & 2) != 0 ? this : Neighbour(1, cd);
  // A null owner means the vertex lies on the tree's border, where EnableEdgeVertex returned
  // before counting it.
  if (owner != nullptr) --owner->subEnabledCount[1];
  owner = (index == 1 || index == 2) ? Neighbour(2, cd) : this;
  if (owner != nullptr) --owner->subEnabledCount[0];
  if (!child[index]->isStatic) child[index].reset();
}

// ---- Output -------------------------------------------------------------------------

void TerrainNode::RenderSquare(const TerrainCorner& cd, TerrainBuffer& buffer) const {
  uint8_t open = 0;  // bit i: quadrant i is drawn by this square
  for (int i = 0; i < 4; ++i) {
    if (enabledFlags & (kChildEnabled << i)) {
      const TerrainCorner q = ChildCorner(cd, i);
      child[i]->RenderSquare(q, buffer);
    } else {
      open |= static_cast<uint8_t>(1 << i);
    }
  }
  if (open == 0) return;

  const int half = 1 << cd.level;
  const int whole = half << 1;
  const int x = cd.xorg;
  const int z = cd.zorg;
  const auto& c = cd.corner;
  const std::array<TerrainTreeVertex, TerrainBuffer::kSquareVertices> vertices = {{
      {x + half, vertex[0], z + half},
      {x + whole, vertex[1], z + half},
      {x + whole, c[0], z},
      {x + half, vertex[2], z},
      {x, c[1], z},
      {x, vertex[3], z + half},
      {x, c[2], z + whole},
      {x + half, vertex[4], z + whole},
      {x + whole, c[3], z + whole},
  }};

  // At most two triangles on each of four sides, so 24 indices suffice.
  std::array<uint8_t, 24> list{};
  size_t n = 0;
  const auto triangle = [&](uint8_t a, uint8_t b, uint8_t d) {
    list[n++] = a;
    list[n++] = b;
    list[n++] = d;
  };
  // One side at a time: whole when its edge vertex is off, else the halves whose
  // quadrant this square draws.
  const auto side = [&](int edge, uint8_t from, uint8_t middle, uint8_t to, int firstQuadrant, int secondQuadrant) {
    // An enabled quadrant keeps both its edge vertices on, so an edge that is off has two
    // undivided quadrants beside it and one triangle can span them.
    if (!(enabledFlags & (kEdgeEnabled << edge))) {
      triangle(0, from, to);
      return;
    }
    if (open & (1 << firstQuadrant)) triangle(0, from, middle);
    if (open & (1 << secondQuadrant)) triangle(0, middle, to);
  };
  // The sides follow one another around the centre, which gives the triangles one winding. With
  // only quadrant 0 enabled and edges 2 and 3 off, this yields (0, 8, 1), (0, 3, 4), (0, 4, 6) and
  // (0, 6, 8), leaving that quadrant to the child.
  side(0, 8, 1, 2, 3, 0);
  side(1, 2, 3, 4, 0, 1);
  side(2, 4, 5, 6, 1, 2);
  side(3, 6, 7, 8, 2, 3);
  buffer.EmitTriangles(vertices, std::span<const uint8_t>(list.data(), n));
}
