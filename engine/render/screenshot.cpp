/*
 * Saves the last presented frame as a numbered bitmap. Take finds a free name, reads the frame
 * from the device, repacks its pixels into the back buffer's format and hands them to the BMP
 * writer. The counter lives in one object for the whole run, so each search resumes where the last
 * one ended.
 */
#include "engine/render/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "engine/platform/paths.h"
#include "engine/platform/write_folders.h"
#include "engine/render/bmp_writer.h"
#include "engine/render/renderer.h"

namespace {

// "Screen%02d.BMP" for a number.
std::string ScreenshotName(int number) {
  // Two digits are a minimum: 7 gives Screen07.BMP and 100 gives Screen100.BMP.
  char name[32];
  std::snprintf(name, sizeof name, "Screen%02d.BMP", number);
  return name;
}

// The frame's 0xFFRRGGBB pixels packed into the back buffer's own format, so that each is
// read back through that format's descriptor as the display held it.
std::vector<uint8_t> InBackBufferFormat(const platform::GpuFrame& frame, const PixelFormatInfo& format) {
  std::vector<uint8_t> bytes(frame.pixels.size() * static_cast<size_t>(format.bytesPerPixel));
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t argb = frame.pixels[i];
    // Pack takes alpha, red, green, blue: 0xFF804020 is passed as 255, 128, 64, 32.
    format.Write(&bytes[i * static_cast<size_t>(format.bytesPerPixel)],
                 format.Pack(static_cast<int>(argb >> 24), static_cast<int>((argb >> 16) & 0xFF),
                             static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)));
  }
  return bytes;
}

t4kScreenshots programScreenshots;

}  // namespace

int t4kScreenshots::Take(t4kRenderer& renderer) {
  constexpr platform::WriteKind kKind = platform::WriteKind::Screenshots;
  std::string name = platform::WritePath(kKind, ScreenshotName(next_)).string();
  while (platform::PathExists(name)) name = platform::WritePath(kKind, ScreenshotName(++next_)).string();
  platform::GpuFrame frame;
  // The frame is read before the file is opened, so a failed read leaves no empty file behind.
  if (!renderer.device || !renderer.device->ReadPresentedFrame(frame)) return 0;
  std::FILE* file = platform::OpenFile(name, "wb");
  if (file == nullptr) {
    platform::ReportWriteFailure(kKind, name);
    return 0;
  }
  const PixelFormatInfo& format = GetPixelFormatInfo(renderer.device->BackBufferFormat());
  const std::vector<uint8_t> pixels = InBackBufferFormat(frame, format);
  WriteBmp24(file, frame.width, frame.height, format, pixels.data(), frame.width * format.bytesPerPixel);
  // The error flag must be read before fclose ends the stream; fclose is checked too, because
  // buffered bytes may fail to reach the disk only then.
  const bool written = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !written) {
    platform::ReportWriteFailure(kKind, name);
  } else {
    std::error_code failure;
    const std::filesystem::path shown = std::filesystem::absolute(name, failure);
    std::printf("quellor: screenshot saved as %s\n", (failure ? std::filesystem::path(name) : shown).c_str());
    std::fflush(stdout);
  }
  // The number is used up even when writing failed after the file was opened.
  ++next_;
  return 1;
}

int TakeScreenshot() { return g_renderer != nullptr ? programScreenshots.Take(*g_renderer) : 0; }
