/*
 * Brings up the device, brackets each frame and holds the camera and viewport. Create comes first,
 * because SetMode needs the window it stores. The batches only draw when flushed, with the
 * transforms and viewport then in force, so a change of camera or viewport flushes before it
 * reaches the device. BeginFrame also clears the remembered bindings, so that state filtering
 * starts afresh in each frame. Without a device, BeginFrame, EndFrame, Flush and SetCamera return
 * at once.
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/platform/gpu_toolkit.h"
#include "engine/platform/video_driver.h"
#include "engine/render/format_names.h"
#include "engine/render/texture.h"

using platform::GpuCompare;
using platform::GpuDisplayMode;
using platform::GpuFilter;
using platform::GpuMaterialSource;
using platform::PixelFormat;
using platform::RenderState;
using platform::StageState;

t4kRenderer* g_renderer = nullptr;

namespace {

// The first mode of this size in this format.
const GpuDisplayMode* FindMode(std::span<const GpuDisplayMode> modes, int width, int height, PixelFormat format) {
  // The result points into the caller's list and is good only while that list lives.
  for (const GpuDisplayMode& mode : modes)
    if (mode.width == width && mode.height == height && mode.format == format) return &mode;
  return nullptr;
}

// Four-character codes of the special formats, and their names in the log.
struct SpecialFormat {
  // Four characters plus the closing zero of the string literal.
  char code[5];
  const char* name;
};
constexpr SpecialFormat kSpecialFormats[] = {
    {"UYVY", "D3DFMT_UYVY"}, {"YUY2", "D3DFMT_YUY2"}, {"DXT1", "D3DFMT_DXT1"}, {"DXT2", "D3DFMT_DXT2"},
    {"DXT3", "D3DFMT_DXT3"}, {"DXT4", "D3DFMT_DXT4"}, {"DXT5", "D3DFMT_DXT5"},
};

// The format code of a four-character code, first character in the low byte.
constexpr uint32_t FourCc(const char (&code)[5]) {
  // Going through uint8_t keeps a negative char from spreading its sign into the higher bytes.
  // "DXT1" gives 0x31545844.
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24);
}

// The number of stages whose filters the device sets up.
constexpr int kFilteredDefaultStages = 4;
// π as the camera's degrees-to-radians conversion uses it.
constexpr float kPi = 3.1415927f;

}  // namespace

const GpuDisplayMode* ChooseDisplayMode(std::span<const GpuDisplayMode> modes, int width, int height, int depth) {
  // Any depth but 16 counts as 32-bit here. For 16 the second search repeats the first and so
  // finds nothing more.
  const PixelFormat wanted = depth == 16 ? PixelFormat::R5G6B5 : PixelFormat::X8R8G8B8;
  if (const GpuDisplayMode* mode = FindMode(modes, width, height, wanted)) return mode;
  return FindMode(modes, width, height, PixelFormat::R5G6B5);
}

bool PresentWaitsForVerticalBlank(bool windowed, bool presentAtOnce, bool headless) {
  return windowed && !presentAtOnce && !headless;
}

t4kRenderer::~t4kRenderer() {
  while (textures != nullptr) {
    t4kTexture* texture = textures;
    // The head moves on before the delete, since next cannot be read from a freed texture.
    textures = texture->next;
    delete texture;
  }
  // The keyboard and mouse are left to an explicit Shutdown: at program exit they may
  // already be gone.
  worldBatch.Release();
  screenBatch.Release();
  device.reset();
}

// --- Start and end -------------------------------------------------------------------

bool t4kRenderer::Create(platform::Window& gameWindow) {
  window = &gameWindow;
  nearPlane = 1.0f;
  farPlane = 65000.0f;
  ambientColor = 0xFF000000;
  fogColor = 0xFF000000;
  t4kLogStart();
  GameMouse().SetWindow(window);
  GameKeyboard().Init();
  t4kLogPrint("Input Devices enabled: Mouse, Keyboard\n");
  return window->Handle() != nullptr;
}

bool t4kRenderer::SetMode(int width, int height, int depth, uint32_t flags) {
  // A second call is refused while a device exists. Shutdown clears the window too, so Create has
  // to run again before another SetMode.
  if (window == nullptr || device) return false;
  platform::GpuModeRequest request;
  request.depthFormat = (flags & kModeDepthStencil) ? PixelFormat::D24S8 : PixelFormat::D16;
  request.windowed = (flags & kModeWindowed) != 0;
  request.waitForVerticalBlank = PresentWaitsForVerticalBlank(request.windowed, presentAtOnce, platform::HeadlessVideo());
  // Only recorded here; the request does not carry it.
  deviceType = (flags & kModeReference) ? t4kDeviceType::Reference : t4kDeviceType::Hardware;
  requestedDepth = depth;

  request.width = width;
  request.height = height;
  LogDisplayModes(platform::GpuDevice::DisplayModes());
  // A window may also take a size the display does not list; full screen needs a listed mode.
  const std::vector<GpuDisplayMode> modes = platform::GpuDevice::DisplayModesFor(request);
  const GpuDisplayMode* mode = ChooseDisplayMode(modes, width, height, depth);
  if (mode == nullptr) return false;
  request.width = mode->width;
  request.height = mode->height;
  // Follows the mode found, not the depth asked for: a 32-bit request that fell back to R5G6B5
  // asks for 16 bits.
  request.colourBits = mode->format == PixelFormat::R5G6B5 ? 16 : 32;

  device = platform::GpuDevice::Create(window->Handle(), request);
  if (!device) return false;
  caps = device->Caps();
  LogVertexShaderCaps();
  if (!ApplyDefaultStates()) {
    // The device already exists at this point, so Shutdown takes it down again along with the
    // input objects and the window.
    Shutdown();
    return false;
  }
  // Follows the depth asked for, not the mode found: 32 gives A8R8G8B8 even on a 16-bit mode,
  // while 24 gives A1R5G5B5.
  defaultTextureFormat = requestedDepth == 32 ? PixelFormat::A8R8G8B8 : PixelFormat::A1R5G5B5;
  LogTextureFormats();
  return true;
}

void t4kRenderer::LogDisplayModes(std::span<const GpuDisplayMode> modes) const {
  int index = 0;
  for (const GpuDisplayMode& mode : modes) {
    t4kLogPrint("Mode %d:  \t  %dx%d  \tFormat: %s\n", index++, mode.width, mode.height,
                FormatLogName(static_cast<uint32_t>(mode.format)));
  }
}

void t4kRenderer::LogVertexShaderCaps() const {
  if (caps.vertexShaderVersion == platform::kVertexShaderVersion11) {
    t4kLogPrint("Creating Hardware Vertex Shaders\n");
  } else {
    t4kLogPrint("Creating Software Vertex Shaders\n");
  }
  // Signed, to print in the same form as the three constants: the bits 0xFFFE0101 of version 1.1
  // read as -130815.
  t4kLogPrint("Version is %d. Asked for %d and %d and %d\n", static_cast<int32_t>(caps.vertexShaderVersion),
              kVertexShaderVersion00, kVertexShaderVersion10, kVertexShaderVersion11);
}

bool t4kRenderer::ApplyDefaultStates() {
  screenWidth = static_cast<float>(device->BackBufferWidth());
  screenHeight = static_cast<float>(device->BackBufferHeight());
  halfWidth = screenWidth / 2.0f;
  halfHeight = screenHeight / 2.0f;
  // Needs the screen size stored just above. It also flushes, which relies on batches not yet
  // created reporting nothing queued.
  ResetViewport();
  if (!screenBatch.Create(*device) || !worldBatch.Create(*device)) return false;
  t4kLogPrint("3D V=%d  2D V =%d\n", static_cast<int>(kWorldVertexSize), static_cast<int>(kScreenVertexSize));
  ambientColor = 0xFF000000;
  caps = device->Caps();

  State(RenderState::Clipping, 1);
  State(RenderState::DepthEnable, 1);
  State(RenderState::DepthWriteEnable, 1);
  // LessEqual lets a second pass over the same triangles, at equal depth, still be drawn.
  State(RenderState::DepthFunction, GpuCompare::LessEqual);
  State(RenderState::ShadeMode, platform::GpuShade::Gouraud);
  State(RenderState::SpecularEnable, 0);
  // The material sources matter only while lighting is on; it starts off, so vertex colours are
  // used as they are.
  State(RenderState::AmbientMaterialSource, GpuMaterialSource::Color1);
  State(RenderState::DiffuseMaterialSource, GpuMaterialSource::Color1);
  State(RenderState::SpecularMaterialSource, GpuMaterialSource::Color2);
  State(RenderState::EmissiveMaterialSource, GpuMaterialSource::Color1);
  State(RenderState::ColorVertex, 1);
  State(RenderState::Lighting, 0);
  State(RenderState::FillMode, platform::GpuFill::Solid);
  State(RenderState::FogEnable, 0);
  State(RenderState::FogColor, 0x00FFFFFF);
  State(RenderState::RangeFogEnable, 0);
  State(RenderState::FogVertexMode, platform::GpuFog::Linear);
  State(RenderState::CullMode, platform::GpuCull::CounterClockwise);
  State(RenderState::SourceBlend, platform::GpuBlend::One);
  State(RenderState::DestinationBlend, platform::GpuBlend::One);
  for (int stage = 0; stage < kFilteredDefaultStages; ++stage) {
    device->SetTextureStageState(stage, StageState::MagFilter, GpuFilter::Linear);
    device->SetTextureStageState(stage, StageState::MinFilter, GpuFilter::Linear);
    device->SetTextureStageState(stage, StageState::MipFilter, GpuFilter::Linear);
  }
  return true;
}

void t4kRenderer::LogTextureFormats() const {
  t4kLogPrint("Texture Formats availability\n");
  for (const FormatName& row : kFormatNames) {
    if (IsTextureFormatSupported(static_cast<PixelFormat>(row.code))) {
      t4kLogPrint("Texture Format found ID %d: \t %s\n", static_cast<int>(row.code), row.paddedName);
    }
  }
  t4kLogPrint("Special Texture Formats availability\n");
  for (const SpecialFormat& special : kSpecialFormats) {
    // The character code itself serves as the format value the device is asked about.
    if (IsTextureFormatSupported(static_cast<PixelFormat>(FourCc(special.code)))) {
      t4kLogPrint("Special Texture Format found:\t %s\n", special.name);
    }
  }
}

bool t4kRenderer::Shutdown() {
  // A null window means that Create has not run or Shutdown already has, so a repeated call leaves
  // the input objects alone.
  if (window != nullptr) {
    GameMouse().Release();
    GameMouse().SetWindow(nullptr);
    GameKeyboard().Release();
  }
  // The batches were created on the device, so they are released while it still exists.
  worldBatch.Release();
  screenBatch.Release();
  device.reset();
  window = nullptr;
  return true;
}

// --- Frames --------------------------------------------------------------------------

void t4kRenderer::BeginFrame(bool clear) {
  if (!device) return;
  if (clear) {
    // Clearing to the fog colour lets fully fogged geometry merge with the background. Depth 1.0
    // is the farthest value, so the first surface at each pixel passes the LessEqual test.
    device->Clear(platform::GpuClear::Target | platform::GpuClear::ZBuffer | platform::GpuClear::Stencil, fogColor,
                  1.0f, 0);
  }
  device->BeginScene();
  // The u is needed: a plain 0 would convert equally well to the vertex-program overload, and the
  // call would be ambiguous.
  SetVertexFormat(0u);
  // Flushes by way of SetViewport, so anything queued between frames is drawn here, after the
  // clear and before the state below is reset.
  ResetViewport();
  blendWord = 0;
  materialId = kNoMaterialId;
  // Differs from kNoTextureId (-1), keeping "not known" apart from "no texture", so that unbinding
  // stage 0 below is not taken for a repeat.
  stage0TextureId = kUnknownTextureId;
  blendStack.Clear();
  SetTexture(nullptr, 0);
  ResetMaterial();
  SetBlendMode(kDefaultBlendWord);
}

void t4kRenderer::EndFrame() {
  if (!device) return;
  // Has to precede EndScene, because drawing belongs inside the scene.
  Flush();
  SetVertexFormat(0u);
  device->EndScene();
  if (!presentSuppressed) device->Present();
}

void t4kRenderer::Flush() {
  if (!device) return;
  if (worldBatch.Count() == 0 && screenBatch.PendingVertices() == 0) return;
  // Drawing the batches can change the vertex format and program, so both are read first and put
  // back afterwards; a caller may flush in the middle of its own drawing. World triangles go
  // before screen primitives, whatever order they were queued in.
  const platform::GpuVertexProgram* program = device->GetVertexShader();
  const uint32_t format = device->GetVertexFormat();
  worldBatch.Draw();
  screenBatch.Draw();
  device->SetVertexFormat(format);
  device->SetVertexShader(program);
}

// --- Camera and viewport -------------------------------------------------------------

void t4kRenderer::SetCamera(const CameraView& camera) {
  if (!device) return;
  // Queued world triangles belong to the camera they were queued under.
  Flush();
  // The look-at matrix wants a point, not a direction: from the origin, direction (0, 0, 1) gives
  // (0, 0, 10). The distance does not affect the view, but the direction must be neither zero nor
  // parallel to the fixed up vector.
  const Vector3 target{camera.position.x + 10.0f * camera.direction.x, camera.position.y + 10.0f * camera.direction.y,
                       camera.position.z + 10.0f * camera.direction.z};
  view = platform::MatrixLookAtLH(camera.position, target, Vector3{0.0f, 1.0f, 0.0f});
  // The field of view is the vertical angle in degrees; 60 becomes about 1.0472 radians.
  projection = platform::MatrixPerspectiveFovLH(camera.fov * kPi / 180.0f, kProjectionAspect, camera.nearPlane,
                                                camera.farPlane);
  // The world transform is reset as well, so code with its own must set it after this call.
  device->SetTransform(platform::GpuTransform::World, IdentityMatrix());
  device->SetTransform(platform::GpuTransform::Projection, projection);
  device->SetTransform(platform::GpuTransform::View, view);
  Matrix4 inverse;
  // View comes first in the product because vectors multiply from the left. If the product has no
  // inverse, the frustum keeps its previous shape.
  if (platform::MatrixInverse(view * projection, inverse)) frustum.FromInverseViewProjection(inverse);
  eye = camera.position;
}

int t4kRenderer::BoxVisibility(float x, float y, float z, float sizeX, float sizeY, float sizeZ) const {
  // Answers for the frustum last rebuilt by SetCamera, not for a camera changed since.
  return frustum.BoxVisibility(x, y, z, sizeX, sizeY, sizeZ);
}

void t4kRenderer::SetViewport(float x, float y, float width, float height) {
  // Draws what is queued under the old viewport. The new values are then stored with their
  // fractions, even without a device.
  Flush();
  viewportX = x;
  viewportY = y;
  viewportWidth = width;
  viewportHeight = height;
  ApplyViewport();
}

void t4kRenderer::ResetViewport() { SetViewport(0.0f, 0.0f, screenWidth, screenHeight); }

void t4kRenderer::ApplyViewport() {
  if (!device) return;
  // Truncated towards zero; a negative value has no pixel to name and counts as 0.
  const auto pixels = [](float value) { return static_cast<uint32_t>(value > 0.0f ? std::trunc(value) : 0.0f); };
  platform::GpuViewport viewport;
  // Position and size are cut separately: x 10.7 with width 100.6 becomes 10 and 100, ending at
  // 110 although the sum is 111.3.
  viewport.x = pixels(viewportX);
  viewport.y = pixels(viewportY);
  viewport.width = pixels(viewportWidth);
  viewport.height = pixels(viewportHeight);
  viewport.minZ = 0.0f;
  viewport.maxZ = 1.0f;
  device->SetViewport(viewport);
}
