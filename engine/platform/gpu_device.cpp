// The GPU device: creation, resources and the state it records. Drawing, programs and
// frames live in gpu_device_draw.cpp, gpu_device_programs.cpp and gpu_device_frame.cpp.
#include "engine/platform/gpu_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/game_view.h"
#include "engine/platform/gpu_device_gl.h"
#include "engine/platform/gpu_buffer.h"
#include "engine/platform/gpu_formats.h"
#include "engine/platform/gpu_texture.h"

namespace platform {
namespace {

// The light a slot holds before anything is set: white, shining along +z.
GpuLight DefaultLight() {
  // ApplyDefaultStates copies this into every slot, so a slot enabled before any SetLight call
  // already gives light.
  GpuLight light;
  light.type = GpuLightType::Directional;
  light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  light.direction = {0.0f, 0.0f, 1.0f};
  return light;
}

// Levels of a complete chain for a size: down to 1 × 1.
int FullChainLevels(int width, int height) {
  // The longer side decides, halved and rounded down: 256 x 64 gives 9 levels, and 100 x 30 goes
  // 100, 50, 25, 12, 6, 3, 1 for 7.
  int levels = 1;
  for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

// The levels a texture gets: 0 asks for the complete chain; more than that is cut to it.
int ChainLevels(int width, int height, int requested) {
  // For 256 x 256 the full chain is 9, so a request for 0 or 12 gives 9 and a request for 3 gives
  // 3.
  const int full = FullChainLevels(width, height);
  return requested <= 0 ? full : std::min(requested, full);
}

// The window should be full screen on a mode the display really lists, else on the
// desktop (the back buffer is stretched over it).
void EnterFullScreen(SDL_Window* window, const GpuModeRequest& mode) {
  SDL_DisplayMode wanted{};
  wanted.w = mode.width;
  wanted.h = mode.height;
  SDL_DisplayMode closest{};
  // SDL returns a negative index on failure; the first display is used then.
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  // SDL may answer with a larger mode than the one asked for, so a result only counts as real when
  // both sides match exactly. The closest mode, not the wanted one, is then set, because SDL has
  // filled in its format and refresh rate.
  const bool real = SDL_GetClosestDisplayMode(display, &wanted, &closest) != nullptr &&
                    closest.w == mode.width && closest.h == mode.height;
  if (real) SDL_SetWindowDisplayMode(window, &closest);
  SDL_SetWindowFullscreen(window, real ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// True when a full-screen request names a listed mode.
bool IsListedMode(const GpuModeRequest& mode) {
  // Any depth other than 16 bits is looked up as the 32-bit format, the same rule Initialise uses
  // for the back buffer.
  const PixelFormat format = mode.colourBits == 16 ? PixelFormat::R5G6B5 : PixelFormat::X8R8G8B8;
  for (const GpuDisplayMode& listed : GpuDevice::DisplayModes())
    if (listed.width == mode.width && listed.height == mode.height && listed.format == format) return true;
  return false;
}

}  // namespace

// --- Resources: registration ---------------------------------------------------------

GpuResource::GpuResource(GpuDevice& device) : device_(&device) { device.Register(this); }

// Runs after the derived destructor, which may still need the device. The pointer is null when the
// device went first, and then there is no registry to leave.
GpuResource::~GpuResource() {
  if (device_ != nullptr) device_->Unregister(this);
}

void GpuDevice::Unregister(GpuResource* resource) { resources_.erase(resource); }

GpuDevice::LiveResources GpuDevice::CountLiveResources() const {
  LiveResources live;
  for (const GpuResource* resource : resources_) {
    // The casts test the base classes, so GpuBuffer covers vertex and index buffers alike;
    // whatever matches neither, such as a vertex program, is counted among the others.
    if (dynamic_cast<const GpuTexture*>(resource) != nullptr) {
      ++live.textures;
    } else if (dynamic_cast<const GpuBuffer*>(resource) != nullptr) {
      ++live.buffers;
    } else {
      ++live.others;
    }
  }
  return live;
}

// --- Creation ------------------------------------------------------------------------

void GpuDevice::PrepareWindowAttributes() {
  // SDL reads the framebuffer attributes when it makes an OpenGL window and the version and
  // profile when it makes a context, so these must be set before either step. The compatibility
  // profile keeps the fixed-function features, such as the texture units CheckDriver asks about.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window's own framebuffer only receives the finished picture: no depth needed.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

GpuDevice::GpuDevice() : gl_(std::make_unique<GpuDeviceGl>(counters_)) {}

// Checks the request before touching OpenGL, then builds the device in two steps so that a failure
// can be returned as null. When Initialise fails, the unique_ptr destroys the partly made device,
// so the destructor has to cope with members that were not reached.
std::unique_ptr<GpuDevice> GpuDevice::Create(SDL_Window* window, const GpuModeRequest& mode) {
  if (window == nullptr) {
    t4kLogPrint("GpuDevice: no window to draw in\n");
    return nullptr;
  }
  if (mode.width < 1 || mode.height < 1) {
    t4kLogPrint("GpuDevice: invalid display size %dx%d\n", mode.width, mode.height);
    return nullptr;
  }
  if (mode.depthFormat != PixelFormat::D16 && mode.depthFormat != PixelFormat::D24S8) {
    t4kLogPrint("GpuDevice: unsupported depth format %u\n", static_cast<unsigned>(mode.depthFormat));
    return nullptr;
  }
  // Only full-screen requests must match a listed mode; a window may have any size that the
  // driver's limits, checked later in Initialise, allow.
  if (!mode.windowed && !IsListedMode(mode)) {
    t4kLogPrint("GpuDevice: no full-screen mode %dx%d in %d bits\n", mode.width, mode.height,
                mode.colourBits == 16 ? 16 : 32);
    return nullptr;
  }
  std::unique_ptr<GpuDevice> device(new GpuDevice());
  if (!device->Initialise(window, mode)) return nullptr;
  return device;
}

bool GpuDevice::Initialise(SDL_Window* window, const GpuModeRequest& mode) {
  // These members are stored first because the steps below read them: CreateBackBuffer needs the
  // size and depth format, and ApplyDefaultStates the size.
  window_ = window;
  windowed_ = mode.windowed;
  backBufferWidth_ = mode.width;
  backBufferHeight_ = mode.height;
  backBufferFormat_ = mode.colourBits == 16 ? PixelFormat::R5G6B5 : PixelFormat::X8R8G8B8;
  depthFormat_ = mode.depthFormat;

  PrepareWindowAttributes();
  context_ = SDL_GL_CreateContext(window);
  if (context_ == nullptr) {
    t4kLogPrint("GpuDevice: can't create an OpenGL 2.1 context: %s\n", SDL_GetError());
    return false;
  }
  // Every OpenGL call after this, including the version queries in CheckDriver, needs a current
  // context.
  if (SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context_)) != 0) {
    t4kLogPrint("GpuDevice: can't make the OpenGL context current: %s\n", SDL_GetError());
    return false;
  }
  if (!CheckDriver()) return false;
  // The limits must be read before the size test below, which compares against them. That test in
  // turn comes before CreateBackBuffer asks for storage of that size.
  ReadCaps();
  if (mode.width > caps_.maxTextureWidth || mode.height > caps_.maxTextureHeight) {
    t4kLogPrint("GpuDevice: display size %dx%d is larger than the driver allows\n", mode.width, mode.height);
    return false;
  }
  // The state cache is synchronised before the first bind that goes through it, which happens in
  // CreateBackBuffer.
  gl_->cache.SyncAll();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // locked rows are packed tightly
  glPixelStorei(GL_PACK_ALIGNMENT, 1);  // and read back the same way
  if (!CreateBackBuffer() || !CreatePrograms()) return false;

  glGenTextures(1, &gl_->whiteTexture);
  BindForUpload(GL_TEXTURE_2D, gl_->whiteTexture);
  // With every bit set the pixel is opaque white whatever the order of its channels.
  const uint32_t white = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  if (!windowed_) EnterFullScreen(window, mode);
  // Full screen presents at once; a window waits for the display when asked to.
  const int interval = windowed_ && mode.waitForVerticalBlank ? 1 : 0;
  // SDL returns 0 when it accepts the interval. If a driver refuses to wait, presenting falls back
  // to 0, and presentInterval_ records what is really in force rather than what was asked for.
  presentInterval_ = SDL_GL_SetSwapInterval(interval) == 0 ? interval : 0;
  if (presentInterval_ != interval) SDL_GL_SetSwapInterval(0);
  ApplyDefaultStates();
  // Comes last, once nothing more can fail, so mouse positions are only mapped for a device that
  // is ready.
  TheGameView().Show(window, backBufferWidth_, backBufferHeight_);
  return true;
}

bool GpuDevice::CheckDriver() {
  // The library reports 10 * major + minor, so 21 stands for 2.1 and 30 for 3.0; the shading
  // language version below counts in hundreds, with 120 for 1.20.
  const int version = epoxy_gl_version();
  if (version < 21) {
    t4kLogPrint("GpuDevice: OpenGL 2.1 is needed, the driver offers %d.%d\n", version / 10, version % 10);
    return false;
  }
  if (epoxy_glsl_version() < 120) {
    t4kLogPrint("GpuDevice: GLSL 1.20 is needed for vertex programs\n");
    return false;
  }
  // Framebuffer objects are part of OpenGL from 3.0, so the extension only matters on older
  // drivers. The vertex array test below works the same way from 3.2.
  const bool framebuffers = version >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
  if (!framebuffers) {
    t4kLogPrint("GpuDevice: the driver lacks GL_ARB_framebuffer_object\n");
    return false;
  }
  const bool bgraArrays = version >= 32 || epoxy_has_gl_extension("GL_ARB_vertex_array_bgra") ||
                          epoxy_has_gl_extension("GL_EXT_vertex_array_bgra");
  if (!bgraArrays) {
    t4kLogPrint("GpuDevice: the driver lacks GL_ARB_vertex_array_bgra\n");
    return false;
  }
  // This one is optional and doesn't fail the check. Without it, GpuBuffer::SendPending uploads
  // with glBufferSubData instead of mapping the range.
  unsynchronizedMaps_ = version >= 30 || epoxy_has_gl_extension("GL_ARB_map_buffer_range");
  GLint coordinates = 0;
  glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coordinates);
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  // Both counts are compared, since a stage needs a set of coordinates as well as a unit; the
  // smaller one is logged because it is the one that falls short.
  if (coordinates < kTextureStages || units < kTextureStages) {
    t4kLogPrint("GpuDevice: eight texture units are needed, the driver offers %d\n",
                static_cast<int>(std::min(coordinates, units)));
    return false;
  }
  return true;
}

void GpuDevice::ReadCaps() {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  GLint maxRenderbuffer = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  // One limit serves both sides and both kinds of storage. With 16384 for textures and 8192 for
  // renderbuffers it is 8192, so a size that passes can be used for a texture and for a depth
  // surface to go with it.
  caps_.maxTextureWidth = std::min(maxSize, maxRenderbuffer);
  caps_.maxTextureHeight = caps_.maxTextureWidth;
  caps_.vertexShaderVersion = kVertexShaderVersion11;
  caps_.maxActiveLights = kMaxLights;
  caps_.maxTextureStages = kTextureStages;
  caps_.maxSimultaneousTextures = kTextureStages;
  const auto text = [](GLenum name) {
    // glGetString can return null, which a std::string can't be built from.
    const GLubyte* value = glGetString(name);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
  };
  caps_.renderer = text(GL_RENDERER);
  caps_.version = text(GL_VERSION);
}

bool GpuDevice::CreateBackBuffer() {
  GpuDeviceGl& gl = *gl_;
  // The format decides both the storage and the attachment point below, and the two must agree:
  // combined depth and stencil storage goes on the combined attachment.
  const bool stencil = depthFormat_ == PixelFormat::D24S8;
  glGenRenderbuffers(2, gl.backBufferColour);
  glGenRenderbuffers(1, &gl.backBufferDepth);
  glGenFramebuffers(2, gl.backBufferFramebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, gl.backBufferDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                        backBufferWidth_, backBufferHeight_);
  // Makes two colour buffers that share one depth buffer, each pair with its own framebuffer. All
  // have the same size. Colour storage is RGB8 even when the back buffer's format is the 16-bit
  // one.
  for (int i = 0; i < 2; ++i) {
    glBindRenderbuffer(GL_RENDERBUFFER, gl.backBufferColour[i]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, backBufferWidth_, backBufferHeight_);
    gl.cache.BindDrawFramebuffer(gl.backBufferFramebuffer[i]);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.backBufferColour[i]);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, gl.backBufferDepth);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      t4kLogPrint("GpuDevice: can't make a %dx%d back buffer\n", backBufferWidth_, backBufferHeight_);
      return false;
    }
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  drawingBackBuffer_ = 0;
  // The loop leaves the second framebuffer bound. Binding the first makes OpenGL agree with
  // drawingBackBuffer_.
  gl.cache.BindDrawFramebuffer(gl.backBufferFramebuffer[0]);
  return true;
}

namespace {

// Compiles and links one of the device's own programs; 0 with a log line on failure.
GLuint BuildDeviceProgram(const std::string& source, const char* what) {
  std::string log;
  const GLuint shader = CompileVertexShader(source, log);
  // Linking is skipped when compiling fails, so the log then holds the compiler's message.
  const GLuint program = shader ? LinkVertexProgram({shader}, log) : 0;
  if (program == 0) t4kLogPrint("GpuDevice: can't build the %s vertex program:\n%s\n", what, log.c_str());
  return program;
}

}  // namespace

bool GpuDevice::CreatePrograms() {
  GpuDeviceGl& gl = *gl_;
  gl.screenProgram = BuildDeviceProgram(ScreenProgramSource(), "screen");
  if (gl.screenProgram != 0) gl.screen.Load(gl.screenProgram);
  // The world program with everything on: when it builds, every lighter variant does.
  const WorldProgramVariant everything{true, kMaxLights, kTextureStages};
  // Building the heaviest variant here makes an unfit driver fail at creation rather than during a
  // draw. As the first request it also takes the first entry of the table, so it is there to fall
  // back on when the table is full.
  return gl.screenProgram != 0 && WorldProgramFor(everything) != nullptr;
}

// Finds the program for a variant, building it on first use. Entries are filled from the front, so
// the first one not yet made marks the end of the search and takes the new variant. The pointer
// refers into the device's own table; the caller doesn't own it.
GpuWorldProgram* GpuDevice::WorldProgramFor(const WorldProgramVariant& variant) {
  for (GpuWorldProgram& entry : gl_->worldPrograms) {
    // A variant that failed before is found again with program 0 and gives null at once, without
    // compiling it a second time.
    if (entry.made && entry.variant == variant) return entry.program != 0 ? &entry : nullptr;
    if (entry.made) continue;
    // Marked before the build, so that a failure is remembered too.
    entry.made = true;
    entry.variant = variant;
    entry.program = BuildDeviceProgram(WorldProgramSource(variant), "world");
    if (entry.program == 0) return nullptr;
    entry.at.Load(entry.program);
    return &entry;
  }
  return nullptr;  // every entry taken: the caller draws with the one that has everything on
}

void GpuDevice::ApplyDefaultStates() {
  // Sets one render state's starting value.
  auto state = [this](RenderState which, uint32_t value) { renderStates_[static_cast<uint32_t>(which)] = value; };
  // These writes go straight to the arrays, past SetRenderState and SetTextureStageState, so they
  // neither count as requests nor raise any version number.
  state(RenderState::DepthEnable, 1);
  state(RenderState::FillMode, GpuFill::Solid);
  state(RenderState::ShadeMode, GpuShade::Gouraud);
  state(RenderState::DepthWriteEnable, 1);
  state(RenderState::LastPixel, 1);
  state(RenderState::SourceBlend, GpuBlend::One);
  state(RenderState::DestinationBlend, GpuBlend::Zero);
  state(RenderState::CullMode, GpuCull::CounterClockwise);
  state(RenderState::DepthFunction, GpuCompare::LessEqual);
  state(RenderState::AlphaFunction, GpuCompare::Always);
  // Render states are all 32-bit slots, so a float is stored by its bit pattern. Anything that
  // sets or reads these fog states must convert in the same way.
  state(RenderState::FogStart, GpuFloatBits(0.0f));
  state(RenderState::FogEnd, GpuFloatBits(1.0f));
  state(RenderState::FogDensity, GpuFloatBits(1.0f));
  state(RenderState::TextureFactor, 0xFFFFFFFFu);
  state(RenderState::Clipping, 1);
  state(RenderState::Lighting, 1);
  state(RenderState::ColorVertex, 1);
  state(RenderState::LocalViewer, 1);
  state(RenderState::DiffuseMaterialSource, GpuMaterialSource::Color1);
  state(RenderState::SpecularMaterialSource, GpuMaterialSource::Color2);
  for (int stage = 0; stage < kTextureStages; ++stage) {
    // To begin with only stage 0 does anything: it multiplies its texture's colour by the current
    // one and takes alpha from the texture. The later stages are disabled, but each is already
    // pointed at the coordinate set of its own number.
    auto& states = stageStates_[stage];
    // Sets one stage state's starting value.
    auto set = [&states](StageState which, uint32_t value) { states[static_cast<uint32_t>(which)] = value; };
    set(StageState::ColorOp, stage == 0 ? GpuTextureOp::Modulate : GpuTextureOp::Disable);
    set(StageState::ColorArg1, GpuTextureArg::Texture);
    set(StageState::ColorArg2, GpuTextureArg::Current);
    set(StageState::AlphaOp, stage == 0 ? GpuTextureOp::SelectArg1 : GpuTextureOp::Disable);
    set(StageState::AlphaArg1, GpuTextureArg::Texture);
    set(StageState::AlphaArg2, GpuTextureArg::Current);
    set(StageState::TexCoordIndex, static_cast<uint32_t>(stage));
    set(StageState::AddressU, GpuAddress::Wrap);
    set(StageState::AddressV, GpuAddress::Wrap);
    set(StageState::AddressW, GpuAddress::Wrap);
    set(StageState::MagFilter, GpuFilter::Point);
    set(StageState::MinFilter, GpuFilter::Point);
    set(StageState::MipFilter, GpuFilter::None);
    set(StageState::MaxAnisotropy, 1);
    Identity4(textureMatrices_[stage]);
  }
  Identity4(world_);
  Identity4(view_);
  Identity4(projection_);
  lights_.fill(DefaultLight());
  // The viewport starts as the whole back buffer with the full depth range, so the size must have
  // been stored before this runs.
  viewport_ = GpuViewport{0, 0, static_cast<uint32_t>(backBufferWidth_),
                          static_cast<uint32_t>(backBufferHeight_), 0.0f, 1.0f};
}

GpuDevice::~GpuDevice() {
  // Resources may outlive the device, since callers own them. Each is told of the loss and has its
  // pointer cleared, so that its destructor later makes no call on this device or on a context
  // that is gone.
  for (GpuResource* resource : resources_) {
    resource->OnDeviceLost();
    resource->device_ = nullptr;
  }
  resources_.clear();
  // The view belongs to the whole program. It is cleared only while it still shows this device's
  // window, so a view showing another window is left alone.
  if (TheGameView().Window() == window_) TheGameView().Clear();
  // Without a context nothing was created in OpenGL, and the deletions below would have nothing to
  // act on.
  if (context_ == nullptr) return;
  GpuDeviceGl& gl = *gl_;
  // The table may hold entries with program 0, for instance after a failed build; OpenGL ignores a
  // request to delete program zero.
  for (const GpuWorldProgram& world : gl.worldPrograms) glDeleteProgram(world.program);
  glDeleteProgram(gl.screenProgram);
  glDeleteTextures(1, &gl.whiteTexture);
  glDeleteFramebuffers(2, gl.backBufferFramebuffer);
  glDeleteRenderbuffers(2, gl.backBufferColour);
  glDeleteRenderbuffers(1, &gl.backBufferDepth);
  if (!windowed_) SDL_SetWindowFullscreen(window_, 0);
  // The context goes last because every deletion above needs it.
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool GpuDevice::IsTextureFormatSupported(PixelFormat format) const { return IsGpuTextureFormat(format); }

// --- Resources -----------------------------------------------------------------------

std::unique_ptr<GpuTexture> GpuDevice::CreateTexture(int width, int height, int levels, PixelFormat format) {
  if (!IsGpuTextureFormat(format)) {
    t4kLogPrint("GpuDevice: textures can't have format %u\n", static_cast<unsigned>(format));
    return nullptr;
  }
  if (width < 1 || height < 1 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) {
    t4kLogPrint("GpuDevice: invalid texture size %dx%d\n", width, height);
    return nullptr;
  }
  std::unique_ptr<GpuTexture> texture(new GpuTexture(*this, GpuTexture::Kind::Plain, width, height,
                                                     ChainLevels(width, height, levels), format));
  // On failure the unique_ptr destroys the texture, whose base destructor takes it off the
  // device's list again.
  if (!texture->CreateGlObjects()) return nullptr;
  return texture;
}

std::unique_ptr<GpuTexture> GpuDevice::CreateCubeTexture(int edge, int levels, PixelFormat format) {
  if (!IsGpuTextureFormat(format)) {
    t4kLogPrint("GpuDevice: cube textures can't have format %u\n", static_cast<unsigned>(format));
    return nullptr;
  }
  // Faces are square and both limits are equal, so one comparison is enough.
  if (edge < 1 || edge > caps_.maxTextureWidth) {
    t4kLogPrint("GpuDevice: invalid cube texture edge %d\n", edge);
    return nullptr;
  }
  std::unique_ptr<GpuTexture> texture(
      new GpuTexture(*this, GpuTexture::Kind::Cube, edge, edge, ChainLevels(edge, edge, levels), format));
  if (!texture->CreateGlObjects()) return nullptr;
  return texture;
}

std::unique_ptr<GpuTexture> GpuDevice::CreateRenderTarget(int width, int height) {
  if (width < 1 || height < 1 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) {
    t4kLogPrint("GpuDevice: invalid render target size %dx%d\n", width, height);
    return nullptr;
  }
  // A target gets a single level and the back buffer's format, so the caller chooses only the
  // size.
  std::unique_ptr<GpuTexture> texture(
      new GpuTexture(*this, GpuTexture::Kind::RenderTarget, width, height, 1, backBufferFormat_));
  if (!texture->CreateGlObjects()) return nullptr;
  return texture;
}

std::unique_ptr<GpuDepthSurface> GpuDevice::CreateDepthSurface(int width, int height, PixelFormat format) {
  if (format != PixelFormat::D16 && format != PixelFormat::D24S8) {
    t4kLogPrint("GpuDevice: depth surfaces can't have format %u\n", static_cast<unsigned>(format));
    return nullptr;
  }
  if (width < 1 || height < 1 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) {
    t4kLogPrint("GpuDevice: invalid depth surface size %dx%d\n", width, height);
    return nullptr;
  }
  GLuint renderbuffer = 0;
  glGenRenderbuffers(1, &renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  // Uses the same storage formats as the back buffer's own depth buffer in CreateBackBuffer. The
  // renderbuffer's name is then handed to the surface object.
  glRenderbufferStorage(GL_RENDERBUFFER, format == PixelFormat::D24S8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                        width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return std::unique_ptr<GpuDepthSurface>(new GpuDepthSurface(*this, width, height, format, renderbuffer));
}

std::unique_ptr<GpuVertexBuffer> GpuDevice::CreateVertexBuffer(uint32_t size, uint32_t usage, uint32_t format) {
  if (size == 0) {
    t4kLogPrint("GpuDevice: a vertex buffer needs a size\n");
    return nullptr;
  }
  GLuint name = 0;
  glGenBuffers(1, &name);
  BindBufferForUpload(false, name);
  // Reserves the full size without contents. GpuBuffer starts with its storage size equal to this
  // size, so the two must stay in step or later range uploads would fall outside the storage.
  glBufferData(GL_ARRAY_BUFFER, size, nullptr, (usage & GpuUsage::Dynamic) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  return std::unique_ptr<GpuVertexBuffer>(new GpuVertexBuffer(*this, size, usage, format, name));
}

std::unique_ptr<GpuIndexBuffer> GpuDevice::CreateIndexBuffer(uint32_t size, uint32_t usage, GpuIndexFormat format) {
  // Zero size is refused, and so is any format besides the two whose index size GpuIndexBuffer can
  // tell.
  if (size == 0 || (format != GpuIndexFormat::Index16 && format != GpuIndexFormat::Index32)) {
    t4kLogPrint("GpuDevice: invalid index buffer\n");
    return nullptr;
  }
  GLuint name = 0;
  glGenBuffers(1, &name);
  // Index data has its own binding point, so the flag here must match the target used in the next
  // call.
  BindBufferForUpload(true, name);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, size, nullptr,
               (usage & GpuUsage::Dynamic) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  return std::unique_ptr<GpuIndexBuffer>(new GpuIndexBuffer(*this, size, usage, format, name));
}

std::unique_ptr<GpuVertexProgram> GpuDevice::CreateVertexProgram(std::string_view source, uint32_t inputFormat) {
  // Positions given as XyzRhw are already transformed to the screen, which leaves a vertex program
  // nothing to do, so such formats are refused along with those that can't be decoded.
  if (!DecodeVertexFormat(inputFormat) || (inputFormat & GpuFvf::XyzRhw) != 0) {
    t4kLogPrint("GpuDevice: a vertex program can't read vertex format 0x%X\n", inputFormat);
    return nullptr;
  }
  std::string text(source);
  // The directive is looked for only at the very start, so a source that brings its own version
  // must begin with it. Otherwise version 1.20 is put in front, the one CheckDriver makes sure of.
  if (text.rfind("#version", 0) != 0) text = "#version 120\n" + text;
  std::string log;
  const GLuint shader = CompileVertexShader(text, log);
  // The game's source and the device's wrapper are compiled as two vertex shaders and linked into
  // one program. The wrapper is not tried when the first fails, which keeps the log to the error
  // that matters.
  const GLuint wrapper = shader ? CompileVertexShader(GameProgramMainSource(), log) : 0;
  GLuint program = 0;
  if (shader && wrapper) {
    program = LinkVertexProgram({shader, wrapper}, log);
  } else if (shader) {
    // Here the wrapper failed, so the game's shader never reaches the linker and has to be deleted
    // on the spot.
    glDeleteShader(shader);
  }
  if (program == 0) {
    t4kLogPrint("GpuDevice: vertex program failed to build:\n%s\n", log.c_str());
    return nullptr;
  }
  std::unique_ptr<GpuVertexProgram> result(new GpuVertexProgram(*this, program, inputFormat));
  // OpenGL gives -1 for a uniform the program doesn't use, and setting a uniform at -1 does
  // nothing, so a missing one is not an error.
  result->constantsLocation_ = glGetUniformLocation(program, "c");
  result->tableFogLocation_ = glGetUniformLocation(program, "t4kTableFog");
  return result;
}

void GpuDevice::BindForUpload(uint32_t target, uint32_t name) {
  GlStateCache& cache = gl_->cache;
  cache.BindTexture(0, target, name);
  // Texture uploads act on the active unit, so unit 0 must be made active as well as have the
  // texture bound to it.
  cache.ActiveTexture(0);
}

void GpuDevice::ReleaseHeldCopies() {
  size_t released = 0;
  size_t kept = 0;
  for (GpuResource* resource : resources_) {
    if (auto* texture = dynamic_cast<GpuTexture*>(resource)) {
      // What was freed is measured as the difference before and after, since a texture may keep
      // some or all of its memory.
      const size_t before = texture->MemoryBytes();
      texture->ReleaseMemory();
      released += before - texture->MemoryBytes();
      kept += texture->MemoryBytes();
    } else if (auto* buffer = dynamic_cast<GpuBuffer*>(resource)) {
      const bool held = buffer->HoldsMemory();
      buffer->ReleaseMemory();
      // ReleaseMemory may decline, for example for index, dynamic or locked buffers, so the
      // outcome is read back. One that lets go held its full size, while one that keeps its bytes
      // may be dynamic and hold fewer than Size. A buffer released earlier adds to neither sum.
      if (held && !buffer->HoldsMemory()) released += buffer->Size();
      else if (buffer->HoldsMemory()) kept += buffer->HeldBytes();
    }
  }
  t4kLogPrint("GpuDevice: %zu KB of texture and buffer memory given up, %zu KB kept\n", released / 1024, kept / 1024);
}

void GpuDevice::BindBufferForUpload(bool indices, uint32_t name) {
  // Vertex and index bindings are tracked apart. Going through the cache, instead of calling
  // OpenGL directly, keeps its record of what is bound correct for later draws.
  if (indices) gl_->cache.BindElementBuffer(name);
  else gl_->cache.BindArrayBuffer(name);
}

void GpuDevice::ForgetTexture(const GpuTexture* texture) {
  for (const GpuTexture*& bound : textures_)
    if (bound == texture) bound = nullptr;
  // A texture that is being drawn to must stop being the target before its framebuffer is
  // forgotten below.
  if (renderTarget_ == texture) SetRenderTarget(nullptr, nullptr);
  // OpenGL may hand a deleted name out again. If the cache still listed the old name as bound,
  // binding a new object with the same name could be skipped by mistake.
  gl_->cache.ForgetTexture(texture->name_);
  gl_->cache.ForgetFramebuffer(texture->framebuffer_);
}

void GpuDevice::ForgetBuffer(const GpuBuffer* buffer) {
  // Called by the buffer's destructor before it deletes the OpenGL name. The device holds plain
  // pointers to what is set, so they must be cleared here or a later draw would read a destroyed
  // buffer.
  if (stream_ == buffer) stream_ = nullptr;
  if (indices_ == buffer) indices_ = nullptr;
  gl_->cache.ForgetBuffer(buffer->name_);
}

void GpuDevice::ForgetProgram(const GpuVertexProgram* program) {
  if (program_ == program) program_ = nullptr;
  gl_->cache.ForgetProgram(program->program_);
}

void GpuDevice::ForgetDepthSurface(const GpuDepthSurface* surface) {
  if (renderDepth_ == surface) renderDepth_ = nullptr;
  // A texture can keep a depth buffer attached while it isn't the current target, so all live
  // textures are searched, not just renderTarget_. Attachments are matched by renderbuffer name.
  for (GpuResource* resource : resources_) {
    auto* texture = dynamic_cast<GpuTexture*>(resource);
    if (texture == nullptr || texture->attachedDepth_ != surface->renderbuffer_) continue;
    AttachDepth(*texture, nullptr);
  }
}

// --- States --------------------------------------------------------------------------

void GpuDevice::SetRenderState(RenderState state, uint32_t value) {
  ++counters_.stateRequests;
  const auto slot = static_cast<uint32_t>(state);
  // The request is counted above even when it changes nothing. Setting the same value again stops
  // here, so it raises no version; floats are compared by their bits.
  if (slot >= renderStates_.size() || renderStates_[slot] == value) return;
  renderStates_[slot] = value;
  OnRenderStateChanged(state);
}

uint32_t GpuDevice::GetRenderState(RenderState state) const {
  const auto slot = static_cast<uint32_t>(state);
  return slot < renderStates_.size() ? renderStates_[slot] : 0;
}

void GpuDevice::OnRenderStateChanged(RenderState state) {
  // The states listed here feed the lighting and fog calculation, so a change raises
  // lightingVersion_ to mark values derived from them as out of date. A new state that the
  // calculation reads has to be added to this list.
  switch (state) {
    case RenderState::Lighting:
    case RenderState::Ambient:
    case RenderState::ColorVertex:
    case RenderState::LocalViewer:
    case RenderState::NormalizeNormals:
    case RenderState::SpecularEnable:
    case RenderState::RangeFogEnable:
    case RenderState::FogTableMode:
    case RenderState::DiffuseMaterialSource:
    case RenderState::SpecularMaterialSource:
    case RenderState::AmbientMaterialSource:
    case RenderState::EmissiveMaterialSource:
      ++lightingVersion_;
      break;
    default:
      break;  // the other states go to OpenGL's own state at the next draw
  }
}

void GpuDevice::SetTextureStageState(int stage, StageState state, uint32_t value) {
  ++counters_.stateRequests;
  const auto slot = static_cast<uint32_t>(state);
  // Both indices are checked before the array is read, and an unknown stage or state is ignored.
  if (stage < 0 || stage >= kTextureStages || slot >= kStageStateSlots) return;
  if (stageStates_[stage][slot] == value) return;
  stageStates_[stage][slot] = value;
  OnStageStateChanged(state);
}

uint32_t GpuDevice::GetTextureStageState(int stage, StageState state) const {
  const auto slot = static_cast<uint32_t>(state);
  if (stage < 0 || stage >= kTextureStages || slot >= kStageStateSlots) return 0;
  return stageStates_[stage][slot];
}

void GpuDevice::OnStageStateChanged(StageState state) {
  // Just these two stage states affect how texture coordinates are made; SetTransform raises the
  // same version for a texture matrix.
  if (state == StageState::TexCoordIndex || state == StageState::TextureTransformFlags) ++texCoordVersion_;
}

void GpuDevice::SetTexture(int stage, const GpuTexture* texture) {
  ++counters_.stateRequests;
  if (stage < 0 || stage >= kTextureStages) return;
  // A texture of another device, or one whose device is gone, counts as none. The pointer stored
  // below isn't owned; ForgetTexture clears it.
  if (texture != nullptr && texture->device_ != this) texture = nullptr;
  textures_[stage] = texture;
}

const GpuTexture* GpuDevice::GetTexture(int stage) const {
  return stage >= 0 && stage < kTextureStages ? textures_[stage] : nullptr;
}

void GpuDevice::SetTransform(GpuTransform transform, const Matrix4& matrix) {
  ++counters_.stateRequests;
  const auto slot = static_cast<uint32_t>(transform);
  if (transform == GpuTransform::World) {
    world_ = matrix;
    ++transformsVersion_;
  } else if (transform == GpuTransform::View) {
    view_ = matrix;
    ++transformsVersion_;
    ++lightsVersion_;  // lights are world-space: their eye-space form follows the view
  } else if (transform == GpuTransform::Projection) {
    projection_ = matrix;
    ++transformsVersion_;
  } else if (slot >= static_cast<uint32_t>(GpuTransform::Texture0) &&
             slot <= static_cast<uint32_t>(GpuTransform::Texture7)) {
    // Texture transforms are consecutive, so the distance from Texture0 is the stage: Texture3
    // writes matrix 3. A transform that matches no branch is counted but changes nothing.
    textureMatrices_[slot - static_cast<uint32_t>(GpuTransform::Texture0)] = matrix;
    ++texCoordVersion_;
  }
}

const Matrix4& GpuDevice::GetTransform(GpuTransform transform) const {
  const auto slot = static_cast<uint32_t>(transform);
  if (transform == GpuTransform::View) return view_;
  if (transform == GpuTransform::Projection) return projection_;
  if (slot >= static_cast<uint32_t>(GpuTransform::Texture0) && slot <= static_cast<uint32_t>(GpuTransform::Texture7))
    return textureMatrices_[slot - static_cast<uint32_t>(GpuTransform::Texture0)];
  // A reference must refer to something, so any transform not handled above gives the world
  // matrix.
  return world_;
}

void GpuDevice::SetMaterial(const GpuMaterial& material) {
  ++counters_.stateRequests;
  material_ = material;
  // Materials aren't compared with the old one, so each call raises the version, even with equal
  // values.
  ++materialVersion_;
}

bool GpuDevice::SetLight(int index, const GpuLight& light) {
  ++counters_.stateRequests;
  if (index < 0 || index >= kLightSlots) return false;
  // Only stores the light; whether it shines is up to LightEnable. The version rises even for a
  // disabled slot.
  lights_[index] = light;
  ++lightsVersion_;
  return true;
}

bool GpuDevice::LightEnable(int index, bool on) {
  ++counters_.stateRequests;
  if (index < 0 || index >= kLightSlots) return false;
  // Only a real change raises the version, so switching a light to the state it already has costs
  // nothing later. The result tells whether the slot exists, not whether anything changed.
  if (lightEnabled_[index] != on) {
    lightEnabled_[index] = on;
    ++lightsVersion_;
  }
  return true;
}

bool GpuDevice::IsLightEnabled(int index) const {
  return index >= 0 && index < kLightSlots && lightEnabled_[index];
}

void GpuDevice::SetVertexFormat(uint32_t format) {
  ++counters_.stateRequests;
  vertexFormat_ = format;
  // Choosing a vertex format drops the current vertex program, so a caller that wants a program
  // must set it after the format, not before.
  program_ = nullptr;
}

void GpuDevice::SetVertexShader(const GpuVertexProgram* program) {
  ++counters_.stateRequests;
  // As with textures, a program that isn't this device's is treated as none.
  if (program != nullptr && program->device_ != this) program = nullptr;
  program_ = program;
}

bool GpuDevice::SetVertexShaderConstants(int first, const float* values, int count) {
  // The range is checked as a whole, so a call that would run past the end writes nothing. A null
  // pointer is accepted only when there is nothing to copy.
  if (first < 0 || count < 0 || first + count > kVertexShaderConstants || (values == nullptr && count > 0)) return false;
  if (count == 0) return true;
  // Each constant is four floats: first 4 with count 2 fills floats 16 to 23, 32 bytes in all.
  std::memcpy(&constants_[static_cast<size_t>(first) * 4], values, static_cast<size_t>(count) * 4 * sizeof(float));
  ++constantsVersion_;
  return true;
}

void GpuDevice::SetStreamSource(const GpuVertexBuffer* buffer, uint32_t stride) {
  ++counters_.stateRequests;
  // Only this device's buffers are accepted, and the pointer is not owned. The stride is stored
  // even when the buffer turns out to be null.
  if (buffer != nullptr && buffer->device_ != this) buffer = nullptr;
  stream_ = buffer;
  streamStride_ = stride;
}

void GpuDevice::SetIndices(const GpuIndexBuffer* buffer, uint32_t baseVertex) {
  ++counters_.stateRequests;
  if (buffer != nullptr && buffer->device_ != this) buffer = nullptr;
  indices_ = buffer;
  // Kept with the index buffer because the two are set together; passing a new buffer always
  // replaces the old base vertex as well.
  baseVertex_ = baseVertex;
}

}  // namespace platform
