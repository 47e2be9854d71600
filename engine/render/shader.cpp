#include "engine/render/shader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/bad_data.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/platform/gpu_toolkit_vertex_asm.h"
#include "engine/platform/gpu_vertex_format.h"
#include "engine/render/renderer.h"

namespace {

// The most of a vertex-shader file that is assembled.
constexpr size_t kVertexShaderFileLimit = static_cast<size_t>(1) << 20;

// Handles of the device shaders made so far; each new one takes the next.
uint32_t g_lastVertexShaderHandle = 0;

// Copies text into a fixed buffer, cut to its capacity; returns the length copied.
int CopyCut(char* buffer, int capacity, std::string_view text) {
  const size_t length = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

// The whole of a shader file through the file layer; false when it does not open.
bool ReadShaderFile(const char* path, std::string& text, size_t limit) {
  const t4kFileHandle file(t4kFileOpen(path, "rb"));
  if (!file) return false;
  char chunk[1024];
  while (text.size() < limit) {
    const size_t wanted = std::min(sizeof chunk, limit - text.size());
    const size_t got = t4kFileRead(chunk, 1, wanted, file.get());
    if (got == 0) break;
    text.append(chunk, got);
  }
  return true;
}

// The render device's GPU device, when there is one.
platform::GpuDevice* CurrentDevice() {
  return g_renderer != nullptr && g_renderer->device ? g_renderer->device.get() : nullptr;
}

}  // namespace

// --- t4kVertexShader ------------------------------------------------------------------

t4kVertexShader& t4kVertexShader::operator=(t4kVertexShader&& other) noexcept {
  if (this == &other) return *this;
  Release();
  handle = std::exchange(other.handle, 0u);
  std::memcpy(source, other.source, sizeof source);
  std::memcpy(fileName, other.fileName, sizeof fileName);
  length = std::exchange(other.length, 0);
  inputFormat = other.inputFormat;
  program_ = std::move(other.program_);
  other.source[0] = '\0';
  return *this;
}

void t4kVertexShader::CreateFromFile(const char* path, uint32_t format) {
  Release();
  CopyCut(fileName, kShaderFileNameCapacity, path);
  inputFormat = format;
  Create();
}

void t4kVertexShader::Create() {
  // Assemble the file for the stream's declaration.
  std::string text;
  platform::VertexAssembly assembly;
  const bool opened = ReadShaderFile(fileName, text, kVertexShaderFileLimit + 1);
  const bool tooLong = text.size() > kVertexShaderFileLimit;
  if (tooLong) text.resize(kVertexShaderFileLimit);
  if (opened) {
    assembly = platform::AssembleVertexShader(text, inputFormat);
  } else {
    assembly.error = std::string("can't open ") + fileName;
  }
  if (!assembly.ok) t4kLogPrint("Failed to compile vertex shader\n%s\nCode:\n%s\n\n", assembly.error.c_str(), source);
  if (opened) {
    t4kBadData report(fileName);
    if (tooLong) report.Note("longer than %zu bytes", kVertexShaderFileLimit);
    // The assembler's first line says where and why.
    if (!assembly.ok) report.Note("%s", assembly.error.substr(0, assembly.error.find('\n')).c_str());
  }

  // The device shader from the code; the declaration-only shader when there is no code
  // or the device refuses it.
  platform::GpuDevice* device = CurrentDevice();
  if (assembly.ok && device != nullptr) program_ = device->CreateVertexProgram(assembly.glsl, inputFormat);
  const bool declarationUsable = device != nullptr && platform::DecodeVertexFormat(inputFormat).has_value();
  if (program_ != nullptr || declarationUsable) handle = ++g_lastVertexShaderHandle;
  if (program_ != nullptr) t4kLogPrint("VERTEX SHADER INIT %d  -->%s\n", static_cast<int>(handle), fileName);
  if (handle == 0) {
    t4kLogPrint("Failed to create Shader\n");
    t4kLogPrint("Error: Invalid Call\n");
  }
}

void t4kVertexShader::Bind(bool on) {
  if (g_renderer == nullptr) return;
  g_renderer->Flush();
  if (!on || handle == 0) {
    g_renderer->SetVertexFormat(0u);
  } else if (program_ != nullptr) {
    g_renderer->SetVertexFormat(program_.get());
  } else {
    g_renderer->SetVertexFormat(inputFormat);  // declaration only: the device's own processing
  }
}

void t4kVertexShader::Release() {
  if (handle != 0) {
    // A shader still bound goes back to the world vertex format before it is deleted.
    platform::GpuDevice* device = CurrentDevice();
    if (device != nullptr && program_ != nullptr && device->GetVertexShader() == program_.get())
      g_renderer->SetVertexFormat(0u);
    program_.reset();
  }
  handle = 0;
  source[0] = '\0';
  length = 0;
}

// --- t4kPixelShader -------------------------------------------------------------------

t4kPixelShader& t4kPixelShader::operator=(t4kPixelShader&& other) noexcept {
  if (this == &other) return *this;
  Release();
  handle = std::exchange(other.handle, kNoPixelShader);
  std::memcpy(source, other.source, sizeof source);
  length = std::exchange(other.length, 0);
  other.source[0] = '\0';
  return *this;
}

void t4kPixelShader::CreateFromText(const char* text) {
  Release();
  length = CopyCut(source, kShaderSourceCapacity, text != nullptr ? text : "");
  Create();
}

void t4kPixelShader::CreateFromFile(const char* path) {
  std::string text;
  if (!ReadShaderFile(path, text, kPixelShaderFileLimit)) return;
  Release();
  length = CopyCut(source, kShaderSourceCapacity, text);
  Create();
}

std::string_view t4kPixelShader::AssemblyText() const {
  // An empty source hands over nothing rather than a length of −1.
  return std::string_view(source, static_cast<size_t>(std::max(length - 1, 0)));
}

void t4kPixelShader::Create() {
  // The device has no pixel-shader stage: AssemblyText() cannot become a device shader.
  t4kLogPrint("Shader compilation Error\n%s\n", "pixel shaders are not supported by this device");
  handle = kNoPixelShader;
  t4kLogPrint("PIXEL SHADER INIT %d\n%s<--\n\n", handle, source);
}

void t4kPixelShader::Bind(bool /*on*/) {
  if (handle == kNoPixelShader || g_renderer == nullptr) return;
  // There is no pixel-shader stage to set: the fixed stages draw either way.
  g_renderer->Flush();
}

void t4kPixelShader::Release() {
  handle = kNoPixelShader;
  source[0] = '\0';
  length = 0;
}
