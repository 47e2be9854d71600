// The display modes the GPU device offers.
#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/platform/gpu_device.h"

namespace platform {
namespace {

// Sizes offered when the driver lists no real mode (the offscreen driver lists 0 × 0).
constexpr std::pair<int, int> kCommonSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},
    {1280, 800},  {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},
    {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080},
};

// The distinct sizes (with a refresh rate each) the display's SDL modes list, smallest first.
std::vector<GpuDisplayMode> ListedSizes() {
  std::vector<GpuDisplayMode> sizes;
  // Only display 0 is asked. An error gives a negative count, so the loop doesn't run and the list
  // stays empty.
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
    // SDL lists a size once per refresh rate and pixel format. The first entry wins, so a size
    // listed at 144 Hz and then at 60 Hz keeps 144.
    const bool known = std::any_of(sizes.begin(), sizes.end(), [&mode](const GpuDisplayMode& size) {
      return size.width == mode.w && size.height == mode.h;
    });
    if (!known) sizes.push_back({mode.w, mode.h, mode.refresh_rate, PixelFormat::X8R8G8B8});
  }
  std::sort(sizes.begin(), sizes.end(), [](const GpuDisplayMode& a, const GpuDisplayMode& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  return sizes;
}

}  // namespace

std::vector<GpuDisplayMode> GpuDevice::DisplayModes() {
  // Video is started here if it isn't running yet, and then stopped again, so a running window
  // keeps its subsystem. If it can't start, the result is empty, without the common sizes.
  const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
  if (started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
  std::vector<GpuDisplayMode> sizes = ListedSizes();
  if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (sizes.empty())
    for (const auto& [width, height] : kCommonSizes) sizes.push_back({width, height, 0, PixelFormat::X8R8G8B8});
  std::vector<GpuDisplayMode> modes;
  for (const GpuDisplayMode& size : sizes) {
    // Each size is offered twice, 16-bit first and then 32-bit, so the 14 common sizes give 28
    // modes.
    GpuDisplayMode sixteen = size;
    sixteen.format = PixelFormat::R5G6B5;
    modes.push_back(sixteen);
    modes.push_back(size);
  }
  return modes;
}

std::vector<GpuDisplayMode> GpuDevice::DisplayModesFor(const GpuModeRequest& request) {
  std::vector<GpuDisplayMode> modes = DisplayModes();
  if (!request.windowed || request.width < 1 || request.height < 1) return modes;
  // A window larger than the display's largest mode could never be seen whole, and its
  // buffers could take more memory than the machine has: no mode offers it.
  const bool fits = std::any_of(modes.begin(), modes.end(), [&request](const GpuDisplayMode& mode) {
    return mode.width >= request.width;
  }) && std::any_of(modes.begin(), modes.end(), [&request](const GpuDisplayMode& mode) {
    return mode.height >= request.height;
  });
  if (!fits) return modes;
  const bool listed = std::any_of(modes.begin(), modes.end(), [&request](const GpuDisplayMode& mode) {
    return mode.width == request.width && mode.height == request.height;
  });
  if (!listed) {
    modes.push_back({request.width, request.height, 0, PixelFormat::R5G6B5});
    modes.push_back({request.width, request.height, 0, PixelFormat::X8R8G8B8});
  }
  return modes;
}

}  // namespace platform
