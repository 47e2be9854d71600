#pragma once
// Shader objects: a vertex shader assembled from a shader file for an input format, and a
// pixel shader made from shader text. The objects keep the source, create the device
// shader, report failures to the log and bind or unbind it on the render device. Every
// material carries one of each, created empty; the grass field draws with a vertex shader.
//
// This device draws the fragment side with its fixed-function stages only, so it has no
// pixel shaders: creating one logs the failure and leaves the handle at −1, and binding
// it does nothing.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/platform/gpu_vertex_program.h"

inline constexpr int kShaderSourceCapacity = 4096;
inline constexpr int kShaderFileNameCapacity = 256;
// A pixel shader file gives at most this many characters.
inline constexpr int kPixelShaderFileLimit = 4090;
inline constexpr int32_t kNoPixelShader = -1;

class t4kVertexShader {
public:
  uint32_t handle = 0;                          // 0: none
  char source[kShaderSourceCapacity] = {};      // empty for shaders made from a file
  char fileName[kShaderFileNameCapacity] = {};
  int length = 0;                               // of source
  uint32_t inputFormat = 0;                     // flexible format of the vertex stream

  t4kVertexShader() = default;
  ~t4kVertexShader() { Release(); }
  t4kVertexShader(const t4kVertexShader&) = delete;
  t4kVertexShader& operator=(const t4kVertexShader&) = delete;
  t4kVertexShader(t4kVertexShader&& other) noexcept { *this = std::move(other); }
  t4kVertexShader& operator=(t4kVertexShader&& other) noexcept;

  // Stores the path and the format and creates the shader from the file. A shader whose
  // code does not assemble or that the device refuses becomes a declaration-only shader:
  // the device's own vertex processing then draws the same stream.
  void CreateFromFile(const char* path, uint32_t format);
  // Flushes the render device's batches, then binds the shader (on) or the world vertex
  // format (off).
  void Bind(bool on);
  // Deletes the device shader; handle 0, source cleared.
  void Release();
  // True when the device runs the shader's own code (not the declaration-only fallback).
  bool HasProgram() const { return program_ != nullptr; }

private:
  // Assembles the file and creates the device shader or the fallback, with the log lines.
  void Create();

  std::unique_ptr<platform::GpuVertexProgram> program_;  // null for a declaration-only shader
};

class t4kPixelShader {
public:
  int32_t handle = kNoPixelShader;
  char source[kShaderSourceCapacity] = {};
  int length = 0;

  t4kPixelShader() = default;
  ~t4kPixelShader() { Release(); }
  t4kPixelShader(const t4kPixelShader&) = delete;
  t4kPixelShader& operator=(const t4kPixelShader&) = delete;
  t4kPixelShader(t4kPixelShader&& other) noexcept { *this = std::move(other); }
  t4kPixelShader& operator=(t4kPixelShader&& other) noexcept;

  // Release, copy the text (cut to the source's capacity) and create.
  void CreateFromText(const char* text);
  // Reads up to 4090 characters of a text file and creates; nothing changes when the file
  // does not open.
  void CreateFromFile(const char* path);
  // Nothing without a handle; otherwise flushes and sets the pixel shader or none.
  void Bind(bool on);
  // Handle −1, source cleared.
  void Release();
  // What creation hands the assembler: the source without its last character (normally
  // the final line break).
  std::string_view AssemblyText() const;

private:
  // Assembles and creates, with the log lines.
  void Create();
};
