#pragma once
// The GPU device: the fixed-function drawing model the game was written for (render
// states, eight texture stages, transforms, eight hardware lights and a material, fog,
// textures and buffers with locks, flexible vertex formats, vertex programs, render
// targets), implemented with OpenGL 2.1 on the game window. docs/gpu-device.md says which
// OpenGL mechanism serves each piece.
//
// Conventions:
//  - matrices are the game's row-vector Matrix4; the projection maps depth to 0..1;
//  - eye space is the game's view space (left-handed: x right, y up, z forward);
//  - every framebuffer (the back buffer and each render target) holds its top row first,
//    so viewport and pixel coordinates count from the top-left and row 0 of a render-target
//    texture is the top of what was drawn into it;
//  - pre-transformed vertices give pixel centres at integer coordinates;
//  - colours are 0xAARRGGBB words.
// Only one device exists at a time; its OpenGL context stays current on the calling thread.
// Destroy the device before the window it was made on.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/platform/gpu_buffer.h"
#include "engine/platform/gpu_counters.h"
#include "engine/platform/gpu_states.h"
#include "engine/platform/gpu_texture.h"
#include "engine/platform/gpu_vertex_format.h"
#include "engine/platform/gpu_vertex_program.h"
#include "engine/platform/pixel_format.h"

struct SDL_Window;

namespace platform {

// One display mode: a size and a back-buffer format.
struct GpuDisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz, 0 when unknown
  PixelFormat format = PixelFormat::X8R8G8B8;
};

// What Create is asked for.
struct GpuModeRequest {
  int width = 640;
  int height = 480;
  int colourBits = 16;                          // 16: R5G6B5 back buffer; otherwise X8R8G8B8
  PixelFormat depthFormat = PixelFormat::D16;   // D16 or D24S8
  bool windowed = true;
  bool waitForVerticalBlank = false;  // a window presents on the display's vertical blank
};

// What the device can do.
struct GpuCaps {
  int maxTextureWidth = 0;
  int maxTextureHeight = 0;
  uint32_t vertexShaderVersion = 0;   // 0xFFFE0101: version 1.1 vertex programs run
  int maxActiveLights = 0;
  int maxTextureStages = 0;
  int maxSimultaneousTextures = 0;
  std::string renderer;               // the OpenGL renderer and version strings, for the log
  std::string version;
};

// The last presented frame: width × height pixels, top row first, each 0xFFRRGGBB.
struct GpuFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

constexpr uint32_t kVertexShaderVersion11 = 0xFFFE0101;
constexpr int kLightSlots = 32;  // lights may be set in slots 0..31; eight can be on at once

struct GpuDeviceGl;
struct GpuWorldProgram;
struct WorldProgramVariant;

class GpuDevice {
public:
  // Sets the SDL OpenGL attributes a window needs; call before creating the window.
  static void PrepareWindowAttributes();

  // Every display mode offered: each size the display lists, in R5G6B5 and X8R8G8B8 (the
  // back buffer is the device's own, so either works on any desktop); where the driver
  // lists no real size, the common sizes from 640 × 480 to 1920 × 1080.
  static std::vector<GpuDisplayMode> DisplayModes();

  // The modes a request may pick from: DisplayModes(), and for a window also the size
  // asked for, in both formats, when it is not listed (a window takes any size that
  // fits within the display's largest mode).
  static std::vector<GpuDisplayMode> DisplayModesFor(const GpuModeRequest& request);

  // Makes the OpenGL context on the window and the back buffer at the requested size.
  // A windowed device takes any size; a full-screen one needs a listed mode. Null (with
  // the reason in the log) when the mode or the OpenGL driver will not do.
  static std::unique_ptr<GpuDevice> Create(SDL_Window* window, const GpuModeRequest& mode);

  ~GpuDevice();
  GpuDevice(const GpuDevice&) = delete;
  GpuDevice& operator=(const GpuDevice&) = delete;

  // --- What the device is -------------------------------------------------------------
  const GpuCaps& Caps() const { return caps_; }
  int BackBufferWidth() const { return backBufferWidth_; }
  int BackBufferHeight() const { return backBufferHeight_; }
  PixelFormat BackBufferFormat() const { return backBufferFormat_; }
  PixelFormat DepthFormat() const { return depthFormat_; }
  bool IsWindowed() const { return windowed_; }
  // Vertical blanks each present waits for: 1 in a window that asked for it, otherwise 0
  // (full screen presents at once, as do windows where the driver cannot wait).
  int PresentInterval() const { return presentInterval_; }
  // True when textures of the format can be made.
  bool IsTextureFormatSupported(PixelFormat format) const;

  // --- Resources ----------------------------------------------------------------------
  // A 2D texture; levels 0 asks for a complete chain down to 1 × 1. Null (logged) for an
  // unsupported format or size.
  std::unique_ptr<GpuTexture> CreateTexture(int width, int height, int levels, PixelFormat format);
  // A cube texture of edge × edge faces.
  std::unique_ptr<GpuTexture> CreateCubeTexture(int edge, int levels, PixelFormat format);
  // A texture the device can draw into (one level, the back buffer's format).
  std::unique_ptr<GpuTexture> CreateRenderTarget(int width, int height);
  // A depth-stencil surface (D16 or D24S8) for drawing into render targets.
  std::unique_ptr<GpuDepthSurface> CreateDepthSurface(int width, int height, PixelFormat format);
  // Buffers of `size` bytes; usage is GpuUsage flags (Dynamic, WriteOnly).
  std::unique_ptr<GpuVertexBuffer> CreateVertexBuffer(uint32_t size, uint32_t usage, uint32_t format);
  std::unique_ptr<GpuIndexBuffer> CreateIndexBuffer(uint32_t size, uint32_t usage, GpuIndexFormat format);
  // A vertex program from GLSL 1.20 source (see gpu_vertex_program.h) reading vertices of
  // `inputFormat`. Null, with the compiler's words in the log, when it does not build.
  std::unique_ptr<GpuVertexProgram> CreateVertexProgram(std::string_view source, uint32_t inputFormat);

  // --- States -------------------------------------------------------------------------
  void SetRenderState(RenderState state, uint32_t value);
  uint32_t GetRenderState(RenderState state) const;
  void SetTextureStageState(int stage, StageState state, uint32_t value);
  uint32_t GetTextureStageState(int stage, StageState state) const;
  // Binds a texture (or none) to a stage 0..7.
  void SetTexture(int stage, const GpuTexture* texture);
  const GpuTexture* GetTexture(int stage) const;
  void SetTransform(GpuTransform transform, const Matrix4& matrix);
  const Matrix4& GetTransform(GpuTransform transform) const;
  void SetMaterial(const GpuMaterial& material);
  const GpuMaterial& GetMaterial() const { return material_; }
  // Sets light slot 0..31 (false for another index).
  bool SetLight(int index, const GpuLight& light);
  // Switches a slot on or off; the first eight slots on (by index) light the scene.
  bool LightEnable(int index, bool on);
  bool IsLightEnabled(int index) const;

  // --- Vertex input -------------------------------------------------------------------
  // Draws with the device's own vertex processing for vertices of this format.
  void SetVertexFormat(uint32_t format);
  uint32_t GetVertexFormat() const { return vertexFormat_; }
  // Draws with a vertex program instead (null goes back to the vertex format).
  void SetVertexShader(const GpuVertexProgram* program);
  const GpuVertexProgram* GetVertexShader() const { return program_; }
  // Sets `count` four-float constants from register `first` (of 96). False when the
  // range does not fit.
  bool SetVertexShaderConstants(int first, const float* values, int count);
  // The vertex buffer to draw from and the bytes from one vertex to the next (0: the
  // size of one vertex of the format drawn).
  void SetStreamSource(const GpuVertexBuffer* buffer, uint32_t stride);
  // The index buffer, and the vertex every index counts from.
  void SetIndices(const GpuIndexBuffer* buffer, uint32_t baseVertex);

  // --- Targets and frames -------------------------------------------------------------
  // Draws into a render-target texture with a depth surface (or none), or back into the
  // back buffer (target null: the back buffer's own depth). Resets the viewport to the
  // whole target. False for a texture that is not a render target.
  bool SetRenderTarget(GpuTexture* target, GpuDepthSurface* depth);
  GpuTexture* GetRenderTarget() const { return renderTarget_; }
  // Size of what is drawn into now.
  int TargetWidth() const;
  int TargetHeight() const;
  // False (viewport kept) when the rectangle is empty or leaves the target.
  bool SetViewport(const GpuViewport& viewport);
  const GpuViewport& GetViewport() const { return viewport_; }
  // Clears the viewport's rectangle of the target: colour (0xAARRGGBB), depth, stencil.
  void Clear(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil);
  // Brackets a frame's drawing; false when nested or unmatched.
  bool BeginScene();
  bool EndScene();
  // Draws primitiveCount primitives from the bound index buffer, indices from startIndex
  // (each plus the base vertex); the indexed vertices lie in minIndex .. minIndex +
  // vertexCount − 1. False (nothing drawn, logged) when the draw would read past a buffer
  // or no buffers are bound.
  bool DrawIndexedPrimitive(GpuPrimitive type, uint32_t minIndex, uint32_t vertexCount,
                            uint32_t startIndex, uint32_t primitiveCount);
  // Draws primitiveCount primitives from consecutive vertices of the stream.
  bool DrawPrimitive(GpuPrimitive type, uint32_t startVertex, uint32_t primitiveCount);
  // Shows the back buffer in the window, keeps it readable as the presented frame and
  // advances the clock by one presented frame.
  void Present();
  // The last presented frame; false before the first Present.
  bool ReadPresentedFrame(GpuFrame& frame);
  // Waits until every drawing call made so far has finished (for timing passes).
  void Finish();
  // The device's own vertex programs are built for the light kinds and coordinate set-ups
  // in force (on by default), or read them from uniforms in one program per light count
  // and stage count (off): the same pixels either way, the built-in ones run faster.
  void SetFixedWorldPrograms(bool on) { fixedWorldPrograms_ = on; }

  // --- Counters -----------------------------------------------------------------------
  const GpuCounters& Counters() const { return counters_; }
  // The resources the device has made that still live: textures, vertex and index
  // buffers, and everything else (depth surfaces, vertex programs).
  struct LiveResources {
    int textures = 0;
    int buffers = 0;
    int others = 0;
  };
  LiveResources CountLiveResources() const;
  // True when the driver maps a buffer range without waiting for the draws that use it.
  bool UnsynchronizedMaps() const { return unsynchronizedMaps_; }
  void ResetCounters() { counters_ = GpuCounters{}; }
  // Sends the draws issued so far to the renderer without waiting for them, so it can fill
  // them while the next ones are prepared.
  void Submit();
  // Gives up the device's own copy of what OpenGL holds bit for bit (textures of the
  // 8-bit-per-channel formats, static vertex buffers), for when loading is over; a later
  // lock reads the memory back (slowly) and keeps it.
  void ReleaseHeldCopies();

private:
  friend class GpuResource;
  friend class GpuTexture;
  friend class GpuBuffer;
  friend class GpuVertexProgram;
  friend class GpuDepthSurface;

  GpuDevice();
  bool Initialise(SDL_Window* window, const GpuModeRequest& mode);
  bool CheckDriver();
  bool CreateBackBuffer();
  bool CreatePrograms();
  // The world program variant, built on first use; none when it cannot be built.
  GpuWorldProgram* WorldProgramFor(const WorldProgramVariant& variant);
  // The variant the current states draw with.
  WorldProgramVariant CurrentWorldVariant(const GpuVertexLayout& layout) const;
  void ApplyDefaultStates();
  void ReadCaps();

  // Resource bookkeeping.
  void Register(GpuResource* resource) { resources_.insert(resource); }
  void Unregister(GpuResource* resource);
  void ForgetTexture(const GpuTexture* texture);
  void ForgetBuffer(const GpuBuffer* buffer);
  void ForgetProgram(const GpuVertexProgram* program);
  void ForgetDepthSurface(const GpuDepthSurface* surface);

  // Versions of the state groups the programs' uniforms come from.
  void OnRenderStateChanged(RenderState state);
  void OnStageStateChanged(StageState state);

  // Drawing (gpu_device_draw.cpp).
  bool PrepareDraw(uint32_t baseVertex, uint32_t lastVertex);
  void ApplyRasterStates(bool pretransformed);
  void ApplyStages();
  void ApplySampling(int stage, const GpuTexture& texture);
  void ApplyVertexArrays(const GpuVertexLayout& layout, uint32_t baseVertex);
  // False (logged) when the draw would read past the vertex buffer; otherwise OpenGL's
  // storage is made to reach the last vertex read.
  bool CoverVertexRange(const GpuVertexLayout& layout, uint32_t baseVertex, uint32_t lastVertex);
  void LogOnce(int problem, const char* message);

  // Programs (gpu_device_programs.cpp).
  void ApplyProgram(const GpuVertexLayout& layout);
  void UploadWorldUniforms(GpuWorldProgram& program, const GpuVertexLayout& layout);
  void UploadScreenUniforms(const GpuVertexLayout& layout);
  void UploadGameUniforms(const GpuVertexProgram& program);

  // Targets (gpu_device_frame.cpp).
  uint32_t CurrentFramebuffer() const;
  bool AttachDepth(GpuTexture& target, GpuDepthSurface* depth);

  // Binds a texture for editing through the state shadow.
  void BindForUpload(uint32_t target, uint32_t name);
  // Binds a buffer for editing through the state shadow.
  void BindBufferForUpload(bool indices, uint32_t name);

  std::unique_ptr<GpuDeviceGl> gl_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  GpuCaps caps_;
  GpuCounters counters_;
  std::unordered_set<GpuResource*> resources_;

  int backBufferWidth_ = 0;
  int backBufferHeight_ = 0;
  PixelFormat backBufferFormat_ = PixelFormat::X8R8G8B8;
  PixelFormat depthFormat_ = PixelFormat::D16;
  bool windowed_ = true;
  int presentInterval_ = 0;
  bool unsynchronizedMaps_ = false;
  int drawingBackBuffer_ = 0;     // which of the two back-buffer framebuffers is drawn into
  int presentedBackBuffer_ = -1;  // which holds the last presented frame
  // The window's drawing area at the last present; a change makes the driver resize its buffers.
  int presentedDrawableWidth_ = 0;
  int presentedDrawableHeight_ = 0;

  std::array<uint32_t, kRenderStateSlots> renderStates_{};
  std::array<std::array<uint32_t, kStageStateSlots>, kTextureStages> stageStates_{};
  std::array<const GpuTexture*, kTextureStages> textures_{};
  Matrix4 world_;
  Matrix4 view_;
  Matrix4 projection_;
  std::array<Matrix4, kTextureStages> textureMatrices_{};
  GpuMaterial material_;
  std::array<GpuLight, kLightSlots> lights_{};
  std::array<bool, kLightSlots> lightEnabled_{};
  GpuViewport viewport_;
  uint32_t vertexFormat_ = kWorldVertexFormat;
  const GpuVertexProgram* program_ = nullptr;
  const GpuVertexBuffer* stream_ = nullptr;
  uint32_t streamStride_ = 0;
  const GpuIndexBuffer* indices_ = nullptr;
  uint32_t baseVertex_ = 0;
  std::array<float, kVertexShaderConstants * 4> constants_{};
  GpuTexture* renderTarget_ = nullptr;
  GpuDepthSurface* renderDepth_ = nullptr;
  bool inScene_ = false;
  uint32_t problemsLogged_ = 0;
  bool fixedWorldPrograms_ = true;

  // Versions: each grows when its group changes; programs remember what they uploaded.
  uint64_t transformsVersion_ = 1;
  uint64_t texCoordVersion_ = 1;
  uint64_t lightingVersion_ = 1;
  uint64_t materialVersion_ = 1;
  uint64_t lightsVersion_ = 1;
  uint64_t viewportVersion_ = 1;
  uint64_t constantsVersion_ = 1;
};

}  // namespace platform
