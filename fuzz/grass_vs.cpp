// libFuzzer target: the vertex-shader assembler that turns "Data\Grass.vs" into GLSL, on
// arbitrary text, and the device that builds what it gives. The first byte picks the input
// format: odd takes the next four bytes as any flexible format code, even takes the grass
// field's own layout. Every program the assembler accepts must build on a real device (a
// hidden window on SDL's offscreen driver), but for pre-transformed vertices, which the
// device never runs a program on. The OpenGL driver keeps a little memory per context for
// good: the driver stays loaded to the end, so the leak report can name it and leave it out.
#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/platform/gpu_device.h"
#include "engine/platform/gpu_states.h"
#include "engine/platform/gpu_toolkit_vertex_asm.h"
#include "engine/platform/window.h"
#include "fuzz/fuzz_support.h"

namespace {

// The device the accepted programs are built on, on a small hidden window.
struct ProgramDevice {
  platform::Window window;
  std::unique_ptr<platform::GpuDevice> device;

  ProgramDevice() {
    if (!window.Create("fuzz grass.vs", 64, 64)) std::abort();
    platform::GpuModeRequest mode;
    mode.width = 64;
    mode.height = 64;
    mode.colourBits = 32;
    mode.depthFormat = platform::PixelFormat::D24S8;
    device = platform::GpuDevice::Create(window.Handle(), mode);
    if (!device) std::abort();
  }
};

ProgramDevice* g_device = nullptr;

// Keeps the OpenGL driver's module loaded for the rest of the run, so what it keeps for
// good is still reported under its name when the process ends.
void KeepOpenGLDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (std::strstr(info->dlpi_name, "/dri/") != nullptr || std::strstr(info->dlpi_name, "gallium") != nullptr)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace

// Leaks inside the system's OpenGL and SDL libraries are not the assembler's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX\nleak:libEGL\nleak:libGL\nleak:libgallium\nleak:swrast_dri\nleak:libLLVM\nleak:libdrm\n"
         "leak:libX11\nleak:libSDL2\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quellor::fuzz::WorkFolder folder("grass-vs");
  static const quellor::fuzz::QuietLog log;
  static const quellor::fuzz::ScopedEnvironment video("SDL_VIDEODRIVER", "offscreen");
  static ProgramDevice device;
  KeepOpenGLDriverLoaded();
  g_device = &device;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint32_t format = platform::kGrassVertexFormat;
  size_t skip = 1;
  if ((data[0] & 1) != 0 && size >= 5) {
    std::memcpy(&format, data + 1, sizeof format);
    skip = 5;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + skip), size - skip);
  const platform::VertexAssembly assembly = platform::AssembleVertexShader(text, format);
  // Either a program or an error saying why not.
  if (!assembly.ok) {
    if (assembly.error.empty() || !assembly.glsl.empty()) __builtin_trap();
    return 0;
  }
  if (assembly.glsl.find("void ProgramMain()") == std::string::npos) __builtin_trap();
  // The device runs no program on pre-transformed vertices, by design.
  if ((format & platform::GpuFvf::XyzRhw) != 0) return 0;
  if (g_device->device->CreateVertexProgram(assembly.glsl, format) == nullptr) {
    std::fprintf(stderr, "accepted but not built:\n%s\n", assembly.glsl.c_str());
    __builtin_trap();
  }
  return 0;
}
