#pragma once
// t4kRenderer: the one object through which the program draws. It picks the display mode
// and makes the GPU device, sets the fixed default states, holds the camera and its view
// frustum, the fog and ambient settings, filters redundant state changes (blend-mode
// word, stage-0 texture, material) and queues small primitives in two batches, one of
// screen vertices and one of world vertices. It also brings up the keyboard and mouse.
// Code that draws through the device directly calls Flush first, so queued primitives
// are drawn with the state they were queued under.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/color.h"
#include "engine/core/matrix.h"
#include "engine/core/vector3.h"
#include "engine/platform/gpu_device.h"
#include "engine/platform/pixel_format.h"
#include "engine/platform/window.h"
#include "engine/render/blend_mode.h"
#include "engine/render/camera_view.h"
#include "engine/render/frustum.h"
#include "engine/render/pixel_format_info.h"
#include "engine/render/screen_batch.h"
#include "engine/render/vertices.h"
#include "engine/render/world_batch.h"

class t4kTexture;

// SetMode flag bits.
inline constexpr uint32_t kModeDepthStencil = 0x08;  // 24-bit depth with 8-bit stencil, else 16-bit depth
inline constexpr uint32_t kModeWindowed = 0x04;      // present into a window
inline constexpr uint32_t kModeReference = 0x20;     // the reference device was asked for

// Which device SetMode was asked for.
enum class t4kDeviceType : int32_t { Hardware = 1, Reference = 2 };

// Remembered ids that match nothing: before anything is bound in a frame, and for a stage
// 0 left without a texture.
inline constexpr int32_t kNoMaterialId = -999;
inline constexpr int32_t kUnknownTextureId = -999;
inline constexpr int32_t kNoTextureId = -1;

// Vertex-shader versions of the capability line: 0.0, 1.0 and 1.1.
inline constexpr int32_t kVertexShaderVersion00 = -131072;
inline constexpr int32_t kVertexShaderVersion10 = -130816;
inline constexpr int32_t kVertexShaderVersion11 = -130815;

// The aspect ratio of every projection, whatever the viewport's shape.
inline constexpr float kProjectionAspect = 1.3333300f;

// The first listed mode of this size in the format the depth asks for (16 bits: R5G6B5
// only; otherwise X8R8G8B8, then R5G6B5); null when there is none.
const platform::GpuDisplayMode* ChooseDisplayMode(std::span<const platform::GpuDisplayMode> modes, int width,
                                                  int height, int depth);

// What binding a material leaves on the device: its stage-0 and stage-1 textures and its
// blend word. Binding the same material again is skipped only while all of it is still
// in force (sprites, lighting maps and other drawing between two groups change them).
struct MaterialBindingKey {
  int32_t stage0TextureId = kUnknownTextureId;
  const platform::GpuTexture* stage1Texture = nullptr;
  int32_t blendWord = -1;

  bool operator==(const MaterialBindingKey&) const = default;
};

// Whether presenting waits for the display's vertical blank: only in a window, and
// neither for benchmarks (presentAtOnce) nor on a headless driver, where waiting would
// measure or show nothing.
bool PresentWaitsForVerticalBlank(bool windowed, bool presentAtOnce, bool headless);

class t4kRenderer {
public:
  t4kRenderer() = default;
  // Frees the textures still on the list, the batches and the device (the input objects
  // are released by Shutdown only).
  ~t4kRenderer();
  t4kRenderer(const t4kRenderer&) = delete;
  t4kRenderer& operator=(const t4kRenderer&) = delete;

  // --- Start and end --------------------------------------------------------------
  // Stores the window, starts the log, sets up the keyboard and mouse. False when the
  // window has not been made.
  bool Create(platform::Window& gameWindow);
  // Chooses the display mode, makes the device and applies the default states. False
  // when no listed mode fits or the device cannot be made.
  bool SetMode(int width, int height, int depth, uint32_t flags);
  // Releases the input objects, the batches and the device. Always true.
  bool Shutdown();

  // --- Frames ---------------------------------------------------------------------
  // Optionally clears to the fog colour, begins the scene and resets the per-frame state.
  void BeginFrame(bool clear);
  // Draws what is queued, ends the scene and presents (unless presenting is suppressed).
  void EndFrame();
  // Draws what both batches hold.
  void Flush();

  // --- Camera and viewport --------------------------------------------------------
  // Sets the world, view and projection transforms for a camera and rebuilds the frustum.
  void SetCamera(const CameraView& camera);
  // 0 when the box lies wholly outside the view, 1 when a corner is inside, 2 otherwise.
  int BoxVisibility(float x, float y, float z, float sizeX, float sizeY, float sizeZ) const;
  // Sets the viewport (depth 0 to 1); each value is truncated to whole pixels.
  void SetViewport(float x, float y, float width, float height);
  // Makes the viewport the whole render target.
  void ResetViewport();

  // --- States ---------------------------------------------------------------------
  // Switches linear fog with the stored colour and distances on, or off. Does not flush.
  void SetFog(bool on);
  // Applies a blend-mode word (see blend_mode.h); a negative word restores the last
  // pushed one. An unchanged word costs nothing.
  void SetBlendMode(int32_t word);
  // Binds a texture (or none) to stage 0..7; the stage-0 texture already bound costs nothing.
  void SetTexture(const t4kTexture* texture, int stage);
  // Unbinds all eight stages; stage 0 modulates texture and diffuse, the rest are off.
  void ResetTextureStages();
  // Forgets the bound material, resets the stages and applies the default blend word.
  void ResetMaterial();
  void SetMaterial(const class t4kMaterial* material);  // binds a material; none is ResetMaterial
  // Sets the mip level-of-detail bias of stages 0 to 3. Does not flush.
  void SetMipBias(float bias);
  // Binds a flexible vertex format; 0 binds the world vertex. Does not flush.
  void SetVertexFormat(uint32_t format);
  // Binds a vertex program; null binds the world vertex format. Does not flush.
  void SetVertexFormat(const platform::GpuVertexProgram* program);
  // Stores the material mip-level count, held to 0..8.
  void SetTextureReduction(int count);

  // --- Texture formats ------------------------------------------------------------
  // True when the device can make textures of the format.
  bool IsTextureFormatSupported(platform::PixelFormat format) const;
  // The format itself when it is given and supported, else defaultTextureFormat.
  platform::PixelFormat ChooseTextureFormat(platform::PixelFormat format) const;
  // The descriptor of a format.
  const PixelFormatInfo& GetPixelFormatInfo(platform::PixelFormat format) const;

  // --- Queued drawing -------------------------------------------------------------
  // Queues one textured screen rectangle, clipped to the screen with its texture
  // coordinates moved in proportion.
  void DrawScreenRect(float x, float y, float w, float h, float wDepth, const t4kTexture* texture, float uLeft,
                      float vTop, float uRight, float vBottom, t4kColor colour);
  // Queues a convex screen polygon as a triangle fan.
  void DrawScreenPolygon(int count, const ScreenVertex* vertices);
  // Queues world triangles; four vertices are a quad (0, 1, 2 and 0, 2, 3).
  void AddTriangles(int count, const WorldVertex* vertices);
  // Queues a square sprite of side size facing along a unit direction.
  void DrawGlowSprite(const Vector3& centre, const Vector3& facing, float size, t4kColor colour);

  // --- Texture cache (texture_cache.cpp) ------------------------------------------
  // The shared texture of a file (with an alpha bitmap when alphaPath is given); null
  // without a path or when the device cannot make it.
  t4kTexture* LoadTexture(const char* path, platform::PixelFormat format, const char* alphaPath, int mipLevels);
  // An empty texture on the list with no holder: one ReleaseTexture frees it.
  t4kTexture* NewTexture();
  // Drops one hold on a texture and frees it when none is left.
  void ReleaseTexture(t4kTexture* texture);

  // --- The device's record --------------------------------------------------------
  platform::Window* window = nullptr;
  t4kDeviceType deviceType = t4kDeviceType::Hardware;
  bool presentAtOnce = false;  // set before SetMode: a window presents without waiting too
  std::unique_ptr<platform::GpuDevice> device;
  platform::GpuCaps caps;
  Vector3 eye;
  Matrix4 view = IdentityMatrix();
  Matrix4 projection = IdentityMatrix();
  ViewFrustum frustum;  // frustumCorners and frustumPlanes
  float nearPlane = 1.0f;
  float farPlane = 65000.0f;
  platform::PixelFormat defaultTextureFormat = platform::PixelFormat::A1R5G5B5;
  int32_t requestedDepth = 0;
  float screenWidth = 0.0f;
  float screenHeight = 0.0f;
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;
  float viewportX = 0.0f;
  float viewportY = 0.0f;
  float viewportWidth = 0.0f;
  float viewportHeight = 0.0f;
  int32_t fogEnabled = 0;
  t4kColor fogColor = 0xFF000000;
  float fogStart = 60000.0f;
  float fogEnd = 80000.0f;
  t4kColor ambientColor = 0xFF000000;
  t4kTexture* textures = nullptr;  // head of the texture list

  // --- Device-wide state beside it ------------------------------------------------
  int32_t blendWord = 0;            // the word in force, without its two top bits
  BlendModeStack blendStack;
  int32_t stage0TextureId = kUnknownTextureId;
  const platform::GpuTexture* stage1Texture = nullptr;  // as last set through SetTexture
  int32_t materialId = kNoMaterialId;  // id of the last material bound
  MaterialBindingKey materialBinding;  // what binding it left on the device
  bool presentSuppressed = false;   // set while drawing into a render target
  int32_t materialMipLevels = 0;    // 0 to 8; 0 asks for a complete chain
  ScreenBatch screenBatch;
  WorldBatch worldBatch;

private:
  // Logs every display mode offered.
  void LogDisplayModes(std::span<const platform::GpuDisplayMode> modes) const;
  // Logs the vertex-shader capability lines.
  void LogVertexShaderCaps() const;
  // Screen size, batches and the fixed render and stage states.
  bool ApplyDefaultStates();
  // Logs which texture formats the device can make.
  void LogTextureFormats() const;
  // Sets the render states a blend-mode word asks for.
  void ApplyBlendWord(int32_t word);
  // Sets one render state.
  void State(platform::RenderState state, uint32_t value) { device->SetRenderState(state, value); }
  // Copies the device's viewport from the stored floats.
  void ApplyViewport();
  // Binds a device texture to a stage, remembering what stages 0 and 1 hold.
  void BindDeviceTexture(int stage, const platform::GpuTexture* texture, int32_t textureId);
  // The stage textures and blend word in force now.
  MaterialBindingKey BindingInForce() const { return {stage0TextureId, stage1Texture, blendWord}; }
};

// The program's render device, set by start-up.
extern t4kRenderer* g_renderer;

// The render device when it has a GPU device to draw with, otherwise null.
t4kRenderer* DrawingRenderer();

// Fixed-function lighting on with the material's own colours, or off with the vertex colours.
void SetVertexLighting(platform::GpuDevice& device, bool lit);
