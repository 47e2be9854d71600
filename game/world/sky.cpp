/*
 * Loads a track's sky layers from a text file and draws them in file order through the global
 * renderer. Loading starts by destroying what is held, then fills the layer array from the front.
 * Both ways of drawing share one routine, which swaps in a camera at a fixed eye and puts the
 * caller's back at the end; they differ in the depth bits and the viewport. The layers own their
 * meshes, while their textures are given back to the renderer.
 */
#include "game/world/sky.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

using platform::GpuTextureArg;
using platform::GpuTextureOp;
using platform::RenderState;
using platform::StageState;

namespace {

constexpr int kSkyLineCapacity = 256;
constexpr int kSkyWordCapacity = 256;
// The word every frame's drawing goes on with after the sky.
constexpr int32_t kAfterSkyBlendWord = BM_ALPHA | BM_ZTEST | BM_ZWRITE;
// The words of the four layer blends; none has the depth-test or depth-write bit.
constexpr int32_t kSkyOpaqueWord = 0x402;
constexpr int32_t kSkyAdditiveWord = 0x1002;
constexpr int32_t kSkySubtractiveWord = 0x2002;
constexpr int32_t kSkyAlphaWord = 0x802;
// A full turn of a layer's angle, in tenths of a degree.
constexpr float kFullTurn = 3600.0f;

// The words of one layer line.
struct LayerLine {
  char flags[kSkyWordCapacity] = {};
  char mesh[kSkyWordCapacity] = {};
  char texture[kSkyWordCapacity] = {};
  char alpha[kSkyWordCapacity] = {};
};

// Reads the four words of a layer line; false when the line holds fewer.
bool ReadLayerLine(const char* line, LayerLine& out) {
  // The widths are one less than kSkyWordCapacity, leaving room for the terminator. Words end at
  // white space, so a file name on a layer line cannot contain a space.
  return std::sscanf(line, "%255s %255s %255s %255s", out.flags, out.mesh, out.texture, out.alpha) == 4;
}

}  // namespace

// The names are matched as case-sensitive substrings and a later test overwrites an earlier one:
// "ALPHA|ADD" gives Additive.
int SkyBlendFromFlags(const char* flags) {
  int blend = SkyBlend::Opaque;
  if (std::strstr(flags, "DRAWNZ") != nullptr) blend = SkyBlend::Opaque;
  if (std::strstr(flags, "ALPHA") != nullptr) blend = SkyBlend::Alpha;
  if (std::strstr(flags, "ADD") != nullptr) blend = SkyBlend::Additive;
  if (std::strstr(flags, "SUB") != nullptr) blend = SkyBlend::Subtractive;
  return blend;
}

int32_t SkyBlendWord(int blend) {
  switch (blend) {
    case SkyBlend::Additive: return kSkyAdditiveWord;
    case SkyBlend::Subtractive: return kSkySubtractiveWord;
    case SkyBlend::Alpha: return kSkyAlphaWord;
    default: return kSkyOpaqueWord;
  }
}

Sky::~Sky() { Destroy(); }

void Sky::Load(const char* folder) {
  Destroy();
  const std::string folderText(folder);
  const std::string path = folderText + "\\skydome.shd";
  const t4kFileHandle file(t4kFileOpen(path.c_str(), "rt"));
  if (!file) return;
  char line[kSkyLineCapacity] = {};
  int count = 0;
  // A missing, unreadable or negative count becomes 0, and the sky still ends up loaded, with no
  // layers to draw.
  if (t4kFileReadLine(line, kSkyLineCapacity, file.get()) == nullptr || std::sscanf(line, "%d", &count) != 1 ||
      count < 0) {
    t4kLogPrint("Sky::Load(): no layer count in %s\n", path.c_str());
    count = 0;
  }
  if (count > kSkyMaxLayers) {
    t4kLogPrint("Sky::Load(): %s lists %d layers, %d are drawn\n", path.c_str(), count, kSkyMaxLayers);
    count = kSkyMaxLayers;
  }
  // Malformed lines use up the count but take no slot, so the filled layers stay contiguous: with
  // a count of 3 and a bad second line, slots 0 and 1 are filled. The capped count also keeps
  // layerCount within the array.
  for (int read = 0; read < count && t4kFileReadLine(line, kSkyLineCapacity, file.get()) != nullptr; ++read) {
    LayerLine words;
    if (!ReadLayerLine(line, words)) {
      t4kLogPrint("Sky::Load(): layer line %d of %s is not \"flags mesh texture alpha\"\n", read + 1, path.c_str());
      continue;
    }
    SkyLayer& layer = layers[static_cast<size_t>(layerCount++)];
    layer.mesh = std::make_unique<t4kMeshObject>();
    layer.mesh->LoadAscii(folderText + "\\" + words.mesh);
    layer.mesh->SetCornerColours(kMeshWhite);
    layer.angle = 0.0f;
    layer.blend = SkyBlendFromFlags(words.flags);
    const std::string texturePath = folderText + "\\" + words.texture;
    const std::string alphaPath = folderText + "\\" + words.alpha;
    // The alpha word must be present on every layer line, but its file is passed on only for alpha
    // layers.
    const bool withAlpha = layer.blend == SkyBlend::Alpha;
    if (withAlpha) t4kLogPrint("Loading %s\n", alphaPath.c_str());
    if (g_renderer != nullptr)
      layer.texture = g_renderer->LoadTexture(texturePath.c_str(), platform::PixelFormat::A8R8G8B8,
                                              withAlpha ? alphaPath.c_str() : nullptr, 1);
  }
  loaded = true;
}

// Without depth bits the layers cover whatever is already in the frame, so this has to run before
// the scene is drawn.
void Sky::Draw(const CameraView& camera, t4kColor factor) { DrawLayers(camera, factor, 0); }

void Sky::DrawBehindScene(const CameraView& camera, t4kColor factor) {
  if (!loaded || g_renderer == nullptr || !g_renderer->device) return;
  platform::GpuDevice& device = *g_renderer->device;
  // Work queued for the scene has to be drawn with the scene's own depth range, so it is flushed
  // before the viewport changes.
  g_renderer->Flush();
  const platform::GpuViewport scene = device.GetViewport();
  platform::GpuViewport farPlane = scene;
  // A depth range from 1 to 1 maps every sky pixel to the far plane, whatever its distance in the
  // dome.
  farPlane.minZ = 1.0f;
  farPlane.maxZ = 1.0f;
  device.SetViewport(farPlane);
  DrawLayers(camera, factor, BM_ZTEST);
  // The sky must be out before the scene's viewport returns, or queued layers would get ordinary
  // depths.
  g_renderer->Flush();
  device.SetViewport(scene);
}

void Sky::DrawLayers(const CameraView& camera, t4kColor factor, int32_t depthBits) {
  if (!loaded || g_renderer == nullptr || !g_renderer->device) return;
  t4kRenderer& renderer = *g_renderer;
  platform::GpuDevice& device = *renderer.device;
  // Only the position and the planes are replaced in the copy, so the sky still turns with the
  // camera but does not shift as it moves.
  CameraView fixedEye = camera;
  fixedEye.position = kSkyEye;
  fixedEye.nearPlane = kSkyNearPlane;
  fixedEye.farPlane = kSkyFarPlane;
  renderer.SetCamera(fixedEye);
  renderer.SetMaterial(nullptr);
  for (int i = 0; i < layerCount; ++i) {
    SkyLayer& layer = layers[static_cast<size_t>(i)];
    // The depth bits are 0 or BM_ZTEST, never a write, so layers cannot hide one another by depth
    // and their order in the file decides what lies on top.
    renderer.SetBlendMode(SkyBlendWord(layer.blend) | depthBits);
    device.SetRenderState(RenderState::TextureFactor, factor);
    device.SetTextureStageState(0, StageState::ColorOp, GpuTextureOp::Modulate);
    device.SetTextureStageState(0, StageState::ColorArg1, GpuTextureArg::TFactor);
    device.SetTextureStageState(0, StageState::ColorArg2, GpuTextureArg::Texture);
    renderer.SetTexture(layer.texture, 0);
    if (layer.angle > kFullTurn) layer.angle -= kFullTurn;
    layer.mesh->DrawGeometry(false);
  }
  renderer.SetMaterial(nullptr);
  renderer.SetBlendMode(kAfterSkyBlendWord);
  renderer.SetCamera(camera);
}

// Each slot is reset after its texture is given back, so a second call, as from Load and later the
// destructor, releases nothing twice.
void Sky::Destroy() {
  for (SkyLayer& layer : layers) {
    if (layer.texture != nullptr && g_renderer != nullptr) g_renderer->ReleaseTexture(layer.texture);
    layer = SkyLayer{};
  }
  layerCount = 0;
  loaded = false;
}
