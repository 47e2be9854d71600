/*
 * Turns a track folder into ground that can be queried and meshed. Loading reads the definition,
 * takes the textures, fills and thins the quadtree from the height map, and only then sets the
 * scales between world and tree units; until that point they are zero. When the viewer moves,
 * Update has to refine the tree before Rebuild writes its mesh and the triangle lists of the
 * layers. Height queries walk the tree, while sample and colour queries read the height map
 * directly.
 */
#include "game/world/terrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/platform/gpu_toolkit.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

Terrain* g_terrain = nullptr;

namespace {

// Updates loading runs with the viewer where it stands, to start the mesh off.
constexpr int kLoadUpdates = 10;

// 1 / 2^level for every level of the tree: dividing by a square's half side is multiplying
// by its exact reciprocal.
constexpr std::array<float, kTerrainRootLevel + 1> kInverseHalf = [] {
  std::array<float, kTerrainRootLevel + 1> table{};
  float value = 1.0f;
  for (float& entry : table) {
    // Stored before it is halved, so entry 0 is 1 and entry 15, the root's, is 1/32768. Halving a
    // power of two loses nothing in a float.
    entry = value;
    value *= 0.5f;
  }
  return table;
}();

// folder\name, as the file layer takes it.
std::string InFolder(const char* folder, const std::string& name) { return std::string(folder) + "\\" + name; }

// A texture the cache shares, with its mip chain rebuilt with a triangle filter.
t4kTexture* LoadFilteredTexture(const std::string& path, platform::PixelFormat format, const std::string* alphaPath,
                                int mipLevels) {
  t4kTexture* texture =
      g_renderer->LoadTexture(path.c_str(), format, alphaPath != nullptr ? alphaPath->c_str() : nullptr, mipLevels);
  if (texture != nullptr && texture->deviceTexture) {
    platform::FilterMipChain(*texture->deviceTexture, 0, platform::ImageFilter::Triangle);
  }
  return texture;
}

// Drops one hold on a texture the terrain took.
void Release(t4kTexture*& texture) {
  if (texture != nullptr && g_renderer != nullptr) g_renderer->ReleaseTexture(texture);
  // Unload can run again from Load, Destroy or the destructor; the null keeps a hold from being
  // given back twice.
  texture = nullptr;
}

// Holds a fraction to 0..1; not-a-number gives 0.
float Fraction(float value) { return value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f); }

// A float truncated towards zero into a sample index range (not-a-number gives 0).
int TruncateIndex(float value) {
  constexpr float kLimit = 1073741824.0f;
  // fmin and fmax pass over a not-a-number operand, so without this test it would come out as the
  // upper limit. That limit, 2^30, is exact in a float and leaves the caller room to add one.
  if (!(value == value)) return 0;
  return static_cast<int>(std::fmax(-kLimit, std::fmin(kLimit, value)));
}

// The column (or row) nearest to a world coordinate, before holding it to the map.
int NearestIndex(float position, float cell) {
  int index = TruncateIndex(position / cell);
  // The remainder is cut to a whole unit before the test, so the turning point can lie above half
  // a cell. With cell 5, position 7.9 leaves 2.9, cut to 2, which is below 2.5, and the index
  // stays 1; position 8 leaves 3 and gives 2.
  if (static_cast<float>(TruncateIndex(position - static_cast<float>(index) * cell)) >= cell * 0.5f) ++index;
  return index;
}

}  // namespace

Terrain::~Terrain() {
  Destroy();
  // Cleared only when it names this object, so destroying one terrain does not drop a pointer to
  // another.
  if (g_terrain == this) g_terrain = nullptr;
}

// ---- Life cycle ----------------------------------------------------------------------

void Terrain::Load(const char* folder) {
  // Gives back the old textures before their pointers are overwritten. Unload keeps the height map
  // and the scales, so those are reset separately below.
  Unload();
  heightMap.Clear();
  cellSize = widthSamples = treePerWorld = worldPerTree = 0.0f;
  detailThreshold = 140;
  nearDistance = 400;
  minLevel = 6;
  buffer.Create();
  layerCount = 0;

  const std::string definitionPath = InFolder(folder, "terrain.def");
  TerrainDefinition definition;
  if (const t4kFileHandle file{t4kFileOpen(definitionPath.c_str(), "rt")}) {
    definition = ReadTerrainDefinition(file.get(), definitionPath.c_str());
  }
  LoadTextures(folder, definition);

  // The root is made before the bitmaps are tried, so a failed load still leaves one flat square
  // for HeightAt to read. The node is built from the corner record, so the record's link to it can
  // only be filled in afterwards.
  rootCorner = TerrainCorner{};
  rootCorner.level = kTerrainRootLevel;
  root = std::make_unique<TerrainNode>(rootCorner);
  rootCorner.node = root.get();

  if (!heightMap.Load(InFolder(folder, definition.heightMap).c_str(), InFolder(folder, definition.colourMap).c_str(),
                      definition.heightScale)) {
    t4kLogPrint("Terrain: %s has no usable height map; the ground stays flat and is not drawn\n", folder);
    return;
  }
  BuildTree();
  // Refining works in tree units throughout, so it can run before the world scales are set.
  for (int i = 0; i < kLoadUpdates; ++i) Update();

  // The definition reader accepts only a positive, finite cell size, so the divisions below need
  // no guard of their own. A failed load returns before this and leaves the size at 0, which
  // NearestSample takes as having no samples.
  cellSize = definition.cellSize;
  widthSamples = static_cast<float>(heightMap.width);
  loaded = true;
  treePerWorld = heightMap.step / cellSize;
  worldPerTree = cellSize / heightMap.step;
  rebuildPending = true;
}

void Terrain::LoadTextures(const char* folder, const TerrainDefinition& definition) {
  // Set before the renderer test, so it is known without a renderer too; layerCount then stays 0
  // as Load left it.
  detailRepeat = definition.detailRepeat;
  if (g_renderer == nullptr) return;  // headless: heights only
  using platform::PixelFormat;
  if (!definition.detailTexture.empty()) {
    detailTexture = LoadFilteredTexture(InFolder(folder, definition.detailTexture), PixelFormat::R5G6B5, nullptr, 0);
  }
  const std::string colourPath = InFolder(folder, definition.colourMap);
  // The name is tested, not the path: an empty name would still give a path made of the folder and
  // a backslash.
  if (!definition.colourMap.empty()) {
    const std::string grassPath = InFolder(folder, "GrassMap.bmp");
    colorMap = LoadFilteredTexture(colourPath, PixelFormat::A8R8G8B8, &grassPath, 0);
  }
  for (int i = 0; i < definition.layerCount; ++i) {
    const TerrainLayerDefinition& layer = definition.layers[static_cast<size_t>(i)];
    const std::string maskPath = InFolder(folder, layer.mask);
    layerTexture[static_cast<size_t>(i)] =
        LoadFilteredTexture(InFolder(folder, layer.texture), PixelFormat::R5G6B5, nullptr, 0);
    // Each mask is the same colour bitmap loaded again with another alpha file, so without a
    // colour map a layer gets no mask. It is counted all the same, which keeps its index equal to
    // its place in the definition.
    if (!definition.colourMap.empty()) {
      t4kTexture* mask = LoadFilteredTexture(colourPath, PixelFormat::A8R8G8B8, &maskPath, 1);
      layerMask[static_cast<size_t>(i)] = mask;
      if (mask != nullptr) layerLists.SetCover(i, TerrainMaskCover::FromTexture(*mask));
    }
    layerRepeat[static_cast<size_t>(i)] = layer.repeat;
    ++layerCount;
  }
}

void Terrain::BuildTree() {
  root->AddHeightMap(rootCorner, heightMap);
  // The tree's four corners are samples too: (W, 0), (0, 0), (0, H), (W, H). Every node
  // now holds its samples outright, so the corner record can take them without making
  // anything inconsistent, and the terrain's corners no longer sink to height 0.
  const int w = heightMap.width;
  const int h = heightMap.height;
  // Corners follow the quadrant order HeightAt uses. At takes the row first, so the corner at high
  // x and low z is row 0, column w.
  rootCorner.corner = {heightMap.At(0, w).height, heightMap.At(0, 0).height, heightMap.At(h, 0).height,
                       heightMap.At(h, w).height};
  int nodes = root->CountNodes();
  t4kLogPrint("Terrain Nodes    = %d\n", nodes);
  // The call inside this log line also refreshes the errors stored in the tree, so dropping the
  // line would drop work as well as text.
  t4kLogPrint("Terrain MaxError = %f\n", static_cast<double>(root->RecomputeErrors(rootCorner)));
  t4kLogPrint("Terrain Using %d bytes\n", nodes * static_cast<int>(sizeof(TerrainNode)));
  t4kLogPrint("Removing unnecessary terrain nodes (detail factor = %d)...\n",
              static_cast<int>(kTerrainStaticCullDetail));
  StaticCull(kTerrainStaticCullDetail);
  nodes = root->CountNodes();
  t4kLogPrint("Terrain: Using %d bytes\n", nodes * static_cast<int>(sizeof(TerrainNode)));
  t4kLogPrint("Terrain Nodes    = %d\n", nodes);
  t4kLogPrint("Terrain MaxError = %f\n", static_cast<double>(root->RecomputeErrors(rootCorner)));
}

void Terrain::SetCellSize(float size) {
  if (!std::isfinite(size) || size <= 0.0f) {
    t4kLogPrint("Terrain: cell size %f refused, %f kept\n", static_cast<double>(size), static_cast<double>(cellSize));
    return;
  }
  cellSize = size;
  widthSamples = static_cast<float>(heightMap.width);
  // With 256 samples the step is 256, so a cell size of 100 gives 2.56 tree units per world unit
  // and 0.390625 the other way. A mesh already written keeps its old scale until the next Rebuild.
  treePerWorld = heightMap.step / size;
  worldPerTree = heightMap.step > 0.0f ? size / heightMap.step : 0.0f;
}

void Terrain::Unload() {
  Release(colorMap);
  Release(detailTexture);
  for (int i = 0; i < kTerrainMaxLayers; ++i) {
    Release(layerTexture[static_cast<size_t>(i)]);
    Release(layerMask[static_cast<size_t>(i)]);
  }
  layerCount = 0;
  layerLists.Clear();
  root.reset();
  // The record would otherwise point at the node just freed.
  rootCorner.node = nullptr;
  loaded = false;
}

void Terrain::Destroy() {
  Unload();
  heightMap.Clear();
}

// ---- Tree ----------------------------------------------------------------------------

void Terrain::StaticCull(float detail) {
  if (!root) return;
  root->ResetTree();
  // Culling judges squares by their stored errors, so these must be current first.
  if (root->dirty) root->RecomputeErrors(rootCorner);
  // Runs from the smallest squares upwards, so a square is considered after those inside it. The
  // root's own level is left out.
  for (int level = 0; level < kTerrainRootLevel; ++level) root->StaticCullLevel(rootCorner, detail, level);
}

void Terrain::Update() {
  if (!root) return;
  TerrainLod lod;
  lod.detailThreshold = detailThreshold;
  lod.nearDistance = nearDistance;
  lod.minLevel = minLevel;
  lod.viewerX = TerrainTreeCoordinate(viewer.x);
  lod.viewerY = TerrainTreeCoordinate(viewer.y);
  lod.viewerZ = TerrainTreeCoordinate(viewer.z);
  root->UpdateSquare(rootCorner, lod, 0);
}

void Terrain::Rebuild() {
  buffer.Begin(worldPerTree);
  if (root) root->RenderSquare(rootCorner, buffer);
  buffer.End();
  // Reads the mesh in memory, not the device copy, so it works without a device but must follow
  // RenderSquare.
  layerLists.Build(buffer.Positions(), buffer.Indices(), WorldSize());
}

// ---- Queries -------------------------------------------------------------------------

float Terrain::HeightAt(const Vector3& position) const {
  if (!root) return 0.0f;
  const float x = position.x * treePerWorld;
  const float z = position.z * treePerWorld;
  // Descends from the root into the quadrant holding the point. A child that is missing or not
  // static ends the walk, and the square above it answers.
  TerrainCorner cd = rootCorner;
  for (;;) {
    const TerrainNode& node = *cd.node;
    const float inverseHalf = kInverseHalf[static_cast<size_t>(cd.level)];
    float lx = (x - static_cast<float>(cd.xorg)) * inverseHalf;
    float lz = (z - static_cast<float>(cd.zorg)) * inverseHalf;
    // The quadrant index in x and in z, held to 0..1 (not-a-number picks 0).
    const int ix = std::floor(lx) >= 1.0f ? 1 : 0;
    const int iz = std::floor(lz) >= 1.0f ? 1 : 0;
    // Turns the two halves into the child order: (1, 0) is 0, (0, 0) is 1, (0, 1) is 2 and (1, 1)
    // is 3. At the root, x 40000 and z 10000 give lx 1.22 and lz 0.31, so ix is 1, iz is 0 and the
    // quadrant is 0.
    const int quadrant = ix ^ ((iz ^ 1) + 2 * iz);
    const TerrainNode* next = node.child[static_cast<size_t>(quadrant)].get();
    if (next != nullptr && next->isStatic) {
      const TerrainCorner inner = ChildCorner(cd, quadrant);  // its parent link is not followed here
      cd = inner;
      continue;
    }
    // What remains is the place within the quadrant. Beyond the terrain it falls outside 0..1, and
    // holding it there extends the border heights flat.
    lx = Fraction(lx - static_cast<float>(ix));
    lz = Fraction(lz - static_cast<float>(iz));
    // v[0] is the square's centre; v[1] to v[4] are its edge midpoints at high x, low z, low x and
    // high z.
    const auto& v = node.vertex;
    const auto& c = cd.corner;
    std::array<float, 4> s;  // heights at (0, 0), (1, 0), (0, 1), (1, 1) of the quadrant
    switch (quadrant) {
      case 0: s = {float(v[2]), float(c[0]), float(v[0]), float(v[1])}; break;
      case 1: s = {float(c[1]), float(v[2]), float(v[3]), float(v[0])}; break;
      case 2: s = {float(v[3]), float(v[0]), float(c[2]), float(v[4])}; break;
      default: s = {float(v[0]), float(v[1]), float(v[4]), float(c[3])}; break;
    }
    return (s[0] * (1.0f - lx) + s[1] * lx) * (1.0f - lz) + (s[2] * (1.0f - lx) + s[3] * lx) * lz;
  }
}

TerrainSample Terrain::NearestSample(const Vector3& position, int* column, int* row) const {
  int c = 0;
  int r = 0;
  TerrainSample sample;
  if (!heightMap.IsEmpty() && cellSize > 0.0f) {
    c = std::max(0, std::min(NearestIndex(position.x, cellSize), heightMap.width - 1));
    r = std::max(0, std::min(NearestIndex(position.z, cellSize), heightMap.height - 1));
    sample = heightMap.At(r, c);
  }
  if (column != nullptr) *column = c;
  if (row != nullptr) *row = r;
  return sample;
}

t4kColor Terrain::ColorAt(const Vector3& position) const {
  const TerrainSample sample = NearestSample(position);
  // The bytes do not overlap, so adding packs them: blue 1, green 2, red 3 give 0xFF010203.
  return 0xFF000000u + (static_cast<uint32_t>(sample.blue) << 16) + (static_cast<uint32_t>(sample.green) << 8) +
         sample.red;
}
